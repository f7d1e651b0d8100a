// Local timestamps and dates through the Windows C runtime (localtime_s, mktime),
// whose time_t and calendar limits differ from glibc's.
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/clock.h"
#include "core/database/value_forms.h"
#include "harness.h"

namespace kestrova::wintest {
namespace {

// One instant as calendar fields and as its expected text; the first ten characters of the text
// are the date and character 10 separates date from time.
struct Moment {
    const char* name;
    int year, month, day, hour, minute, second, microsecond;
    const char* timestamp;
};

// Past 2038 as well: a 32-bit time would wrap there.
constexpr Moment MOMENTS[] = {
    {"leap day", 2024, 2, 29, 13, 5, 9, 123456, "2024-02-29T13:05:09.123456"},
    {"first microsecond", 2023, 1, 1, 0, 0, 0, 1, "2023-01-01T00:00:00.000001"},
    {"last second of a year", 1999, 12, 31, 23, 59, 59, 999999, "1999-12-31T23:59:59.999999"},
    {"after 2038", 2040, 7, 4, 8, 30, 0, 0, "2040-07-04T08:30:00.000000"},
};

// For each moment, checks formatting with the default 'T' and with a blank, the date alone, and
// that parsing either form gives back the same point, microseconds included. For "leap day", the
// blank form is "2024-02-29 13:05:09.123456" and the date is "2024-02-29".
void formats_and_parses_local_time() {
    for (const Moment& m : MOMENTS) {
        Row row(m.name);
        const auto point =
            clock::make_local(m.year, m.month, m.day, m.hour, m.minute, m.second, m.microsecond);
        CHECK_EQ(clock::local_timestamp(point), std::string(m.timestamp));
        // Index 10 is the 'T' between date and time.
        std::string blank = m.timestamp;
        blank[10] = ' ';
        CHECK_EQ(clock::local_timestamp(point, ' '), blank);
        CHECK_EQ(clock::local_date(point), std::string(m.timestamp, 10));
        CHECK(clock::parse_local(m.timestamp) == point);
        CHECK(clock::parse_local(blank) == point);
    }
}

// A pinned today and how many days to step back from it; a negative count steps forward.
struct DayStep {
    const char* name;
    int year, month, day;
    int days;
    const char* expected;
};

constexpr DayStep DAY_STEPS[] = {
    {"into the previous year", 2024, 1, 1, 1, "2023-12-31"},
    {"over a leap day", 2024, 3, 1, 1, "2024-02-29"},
    {"a week back", 2024, 3, 5, 7, "2024-02-27"},
    {"ahead into the next month", 2023, 4, 30, -1, "2023-05-01"},
    {"a year back", 2024, 6, 15, 366, "2023-06-15"},
};

// Each step is checked at 00:30 and at 23:30, so the result must follow the calendar date and not
// the hour: from 2024-03-01, one day back is 2024-02-29 at both times.
void counts_days_back_from_a_pinned_today() {
    for (const DayStep& step : DAY_STEPS) {
        Row row(step.name);
        clock::set_now(clock::make_local(step.year, step.month, step.day, 0, 30));
        CHECK_EQ(clock::days_ago(step.days), std::string(step.expected));
        clock::set_now(clock::make_local(step.year, step.month, step.day, 23, 30));
        CHECK_EQ(clock::days_ago(step.days), std::string(step.expected));
    }
    // Clears the pinned time before the case ends, so it does not carry into later cases.
    clock::set_now(std::nullopt);
}

// Uses noon in January and in July, one moment on each side of the year where a zone keeps summer
// time.
void database_timestamps_are_utc() {
    // Windows' own conversion of the UTC text back to local time must give the
    // local text of the same moment: gmtime_s and localtime_s agree with the zone.
    for (const int month : {1, 7}) {
        Row row("month " + std::to_string(month));
        const auto point = clock::make_local(2024, month, 17, 12, 34, 56);
        const std::string utc = db_values::utc_timestamp(point);
        SYSTEMTIME universal{};
        // All six fields of the "YYYY-MM-DD HH:MM:SS" text must be read.
        CHECK_EQ(
            std::sscanf(utc.c_str(), "%hu-%hu-%hu %hu:%hu:%hu", &universal.wYear, &universal.wMonth,
                        &universal.wDay, &universal.wHour, &universal.wMinute, &universal.wSecond),
            6);
        SYSTEMTIME local{};
        // A null zone argument makes Windows use the currently active time zone.
        CHECK(SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local));
        char text[32];
        std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", local.wYear, local.wMonth,
                      local.wDay, local.wHour, local.wMinute, local.wSecond);
        // Only the first 19 characters are compared, whole seconds, because SYSTEMTIME is filled
        // here to the second: "2024-01-17 12:34:56.000000" becomes "2024-01-17 12:34:56".
        CHECK_EQ(std::string(text), clock::local_timestamp(point, ' ').substr(0, 19));
    }
}

const Case CLOCK_CASES[] = {
    {"clock_formats_and_parses_local_time", formats_and_parses_local_time},
    {"clock_counts_days_back_from_a_pinned_today", counts_days_back_from_a_pinned_today},
    {"clock_database_timestamps_are_utc", database_timestamps_are_utc},
};

}  // namespace

// Registers the table during static initialization, before run_group can be called.
KESTROVA_WINDOWS_CASES(console, CLOCK_CASES);

}  // namespace kestrova::wintest
