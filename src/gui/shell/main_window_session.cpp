// The main window around a study session, as the session reports it: the session
// panel in place of the sidebar, the locked navigation, the session clock, the
// camera's frames and the focus log, the peak-focus glow and hardcore mode.
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>

#include "core/config.h"
#include "core/console.h"
#include "gui/dialogs/message_box.h"
#include "gui/kit/camera_frames.h"
#include "gui/kit/juice_manager.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/biometric_link_card.h"
#include "gui/kit/widgets/focus_net_graph.h"
#include "gui/kit/widgets/focus_score_card.h"
#include "gui/overlay/session_indicator.h"
#include "gui/session/hardcore_mode.h"
#include "gui/session/peak_glow_overlay.h"
#include "gui/session/session_panel.h"
#include "gui/shell/main_window.h"
#include "gui/views/study_mode_view.h"

namespace kestrova {

namespace {

// The focus log picks its words at random from these two lists, one for gaining focus and one for
// losing it.
const QStringList FOCUSED_WORDS = {"LOCKED_IN", "COOKING", "FOCUSING", "TARGET_ACQUIRED",
                                   "NEURAL_SYNC_OPTIMAL"};
const QStringList UNFOCUSED_WORDS = {"EYE_CONTACT_LOST", "FOCUS_LOST", "LOCK_BACK_IN",
                                     "NO_EYE_CONTACT", "NEURAL_DRIFT_DETECTED"};

QString time_of_day() { return QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")); }

}  // namespace

// Hours are not wrapped: 90061 seconds gives 90061/3600 = 25, 1501 % 60 = 1 and 90061 % 60 = 1,
// which makes "25:01:01". Hours of 100 or more take more than two digits.
QString format_session_clock(std::int64_t seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

StudyModeView* MainWindow::study_mode() {
    // Going through screen() builds study mode first if it was not built yet. qobject_cast gives
    // null for any other widget type.
    return qobject_cast<StudyModeView*>(screen(ScreenIndex::StudyMode));
}

void MainWindow::connect_study_mode() {
    // study_session_ and session_panel_ must already exist, because both are dereferenced below.
    hardcore_ = std::make_unique<HardcoreMode>(*this);
    peak_glow_ = new PeakGlowOverlay(this);
    session_indicator_ = new SessionIndicator(this);
    connect(session_indicator_, &SessionIndicator::clicked, this, &MainWindow::_bring_to_front);

    StudySession* session = study_session_;
    connect(session, &StudySession::phase_changed, this, &MainWindow::on_session_phase);
    // Only the elapsed seconds are used; the second value is ignored.
    connect(session, &StudySession::ticked, this, [this](std::int64_t elapsed, std::int64_t) {
        session_clock_->setText(format_session_clock(elapsed));
    });
    connect(session, &StudySession::focus_changed, this, &MainWindow::_on_focus_changed);
    connect(session, &StudySession::distraction, this, &MainWindow::_on_distraction);
    connect(session, &StudySession::focus_stats_changed, this, [this](const FocusStats& stats) {
        // The penalty is left at its default.
        update_focus_stats(stats.focus_percent, stats.total_distractions);
    });
    connect(&session->tracker(), &FocusTracker::frame_ready, this, &MainWindow::_on_session_frame);

    // Passing the session as context ties these connections to the session's lifetime.
    connect(session_panel_, &SessionPanel::finish_clicked, session,
            [session] { session->submit(); });
    connect(session_panel_, &SessionPanel::cancel_clicked, session,
            [session] { session->cancel(); });
    connect(session_panel_, &SessionPanel::abort_clicked, this, &MainWindow::_abort_session);
    console::print(console::Category::App, "[MainWindow] Study mode signals connected");
}

void MainWindow::on_session_phase(StudySession::Phase phase) {
    // Reading enters the window's session state and Results or Idle leave it. Recall only changes
    // the phase label.
    switch (phase) {
        case StudySession::Phase::Reading:
            _on_session_started();
            break;
        case StudySession::Phase::Scoring:
            // The recall's buttons stay, the finish button waits for the score.
            session_panel_->set_scoring(true);
            // Returns before show_phase, so the label keeps showing the previous phase.
            return;
        case StudySession::Phase::Recall:
            break;
        case StudySession::Phase::Results:
        case StudySession::Phase::Idle:
            _on_session_ended();
            break;
    }
    session_panel_->show_phase(study_phase_name(phase));
}

void MainWindow::_on_session_started() {
    set_navigation_locked(true);
    hardcore_->apply();
    sidebar_->hide();
    session_panel_->show();
    session_clock_group_->show();
    session_clock_->setText(format_session_clock(0));
    // Each session's log starts over with two lines stamped with the time of day.
    session_panel_->set_log(time_of_day() + QStringLiteral(" TARGET_LOCKED<br/>") + time_of_day() +
                            QStringLiteral(" PROTOCOL_INITIATED"));
    BiometricLinkCard* card = session_panel_->camera_card();
    // Only a tracked session clears the graph and starts the camera card; an untracked one hides
    // the card.
    if (study_session_->tracked()) {
        session_panel_->focus_graph()->clear_data();
        card->show();
        card->start_tracking();
    } else {
        card->hide();
    }
    // The sidebar buttons are disabled as well as hidden, in addition to the navigation lock.
    for (QPushButton* button : nav_buttons_) button->setEnabled(false);
}

// Runs for the results and again when they are left; the second run finds
// everything in place.
void MainWindow::_on_session_ended() {
    set_navigation_locked(false);
    hardcore_->undo();
    sidebar_->show();
    session_panel_->hide();
    // A session cancelled while its recall was scored sends no end of scoring: the
    // next session's finish button must not stay disabled.
    session_panel_->set_scoring(false);
    session_clock_group_->hide();
    session_clock_->setText(QStringLiteral("00:00:00"));
    session_panel_->camera_card()->stop_tracking();
    session_indicator_->hide_session();
    peak_glow_->stop();
    for (QPushButton* button : nav_buttons_) button->setEnabled(true);
}

void MainWindow::_on_session_frame(const cv::Mat& frame, bool /*is_looking*/,
                                   const FaceLandmarks& landmarks) {
    // Frames that arrive while the panel is hidden are dropped, as are empty frames and any that
    // are not 8-bit three-channel images.
    if (session_panel_->isHidden()) return;
    if (frame.empty() || frame.type() != CV_8UC3) return;
    session_panel_->camera_card()->show_camera_frame(frame, landmarks);
    // The graph takes a fraction from the tracker's current stats, not from the frame: 87.5
    // percent becomes 0.875.
    session_panel_->focus_graph()->add_focus_value(study_session_->tracker().stats().focus_percent /
                                                   100.0);
}

void MainWindow::_on_focus_changed(bool focused) {
    session_indicator_->set_focus_state(focused);
    const QStringList& words = focused ? FOCUSED_WORDS : UNFOCUSED_WORDS;
    // bounded(n) gives 0 to n-1, so any of the five words can be chosen.
    const QString word =
        words.at(static_cast<int>(QRandomGenerator::global()->bounded(words.size())));
    const QString colour = palette_color(COLORS[focused ? "state_success" : "state_danger"]).name();
    session_panel_->add_log_line(
        QStringLiteral("<span style=\"color: %1;\">%2 %3</span>").arg(colour, time_of_day(), word));
}

void MainWindow::_on_distraction() {
    // A distraction shakes the window, then is logged the same way as a focus loss.
    JuiceManager::get_instance().shake(this);
    _on_focus_changed(false);
}

void MainWindow::update_focus_stats(double focus_percent, int interruptions, double /*penalty*/) {
    FocusScoreCard* card = session_panel_->focus_card();
    card->set_score(focus_percent);
    // Padded to two digits: 7 shows as "07", while 123 shows in full.
    card->i_val->setText(QStringLiteral("%1").arg(interruptions, 2, 10, QLatin1Char('0')));
    // Compared on every update: 98.0 and above starts the glow, anything lower stops it, whether
    // or not it is already running.
    if (focus_percent >= 98.0) {
        peak_glow_->start();
    } else {
        peak_glow_->stop();
    }
}

void MainWindow::_abort_session() {
    const auto answer = MessageBox::question(
        this, QStringLiteral("Abort Session?"),
        QStringLiteral("Are you sure you want to ABORT the current mission?\nAll "
                       "progress for this "
                       "session will be lost."));
    // Any answer other than Yes leaves the session running.
    if (answer != QMessageBox::Yes) return;
    study_session_->cancel();
}

void MainWindow::_bring_to_front() {
    // showNormal also restores a minimised window before it is activated and raised.
    showNormal();
    activateWindow();
    raise();
}

// Whatever ends the window, no camera, key lock or hidden taskbar outlives it.
bool MainWindow::close_session() {
    if (study_session_->active()) {
        const auto answer =
            MessageBox::warning(this, QStringLiteral("Active Study Session"),
                                QStringLiteral("You have an active study session. Cancel it?"),
                                QMessageBox::Yes | QMessageBox::No);
        // Declining returns false and leaves the session running.
        if (answer != QMessageBox::Yes) return false;
        study_session_->timer().stop();
        session_panel_->camera_card()->stop_tracking();
    }
    // These also run without an active session, so every close that goes ahead undoes hardcore
    // mode and stops the tracker.
    hardcore_->undo();
    study_session_->tracker().stop();
    session_indicator_->hide_session();
    return true;
}

}  // namespace kestrova
