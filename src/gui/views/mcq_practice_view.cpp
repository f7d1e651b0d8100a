/*
 * Runs multiple-choice practice on a QStackedWidget of five pages, whose order must match the Page
 * enum used for every page switch. Quizzes come from three sources: a JSON file read on a
 * background job, the stored question JSON of a history row, or questions generated on another
 * background job from pasted text or a stored document. All three pass through start_quiz, which
 * shuffles the questions into the single QuizRun and opens the question page. Submit, next,
 * previous and quit move through that run. _show_results logs one history row per run, guarded by
 * results_logged_. Keys reach handle_key both through keyPressEvent and through an event filter on
 * the question page.
 */
#include "gui/views/mcq_practice_view.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "core/config.h"
#include "core/console.h"
#include "core/questions/practice_question.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/action_failure.h"
#include "gui/dialogs/file_dialogs.h"
#include "gui/dialogs/message_box.h"
#include "gui/dialogs/write_failure.h"
#include "gui/kit/background_job.h"
#include "gui/kit/styles.h"
#include "gui/views/mcq/generation_page.h"
#include "gui/views/mcq/hub_page.h"
#include "gui/views/mcq/question_generation.h"
#include "gui/views/mcq/question_page.h"
#include "gui/views/mcq/results_page.h"
#include "gui/views/mcq/review_page.h"

namespace kestrova {

namespace {

// Every type a card can have, so that a document keeps its place in the card list.
const std::vector<std::string> ALL_CARD_TYPES = {"study_text", "pdf", "mcq", "flashcard",
                                                 "concept"};

// The option a key picks: 1 to 9, or A to D for the first four; -1 for other keys.
int option_for_key(const QKeyEvent* event) {
    // Digits 1 to 9 map to 0 to 8 whatever modifiers are held. A to D map to 0 to 3 only without
    // Ctrl, Alt or Meta, so shortcuts pass through; for example, "3" and "C" both give 2.
    const int key = event->key();
    if (key >= Qt::Key_1 && key <= Qt::Key_9) return key - Qt::Key_1;
    const bool plain =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && key >= Qt::Key_A && key <= Qt::Key_D) return key - Qt::Key_A;
    return -1;
}

// isHidden checks only the widget's own hidden flag, not whether its ancestors are on screen.
bool shown(const QWidget* widget) { return !widget->isHidden(); }

}  // namespace

MCQPracticeView::MCQPracticeView(GUIDatabase* db, AppConfig* config, QWidget* parent)
    : QWidget(parent), db_(db), config_(config) {
    setObjectName(QStringLiteral("MCQPracticeView"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    stack_ = new QStackedWidget(this);
    hub_page_ = new mcq::HubPage(stack_);
    question_page_ = new mcq::QuestionPage(stack_);
    results_page_ = new mcq::ResultsPage(stack_);
    review_page_ = new mcq::ReviewPage(stack_);
    generation_page_ = new mcq::GenerationPage(stack_);
    // The order here fixes each page's stack index, and it must match the Page enum values passed
    // to setCurrentIndex.
    for (QWidget* page : {static_cast<QWidget*>(hub_page_), static_cast<QWidget*>(question_page_),
                          static_cast<QWidget*>(results_page_), static_cast<QWidget*>(review_page_),
                          static_cast<QWidget*>(generation_page_)}) {
        stack_->addWidget(page);
    }
    layout->addWidget(stack_);

    // The quiz keys work whichever control of the question page has the focus.
    question_page_->installEventFilter(this);
    // Only children that exist now get the filter. A widget added to the question page later would
    // not forward its keys.
    for (QWidget* child : question_page_->findChildren<QWidget*>()) child->installEventFilter(this);

    connect(hub_page_, &mcq::HubPage::help_clicked, this, &MCQPracticeView::_copy_format);
    connect(hub_page_, &mcq::HubPage::upload_clicked, this, &MCQPracticeView::_upload);
    connect(hub_page_, &mcq::HubPage::generate_clicked, this, &MCQPracticeView::_show_generation);
    connect(hub_page_, &mcq::HubPage::row_activated, this, &MCQPracticeView::_replay);
    connect(question_page_, &mcq::QuestionPage::submit_clicked, this, &MCQPracticeView::_submit);
    connect(question_page_, &mcq::QuestionPage::next_clicked, this, &MCQPracticeView::_next);
    connect(question_page_, &mcq::QuestionPage::quit_clicked, this, &MCQPracticeView::_quit);
    connect(results_page_, &mcq::ResultsPage::review_clicked, this, &MCQPracticeView::_review);
    connect(results_page_, &mcq::ResultsPage::finish_clicked, this, &MCQPracticeView::_finish);
    connect(review_page_, &mcq::ReviewPage::back_clicked, this,
            [this] { stack_->setCurrentIndex(ResultsPage); });
    connect(generation_page_, &mcq::GenerationPage::back_clicked, this,
            [this] { stack_->setCurrentIndex(HubPage); });
    connect(generation_page_, &mcq::GenerationPage::subject_chosen, this,
            &MCQPracticeView::_load_documents);
    connect(generation_page_, &mcq::GenerationPage::generate_clicked, this,
            &MCQPracticeView::_generate);

    // Loads the history before the first theming, so the hub starts with its rows filled.
    _load_history();
    update_theme();
}

MCQPracticeView::~MCQPracticeView() {
    // A job still running is waited for when it is deleted with the view; it drops
    // what it reports by then.
}

// The QPointer reads null once the job object is destroyed or _loading_done clears it, so it
// doubles as the busy flag.
bool MCQPracticeView::is_loading() const { return !file_job_.isNull(); }

bool MCQPracticeView::is_generating() const { return !generation_job_.isNull(); }

// Hub -------------------------------------------------------------------------------

void MCQPracticeView::_copy_format() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(question_format_template()));
    MessageBox::information(this, QStringLiteral("Copied"),
                            QStringLiteral("JSON format copied to clipboard."));
}

// Only the first chosen path is read, and the dialog title comes from its file name. The upload
// button stays disabled until the job reports back.
void MCQPracticeView::_upload() {
    if (is_loading()) return;
    const QStringList paths = FileDialogs::get_open_file_names(this, QStringLiteral("Open JSON"),
                                                               QStringLiteral("JSON (*.json)"));
    if (paths.isEmpty()) return;
    const QString title = QFileInfo(paths.first()).fileName();
    // Read off the interface thread, so that a large file never freezes it.
    file_job_ = BackgroundJob::start(
        this,
        [path = std::filesystem::path(paths.first().toStdU16String())](const JobStop&) {
            return read_question_file(path);
        },
        [this, title](JobResult<QuestionList> result) {
            // Called first, so the button is re-enabled on every outcome, including failure.
            _loading_done();
            if (!result.value) {
                tell_failure(this, QStringLiteral("Error"), result.error, FailureBox::Critical);
            } else if (!result.value->empty()) {
                // An empty but valid file starts nothing and shows no message.
                start_quiz(std::move(*result.value), title);
            }
        });
    hub_page_->upload_button()->setEnabled(false);
}

void MCQPracticeView::_loading_done() {
    // The job is abandoned before the pointer is dropped, so a later upload starts with no job
    // still tracked.
    if (file_job_) file_job_->abandon();
    file_job_ = nullptr;
    hub_page_->upload_button()->setEnabled(true);
}

// Without a facade, history_ and the hub rows keep what they had; a read error is only logged, and
// also leaves them as they were.
void MCQPracticeView::_load_history() {
    if (!db_) return;
    try {
        history_ = db_->list_mcq_history();
        hub_page_->set_history(history_);
    } catch (const std::exception& e) {
        console::print(console::Category::Practice, "Error loading history: ", e.what());
    }
}

void MCQPracticeView::_replay(int row) {
    // `row` indexes history_, which matches the hub rows because both were set from the same
    // vector in _load_history.
    if (row < 0 || static_cast<std::size_t>(row) >= history_.size()) return;
    const McqHistory& entry = history_[static_cast<std::size_t>(row)];
    // An entry with no stored question list is ignored without a message.
    if (!entry.questions_json) return;
    QuestionList questions;
    try {
        questions = parse_question_list(*entry.questions_json, "The stored question list");
    } catch (const std::exception& e) {
        tell_failure(this, QStringLiteral("Error"),
                     QStringLiteral("Could not restart practice: ") + QString::fromUtf8(e.what()),
                     FailureBox::Critical);
        return;
    }
    start_quiz(std::move(questions), QString::fromStdString(entry.title));
}

// Quiz ------------------------------------------------------------------------------

void MCQPracticeView::start_quiz(QuestionList questions, const QString& title) {
    // The shuffle uses the global generator, so each replay of the same list comes in a new order.
    if (questions.empty()) return;
    std::shuffle(questions.begin(), questions.end(), *QRandomGenerator::global());
    quiz_.begin(std::move(questions), title.toStdString());
    // Reset so that this new run is logged once, when its results are first shown.
    results_logged_ = false;
    _show_question();
    stack_->setCurrentIndex(QuestionPage);
    // Takes the focus so quiz keys reach keyPressEvent even before any page control is focused.
    setFocus();
}

void MCQPracticeView::_show_question() {
    // Every step forward goes through this check, so stepping past the last question ends up on
    // the results page.
    if (quiz_.finished()) {
        _show_results();
        return;
    }
    question_page_->show_question(quiz_.current(), quiz_.index, quiz_.questions.size(),
                                  quiz_.current_answer());
}

void MCQPracticeView::_submit() {
    // Ignored once the current question has an answer, so a second Enter cannot answer it again.
    if (quiz_.finished() || quiz_.current_answer()) return;
    const int selected = question_page_->selected_option();
    if (selected < 0) {
        MessageBox::warning(this, QStringLiteral("Select Answer"),
                            QStringLiteral("Please select an answer."));
        return;
    }
    // Re-showing passes the new answer to the question page, which then draws the feedback.
    quiz_.answer(selected);
    _show_question();
}

void MCQPracticeView::_next() {
    if (quiz_.finished()) return;
    // If the run reports finished after this step, _show_question switches to the results.
    ++quiz_.index;
    _show_question();
}

void MCQPracticeView::_previous() {
    // Stops at the first question, and does nothing once the run has finished.
    if (quiz_.index == 0 || quiz_.finished()) return;
    --quiz_.index;
    _show_question();
}

void MCQPracticeView::_quit() {
    // With nothing answered, this goes straight to the hub with no prompt and no history row.
    // quiz_ itself is not cleared here.
    if (quiz_.answered_count() == 0) {
        stack_->setCurrentIndex(HubPage);
        return;
    }
    const auto answer = MessageBox::question(
        this, QStringLiteral("Quit"),
        QStringLiteral("Do you want to end this session and see your results?"),
        QMessageBox::Yes | QMessageBox::No);
    // Choosing No leaves the user on the current question.
    if (answer == QMessageBox::Yes) _show_results();
}

void MCQPracticeView::_show_results() {
    results_page_->show_score(quiz_.correct_count, quiz_.total());
    QString not_saved;
    // The flag is set before the save is tried, so a failed save is not retried when the results
    // are shown again through quit or next.
    if (db_ && !results_logged_) {
        results_logged_ = true;
        try {
            db_->create_mcq_history(quiz_.title, quiz_.total(), quiz_.correct_count,
                                    quiz_.incorrect(), questions_to_json(quiz_.questions));
        } catch (const std::exception& e) {
            console::print(console::Category::Practice, "Error saving history: ", e.what());
            not_saved = QString::fromUtf8(e.what());
        }
    }
    // The page is switched before any message, so the "not saved" notice appears over the visible
    // results.
    stack_->setCurrentIndex(ResultsPage);
    results_page_->finish_button()->setFocus();
    // Told over the results, which the user still sees.
    if (!not_saved.isEmpty()) {
        tell_not_saved(this, QStringLiteral("The result of this practice"), not_saved);
    }
}

void MCQPracticeView::_review() {
    // Rebuilt from quiz_ on every visit, so the boxes always match the current run.
    review_page_->show_run(quiz_);
    stack_->setCurrentIndex(ReviewPage);
    review_page_->back_button()->setFocus();
}

void MCQPracticeView::_finish() {
    // The history is reread after clearing, so the hub shows the row that _show_results just
    // wrote.
    quiz_.clear();
    _load_history();
    stack_->setCurrentIndex(HubPage);
}

// Keyboard --------------------------------------------------------------------------

bool MCQPracticeView::handle_key(QKeyEvent* event) {
    const int page = stack_->currentIndex();
    if (page == ReviewPage && event->key() == Qt::Key_Escape) {
        stack_->setCurrentIndex(ResultsPage);
        return true;
    }
    if (page == GenerationPage && event->key() == Qt::Key_Escape) {
        stack_->setCurrentIndex(HubPage);
        return true;
    }
    if (page != QuestionPage || quiz_.finished()) return false;

    if (const int option = option_for_key(event); option >= 0) {
        // Option keys are consumed even after answering, so they never reach the focused control,
        // but they change the selection only before the answer is given.
        if (!quiz_.current_answer()) question_page_->select_option(option);
        return true;
    }
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter submits while the submit button is shown and moves on otherwise, so repeated
            // Enter presses alternate between answering and advancing.
            if (shown(question_page_->submit_button())) {
                _submit();
            } else if (shown(question_page_->next_button())) {
                _next();
            }
            return true;
        case Qt::Key_Right:
            // Right advances only while the next button is shown.
            if (shown(question_page_->next_button())) _next();
            return true;
        case Qt::Key_Left:
            _previous();
            return true;
        case Qt::Key_Escape:
            _quit();
            return true;
        default:
            return false;
    }
}

void MCQPracticeView::keyPressEvent(QKeyEvent* event) {
    if (handle_key(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Returning true stops delivery, so a key handled here never also reaches the child that has the
// focus, such as a focused button taking Return. All other events go to the base filter.
bool MCQPracticeView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && handle_key(static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Generation ------------------------------------------------------------------------

void MCQPracticeView::_show_generation() {
    // The page is shown before any database work, so a missing facade or a query error still
    // leaves the user on the generation page.
    stack_->setCurrentIndex(GenerationPage);
    if (!db_) return;
    try {
        QStringList names;
        for (const SubjectSummary& subject : db_->list_subjects()) {
            names << QString::fromStdString(subject.name);
        }
        generation_page_->set_subjects(names);
    } catch (const std::exception&) {
        // The box keeps what it had; the user can still paste a text.
    }
}

void MCQPracticeView::_load_documents(const QString& subject) {
    // Cleared first, so documents from the previous subject never linger after a placeholder
    // choice or an error.
    generation_page_->set_documents({});
    if (!db_ || subject.isEmpty() || subject == mcq::SELECT_SUBJECT) return;
    try {
        std::vector<std::pair<QString, std::int64_t>> documents;
        // Every card type is requested and the list is then filtered to study texts. Untitled
        // cards are numbered by their position in the full list, so the third card, if untitled,
        // becomes "Doc 2", and the numbers can skip.
        const std::vector<CardListing> cards =
            db_->list_documents(subject.toStdString(), ALL_CARD_TYPES);
        for (std::size_t i = 0; i < cards.size(); ++i) {
            if (cards[i].card_type != "study_text") continue;
            const QString title = cards[i].title.empty() ? QStringLiteral("Doc %1").arg(i)
                                                         : QString::fromStdString(cards[i].title);
            documents.emplace_back(title, cards[i].id);
        }
        generation_page_->set_documents(documents);
    } catch (const std::exception&) {
        // The box stays empty.
    }
}

void MCQPracticeView::_generate() {
    // A second press while a job is tracked is ignored.
    if (generation_job_) return;
    QString source;
    if (generation_page_->current_tab() == mcq::GenerationPage::FromText) {
        source = generation_page_->pasted_text();
        pending_title_ = QStringLiteral("AI Session");
    } else {
        const std::int64_t card_id = generation_page_->document_id();
        // A card id of 0 skips the lookup, so the source stays empty and the blank check below
        // ends the call.
        if (db_ && card_id != 0) {
            try {
                if (const std::optional<Card> card = db_->get_card(card_id)) {
                    source = QString::fromStdString(card->content);
                }
            } catch (const std::exception& e) {
                console::print(console::Category::Practice, "Error loading document: ", e.what());
                tell_action_failed(
                    this,
                    QStringLiteral("The document to generate questions from could not be read."),
                    e);
                return;
            }
        }
        pending_title_ = generation_page_->subject_text() + QStringLiteral(" - ") +
                         generation_page_->document_text();
    }
    // Empty or whitespace-only sources return without a message, before the page is set to
    // generating.
    if (source.trimmed().isEmpty()) return;

    generation_page_->set_generating(true);
    generation_job_ = BackgroundJob::start(
        this,
        [source, api_key = config_ ? config_->openai.api_key : std::string()](const JobStop& stop) {
            return mcq::generate_practice_questions(source, api_key, stop);
        },
        [this](JobResult<GeneratedQuestionSet> result) {
            if (result.value) {
                _on_generated(*result.value);
            } else {
                _on_generation_error(result.error);
            }
        });
}

void MCQPracticeView::_on_generated(const nlohmann::ordered_json& result) {
    finish_generation_job();
    generation_page_->set_generating(false);
    // An empty generated list starts no quiz, so the generation page stays in front with no
    // message.
    start_quiz(questions_from_generated(result), pending_title_);
}

void MCQPracticeView::_on_generation_error(const QString& message) {
    finish_generation_job();
    generation_page_->set_generating(false);
    tell_failure(this, QStringLiteral("Error"), message, FailureBox::Critical);
}

void MCQPracticeView::finish_generation_job() {
    // The job is abandoned and the pointer nulled, so _generate accepts the next press.
    if (generation_job_) generation_job_->abandon();
    generation_job_ = nullptr;
}

// Look ------------------------------------------------------------------------------

void MCQPracticeView::update_theme() {
    // Each page restyles its own widgets, and update() then repaints this view's backdrop.
    hub_page_->update_theme();
    question_page_->update_theme();
    results_page_->update_theme();
    review_page_->update_theme();
    generation_page_->update_theme();
    update();
}

void MCQPracticeView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The backdrop is painted before the base class, so it lies under the child pages.
    paint_backdrop(painter, this);
    QWidget::paintEvent(event);
}

}  // namespace kestrova
