// A study session as a student lives it, on the real program: a text and a PDF in
// the store, the camera a recorded video (a face, the face gone, the face back),
// the scoring service the recording fake. Shared by the journey with and without
// hardcore mode.
#pragma once

#include <QString>

namespace kestrova::test {

class FakeOpenAIServer;
class JourneyProgram;

// The titles of the seeded documents.
inline constexpr const char* STUDY_TEXT_TITLE = "Cell division";
inline constexpr const char* STUDY_PDF_TITLE = "Mitosis atlas";

// Writes a subject with a text and a ten-page PDF into the program's store.
void seed_study_documents(const JourneyProgram& program);
// A camera video: a face, then nobody long enough to count a distraction, then the
// face for the rest of the session. Written into `folder`; returns its path.
QString write_session_camera_video(const QString& folder);
// The settings a journey's session runs with: the fake service's key, a short
// distraction threshold, and hardcore mode when asked.
void write_session_settings(const JourneyProgram& program, bool hardcore);
// Points the program at the camera video and the fake service.
void prepare_session_program(JourneyProgram& program, const FakeOpenAIServer& service,
                             bool hardcore);

// Opens the study screen and makes sure the document's row is selected (a click on a
// row that is not). Fails the running test when the row does not come.
void select_study_document(JourneyProgram& program, const std::string& title);
// From the reading page to the recall page: the ready button, both boxes answered
// with the keyboard; then `recall` typed into the editor.
void recall_after_reading(JourneyProgram& program, const QString& recall);

// The whole session through the screen: select both documents, start, read until
// a distraction has come and gone, ready to recall (answered with the keyboard),
// type the recall, peek with the configured key, finish, the scored results, then
// the dashboard and analytics. Fails the running test at the first step that does
// not happen.
void run_study_session(JourneyProgram& program, FakeOpenAIServer& service);

}  // namespace kestrova::test
