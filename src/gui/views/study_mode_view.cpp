/*
 * Drives study mode's four pages (selection, reading, recall and results) in one stacked widget
 * and follows a StudySession through its phases. The view owns a session only when none is passed
 * in. Selection signals load documents by subject and start a session: start_session reads the
 * chosen documents' contents, builds a StudyPlan and shows the reading page before the session
 * starts. on_phase then rebuilds the reading screen or shows recall, results or selection, and
 * re-emits the phase, while on_tick keeps the clocks and progress bar current. The PDF viewers
 * made for a session live in pdf_widgets_ and are cleaned up on each rebuild, on idle and on
 * destruction.
 */
#include "gui/views/study_mode_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "core/config.h"
#include "core/console.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/action_failure.h"
#include "gui/dialogs/message_box.h"
#include "gui/dialogs/write_failure.h"
#include "gui/documents/document_content.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"
#include "gui/pdf_viewer/pdf_page_widget.h"
#include "gui/study_session/session_arithmetic.h"
#include "gui/views/study/chiseled_module.h"
#include "gui/views/study/modular_tile.h"
#include "gui/views/study/study_document_widgets.h"
#include "gui/views/study/study_reading_view.h"
#include "gui/views/study/study_recall_view.h"
#include "gui/views/study/study_results_view.h"
#include "gui/views/study/study_selection_view.h"
#include "gui/views/view_helpers.h"

namespace kestrova {

namespace {

void print_error(const char* prefix, const std::exception& e) {
    console::print(console::Category::Study, prefix, e.what());
}

// What the user can do about a failed scoring depends on its cause.
QString scoring_failure_text(AiFailure failure) {
    // MissingKey and UnreadableReply get their own text; NoAnswer and Cancelled fall through to
    // the generic text after the switch, as does any value not listed.
    switch (failure) {
        case AiFailure::MissingKey:
            return QStringLiteral(
                "Could not score your recall: no API key is set (Settings → API).");
        case AiFailure::UnreadableReply:
            return QStringLiteral(
                "Could not score your recall: the AI service's reply could not be read.");
        case AiFailure::NoAnswer:
        case AiFailure::Cancelled:
            break;
    }
    return QStringLiteral("Could not score your recall: the AI service did not answer.");
}

}  // namespace

StudyModeView::StudyModeView(GUIDatabase* db, const AppConfig* config, QWidget* parent,
                             StudySession* session)
    : QWidget(parent), db_(db), config_(config) {
    // Without a session passed in, the view makes one and holds it in own_session_; a passed-in
    // session is used through session_ but not held there.
    if (!session) {
        own_session_ = std::make_unique<StudySession>(db);
        session = own_session_.get();
    }
    session_ = session;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    selection_view_ = new StudySelectionView(stack_);
    reading_view_ = new StudyReadingView(stack_);
    recall_view_ = new StudyRecallView(stack_);
    results_view_ = new StudyResultsView(stack_);
    // show_page uses the Page value as the stack index, so this add order (selection, reading,
    // recall, results) must match it.
    stack_->addWidget(build_selection_page());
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
    // The peek helper works on the recall view and must exist before the keybinding is read and
    // before any peek signal arrives.
    peek_ = std::make_unique<StudyPeek>(*recall_view_);
    connect(recall_view_, &StudyRecallView::peek_wheel, this,
            [this](int angle_delta_y) { peek_->scroll(angle_delta_y); });
    // The session always knows the recall as written, so the clock can submit it.
    connect(recall_view_->recall_text(), &QTextEdit::textChanged, this,
            [this] { session_->set_recall_draft(recall_view_->recall_text()->toPlainText()); });
    connect(results_view_, &StudyResultsView::done_clicked, this, [this] { session_->dismiss(); });
    connect_session();

    // Start stays disabled until a non-empty selection exists; on_selection_changed turns it on.
    selection_view_->start_btn()->setEnabled(false);
    read_peek_keybind();
    // Without a database nothing is listed, and refresh, load_documents and start_session all
    // return at once.
    if (db_) refresh();
}

// The session may already be gone (the window's goes before its screens).
StudyModeView::~StudyModeView() { cleanup_viewers(); }

void StudyModeView::connect_session() {
    connect(session_, &StudySession::phase_changed, this, &StudyModeView::on_phase);
    connect(session_, &StudySession::ticked, this, &StudyModeView::on_tick);
    connect(session_, &StudySession::result_ready, this, &StudyModeView::on_result);
    connect(session_, &StudySession::focus_changed, this, &StudyModeView::focus_changed);
    // A distraction is passed on as lost focus; focus_changed itself forwards the session's own
    // value.
    connect(session_, &StudySession::distraction, this, [this] { Q_EMIT focus_changed(false); });
    connect(session_, &StudySession::focus_stats_changed, this, [this](const FocusStats& stats) {
        Q_EMIT focus_stats_changed(stats.focus_percent, stats.total_distractions);
    });
    // A peek start and its end come as a pair; the end hands the session's counted peek seconds to
    // the helper.
    connect(session_, &StudySession::peek_changed, this, [this](bool peeking) {
        if (peeking) {
            peek_->start();
        } else {
            peek_->end(session_->peek_seconds());
        }
    });
    connect(
        session_, &StudySession::store_failed, this,
        [this](const QString& what, const QString& error) { tell_not_saved(this, what, error); });
}

// Catalogue ---------------------------------------------------------------------

void StudyModeView::refresh() {
    if (!db_) return;
    std::vector<std::string> names;
    try {
        for (const SubjectSummary& subject : db_->list_subjects()) names.push_back(subject.name);
    } catch (const std::exception& e) {
        print_error("Error loading subjects: ", e);
        // When subjects cannot be listed the chooser is not filled, so no subject_changed arrives
        // and all subjects' documents are loaded here directly.
        load_documents(ALL_SUBJECTS);
        return;
    }
    // Filling the chooser selects "ALL_SUBJECTS", which loads the list once.
    selection_view_->set_subjects(names);
}

void StudyModeView::load_documents(const QString& subject_name) {
    if (!db_) return;
    std::optional<std::string> subject;
    // An empty name or ALL_SUBJECTS leaves subject unset, so list_documents receives nullopt and
    // lists every subject.
    if (!subject_name.isEmpty() && subject_name != ALL_SUBJECTS) {
        subject = subject_name.toStdString();
    }
    try {
        selection_view_->set_documents(db_->list_documents(subject));
    } catch (const std::exception& e) {
        print_error("Error loading documents: ", e);
    }
    // Runs even when listing failed, so the start button always matches the current selection.
    on_selection_changed();
}

void StudyModeView::on_selection_changed() {
    const std::vector<CardListing> selected = selection_view_->selected_documents();
    selection_view_->start_btn()->setEnabled(!selected.empty());
    // An empty selection keeps the previous selected_card_ids_; only a non-empty one replaces
    // them.
    if (selected.empty()) return;
    selected_card_ids_.clear();
    for (const CardListing& document : selected) selected_card_ids_.push_back(document.id);
}

// Starting ------------------------------------------------------------------------

void StudyModeView::start_session(const StudySessionConfig& config) {
    // Only an idle session can start; a start sent while a session runs is ignored.
    if (session_->phase() != StudySession::Phase::Idle || !db_) return;
    const std::vector<CardListing> selected = selection_view_->selected_documents();
    StudyPlan plan;
    if (selected.empty() || !fetch_documents(selected, plan.documents)) return;

    // The selection page sends only checked limits; "ALL" comes as a limit beyond any
    // library, and the study material is then not cut at all.
    max_chars_per_session_ = std::max<std::int64_t>(1, config.text_limit);
    // Limits below 1 become 1. The text limit enters the plan only below ALL_TEXT_CHARS, so "ALL"
    // leaves plan.text_limit unset, while max_chars_per_session_ still holds 10,000,000 for the
    // reading screen.
    pdf_limit_pages_ = std::max(1, config.pdf_limit);
    if (config.text_limit < ALL_TEXT_CHARS) plan.text_limit = max_chars_per_session_;
    plan.duration_minutes = config.duration;
    plan.eye_tracking = config.eye_tracking;
    // The -1 sent when no camera was found becomes index 0.
    plan.camera_index = std::max(0, config.camera_index);
    plan.mirror_camera = config.mirror_camera;
    // Without an AppConfig the plan keeps its own eye-tracking settings.
    if (config_) plan.eyetrack = config_->eyetrack;

    // The ids follow the documents actually fetched, so cards deleted since the list was loaded
    // are left out.
    selected_card_ids_.clear();
    for (const SessionDocument& document : plan.documents) {
        selected_card_ids_.push_back(document.listing.id);
    }
    // Leaving the selection page stops its camera preview before the session's
    // tracker opens the camera: one user of the camera at a time.
    show_page(ReadingPage);
    // If the session refuses to start, the selection page comes back.
    if (!session_->start(std::move(plan))) show_page(SelectionPage);
}

// The list holds no contents; the chosen documents' contents are read now.
bool StudyModeView::fetch_documents(const std::vector<CardListing>& listings,
                                    std::vector<SessionDocument>& documents) {
    try {
        for (const CardListing& listing : listings) {
            std::optional<Card> card = db_->get_card(listing.id);
            if (!card) continue;  // deleted meanwhile
            documents.push_back({listing, std::move(card->content)});
        }
    } catch (const std::exception& e) {
        print_error("Error loading documents: ", e);
        tell_action_failed(
            this, QStringLiteral("The session could not start: its documents could not be read."),
            e);
        return false;
    }
    // Also false when every selected card had been deleted, in which case no message is shown.
    return !documents.empty();
}

void StudyModeView::prepare_reading_screen() {
    // Viewers from an earlier session are cleaned up before the new screen is built.
    cleanup_viewers();
    // The peek helper is reset to this session's documents and PDF page limit before its tabs are
    // built at recall.
    peek_->reset(&session_->documents(), pdf_limit_pages_);
    auto* container = new QWidget;
    container->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(container);
    bool has_pdf = false;
    for (const SessionDocument& document : session_->documents()) {
        // Each PDF gets its own viewer, bounded by pdf_limit_pages_, and does not count toward the
        // text limit.
        if (document.listing.card_type == "pdf") {
            auto* viewer = new PDFPageWidget(container);
            viewer->load_pdf(pdf_card_bytes(document.content), 0, pdf_limit_pages_);
            layout->addWidget(viewer);
            pdf_widgets_.emplace_back(viewer);
            has_pdf = true;
            continue;
        }
        const QString text = QString::fromStdString(document.content);
        // Each text is cut to the limit on its own, not to what remains: with a 10,000 limit,
        // texts of 6,000 and 8,000 characters both show in full, while a first text of 12,000
        // shows its first 10,000 and ends the loop.
        layout->addWidget(
            study::reading_text_label(study::first_chars(text, max_chars_per_session_), container));
        // A text that fills the limit leaves no room for the next documents.
        if (study::char_count(text) >= max_chars_per_session_) break;
    }
    reading_view_->set_doc_content(container);
    reading_view_->study_progress_bar()->setValue(0);
    // The first document's title shows until the first reading tick replaces it with the clock.
    if (!session_->documents().empty()) {
        reading_view_->doc_name_label()->setText(
            QString::fromStdString(session_->documents().front().listing.title));
    }
    reading_view_->pdf_zoom_frame()->setVisible(has_pdf);
    // Every viewer is zoomed together, so the first one's percentage stands for all of them.
    if (has_pdf && pdf_widgets_.front()) {
        reading_view_->pdf_zoom_label()->setText(
            QStringLiteral("%1%").arg(pdf_widgets_.front()->get_zoom_percent()));
    }
}

// What the session reports ---------------------------------------------------------------

void StudyModeView::on_phase(StudySession::Phase phase) {
    switch (phase) {
        case StudySession::Phase::Reading:
            prepare_reading_screen();
            update_fullscreen_status();
            show_page(ReadingPage);
            Q_EMIT session_started();
            break;
        case StudySession::Phase::Recall:
            show_recall_page();
            break;
        case StudySession::Phase::Scoring:
            Q_EMIT scoring_started();
            // Scoring returns before phase_changed, so this view never re-emits the scoring phase;
            // scoring_started is its only signal.
            return;
        case StudySession::Phase::Results:
            // The result stored by on_result is shown; without one the page stays as it was.
            if (last_result_) show_results(*last_result_);
            break;
        case StudySession::Phase::Idle:
            // The viewers are cleaned up before the selection page shows again.
            cleanup_viewers();
            // The session has let the camera go before the selection page's preview
            // may take it.
            Q_EMIT session_ended();
            show_page(SelectionPage);
            break;
    }
    Q_EMIT phase_changed(study_phase_name(phase));
    // session_ended is emitted after phase_changed for results; the Idle phase that follows when
    // the user leaves the results emits it again.
    if (phase == StudySession::Phase::Results && last_result_) {
        const StudyResult result = *last_result_;
        Q_EMIT session_ended();
        if (result.outcome == StudyResult::Outcome::Failed) {
            // A failed scoring names its cause and the session's error text; a scored result gets
            // no message.
            inform_later(
                QStringLiteral("AI Scoring Unavailable"),
                scoring_failure_text(result.failure) + QStringLiteral("\n\nError: ") + result.error,
                QMessageBox::Warning);
        } else if (result.outcome == StudyResult::Outcome::Cancelled) {
            inform_later(QStringLiteral("Session Cancelled"),
                         QStringLiteral("Session was cancelled. Your recall was not scored."));
        }
    }
    if (phase == StudySession::Phase::Recall) {
        // The clock keeps running while the box is open.
        inform_later(QStringLiteral("Time for Recall"),
                     QStringLiteral("Reading phase complete. Start writing!"));
    }
}

void StudyModeView::inform_later(const QString& title, const QString& text,
                                 QMessageBox::Icon icon) {
    // Queued, so the modal box opens only after the current slot returns and the page change has
    // been shown, not in the middle of the phase change.
    QMetaObject::invokeMethod(
        this,
        [this, title, text, icon] {
            if (icon == QMessageBox::Warning) {
                MessageBox::warning(this, title, text);
            } else {
                MessageBox::information(this, title, text);
            }
        },
        Qt::QueuedConnection);
}

void StudyModeView::on_tick(std::int64_t elapsed, std::int64_t remaining) {
    update_fullscreen_status();
    if (session_->phase() == StudySession::Phase::Reading) {
        // Reading takes the first half of the session: with 1800 total seconds half is 900, so at
        // 300 elapsed the label shows 600 seconds left and the bar shows 300 * 100 / 900 = 33.
        const std::int64_t half = session_->total_seconds() / 2;
        reading_view_->doc_name_label()->setText(
            QStringLiteral("READING | ") +
            study::clock_text(std::max<std::int64_t>(0, half - elapsed)));
        const int progress =
            half > 0 ? static_cast<int>(std::min<std::int64_t>(100, elapsed * 100 / half)) : 100;
        reading_view_->study_progress_bar()->setValue(progress);
        return;
    }
    // Past reading, the session's remaining seconds drive the recall clock.
    recall_view_->recall_timer_label()->setText(study::clock_text(remaining));
}

void StudyModeView::show_recall_page() {
    show_page(RecallPage);
    QStringList titles;
    for (const SessionDocument& document : session_->documents()) {
        // An untitled document is listed as "?".
        titles << (document.listing.title.empty() ? QStringLiteral("?")
                                                  : QString::fromStdString(document.listing.title));
    }
    recall_view_->studied_docs_label()->setText(QStringLiteral("Documents studied: ") +
                                                titles.join(QStringLiteral(", ")));
    recall_view_->recall_text()->clear();
    // The clock shows the time left at once instead of waiting for the next tick.
    recall_view_->recall_timer_label()->setText(
        study::clock_text(session_->total_seconds() - session_->elapsed_seconds()));
    // The peek tabs are built from the documents given at reset.
    peek_->build_tabs();
    recall_view_->recall_text()->setFocus();
}

void StudyModeView::update_fullscreen_status() {
    QWidget* top = window();
    // Counts as full screen only when the view sits inside another top-level window that is full
    // screen or maximized; as its own window it never does.
    is_fullscreen_ = top && top != this && (top->isFullScreen() || top->isMaximized());
    session_->set_window_maximized(is_fullscreen_);
    // Restyling a label every second costs more than the rest of a tick together.
    if (fullscreen_shown_ == is_fullscreen_) return;
    fullscreen_shown_ = is_fullscreen_;
    QLabel* status = recall_view_->recall_fullscreen_label();
    status->setText(is_fullscreen_ ? QStringLiteral("MAXIMIZED +10 POINTS")
                                   : QStringLiteral("NOT MAXIMIZED -10 POINTS"));
    status->setStyleSheet(themed_sheet(
        QStringLiteral("QLabel { background-color: @%1; color: white; font-weight: bold; }")
            .arg(is_fullscreen_ ? QStringLiteral("accent_green")
                                : QStringLiteral("state_danger"))));
}

void StudyModeView::on_result(const StudyResult& result) {
    // Kept so that the Results phase can show it.
    last_result_ = result;
    if (result.outcome == StudyResult::Outcome::Scored) {
        // The list shows the documents' new reading days when the user comes back.
        load_documents(selection_view_->subject_combo()->currentText());
        Q_EMIT scoring_finished(true);
    }
    // A cancelled result emits no scoring_finished.
    if (result.outcome == StudyResult::Outcome::Failed) Q_EMIT scoring_finished(false);
}

void StudyModeView::show_results(const StudyResult& result) {
    if (result.outcome != StudyResult::Outcome::Scored) {
        // Failed and cancelled results share the zero-score page; a failure then replaces the
        // recalled text with its cause.
        show_zero_score_results(result.reading_seconds);
        if (result.outcome == StudyResult::Outcome::Failed) {
            results_view_->recalled_module()->set_text(scoring_failure_text(result.failure));
        }
        return;
    }
    // The score is cut, not rounded: 87.9 shows as 87.
    results_view_->animate_score(static_cast<int>(std::trunc(result.score)));
    results_view_->reading_time_card()->set_value(
        QStringLiteral("%1m").arg(result.reading_seconds / 60));
    results_view_->focus_card()->set_value(result.focus_percent
                                               ? QStringLiteral("%1%").arg(*result.focus_percent)
                                               : QStringLiteral("N/A"));
    results_view_->points_card()->set_value(QString::number(result.points));

    const QString recalled = study::bullet_list(result.recalled);
    const QString missed = study::bullet_list(result.missed);
    // Only the feedback is HTML-escaped here; the placeholder words stand in for empty texts.
    const QString feedback = QString::fromStdString(result.feedback).toHtmlEscaped();
    results_view_->recalled_module()->set_text(
        recalled.isEmpty() ? QStringLiteral("NO_RECALL_DETECTED") : recalled);
    results_view_->missed_module()->set_text(missed.isEmpty() ? QStringLiteral("NOMINAL_RETRIEVAL")
                                                              : missed);
    results_view_->feedback_module()->set_text(
        feedback.isEmpty() ? QStringLiteral("ANALYSIS_INCOMPLETE") : feedback);
    show_page(ResultsPage);
}

void StudyModeView::show_zero_score_results(std::int64_t reading_seconds) {
    results_view_->show_zero_score();
    results_view_->reading_time_card()->set_value(QStringLiteral("%1m").arg(reading_seconds / 60));
    results_view_->focus_card()->set_value(QStringLiteral("N/A"));
    results_view_->points_card()->set_value(QStringLiteral("0"));
    results_view_->recalled_module()->set_text(QStringLiteral("SESSION_CANCELLED"));
    results_view_->missed_module()->set_text(QStringLiteral("NO_DATA"));
    results_view_->feedback_module()->set_text(
        QStringLiteral("Session was not completed. No AI analysis available."));
    show_page(ResultsPage);
}

QWidget* StudyModeView::build_selection_page() {
    auto* page = new QWidget(stack_);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Short windows scroll the selection rather than squeezing its tiles' numbers;
    // the start button stays below it, in view at every window size.
    column->addWidget(scroll_when_short(selection_view_, page), 1);
    QPushButton* start = selection_view_->start_btn();
    // The start button leaves the selection view's own layout and goes into the footer, outside
    // the scroll area.
    selection_view_->layout()->removeWidget(start);
    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(40, 12, 40, 24);
    footer->addWidget(start);
    column->addLayout(footer);
    return page;
}

// Commands ---------------------------------------------------------------------------------

void StudyModeView::_end_reading_early() {
    // Only the reading phase can be ended early.
    if (session_->phase() != StudySession::Phase::Reading) return;
    const auto answer = MessageBox::question(
        this, QStringLiteral("Ready to Recall?"),
        QStringLiteral("Are you ready to test your recall?\nYou won't be able to see the "
                       "documents again."));
    // The clock may have reached half time while the question was open.
    if (answer == QMessageBox::Yes) session_->end_reading();
}

void StudyModeView::_submit_recall(const QString& text) {
    // A submission counts only while the recall page is shown.
    if (stack_->currentIndex() != RecallPage) return;
    session_->submit(text);
}

void StudyModeView::_cancel_session() { session_->cancel(); }

// Peek and zoom ------------------------------------------------------------------------

void StudyModeView::keyPressEvent(QKeyEvent* event) {
    // The peek key works only on the recall page; auto-repeats are swallowed, so holding the key
    // starts one peek.
    if (event->key() == peek_->key() && stack_->currentIndex() == RecallPage) {
        if (!event->isAutoRepeat()) session_->peek_start();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StudyModeView::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == peek_->key() && stack_->currentIndex() == RecallPage) {
        // Releasing the key ends the peek, again once per press; the page check matches the press.
        if (!event->isAutoRepeat()) session_->peek_stop();
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void StudyModeView::wheelEvent(QWheelEvent* event) {
    // Ctrl with the wheel zooms the reading page's PDFs; a wheel up zooms in.
    if (stack_->currentIndex() == ReadingPage && (event->modifiers() & Qt::ControlModifier)) {
        zoom(event->angleDelta().y() > 0);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void StudyModeView::read_peek_keybind() {
    // Without an AppConfig the peek key is "alt".
    peek_->set_binding(config_ ? QString::fromStdString(config_->general.peek_keybind)
                               : QStringLiteral("alt"));
}

void StudyModeView::cleanup_viewers() {
    // QPointer skips viewers that were already destroyed with their container.
    for (const QPointer<PDFPageWidget>& viewer : pdf_widgets_) {
        if (viewer) viewer->cleanup();
    }
    pdf_widgets_.clear();
    peek_->cleanup();
}

void StudyModeView::show_page(Page page) {
    // A peek still held when the recall page is left ends with it; its seconds count.
    if (page != RecallPage) session_->peek_stop();
    stack_->setCurrentIndex(page);
}

void StudyModeView::zoom(bool in) {
    for (const QPointer<PDFPageWidget>& viewer : pdf_widgets_) {
        // Viewers already destroyed are skipped.
        if (!viewer) continue;
        if (in) {
            viewer->zoom_in();
        } else {
            viewer->zoom_out();
        }
    }
    // The label follows the first viewer, as on the reading screen.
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
    fullscreen_shown_.reset();  // its colours come from the theme
    // With the cache cleared, this call restyles the label in the new theme's colours.
    update_fullscreen_status();
    update();
}

}  // namespace kestrova
