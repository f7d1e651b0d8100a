/*
 * Turns OpenCV's blue-green-red camera frames into Qt pictures and gives the overlay the palette's
 * colours in OpenCV's channel order. frame_to_image makes a full-size RGB copy that fitted_pixmap
 * then scales, while fitted_frame_image shrinks the frame first and converts only once, so a card
 * drawing every frame handles far fewer pixels.
 */
#include "gui/kit/camera_frames.h"

#include <opencv2/imgproc.hpp>

#include "gui/kit/styles.h"

namespace kestrova {
namespace {

// cv::Scalar takes its channels in the frame's order, so blue comes first; the alpha is dropped.
cv::Scalar to_bgr(const QColor& color) {
    return cv::Scalar(color.blue(), color.green(), color.red());
}

}  // namespace

OverlayColors overlay_colors_from_palette() {
    return {to_bgr(palette_color(COLORS["state_success"])),
            to_bgr(palette_color(COLORS["text_dim"]))};
}

QImage frame_to_image(const cv::Mat& frame) {
    // Only 8-bit three-channel frames are converted; a grey or four-channel Mat gives a null image
    // instead of misread bytes.
    if (frame.empty() || frame.type() != CV_8UC3) return {};
    cv::Mat rgb;
    cv::cvtColor(frame, rgb, cv::COLOR_BGR2RGB);
    // The QImage only wraps rgb's buffer, which is freed when rgb goes out of scope, so the copy
    // is what lets the returned picture own its pixels.
    return QImage(rgb.data, rgb.cols, rgb.rows, static_cast<qsizetype>(rgb.step),
                  QImage::Format_RGB888)
        .copy();
}

QPixmap fitted_pixmap(const QImage& image, const QSize& size) {
    return QPixmap::fromImage(image).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage fitted_frame_image(const cv::Mat& frame, const QSize& size) {
    if (frame.empty() || frame.type() != CV_8UC3 || size.isEmpty()) return {};
    // For example, a 640 x 480 frame fitted into 300 x 300 becomes 300 x 225.
    const QSize fitted = QSize(frame.cols, frame.rows).scaled(size, Qt::KeepAspectRatio);
    if (fitted.isEmpty()) return {};
    cv::Mat small;
    // INTER_AREA when shrinking and INTER_LINEAR when enlarging.
    cv::resize(frame, small, cv::Size(fitted.width(), fitted.height()), 0, 0,
               fitted.width() < frame.cols ? cv::INTER_AREA : cv::INTER_LINEAR);
    // Blue, green, red, opaque: the byte order of QImage::Format_RGB32 in memory.
    cv::Mat bgra;
    cv::cvtColor(small, bgra, cv::COLOR_BGR2BGRA);
    return QImage(bgra.data, bgra.cols, bgra.rows, static_cast<qsizetype>(bgra.step),
                  QImage::Format_RGB32)
        .copy();
}

}  // namespace kestrova
