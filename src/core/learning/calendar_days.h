// Whole-day arithmetic on date texts "YYYY-MM-DD", free of time zones.
#pragma once

#include <chrono>
#include <string>

namespace kestrova::calendar_days {

// Throws kestrova::Error("Invalid date: {text}") for another form.
std::chrono::sys_days parse(const std::string& text);
std::string format(std::chrono::sys_days day);

}  // namespace kestrova::calendar_days
