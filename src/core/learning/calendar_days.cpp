/*
 * Converts between strict "YYYY-MM-DD" texts and sys_days; format delegates to clock::date_text.
 */
#include "core/learning/calendar_days.h"

#include <cstdio>

#include "core/clock.h"
#include "core/error.h"

namespace kestrova::calendar_days {

std::chrono::sys_days parse(const std::string& text) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    int consumed = 0;
    // %n and the length check reject one-digit fields and trailing text; ok() below rejects
    // impossible days such as a 30th of February.
    if (std::sscanf(text.c_str(), "%4d-%2u-%2u%n", &year, &month, &day, &consumed) != 3 ||
        consumed != 10 || text.size() != 10) {
        throw Error("Invalid date: " + text);
    }
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                           std::chrono::day(day)};
    if (!date.ok()) throw Error("Invalid date: " + text);
    return std::chrono::sys_days(date);
}

std::string format(std::chrono::sys_days day) { return clock::date_text(day); }

}  // namespace kestrova::calendar_days
