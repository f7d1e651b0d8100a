// What the camera saw in one frame: whether a face was found and where its centre
// lies in the (mirrored) frame, in pixels.
#pragma once

#include <QMetaType>

#include <opencv2/core/mat.hpp>

namespace kestrova {

struct FaceLandmarks {
    bool detected = false;
    int face_x = 0;
    int face_y = 0;

    bool operator==(const FaceLandmarks&) const = default;
};

}  // namespace kestrova

Q_DECLARE_METATYPE(kestrova::FaceLandmarks)
Q_DECLARE_METATYPE(cv::Mat)
