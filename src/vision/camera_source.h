// Opening a camera. The back-ends are tried in a fixed order for each camera; a
// recorded video named by KESTROVA_CAMERA_VIDEO stands in for camera 0, which lets
// the program run (and be tested) on machines without a webcam.
#pragma once

#include <vector>

#include <opencv2/videoio.hpp>

namespace kestrova {

// The capture back-ends to try, in order, ending with OpenCV's own choice.
std::vector<int> camera_backends();

// Opens camera `index` with `backend` and reads its first frame into `first`. False,
// with the capture released, when it does not open or delivers no frame; OpenCV
// errors count as a failure.
bool open_camera(cv::VideoCapture& capture, int index, int backend, cv::Mat& first);

// How many times this process has tried to open a camera (or its recorded stand-in);
// opening one is what wakes a webcam and loads OpenCV's capture back-ends.
int camera_open_attempts();

// Reads the next frame of camera `index`; a recorded video starts over at its end, as
// a camera never runs out of pictures.
bool read_frame(cv::VideoCapture& capture, int index, cv::Mat& frame);

}  // namespace kestrova
