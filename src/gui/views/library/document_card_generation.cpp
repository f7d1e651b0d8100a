#include "gui/views/library/document_card_generation.h"

#include "core/config.h"
#include "core/error.h"
#include "gui/db/gui_database.h"
#include "gui/documents/document_content.h"
#include "gui/kit/background_job.h"
#include "gui/usecases/import/document_import.h"
#include "gui/views/library/generated_cards.h"
#include "pdf/document.h"

namespace kestrova {

namespace {

// A PDF card holds the file in Base64; the service gets the text of its pages.
std::string pdf_card_text(const std::string& content) {
    return pdf::Document(pdf_card_bytes(content)).text();
}

std::string json_message(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

GeneratedQuestionSet generate_document_cards(
    GUIDatabase& db, qint64 card_id, const QString& subject_name,
    const std::function<void(const QString&)>& report_status, const JobStop&) {
    const std::optional<Card> card = db.get_card(card_id);
    if (!card) throw Error("Error: Document not found");

    std::string text = card->content;
    if (card->card_type == "pdf") {
        try {
            text = pdf_card_text(card->content);
        } catch (const std::exception& e) {
            throw Error(std::string("PDF extract error: ") + e.what());
        }
    }

    report_status(QStringLiteral("CONSULTING_AI_ORACLE..."));
    // The configured key wins; the environment serves only when it is empty. The
    // request follows a stop through the thread's interruption, which the job raises.
    const QuestionGenerator generator(load_config().openai.api_key);
    GeneratedQuestionSet result = generator.generate_questions(text);
    if (result.is_object() && result.contains("error")) {
        throw Error("AI ERROR: " + json_message(result["error"]));
    }
    check_question_set(result);

    const std::string subject =
        !card->subject_name.empty() ? card->subject_name : subject_name.toStdString();
    std::string topic = card->topic_name;
    if (topic.empty()) {
        const std::optional<Topic> found = db.get_topic(card->topic_id);
        topic = found && !found->name.empty() ? found->name : DOCUMENTS_TOPIC;
    }
    store_generated_cards(db, subject, topic, result);
    return result;
}

}  // namespace kestrova
