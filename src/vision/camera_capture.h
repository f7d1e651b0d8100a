// What the camera module hands the program: frames from a camera, or from the recorded
// video that stands in for camera 0. Only the module links OpenCV's video I/O, which
// brings GStreamer, FFmpeg and their codecs (most of the libraries the program would
// otherwise load before it starts), so the program loads it the first time a camera is
// listed or opened. Both sides include this header; the module is never unloaded.
#pragma once

#include <memory>

#include <opencv2/core.hpp>

namespace kestrova {

// One opened camera; closed when destroyed.
class CameraCapture {
public:
    virtual ~CameraCapture() = default;
    // Asks for a frame format; a camera that refuses keeps its own.
    virtual void request_format(int width, int height, int fps) = 0;
    // Reads the next frame; a recorded video starts over at its end, as a camera never
    // runs out of pictures. OpenCV's errors are thrown as cv::Exception.
    virtual bool read(cv::Mat& frame) = 0;
};

class CameraDevices {
public:
    // Opens camera `index` with each capture back-end in turn and reads its first frame
    // into `first`; nullptr when none opens and delivers a frame (an OpenCV error counts
    // as a failure of that back-end).
    virtual std::unique_ptr<CameraCapture> open(int index, cv::Mat& first) = 0;
    // How many times a back-end was asked to open a camera (or its recorded stand-in).
    virtual int open_attempts() const = 0;

protected:
    ~CameraDevices() = default;
};

// The module exports one C function of this name and type. It returns nullptr when the
// program asks for another version of the interface than the module was built with.
inline constexpr int CAMERA_INTERFACE_VERSION = 1;
inline constexpr const char* CAMERA_MODULE_ENTRY = "kestrova_camera_devices";
using CameraModuleEntry = CameraDevices* (*)(int interface_version);

}  // namespace kestrova
