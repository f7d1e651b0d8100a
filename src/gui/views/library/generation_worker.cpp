/*
 * Runs the document-to-cards pipeline on a worker thread. run loads the card, extracts a PDF's
 * text, asks the question generator, validates the reply and stores the cards, then emits
 * finished; each failure along the way becomes one error signal instead. start, cancel, wait and
 * the destructor manage the single QThread that calls run.
 */
#include "gui/views/library/generation_worker.h"

#include "core/config.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/import/document_import.h"
#include "gui/documents/document_content.h"
#include "gui/views/library/generated_cards.h"
#include "pdf/document.h"

namespace kestrova {

namespace {

// A PDF card holds the file in Base64; the service gets the text of its pages.
std::string pdf_card_text(const std::string& content) {
    return pdf::Document(pdf_card_bytes(content)).text();
}

QString json_message(const nlohmann::ordered_json& value) {
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

}  // namespace

GenerationWorker::GenerationWorker(GUIDatabase& db, qint64 card_id, QString subject_name,
                                   QObject* parent)
    : QObject(parent), db_(db), card_id_(card_id), subject_name_(std::move(subject_name)) {}

// Closing the owner must not wait for the AI service: the request is given up.
GenerationWorker::~GenerationWorker() {
    cancel();
    // Waiting keeps the thread from calling into a destroyed object; it blocks until run returns.
    wait();
}

void GenerationWorker::cancel() {
    // Only the thread's interruption flag is set; run checks no flag itself, so the stop takes
    // effect only in code it calls that observes the flag.
    if (thread_) thread_->requestInterruption();
}

void GenerationWorker::start() {
    // A start while the thread runs is ignored, so one worker never runs two generations at once.
    if (is_running()) return;
    // Resetting deletes any earlier, finished thread before the new one is made.
    thread_.reset(QThread::create([this] { run(); }));
    thread_->start();
}

bool GenerationWorker::is_running() const { return thread_ && thread_->isRunning(); }

void GenerationWorker::wait() {
    if (thread_) thread_->wait();
}

void GenerationWorker::run() {
    try {
        const std::optional<Card> card = db_.get_card(card_id_);
        if (!card) {
            Q_EMIT error(QStringLiteral("Error: Document not found"));
            return;
        }

        std::string text = card->content;
        if (card->card_type == "pdf") {
            try {
                text = pdf_card_text(card->content);
            } catch (const std::exception& e) {
                Q_EMIT error(QStringLiteral("PDF extract error: ") + QString::fromUtf8(e.what()));
                return;
            }
        }

        Q_EMIT status(QStringLiteral("CONSULTING_AI_ORACLE..."));
        // The configured key wins; the environment serves only when it is empty.
        const QuestionGenerator generator(load_config().openai.api_key);
        const GeneratedQuestionSet result = generator.generate_questions(text);
        // The service can answer with an "error" key instead of questions; it is shown as its
        // text, or as JSON when it is not a string.
        if (result.is_object() && result.contains("error")) {
            Q_EMIT error(QStringLiteral("AI ERROR: ") + json_message(result["error"]));
            return;
        }
        // Throws on a malformed reply; the outer catch turns that into an error signal before
        // anything is stored.
        check_question_set(result);

        const std::string subject =
            !card->subject_name.empty() ? card->subject_name : subject_name_.toStdString();
        std::string topic = card->topic_name;
        if (topic.empty()) {
            const std::optional<Topic> found = db_.get_topic(card->topic_id);
            // The topic name comes from the card, else from the topic looked up by id, else
            // "Documents".
            topic = found && !found->name.empty() ? found->name : DOCUMENTS_TOPIC;
        }
        store_generated_cards(db_, subject, topic, result);
        Q_EMIT finished(result);
    } catch (const std::exception& e) {
        Q_EMIT error(QString::fromUtf8(e.what()));
    }
}

}  // namespace kestrova
