// What every screen that owns a camera worker needs: the overlay colours from the
// active palette, and a processed frame as a picture for a label.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

#include <opencv2/core.hpp>

#include "vision/frame_look.h"

namespace kestrova {

// The palette's `state_success` as accent and `text_dim` as dim, in blue-green-red.
OverlayColors overlay_colors_from_palette();

// A blue-green-red frame as an RGB picture (a deep copy); a null picture for an empty
// or unexpected frame.
QImage frame_to_image(const cv::Mat& frame);

// The picture scaled smoothly to fit `size`, keeping its proportions.
QPixmap fitted_pixmap(const QImage& image, const QSize& size);

// A blue-green-red frame made smaller to fit `size` (keeping its proportions) before it
// becomes a picture, in the form a window draws without converting: for a camera card
// that shows every frame. Null for an empty or unexpected frame or an empty size.
QImage fitted_frame_image(const cv::Mat& frame, const QSize& size);

}  // namespace kestrova
