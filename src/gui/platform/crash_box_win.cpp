/*
 * Converts the UTF-8 caption and text to UTF-16 and shows them in a modal system error box with an
 * OK button.
 */
#include <windows.h>

#include <string>

#include "gui/platform/crash_box.h"

namespace kestrova::platform {
namespace {

std::wstring to_wide(const std::string& utf8) {
    // MultiByteToWideChar fails on zero-length input, so empty text maps straight to an empty wide
    // string.
    if (utf8.empty()) return {};
    // A call with a null buffer returns the needed length; the explicit byte count means no
    // terminator is counted or written.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

}  // namespace

void show_system_crash_box(const std::string& caption, const std::string& text) {
    // No owner window; MB_ICONERROR | MB_OK (type 16).
    MessageBoxW(nullptr, to_wide(text).c_str(), to_wide(caption).c_str(), MB_ICONERROR | MB_OK);
}

}  // namespace kestrova::platform
