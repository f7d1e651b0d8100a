// Frames made from the face fixture, and video files of them that cv::VideoCapture
// reads like a camera.
#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace kestrova::test {

// The fixture: 640 × 480, one face at x=219, y=47, w=119, h=119.
cv::Mat face_picture();

// The picture moved right by dx pixels (left when negative), black where it leaves.
cv::Mat shifted(const cv::Mat& picture, int dx);

// A black frame of the fixture's size.
cv::Mat blank_frame();

// Writes the frames (MJPG in .avi, 30 frames per second) and returns the path.
std::string write_video(const std::string& folder, const std::string& name,
                        const std::vector<cv::Mat>& frames);

}  // namespace kestrova::test
