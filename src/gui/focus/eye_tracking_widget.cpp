/*
 * Builds a titled camera frame with a video label and a status row of dot and text. It follows one
 * FocusTracker at a time through its signals. Focus signals recolour the status, frames replace
 * the picture, and stop or camera errors replace the picture with text.
 */
#include "gui/focus/eye_tracking_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/console.h"
#include "gui/kit/camera_frames.h"
#include "gui/kit/styles.h"
#include "gui/study_session/focus_tracker.h"

namespace kestrova {

EyeTrackingWidget::EyeTrackingWidget(QWidget* parent) : QWidget(parent) {
    build_ui();
    // Starts in the focused look before any tracker is watched.
    show_focus_state(true);
}

EyeTrackingWidget::~EyeTrackingWidget() = default;

void EyeTrackingWidget::build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);

    auto* title = new QLabel("Eye Tracking Monitor", this);
    title->setObjectName("eyeTrackingTitle");
    layout->addWidget(title);

    camera_frame_ = new QFrame(this);
    camera_frame_->setObjectName("eyeTrackingCameraFrame");
    camera_frame_->setMinimumSize(320, 240);
    auto* frame_layout = new QVBoxLayout(camera_frame_);
    frame_layout->setContentsMargins(4, 4, 4, 4);
    video_label_ = new QLabel("Camera initializing...", camera_frame_);
    video_label_->setObjectName("eyeTrackingVideo");
    video_label_->setMinimumSize(312, 232);
    video_label_->setAlignment(Qt::AlignCenter);
    frame_layout->addWidget(video_label_);
    layout->addWidget(camera_frame_);

    auto* status_row = new QHBoxLayout();
    status_dot_ = new QLabel(this);
    status_dot_->setObjectName("eyeTrackingDot");
    status_dot_->setFixedSize(12, 12);
    status_label_ = new QLabel(this);
    status_label_->setObjectName("eyeTrackingStatus");
    status_row->addWidget(status_dot_);
    status_row->addWidget(status_label_);
    status_row->addStretch();
    layout->addLayout(status_row);
    layout->addStretch();
}

void EyeTrackingWidget::show_focus_state(bool focused) {
    // One colour, success or danger from COLORS, paints the text, the round dot (radius half its
    // 12 pixels) and the frame's border over the surface_1 background.
    const QString color = COLORS[focused ? "state_success" : "state_danger"];
    status_label_->setText(focused ? "FOCUSED" : "LOOK AT SCREEN!");
    status_label_->setStyleSheet(QString("color: %1; font-weight: bold;").arg(color));
    status_dot_->setStyleSheet(QString("background-color: %1; border-radius: 6px;").arg(color));
    camera_frame_->setStyleSheet(
        QString("QFrame#eyeTrackingCameraFrame { background-color: %1; border: 1px solid %2; }")
            .arg(COLORS["surface_1"], color));
}

void EyeTrackingWidget::watch(FocusTracker* tracker) {
    // Drops every connection from the previous tracker to this widget, so two trackers never drive
    // it at once. tracker_ is a QPointer, so a destroyed tracker reads as null and is skipped.
    if (tracker_) disconnect(tracker_, nullptr, this, nullptr);
    tracker_ = tracker;
    if (!tracker) return;
    connect(tracker, &FocusTracker::started, this, [this] { show_focus_state(true); });
    connect(tracker, &FocusTracker::focus_restored, this, [this] { show_focus_state(true); });
    connect(tracker, &FocusTracker::focus_lost, this, [this] { show_focus_state(false); });
    connect(tracker, &FocusTracker::frame_ready, this,
            [this](const cv::Mat& frame, bool, const FaceLandmarks&) { show_frame(frame); });
    connect(tracker, &FocusTracker::stopped, this, [this] {
        video_label_->clear();
        video_label_->setText("Camera stopped");
    });
    connect(tracker, &FocusTracker::camera_error, this, [this](const QString& message) {
        // setText replaces any frame pixmap on the label, so after a stop or an error the picture
        // is gone.
        video_label_->setText(QString("Camera error: %1").arg(message));
    });
}

// This is the label's current pixmap, which is null while the label shows text instead of a frame.
QPixmap EyeTrackingWidget::get_current_frame_pixmap() const { return video_label_->pixmap(); }

void EyeTrackingWidget::show_frame(const cv::Mat& frame) {
    try {
        const QImage image = frame_to_image(frame);
        // A null image is turned into an exception so that it is logged like the others. On any
        // error the label keeps its previous picture.
        if (image.isNull()) throw std::runtime_error("the frame is not a colour picture");
        video_label_->setPixmap(fitted_pixmap(image, video_label_->size()));
    } catch (const std::exception& error) {
        console::print(console::Category::Focus, "Error updating video: ", error.what());
    }
}

}  // namespace kestrova
