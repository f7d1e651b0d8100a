// Where the program's camera capture comes from: the camera module (kestrova_camera)
// beside the program, loaded the first time a camera is listed or opened, so that a
// start that never shows a camera never loads OpenCV's video I/O and its back-ends.
#pragma once

#include <string>

#include "vision/camera_capture.h"

namespace kestrova {

// The loaded module's devices, or why there are none.
struct CameraSupport {
    CameraDevices* devices = nullptr;
    // "camera support could not be loaded: …" when devices is nullptr.
    std::string error;
};

// The module file: KESTROVA_CAMERA_MODULE when set, otherwise the one beside the program.
std::string camera_module_path();

// Loads the module at `path` (once per path; a loaded module stays for the rest of the
// process, as camera threads may still run its code).
CameraSupport load_camera_module(const std::string& path);

// The module at camera_module_path(), loaded on the first call; safe from any thread.
CameraSupport camera_support();

// Whether camera support has been loaded in this process.
bool camera_support_loaded();

// How many times this process has tried to open a camera (or its recorded stand-in);
// opening one is what wakes a webcam. Loads nothing: 0 while the module is not loaded.
int camera_open_attempts();

}  // namespace kestrova
