#include "gui/views/study_mode_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMetaMethod>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "core/config.h"
#include "core/console.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/message_box.h"
#include "gui/dialogs/write_failure.h"
#include "gui/documents/document_content.h"
#include "gui/focus/eye_tracking_widget.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"
#include "gui/pdf_viewer/pdf_page_widget.h"
#include "gui/views/study/ai_score_worker.h"
#include "gui/views/study/chiseled_module.h"
#include "gui/views/study/modular_tile.h"
#include "gui/views/study/session_arithmetic.h"
#include "gui/views/study/study_document_widgets.h"
#include "gui/views/study/study_material_worker.h"
#include "gui/views/study/study_reading_view.h"
#include "gui/views/study/study_recall_view.h"
#include "gui/views/study/study_results_view.h"
#include "gui/views/study/study_selection_view.h"
#include "gui/views/view_helpers.h"

namespace kestrova {

namespace {

const QString STUDY_CARD_TITLE = QStringLiteral("Study Session");

void print_error(const char* prefix, const std::exception& e) {
    console::print(console::Category::Study, prefix, e.what());
}

}  // namespace

StudyModeView::StudyModeView(GUIDatabase* db, const AppConfig* config, QWidget* parent)
    : QWidget(parent), db_(db), config_(config) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    selection_view_ = new StudySelectionView(stack_);
    reading_view_ = new StudyReadingView(stack_);
    recall_view_ = new StudyRecallView(stack_);
    results_view_ = new StudyResultsView(stack_);
    // Short windows scroll the selection rather than squeezing its tiles' numbers.
    stack_->addWidget(scroll_when_short(selection_view_, stack_));
    stack_->addWidget(reading_view_);
    stack_->addWidget(recall_view_);
    stack_->addWidget(results_view_);
    layout->addWidget(stack_);
    // Key presses the focused child leaves alone reach the view (the peek key).
    setFocusPolicy(Qt::StrongFocus);

    connect(selection_view_, &StudySelectionView::start_session_clicked, this,
            &StudyModeView::start_session);
    connect(selection_view_, &StudySelectionView::subject_changed, this,
            &StudyModeView::load_documents);
    connect(selection_view_, &StudySelectionView::selection_changed, this,
            &StudyModeView::on_selection_changed);
    connect(reading_view_, &StudyReadingView::zoom_in_clicked, this, [this] { zoom(true); });
    connect(reading_view_, &StudyReadingView::zoom_out_clicked, this, [this] { zoom(false); });
    peek_ = std::make_unique<StudyPeek>(*recall_view_, [this] { return clock_(); });
    connect(recall_view_, &StudyRecallView::peek_wheel, this,
            [this](int angle_delta_y) { peek_->scroll(angle_delta_y); });
    connect(results_view_, &StudyResultsView::done_clicked, this,
            &StudyModeView::back_to_selection);

    session_timer_.setInterval(1000);
    connect(&session_timer_, &QTimer::timeout, this, &StudyModeView::_tick);

    selection_view_->start_btn()->setEnabled(false);
    read_peek_keybind();
    if (db_) refresh();
}

StudyModeView::~StudyModeView() {
    session_timer_.stop();
    if (material_worker_) material_worker_->cancel();
}

// Catalogue ---------------------------------------------------------------------

void StudyModeView::refresh() {
    read_peek_keybind();
    if (!db_) return;
    std::vector<std::string> names;
    try {
        for (const SubjectSummary& subject : db_->list_subjects()) names.push_back(subject.name);
    } catch (const std::exception& e) {
        print_error("Error loading subjects: ", e);
        load_documents(ALL_SUBJECTS);
        return;
    }
    // Filling the chooser selects "ALL_SUBJECTS", which loads the list once.
    selection_view_->set_subjects(names);
}

void StudyModeView::load_documents(const QString& subject_name) {
    if (!db_) return;
    std::optional<std::string> subject;
    if (!subject_name.isEmpty() && subject_name != ALL_SUBJECTS) {
        subject = subject_name.toStdString();
    }
    try {
        selection_view_->set_documents(db_->list_documents(subject));
    } catch (const std::exception& e) {
        print_error("Error loading documents: ", e);
    }
    on_selection_changed();
}

void StudyModeView::on_selection_changed() {
    const std::vector<CardListing> selected = selection_view_->selected_documents();
    selection_view_->start_btn()->setEnabled(!selected.empty());
    if (selected.empty()) return;
    selected_card_ids_.clear();
    for (const CardListing& document : selected) selected_card_ids_.push_back(document.id);
}

// Starting ------------------------------------------------------------------------

void StudyModeView::start_session(const StudySessionConfig& config) {
    if (session_active_ || !db_) return;
    const std::vector<CardListing> selected = selection_view_->selected_documents();
    if (selected.empty() || !fetch_documents(selected)) return;

    // The selection page sends only checked limits; "ALL" comes as a limit beyond any
    // library, and the study material is then not cut at all.
    max_chars_per_session_ = std::max<std::int64_t>(1, config.text_limit);
    pdf_limit_pages_ = std::max(1, config.pdf_limit);
    start_material(config.text_limit >= ALL_TEXT_CHARS ? std::nullopt
                                                       : std::optional(max_chars_per_session_));

    session_active_ = true;
    peek_->reset(&documents_, pdf_limit_pages_);
    scoring_ = false;
    pending_recall_.clear();

    session_id_.reset();
    try {
        std::vector<CardListing> listings;
        for (const SessionDocument& document : documents_) listings.push_back(document.listing);
        session_id_ = db_->create_session("study", std::max(1, config.duration),
                                          study::common_subject(listings),
                                          selection_view_->eye_tracking_check()->isChecked());
    } catch (const std::exception& e) {
        print_error("Error creating session: ", e);
    }

    total_seconds_ = static_cast<std::int64_t>(std::max(1, config.duration)) * 60;
    reading_seconds_ = 0;
    is_reading_phase_ = true;
    start_time_ = clock_();

    prepare_reading_screen();
    update_fullscreen_status();
    // Leaving the selection page stops its camera preview, so the camera is free
    // for eye tracking when the window starts it on session_started.
    show_page(ReadingPage);
    session_timer_.start();
    Q_EMIT session_started();
    Q_EMIT phase_changed(QStringLiteral("reading"));
}

// The list holds no contents; the chosen documents' contents are read now.
bool StudyModeView::fetch_documents(const std::vector<CardListing>& listings) {
    std::vector<SessionDocument> documents;
    try {
        for (const CardListing& listing : listings) {
            std::optional<Card> card = db_->get_card(listing.id);
            if (!card) continue;  // deleted meanwhile
            documents.push_back({listing, std::move(card->content)});
        }
    } catch (const std::exception& e) {
        print_error("Error loading documents: ", e);
        return false;
    }
    if (documents.empty()) return false;
    documents_ = std::move(documents);
    selected_card_ids_.clear();
    for (const SessionDocument& document : documents_) {
        selected_card_ids_.push_back(document.listing.id);
    }
    return true;
}

void StudyModeView::start_material(std::optional<std::int64_t> limit) {
    if (material_worker_) {
        material_worker_->cancel();
        material_worker_->deleteLater();
    }
    combined_content_.clear();
    material_ready_ = false;
    std::vector<StudyMaterialSource> sources;
    for (const SessionDocument& document : documents_) {
        sources.push_back({document.listing.card_type, document.content});
    }
    material_worker_ = new StudyMaterialWorker(std::move(sources), limit, this);
    StudyMaterialWorker* worker = material_worker_;
    connect(worker, &StudyMaterialWorker::finished, this, [this, worker](const QString& material) {
        if (worker != material_worker_) return;  // an earlier session's
        on_material_finished(material);
    });
    worker->start();
}

void StudyModeView::on_material_finished(const QString& material) {
    combined_content_ = material;
    material_ready_ = true;
    if (scoring_ && !score_worker_) start_scoring();
}

void StudyModeView::prepare_reading_screen() {
    cleanup_viewers();
    auto* container = new QWidget;
    container->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(container);
    bool has_pdf = false;
    for (const SessionDocument& document : documents_) {
        if (document.listing.card_type == "pdf") {
            auto* viewer = new PDFPageWidget(container);
            viewer->load_pdf(pdf_card_bytes(document.content), 0, pdf_limit_pages_);
            layout->addWidget(viewer);
            pdf_widgets_.emplace_back(viewer);
            has_pdf = true;
            continue;
        }
        const QString text = QString::fromStdString(document.content);
        layout->addWidget(
            study::reading_text_label(study::first_chars(text, max_chars_per_session_), container));
        // A text that fills the limit leaves no room for the next documents.
        if (study::char_count(text) >= max_chars_per_session_) break;
    }
    reading_view_->set_doc_content(container);
    reading_view_->study_progress_bar()->setValue(0);
    if (!documents_.empty()) {
        reading_view_->doc_name_label()->setText(
            QString::fromStdString(documents_.front().listing.title));
    }
    reading_view_->pdf_zoom_frame()->setVisible(has_pdf);
    if (has_pdf && pdf_widgets_.front()) {
        reading_view_->pdf_zoom_label()->setText(
            QStringLiteral("%1%").arg(pdf_widgets_.front()->get_zoom_percent()));
    }
}

// The clock --------------------------------------------------------------------------

std::int64_t StudyModeView::elapsed_seconds() const {
    if (!start_time_) return 0;
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(clock_() - *start_time_);
    return std::max<std::int64_t>(0, elapsed.count());
}

QWidget* StudyModeView::active_eye_tracker() const {
    if (!selection_view_->eye_tracking_check()->isChecked()) return nullptr;
    QWidget* top = window();
    return top && top != this ? top->findChild<EyeTrackingWidget*>() : nullptr;
}

void StudyModeView::update_fullscreen_status() {
    QWidget* top = window();
    is_fullscreen_ = top && top != this && (top->isFullScreen() || top->isMaximized());
    QLabel* status = recall_view_->recall_fullscreen_label();
    status->setText(is_fullscreen_ ? QStringLiteral("MAXIMIZED +10 POINTS")
                                   : QStringLiteral("NOT MAXIMIZED -10 POINTS"));
    status->setStyleSheet(themed_sheet(
        QStringLiteral("QLabel { background-color: @%1; color: white; font-weight: bold; }")
            .arg(is_fullscreen_ ? QStringLiteral("accent_green")
                                : QStringLiteral("state_danger"))));
}

void StudyModeView::_tick() {
    if (!session_active_ || !start_time_) return;
    const std::int64_t elapsed = elapsed_seconds();
    const std::int64_t remaining = std::max<std::int64_t>(0, total_seconds_ - elapsed);

    update_fullscreen_status();
    if (auto* tracker = qobject_cast<EyeTrackingWidget*>(active_eye_tracker())) {
        const FocusStats stats = tracker->get_stats();
        Q_EMIT focus_stats_changed(stats.focus_percent, static_cast<int>(stats.total_distractions));
    }

    if (is_reading_phase_) {
        const std::int64_t half = total_seconds_ / 2;
        reading_view_->doc_name_label()->setText(
            QStringLiteral("READING | ") +
            study::clock_text(std::max<std::int64_t>(0, half - elapsed)));
        const int progress =
            half > 0 ? static_cast<int>(std::min<std::int64_t>(100, elapsed * 100 / half)) : 100;
        reading_view_->study_progress_bar()->setValue(progress);
        if (elapsed >= half) transition_to_recall();
        return;
    }
    recall_view_->recall_timer_label()->setText(study::clock_text(remaining));
    if (elapsed >= total_seconds_ && stack_->currentIndex() == RecallPage && !scoring_) {
        _submit_recall(recall_view_->recall_text()->toPlainText());
    }
}

void StudyModeView::transition_to_recall() {
    if (!session_active_ || !is_reading_phase_) return;
    is_reading_phase_ = false;
    reading_seconds_ = elapsed_seconds();
    show_page(RecallPage);
    Q_EMIT phase_changed(QStringLiteral("recall"));

    QStringList titles;
    for (const SessionDocument& document : documents_) {
        titles << (document.listing.title.empty() ? QStringLiteral("?")
                                                  : QString::fromStdString(document.listing.title));
    }
    recall_view_->studied_docs_label()->setText(QStringLiteral("Documents studied: ") +
                                                titles.join(QStringLiteral(", ")));
    recall_view_->recall_text()->clear();
    recall_view_->recall_timer_label()->setText(
        study::clock_text(total_seconds_ - elapsed_seconds()));
    peek_->build_tabs();
    recall_view_->recall_text()->setFocus();
    // The clock keeps running while the box is open.
    MessageBox::information(this, QStringLiteral("Time for Recall"),
                            QStringLiteral("Reading phase complete. Start writing!"));
}

void StudyModeView::_end_reading_early() {
    if (!session_active_ || !is_reading_phase_) return;
    const auto answer = MessageBox::question(
        this, QStringLiteral("Ready to Recall?"),
        QStringLiteral("Are you ready to test your recall?\nYou won't be able to see the "
                       "documents again."));
    // The clock may have reached half time while the question was open.
    if (answer == QMessageBox::Yes) transition_to_recall();
}

// Peek ----------------------------------------------------------------------------------

void StudyModeView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == peek_->key() && stack_->currentIndex() == RecallPage) {
        if (!event->isAutoRepeat()) peek_->start();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StudyModeView::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == peek_->key() && stack_->currentIndex() == RecallPage) {
        if (!event->isAutoRepeat()) peek_->end();
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void StudyModeView::wheelEvent(QWheelEvent* event) {
    if (stack_->currentIndex() == ReadingPage && (event->modifiers() & Qt::ControlModifier)) {
        zoom(event->angleDelta().y() > 0);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void StudyModeView::read_peek_keybind() {
    peek_->set_binding(config_ ? QString::fromStdString(config_->general.peek_keybind)
                               : QStringLiteral("alt"));
}

// Scoring ------------------------------------------------------------------------------

void StudyModeView::_submit_recall(const QString& text) {
    if (!session_active_ || is_reading_phase_ || scoring_ || stack_->currentIndex() != RecallPage) {
        return;
    }
    session_timer_.stop();
    scoring_ = true;
    pending_recall_ = text;
    Q_EMIT scoring_started();
    // The material may still be extracted; scoring starts the moment it is complete.
    if (material_ready_) start_scoring();
}

void StudyModeView::start_scoring() {
    auto* worker =
        new AIScoreWorker(combined_content_, pending_recall_, STUDY_CARD_TITLE, 0.0, this);
    score_worker_ = worker;
    connect(worker, &AIScoreWorker::finished, this, &StudyModeView::on_score_finished);
    connect(worker, &AIScoreWorker::error, this, &StudyModeView::on_score_error);
    worker->start();
}

// A worker whose answer is no longer wanted finishes on its own and then goes.
void StudyModeView::release_score_worker() {
    AIScoreWorker* worker = score_worker_;
    score_worker_ = nullptr;
    if (!worker) return;
    disconnect(worker, nullptr, this, nullptr);
    worker->delete_when_done();
}

void StudyModeView::on_score_finished(const RecallScoreResult& result) {
    if (!scoring_ || sender() != score_worker_) return;
    scoring_ = false;
    release_score_worker();
    peek_->end();
    Q_EMIT scoring_finished(true);

    double score = result.score();
    if (!std::isfinite(score)) score = 0.0;
    std::optional<FocusStats> figures;
    if (auto* tracker = qobject_cast<EyeTrackingWidget*>(active_eye_tracker())) {
        figures = tracker->get_stats();
    }
    const int points = study::session_points(score, is_fullscreen_, peek_->seconds(),
                                             figures ? figures->total_distractions : 0);

    results_view_->animate_score(static_cast<int>(std::trunc(score)));
    results_view_->reading_time_card()->set_value(QStringLiteral("%1m").arg(reading_seconds_ / 60));
    results_view_->focus_card()->set_value(
        figures ? QStringLiteral("%1%").arg(figures->focus_percent) : QStringLiteral("N/A"));
    results_view_->points_card()->set_value(QString::number(points));

    const QString recalled = study::bullet_list(result.recalled());
    const QString missed = study::bullet_list(result.missed());
    const QString feedback = QString::fromStdString(result.feedback()).toHtmlEscaped();
    results_view_->recalled_module()->set_text(
        recalled.isEmpty() ? QStringLiteral("NO_RECALL_DETECTED") : recalled);
    results_view_->missed_module()->set_text(missed.isEmpty() ? QStringLiteral("NOMINAL_RETRIEVAL")
                                                              : missed);
    results_view_->feedback_module()->set_text(
        feedback.isEmpty() ? QStringLiteral("ANALYSIS_INCOMPLETE") : feedback);
    show_page(ResultsPage);
    Q_EMIT phase_changed(QStringLiteral("results"));

    if (db_ && !selected_card_ids_.empty()) {
        // The whole result lands together or not at all.
        StudySessionOutcome outcome;
        outcome.session_id = session_id_;
        outcome.score = score;
        outcome.actual_duration_seconds = elapsed_seconds();
        if (figures) {
            outcome.distraction_count = figures->total_distractions;
            outcome.penalty_seconds = figures->penalty_seconds;
        }
        for (const SessionDocument& document : documents_) {
            outcome.studied_card_ids.push_back(document.listing.id);
        }
        try {
            db_->finish_study_session(outcome);
        } catch (const std::exception& e) {
            print_error("Error saving session result: ", e);
            tell_not_saved(this, QStringLiteral("The result of this session"), e);
        }
    }
    Q_EMIT session_ended();
}

void StudyModeView::on_score_error(const QString& message) {
    if (!scoring_ || sender() != score_worker_) return;
    scoring_ = false;
    release_score_worker();
    Q_EMIT scoring_finished(false);
    show_zero_score_results();
    MessageBox::warning(this, QStringLiteral("AI Scoring Unavailable"),
                        QStringLiteral("Could not score your recall. Please add an OpenAI API "
                                       "key in settings.\n\nError: ") +
                            message);
}

void StudyModeView::show_zero_score_results() {
    peek_->end();
    results_view_->show_zero_score();
    results_view_->reading_time_card()->set_value(QStringLiteral("%1m").arg(reading_seconds_ / 60));
    results_view_->focus_card()->set_value(QStringLiteral("N/A"));
    results_view_->points_card()->set_value(QStringLiteral("0"));
    results_view_->recalled_module()->set_text(QStringLiteral("SESSION_CANCELLED"));
    results_view_->missed_module()->set_text(QStringLiteral("NO_DATA"));
    results_view_->feedback_module()->set_text(
        QStringLiteral("Session was not completed. No AI analysis available."));
    show_page(ResultsPage);
    Q_EMIT phase_changed(QStringLiteral("results"));
    Q_EMIT session_ended();
}

// Ending ---------------------------------------------------------------------------------

void StudyModeView::_cancel_session() {
    session_timer_.stop();
    if (stack_->currentIndex() == RecallPage) {
        // A score still on its way is no longer wanted: nothing of it is shown or saved.
        scoring_ = false;
        release_score_worker();
        show_zero_score_results();
        MessageBox::information(
            this, QStringLiteral("Session Cancelled"),
            QStringLiteral("Session was cancelled. Your recall was not scored."));
        return;
    }
    back_to_selection();
}

void StudyModeView::_on_distraction() {
    // Each distraction is kept with the session, so its row counts them all.
    if (db_ && session_active_ && session_id_) {
        try {
            db_->record_eye_tracking_event(*session_id_, "distraction");
        } catch (const std::exception& e) {
            print_error("Error recording a distraction: ", e);
        }
    }
    Q_EMIT focus_changed(false);
}

void StudyModeView::back_to_selection() {
    session_timer_.stop();
    session_active_ = false;
    scoring_ = false;
    release_score_worker();
    if (material_worker_) material_worker_->cancel();
    cleanup_viewers();
    // The session lets the camera go before the selection page's preview may take it.
    Q_EMIT session_ended();
    show_page(SelectionPage);
    Q_EMIT phase_changed(QStringLiteral("selection"));
}

void StudyModeView::cleanup_viewers() {
    for (const QPointer<PDFPageWidget>& viewer : pdf_widgets_) {
        if (viewer) viewer->cleanup();
    }
    pdf_widgets_.clear();
    peek_->cleanup();
}

void StudyModeView::show_page(Page page) {
    // A peek still held when the recall page is left ends with it; its seconds count.
    if (page != RecallPage) peek_->end();
    stack_->setCurrentIndex(page);
}

void StudyModeView::zoom(bool in) {
    for (const QPointer<PDFPageWidget>& viewer : pdf_widgets_) {
        if (!viewer) continue;
        if (in) {
            viewer->zoom_in();
        } else {
            viewer->zoom_out();
        }
    }
    if (!pdf_widgets_.empty() && pdf_widgets_.front()) {
        reading_view_->pdf_zoom_label()->setText(
            QStringLiteral("%1%").arg(pdf_widgets_.front()->get_zoom_percent()));
    }
}

void StudyModeView::update_theme() {
    for (Themed* page : std::initializer_list<Themed*>{selection_view_, reading_view_, recall_view_,
                                                       results_view_}) {
        page->update_theme();
    }
    update();
}

}  // namespace kestrova
