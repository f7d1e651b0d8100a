// Multiple-choice and flashcard cards generated from one library document: reads
// the document (the text of a PDF's pages), asks the AI service and stores the
// cards in the document's topic. Blocking; the library runs it as a background job.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

#include "core/ai/question_generator.h"

namespace kestrova {

class GUIDatabase;
class JobStop;

// `subject_name` (the library's selection) is the target when the card names no
// subject. `report_status` is called, on the job's thread, once the service is
// asked. Throws kestrova::Error with the text the user sees.
GeneratedQuestionSet generate_document_cards(
    GUIDatabase& db, qint64 card_id, const QString& subject_name,
    const std::function<void(const QString&)>& report_status, const JobStop& stop);

}  // namespace kestrova
