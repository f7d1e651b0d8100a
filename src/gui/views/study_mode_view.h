// Study mode: one focus-enforced session at a time. The user picks documents on the
// selection page, reads them for the first half of the duration, writes down what
// they recall in the second half (holding the peek key shows the documents again at
// a cost in points), and the recall is scored by the AI service. The view owns the
// four pages, the session clock, the peek, the points and the writes to the store;
// the main window builds the enforcement around it from its signals.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ai/recall_score_result.h"
#include "core/database/records.h"
#include "gui/views/screen.h"
#include "gui/views/study/ai_score_worker.h"
#include "gui/views/study/session_document.h"
#include "gui/views/study/study_material_worker.h"
#include "gui/views/study/study_peek.h"
#include "gui/views/study/study_session_config.h"

class QScrollArea;
class QStackedWidget;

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
    using Clock = std::chrono::steady_clock;

    // Without a facade the document list stays empty and no session can start.
    // The configuration, when given, must outlive the view (the main window's).
    explicit StudyModeView(GUIDatabase* db = nullptr, const AppConfig* config = nullptr,
                           QWidget* parent = nullptr);
    ~StudyModeView() override;

    // Peek key and instructions from the configuration, the subject chooser and the
    // document list for all subjects; the document selection is lost.
    void refresh() override;
    void update_theme() override;

    // The sidebar's session buttons and the window's reactions.
    void _end_reading_early();
    void _submit_recall(const QString& text);
    void _cancel_session();
    void _on_distraction();

    // One second of the session clock (the timer calls it).
    void _tick();
    // Elapsed time is measured on a monotonic clock, so changing the system time
    // cannot skip or stretch a phase; tests replace it.
    void set_clock(std::function<Clock::time_point()> clock) { clock_ = std::move(clock); }

    bool _session_active() const { return session_active_; }
    std::optional<std::int64_t> _session_id() const { return session_id_; }
    const std::vector<SessionDocument>& _selected_documents() const { return documents_; }
    const std::vector<std::int64_t>& _selected_card_ids() const { return selected_card_ids_; }
    // Empty until the material worker has finished.
    const QString& _combined_content() const { return combined_content_; }
    bool material_ready() const { return material_ready_; }
    std::int64_t _max_chars_per_session() const { return max_chars_per_session_; }
    std::int64_t _total_seconds() const { return total_seconds_; }
    std::int64_t _reading_seconds() const { return reading_seconds_; }
    bool _is_reading_phase() const { return is_reading_phase_; }
    bool _is_fullscreen() const { return is_fullscreen_; }
    bool _peek_active() const { return peek_->active(); }
    std::int64_t _peek_seconds() const { return peek_->seconds(); }
    const QString& _peek_keybind() const { return peek_->binding(); }
    Qt::Key peek_key() const { return peek_->key(); }
    bool is_scoring() const { return scoring_; }
    const std::vector<QPointer<PDFPageWidget>>& _pdf_widgets() const { return pdf_widgets_; }
    const std::map<std::int64_t, QPointer<QScrollArea>>& _peek_widgets() const {
        return peek_->widgets();
    }
    AIScoreWorker* _score_worker() const { return score_worker_; }
    QTimer* session_timer() { return &session_timer_; }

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
    void load_documents(const QString& subject_name);
    void on_selection_changed();
    void start_session(const StudySessionConfig& config);
    bool fetch_documents(const std::vector<CardListing>& listings);
    void start_material(std::optional<std::int64_t> limit);
    void on_material_finished(const QString& material);
    void prepare_reading_screen();
    void transition_to_recall();
    void start_scoring();
    void on_score_finished(const RecallScoreResult& result);
    void on_score_error(const QString& message);
    void release_score_worker();
    void show_zero_score_results();
    void back_to_selection();
    void show_page(Page page);
    void cleanup_viewers();
    void zoom(bool in);
    void read_peek_keybind();
    std::int64_t elapsed_seconds() const;
    // The window's state as the points see it, shown on the recall page.
    void update_fullscreen_status();
    // The window's focus tracker when the session uses one.
    QWidget* active_eye_tracker() const;

    GUIDatabase* db_;
    const AppConfig* config_;
    std::function<Clock::time_point()> clock_ = [] { return Clock::now(); };

    QStackedWidget* stack_ = nullptr;
    StudySelectionView* selection_view_ = nullptr;
    StudyReadingView* reading_view_ = nullptr;
    StudyRecallView* recall_view_ = nullptr;
    StudyResultsView* results_view_ = nullptr;
    QTimer session_timer_;

    bool session_active_ = false;
    std::optional<std::int64_t> session_id_;
    std::vector<SessionDocument> documents_;
    std::vector<std::int64_t> selected_card_ids_;
    QString combined_content_;
    bool material_ready_ = false;
    std::optional<Clock::time_point> start_time_;
    std::int64_t total_seconds_ = 0;
    std::int64_t reading_seconds_ = 0;
    bool is_reading_phase_ = true;
    std::int64_t max_chars_per_session_ = 10'000;
    int pdf_limit_pages_ = 10;
    bool is_fullscreen_ = false;
    std::vector<QPointer<PDFPageWidget>> pdf_widgets_;
    std::unique_ptr<StudyPeek> peek_;
    QPointer<StudyMaterialWorker> material_worker_;
    QPointer<AIScoreWorker> score_worker_;
    bool scoring_ = false;
    QString pending_recall_;  // handed to the scorer once the material is ready
};

}  // namespace kestrova
