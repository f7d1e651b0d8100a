#include "gui/focus/eye_tracking_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/console.h"
#include "gui/kit/camera_frames.h"
#include "gui/kit/styles.h"

namespace kestrova {

EyeTrackingWidget::EyeTrackingWidget(int camera_index, QWidget* parent)
    : QWidget(parent), camera_index_(camera_index) {
    build_ui();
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
    const QString color = COLORS[focused ? "state_success" : "state_danger"];
    status_label_->setText(focused ? "FOCUSED" : "LOOK AT SCREEN!");
    status_label_->setStyleSheet(QString("color: %1; font-weight: bold;").arg(color));
    status_dot_->setStyleSheet(QString("background-color: %1; border-radius: 6px;").arg(color));
    camera_frame_->setStyleSheet(
        QString("QFrame#eyeTrackingCameraFrame { background-color: %1; border: 1px solid %2; }")
            .arg(COLORS["surface_1"], color));
}

void EyeTrackingWidget::start_tracking(bool mirror) {
    try {
        feed_.start(camera_index_, mirror);
        meter_.start(clock_());
    } catch (const std::exception& error) {
        console::print(console::Category::Focus, "Error starting camera: ", error.what());
        video_label_->setText(QString("Camera error: %1").arg(error.what()));
    }
}

void EyeTrackingWidget::stop_tracking() {
    feed_.stop();
    video_label_->clear();
    video_label_->setText("Camera stopped");
}

void EyeTrackingWidget::reset_stats() {
    meter_.reset();
    show_focus_state(true);
}

void EyeTrackingWidget::set_camera(int index) {
    camera_index_ = index;
    if (feed_.worker()) start_tracking(true);
}

QPixmap EyeTrackingWidget::get_current_frame_pixmap() const { return video_label_->pixmap(); }

std::pair<int, int> EyeTrackingWidget::get_face_coordinates() const {
    const FocusStats stats = meter_.stats();
    return {stats.face_x, stats.face_y};
}

void EyeTrackingWidget::_process_frame(const cv::Mat& frame, bool is_looking,
                                       const FaceLandmarks& landmarks) {
    const FocusMeter::Events events = meter_.on_frame(clock_(), is_looking, landmarks);
    show_frame(frame);
    if (events.focus_restored) {
        show_focus_state(true);
        Q_EMIT focus_restored();
    }
    if (events.focus_lost) {
        show_focus_state(false);
        Q_EMIT focus_lost();
        console::print(console::Category::Focus, "[EyeTracking] Focus lost signal emitted");
    }
    if (events.distraction_detected) {
        Q_EMIT distraction_detected();
        console::print(console::Category::Focus, "[EyeTracking] Distraction #",
                       meter_.stats().total_distractions, " detected");
    }
}

void EyeTrackingWidget::show_frame(const cv::Mat& frame) {
    try {
        const QImage image = frame_to_image(frame);
        if (image.isNull()) throw std::runtime_error("the frame is not a colour picture");
        video_label_->setPixmap(fitted_pixmap(image, video_label_->size()));
    } catch (const std::exception& error) {
        console::print(console::Category::Focus, "Error updating video: ", error.what());
    }
}

}  // namespace kestrova
