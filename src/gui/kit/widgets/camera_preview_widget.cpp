/*
 * Shows a small fixed-size camera preview. start_preview starts the feed on the stored or given
 * camera, and each processed frame from the feed arrives in _process_frame. That method draws the
 * frame fitted to the label and emits the face position scaled to -1..1. A failure to start shows
 * the error text in the idle style, and stop_preview returns to that style.
 */
#include "gui/kit/widgets/camera_preview_widget.h"

#include "core/console.h"
#include "core/error.h"
#include "gui/kit/camera_frames.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

CameraPreviewWidget::CameraPreviewWidget(QWidget* parent) : QLabel(parent) {
    setFixedSize(160, 120);
    setAlignment(Qt::AlignCenter);
    show_idle(QStringLiteral("CAMERA_PREVIEW\nREADY"));
}

void CameraPreviewWidget::set_camera(int index) {
    camera_index_ = index;
    setText(QStringLiteral("CAMERA_%1\nSELECTED").arg(index));
}

void CameraPreviewWidget::start_preview(std::optional<int> index) {
    if (index) camera_index_ = *index;
    try {
        feed_.start(camera_index_, true);
    } catch (const std::exception& error) {
        console::print(console::Category::Camera, error.what());
        setWordWrap(true);
        show_idle(QString::fromUtf8(error.what()));
        return;
    }
    setText(QStringLiteral("INITIALIZING..."));
    setStyleSheet(themed_sheet(QStringLiteral(
        "background-color: @obsidian; border-radius: @radius_md; color: @state_success;"
        " border: 1px solid @state_success;")));
}

void CameraPreviewWidget::stop_preview() {
    feed_.stop();
    show_idle(QStringLiteral("PREVIEW_STOPPED"));
}

void CameraPreviewWidget::show_idle(const QString& text) {
    setText(text);
    setStyleSheet(themed_sheet(QStringLiteral(
        "background-color: @struct_gray; border-radius: @radius_md; color: @text_secondary;"
        " border: 1px solid @glass_border;")));
}

void CameraPreviewWidget::_process_frame(const cv::Mat& frame, bool,
                                         const FaceLandmarks& landmarks) {
    try {
        const QImage image = frame_to_image(frame);
        if (image.isNull()) throw Error("the frame is not a colour picture");
        setPixmap(fitted_pixmap(image, size()));
        const double half_width = frame.cols / 2.0;
        // A face at x 480 in a 640-wide frame gives (480 − 320) / 320 = 0.5.
        const double half_height = frame.rows / 2.0;
        Q_EMIT tracking_update((landmarks.face_x - half_width) / half_width,
                               (landmarks.face_y - half_height) / half_height, landmarks.detected);
    } catch (const std::exception& error) {
        console::print(console::Category::Camera, "Preview Error: ", error.what());
    }
}

}  // namespace kestrova
