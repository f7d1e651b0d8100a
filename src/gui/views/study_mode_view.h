// Study mode's screen: the selection page where the user picks documents and the
// pages of a running session (reading, recall, results). The session itself and its
// rules live in a StudySession: this screen turns the user's actions into its
// commands and shows what it reports.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/database/records.h"
#include "gui/study_session/session_document.h"
#include "gui/study_session/study_session.h"
#include "gui/views/screen.h"
#include "gui/views/study/study_peek.h"
#include "gui/views/study/study_session_config.h"

class QScrollArea;
class QStackedWidget;
class QTimer;

namespace kestrova {

struct AppConfig;
class GUIDatabase;
class PDFPageWidget;
class StudyReadingView;
class StudyRecallView;
class StudyResultsView;
class StudySelectionView;

class StudyModeView : public QWidget, public Screen {
    Q_OBJECT
public:
    enum Page { SelectionPage = 0, ReadingPage = 1, RecallPage = 2, ResultsPage = 3 };
    using Clock = StudySession::Clock;

    // Without a facade the document list stays empty and no session can start.
    // The configuration, when given, must outlive the view (the main window's); so
    // must `session`, which the view makes itself when none is given.
    explicit StudyModeView(GUIDatabase* db = nullptr, const AppConfig* config = nullptr,
                           QWidget* parent = nullptr, StudySession* session = nullptr);
    ~StudyModeView() override;

    // Peek key and instructions from the configuration, the subject chooser and the
    // document list for all subjects; the document selection is lost.
    // The subjects and documents to choose from.
    void refresh() override;
    DataChanges shows() const override {
        return DataChanges(DataChange::Subjects) | DataChange::Cards;
    }
    // The peek binding and its instructions.
    void reread_settings() override { read_peek_keybind(); }
    void update_theme() override;

    StudySession& session() const { return *session_; }

    // The sidebar's session buttons and the window's reactions.
    void _end_reading_early();
    void _submit_recall(const QString& text);
    void _cancel_session();
    void _on_distraction() { session_->record_distraction(); }

    // One second of the session clock (the timer calls it).
    void _tick() { session_->tick(); }
    // Elapsed time is measured on a monotonic clock, so changing the system time
    // cannot skip or stretch a phase; tests replace it.
    void set_clock(std::function<Clock::time_point()> clock) {
        session_->set_clock(std::move(clock));
    }

    bool _session_active() const { return session_->active(); }
    std::optional<std::int64_t> _session_id() const { return session_->session_id(); }
    const std::vector<SessionDocument>& _selected_documents() const {
        return session_->documents();
    }
    const std::vector<std::int64_t>& _selected_card_ids() const { return selected_card_ids_; }
    // Empty until the material job has finished.
    const QString& _combined_content() const { return session_->material(); }
    bool material_ready() const { return session_->material_ready(); }
    std::int64_t _max_chars_per_session() const { return max_chars_per_session_; }
    std::int64_t _total_seconds() const { return session_->total_seconds(); }
    std::int64_t _reading_seconds() const { return session_->reading_seconds(); }
    bool _is_reading_phase() const { return session_->phase() == StudySession::Phase::Reading; }
    bool _is_fullscreen() const { return is_fullscreen_; }
    bool _peek_active() const { return session_->peeking(); }
    std::int64_t _peek_seconds() const { return session_->peek_seconds(); }
    const QString& _peek_keybind() const { return peek_->binding(); }
    Qt::Key peek_key() const { return peek_->key(); }
    bool is_scoring() const { return session_->phase() == StudySession::Phase::Scoring; }
    const std::vector<QPointer<PDFPageWidget>>& _pdf_widgets() const { return pdf_widgets_; }
    const std::map<std::int64_t, QPointer<QScrollArea>>& _peek_widgets() const {
        return peek_->widgets();
    }
    QTimer* session_timer() { return &session_->timer(); }

    QStackedWidget* stack() const { return stack_; }
    StudySelectionView* selection_view() const { return selection_view_; }
    StudyReadingView* reading_view() const { return reading_view_; }
    StudyRecallView* recall_view() const { return recall_view_; }
    StudyResultsView* results_view() const { return results_view_; }

Q_SIGNALS:
    void session_started();
    void phase_changed(const QString& phase);
    void focus_changed(bool focused);
    // Every second of a tracked session.
    void focus_stats_changed(double focus_percent, int interruptions);
    void scoring_started();
    void scoring_finished(bool success);
    void session_ended();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void connect_session();
    void load_documents(const QString& subject_name);
    void on_selection_changed();
    void start_session(const StudySessionConfig& config);
    bool fetch_documents(const std::vector<CardListing>& listings,
                         std::vector<SessionDocument>& documents);
    void on_phase(StudySession::Phase phase);
    void on_tick(std::int64_t elapsed, std::int64_t remaining);
    void on_result(const StudyResult& result);
    void prepare_reading_screen();
    void show_recall_page();
    void show_results(const StudyResult& result);
    void show_zero_score_results(std::int64_t reading_seconds);
    QWidget* build_selection_page();
    void show_page(Page page);
    void cleanup_viewers();
    void zoom(bool in);
    void read_peek_keybind();
    // The window's state as the points see it, shown on the recall page.
    void update_fullscreen_status();
    // A box opened from a session signal must not hold up the signal's other
    // receivers (the window's panel), so it opens once they have run.
    void inform_later(const QString& title, const QString& text,
                      QMessageBox::Icon icon = QMessageBox::Information);

    GUIDatabase* db_;
    const AppConfig* config_;
    std::unique_ptr<StudySession> own_session_;
    StudySession* session_;

    QStackedWidget* stack_ = nullptr;
    StudySelectionView* selection_view_ = nullptr;
    StudyReadingView* reading_view_ = nullptr;
    StudyRecallView* recall_view_ = nullptr;
    StudyResultsView* results_view_ = nullptr;

    std::vector<std::int64_t> selected_card_ids_;
    std::int64_t max_chars_per_session_ = 10'000;
    int pdf_limit_pages_ = 10;
    bool is_fullscreen_ = false;
    std::optional<bool> fullscreen_shown_;  // what the recall page's label says
    std::vector<QPointer<PDFPageWidget>> pdf_widgets_;
    std::unique_ptr<StudyPeek> peek_;
    std::optional<StudyResult> last_result_;
};

}  // namespace kestrova
