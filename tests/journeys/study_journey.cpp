/*
 * Sets up and drives a study session on the real program. Documents go straight into its store, a
 * camera video and settings go into its temporary home, and environment variables point it at the
 * fake scoring service, all before the program is started. run_study_session then goes through the
 * screen from the study list to reading, recall, peek, results, dashboard and analytics, checking
 * each step against what the probe reports. QVERIFY only returns from the function it is in, so a
 * caller checks QTest::currentTestFailed after a helper before going on.
 */
#include "journeys/study_journey.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "core/database/database.h"
#include "journeys/journey_program.h"
#include "support/fake_openai_server.h"
#include "support/pdf_fixtures.h"
#include "vision/face_video.h"

namespace kestrova::test {
namespace {

constexpr const char* TEXT_TITLE = STUDY_TEXT_TITLE;
constexpr const char* PDF_TITLE = STUDY_PDF_TITLE;
constexpr const char* RECALL = "Mitosis has four phases and ends with cytokinesis";
// The fake service's answer to the scoring request: a score of 80 and a suggested rating of 4. The
// end of the session checks for it as "SCORE: 80%" and as both documents being scheduled for the
// next day.
const std::string SCORE_REPLY =
    R"({"score": 80, "recalled": ["Mitosis has four phases"], "missed": ["Cytokinesis"],)"
    R"( "feedback": "Solid.", "suggested_sm2_rating": 4})";

// Creates the parent folders first, since the config file lies in a .kestrova folder that a new
// temporary home does not have yet.
void write_text(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// The row of a list that shows `title`, as the probe saw it.
std::optional<QRect> row_rect(const SeenWidget& list, const std::string& title) {
    // Rows come from the probe's JSON, and a row without a rect is passed over. The rect found is
    // in screen coordinates and is used directly for clicks.
    for (const auto& row : list.rows) {
        if (row.value("text", "") == title && row.contains("rect")) {
            const auto& rect = row.at("rect");
            return QRect(rect.at("x"), rect.at("y"), rect.at("w"), rect.at("h"));
        }
    }
    return std::nullopt;
}

// Whether the row of `title` ends with `status` ("DUE", "NEXT 2026-12-17").
bool row_says(const SeenWidget& list, const std::string& title, const std::string& status) {
    // Matches the end of the accessible text, so words before the status do not matter: "DUE"
    // matches any spoken text that ends in "DUE". A spoken text shorter than the status fails the
    // size check before compare is called.
    for (const auto& row : list.rows) {
        const std::string spoken = row.value("accessible", "");
        if (row.value("text", "") == title && spoken.size() >= status.size() &&
            spoken.compare(spoken.size() - status.size(), status.size(), status) == 0) {
            return true;
        }
    }
    return false;
}

// The test's own date plus one day in ISO form (YYYY-MM-DD), the form the list shows after "NEXT".
std::string tomorrow() {
    return QDate::currentDate().addDays(1).toString(Qt::ISODate).toStdString();
}

}  // namespace

void seed_study_documents(const JourneyProgram& program) {
    // Writes through the program's own Database class into the file database_file() names.
    // prepare_session_program calls this before the program is started.
    Database store(program.database_file().toStdString());
    store.connect();
    const auto subject = store.create_subject("Biology");
    const auto topic = store.create_topic(subject, "Documents");
    store.create_card(topic, TEXT_TITLE,
                      "Mitosis is the division of one cell into two. It has four phases: "
                      "prophase, metaphase, anaphase and telophase, and cytokinesis follows.",
                      "study_text");
    QStringList pages;
    for (int page = 1; page <= 10; ++page) pages << QStringLiteral("Mitosis, page %1").arg(page);
    // The PDF card stores the generated ten-page file as base64 text with type "pdf"; the text
    // card above stores plain text with type "study_text".
    store.create_card(topic, PDF_TITLE, write_pdf(pages).toBase64().toStdString(), "pdf");
    store.close();
}

QString write_session_camera_video(const QString& folder) {
    const cv::Mat face = face_picture();
    const cv::Mat nobody = blank_frame();
    // The frame order is the camera's timeline: 45 frames with a face, 90 without one, then 450
    // with the face. The gap is the distraction run_study_session waits for, and the long last
    // stretch keeps the face in view afterwards.
    std::vector<cv::Mat> frames;
    frames.insert(frames.end(), 45, face);
    frames.insert(frames.end(), 90, nobody);
    frames.insert(frames.end(), 450, face);
    return QString::fromStdString(write_video(folder.toStdString(), "session_camera", frames));
}

void write_session_settings(const JourneyProgram& program, bool hardcore) {
    QByteArray settings =
        "[openai]\napi_key = \"sk-journey-key\"\n\n"
        "[eyetrack]\ndistraction_threshold_seconds = 1.0\n";
    // Hardcore mode is added as its own table only when asked for; otherwise the key is left out
    // rather than set to false.
    if (hardcore) settings += "\n[hardcore]\nenabled = true\n";
    write_text(program.config_file(), settings);
}

void prepare_session_program(JourneyProgram& program, const FakeOpenAIServer& service,
                             bool hardcore) {
    program.environment().insert(QStringLiteral("KESTROVA_NO_SIGN_IN_CHECK"), QStringLiteral("1"));
    program.environment().insert(QStringLiteral("OPENAI_BASE_URL"),
                                 QString::fromStdString(service.base_url()));
    // The video is written into the temporary home, so it is removed together with the home.
    program.environment().insert(QStringLiteral("KESTROVA_CAMERA_VIDEO"),
                                 write_session_camera_video(program.home()));
    write_session_settings(program, hardcore);
    seed_study_documents(program);
}

void recall_after_reading(JourneyProgram& program, const QString& recall) {
    // Ready to recall, answered with the keyboard.
    QVERIFY(program.click(showing("READY_TO_RECALL")));
    QVERIFY2(program.find(showing_part("Are you ready to test your recall?").in_box()),
             "no question before the recall");
    program.key(QStringLiteral("Return"));
    QVERIFY2(program.find(named("recallEditor"), 15000), "the recall page did not open");
    QVERIFY2(program.find(showing("Reading phase complete. Start writing!").in_box()),
             "no word that the recall begins");
    program.key(QStringLiteral("Return"));
    // The editor is clicked only once the box is gone, because a click does not reach the editor
    // while the box is modal.
    QVERIFY(program.wait_until_gone(showing("Reading phase complete. Start writing!")));

    QVERIFY(program.click(named("recallEditor")));
    // A single click is not trusted to give focus. Polling until the probe reports focus on the
    // editor keeps the typed keys from going to another widget; each poll waits up to a second.
    QVERIFY2(JourneyProgram::wait_until(
                 [&] {
                     const auto editor = program.find(named("recallEditor"), 1000);
                     return editor && editor->focus;
                 },
                 10000),
             "the recall editor did not take the keyboard");
    program.type(recall);
    // The whole typed text must match, so a dropped or repeated key fails here rather than later
    // at scoring.
    QVERIFY2(JourneyProgram::wait_until(
                 [&] {
                     const auto editor = program.find(named("recallEditor"), 1000);
                     return editor && editor->text == recall.toStdString();
                 },
                 10000),
             "the typed recall did not reach the editor");
}

void select_study_document(JourneyProgram& program, const std::string& title) {
    QVERIFY(program.click(labelled("Study")));
    std::optional<SeenWidget> list;
    QVERIFY2(JourneyProgram::wait_until(
                 [&] {
                     list = program.find(WidgetQuery().of_class("QListWidget"), 1000);
                     return list && row_rect(*list, title);
                 },
                 15000),
             "the study list does not show the document");
    // No click when the probe already reports the row selected; the list checked is the snapshot
    // taken when the title first appeared.
    for (const auto& row : list->rows) {
        if (row.value("text", "") == title && row.value("selected", false)) return;
    }
    const QRect row = *row_rect(*list, title);
    // Clicks 40 pixels in from the row's left edge, at its middle height. For example, a row at
    // x=10, y=100 with height 30 is clicked at (50, 114), since QRect's bottom is 129.
    program.click_at(QPoint(row.left() + 40, row.center().y()));
}

void run_study_session(JourneyProgram& program, FakeOpenAIServer& service) {
    // The reply is queued before any click, so it is ready whenever finishing the session calls
    // the service.
    service.reply_with_content(SCORE_REPLY);
    QVERIFY(program.click(labelled("Study")));

    // Both documents chosen with the mouse, on the left of their rows.
    std::optional<SeenWidget> list;
    QVERIFY2(JourneyProgram::wait_until(
                 [&] {
                     list = program.find(WidgetQuery().of_class("QListWidget"), 1000);
                     return list && row_rect(*list, TEXT_TITLE) && row_rect(*list, PDF_TITLE);
                 },
                 15000),
             "the study list does not show both documents");
    // Never graded: both are due.
    QVERIFY2(row_says(*list, TEXT_TITLE, "DUE") && row_says(*list, PDF_TITLE, "DUE"),
             "the new documents are not marked due");
    // Both rows are clicked using positions from the one snapshot taken above.
    for (const char* title : {TEXT_TITLE, PDF_TITLE}) {
        const QRect row = *row_rect(*list, title);
        program.click_at(QPoint(row.left() + 40, row.center().y()));
    }
    QVERIFY(program.click(named("startSessionButton")));

    // Reading: the face goes away long enough for a distraction, then comes back.
    QVERIFY2(program.find(named("studyReadingView"), 20000), "the reading page did not open");
    // The long wait covers the video reaching its faceless frames and the distraction threshold
    // passing.
    QVERIFY2(program.find(named("overlay_message"), 40000), "no distraction was shown");
    program.screenshot(QStringLiteral("distraction"));
    QVERIFY2(program.wait_until_gone(named("overlay_message"), 20000),
             "the distraction did not end when the face came back");

    recall_after_reading(program, QString::fromLatin1(RECALL));
    // A failure inside recall_after_reading only returned from that helper, so it is checked here
    // to stop the session.
    if (QTest::currentTestFailed()) return;

    // A peek while the configured key is held.
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("keydown"), QStringLiteral("Alt_L")});
    const bool peeked = program.find(named("peekTabs"), 5000).has_value();
    program.screenshot(QStringLiteral("peek"));
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("keyup"), QStringLiteral("Alt_L")});
    QVERIFY2(peeked, "holding the peek key showed no document");
    QVERIFY2(program.wait_until_gone(named("peekTabs"), 5000), "the peek did not end with the key");

    QVERIFY(program.click(showing("Finish session")));
    QVERIFY2(JourneyProgram::wait_until(
                 [&] {
                     const auto score = program.find(labelled("Recall score"), 1000);
                     // The whole label must match; 80 comes from SCORE_REPLY.
                     return score && score->text == "SCORE: 80%";
                 },
                 30000),
             "no scored result");
    const auto request = service.last_request();
    QVERIFY(request);
    QVERIFY2(request->body.find("cytokinesis") != std::string::npos,
             "the typed recall did not reach the service");
    program.screenshot(QStringLiteral("results"));
    QVERIFY(program.click(showing("CONTINUE")));

    // Scored at 80, both documents come back tomorrow: nothing is due any more.
    QVERIFY2(JourneyProgram::wait_until(
                 [&] {
                     list = program.find(WidgetQuery().of_class("QListWidget"), 1000);
                     // row_says matches the end of each row's spoken text, so only the trailing
                     // "NEXT <date>" has to agree.
                     return list && row_says(*list, TEXT_TITLE, "NEXT " + tomorrow()) &&
                            row_says(*list, PDF_TITLE, "NEXT " + tomorrow());
                 },
                 10000),
             "the studied documents are not scheduled for tomorrow");
    QVERIFY(program.click(labelled("Dashboard")));
    QVERIFY2(JourneyProgram::wait_until(
                 [&] {
                     const auto pending = program.find(labelled("Pending Intel"), 1000);
                     return pending && pending->text == "0";
                 },
                 10000),
             "the dashboard still counts the studied documents as pending");
    // Exactly one session must be counted, the one run above in a store that was seeded with no
    // earlier sessions.
    QVERIFY(program.click(labelled("Analytics")));
    QVERIFY2(JourneyProgram::wait_until(
                 [&] {
                     const auto sessions = program.find(labelled("Sessions"), 1000);
                     return sessions && sessions->text == "1";
                 },
                 10000),
             "analytics do not count the session");
}

}  // namespace kestrova::test
