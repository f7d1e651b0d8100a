#include "gui/kit/camera_frames.h"

#include <opencv2/imgproc.hpp>

#include "gui/kit/styles.h"

namespace kestrova {
namespace {

cv::Scalar to_bgr(const QColor& color) {
    return cv::Scalar(color.blue(), color.green(), color.red());
}

}  // namespace

OverlayColors overlay_colors_from_palette() {
    return {to_bgr(palette_color(COLORS["state_success"])),
            to_bgr(palette_color(COLORS["text_dim"]))};
}

QImage frame_to_image(const cv::Mat& frame) {
    if (frame.empty() || frame.type() != CV_8UC3) return {};
    cv::Mat rgb;
    cv::cvtColor(frame, rgb, cv::COLOR_BGR2RGB);
    return QImage(rgb.data, rgb.cols, rgb.rows, static_cast<qsizetype>(rgb.step),
                  QImage::Format_RGB888)
        .copy();
}

QPixmap fitted_pixmap(const QImage& image, const QSize& size) {
    return QPixmap::fromImage(image).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace kestrova
