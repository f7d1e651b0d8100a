// The one source of "now" and "today". Rules that depend on the day (streaks,
// maintenance, time windows) read it here so tests can pin the time.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace kestrova::clock {

using TimePoint = std::chrono::system_clock::time_point;

// The current time, or the pinned time while a test has set one.
TimePoint now();

// Pins "now" to a fixed point (tests); std::nullopt returns to the real clock.
void set_now(std::optional<TimePoint> fixed);

// Builds a local time point from calendar fields (tests and parsing).
TimePoint make_local(int year, int month, int day, int hour = 12, int minute = 0, int second = 0,
                     int microsecond = 0);

// Local "YYYY-MM-DDTHH:MM:SS.ffffff"; `separator` replaces the 'T'.
std::string local_timestamp(TimePoint tp, char separator = 'T');
std::string local_timestamp();

// Local "YYYY-MM-DD".
std::string local_date(TimePoint tp);
std::string today();

// The local calendar day of `tp`, counted in whole days: day arithmetic on it
// reaches any year, where time points of the system clock end in 2262.
std::chrono::sys_days local_day(TimePoint tp);

// "YYYY-MM-DD" of a calendar day.
std::string date_text(std::chrono::sys_days day);

// "YYYY-MM-DD" of the local day `days` before (negative: after) today.
std::string days_ago(int days);

// Parses "YYYY-MM-DD[THH:MM:SS[.ffffff]]" (also with a blank instead of 'T') as
// local time; std::nullopt when the text has another form.
std::optional<TimePoint> parse_local(const std::string& text);

}  // namespace kestrova::clock
