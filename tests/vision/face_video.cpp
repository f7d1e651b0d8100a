/*
 * Builds camera-like input from one face photograph: loads it from the source tree, shifts it
 * sideways or replaces it with black, and writes frame lists to MJPG files that can be read back
 * as video.
 */
#include "face_video.h"

#include <QCoreApplication>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

namespace kestrova::test {

namespace {

// The source tree: CTest names it in KESTROVA_SOURCE_DIR; a test program started by
// hand reads it from the file the build writes beside the programs.
std::string source_dir() {
    // The environment variable wins when set and non-empty; otherwise the marker file's first line
    // is used, which is empty when the file cannot be read.
    if (const char* named = std::getenv("KESTROVA_SOURCE_DIR"); named && *named) return named;
    std::ifstream marker(QCoreApplication::applicationDirPath().toStdString() +
                         "/.kestrova-source-dir");
    std::string source;
    std::getline(marker, source);
    return source;
}

}  // namespace

cv::Mat face_picture() {
    const cv::Mat picture =
        cv::imread(source_dir() + "/tests/fixtures/faces/astronaut-640x480.jpg");
    // imread returns an empty matrix rather than throwing when the file is absent, so this turns
    // that into an error.
    if (picture.empty()) throw std::runtime_error("face fixture missing");
    return picture;
}

cv::Mat shifted(const cv::Mat& picture, int dx) {
    // The affine matrix adds dx to x and nothing to y; with dx 10, a pixel in column 0 lands in
    // column 10 and the ten left columns are filled black.
    const cv::Mat move = (cv::Mat_<double>(2, 3) << 1, 0, dx, 0, 1, 0);
    cv::Mat result;
    cv::warpAffine(picture, result, move, picture.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT,
                   cv::Scalar(0, 0, 0));
    return result;
}

cv::Mat blank_frame() { return cv::Mat(480, 640, CV_8UC3, cv::Scalar(0, 0, 0)); }

std::string write_video(const std::string& folder, const std::string& name,
                        const std::vector<cv::Mat>& frames) {
    const std::string path = folder + "/" + name + ".avi";
    cv::VideoWriter writer(path, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 30,
                           frames.front().size());
    if (!writer.isOpened()) throw std::runtime_error("cannot write " + path);
    for (const cv::Mat& frame : frames) writer.write(frame);
    // Releasing finishes and closes the file before its path is handed back for reading.
    writer.release();
    return path;
}

}  // namespace kestrova::test
