// Takes the console lines the code under test writes while the object lives, in
// the order written, from any thread.
#pragma once

#include <mutex>
#include <string>

#include "core/console.h"

namespace kestrova::test {

class ConsoleCapture {
public:
    ConsoleCapture()
        : previous_(
              console::set_sink([this](console::Category, const std::string& line, bool is_error) {
                  std::lock_guard lock(mutex_);
                  (is_error ? errors_ : text_) += line + '\n';
              })) {}
    ~ConsoleCapture() { console::set_sink(previous_); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // What standard output would have shown, one "line\n" after another.
    std::string text() const {
        std::lock_guard lock(mutex_);
        return text_;
    }
    // What standard error would have shown.
    std::string errors() const {
        std::lock_guard lock(mutex_);
        return errors_;
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
    std::string errors_;
    console::Sink previous_;
};

}  // namespace kestrova::test
