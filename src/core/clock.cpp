/*
 * Local-time helpers that all read the current time through now(), which set_now can pin to a
 * fixed point for repeatable results. Pinning stores the tick count before raising the flag, so a
 * thread that sees the flag reads ticks stored before it. Conversions between time points and
 * local calendar values go through std::tm with localtime_r/localtime_s and mktime. Days are
 * carried as sys_days and written as YYYY-MM-DD.
 */
#include "core/clock.h"

#include <atomic>
#include <cstdio>
#include <ctime>

namespace kestrova::clock {
namespace {

std::atomic<bool> g_pinned{false};
// Ticks of TimePoint's own duration, so pinning and reading back lose no precision.
std::atomic<TimePoint::rep> g_pinned_ticks{0};

std::tm local_tm(std::time_t t) {
    std::tm out{};
#ifdef _WIN32
    // The reentrant variants fill the caller's std::tm instead of std::localtime's shared buffer.
    localtime_s(&out, &t);
#else
    localtime_r(&t, &out);
#endif
    return out;
}

}  // namespace

TimePoint now() {
    if (g_pinned.load()) {
        return TimePoint(TimePoint::duration(g_pinned_ticks.load()));
    }
    return std::chrono::system_clock::now();
}

void set_now(std::optional<TimePoint> fixed) {
    if (fixed) {
        g_pinned_ticks.store(fixed->time_since_epoch().count());
        g_pinned.store(true);
    } else {
        // Unpinning leaves the old ticks in place; they are unused until the next pin.
        g_pinned.store(false);
    }
}

TimePoint make_local(int year, int month, int day, int hour, int minute, int second,
                     int microsecond) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies at that local time.
    tm.tm_isdst = -1;
    // mktime normalizes out-of-range fields; for example, month 13 becomes January of the next
    // year. The microseconds are added afterwards and take no part in that.
    const std::time_t t = std::mktime(&tm);
    return std::chrono::system_clock::from_time_t(t) + std::chrono::microseconds(microsecond);
}

std::string local_timestamp(TimePoint tp, char separator) {
    // floor, not truncation, keeps the microseconds in 0..999999 for times before the epoch: half
    // a second before it gives -1 s and 500000 µs.
    const auto secs = std::chrono::floor<std::chrono::seconds>(tp);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(tp - secs).count();
    const std::tm tm = local_tm(std::chrono::system_clock::to_time_t(secs));
    char buf[64];
    // Writes a four-digit year, two-digit fields, the chosen separator and six-digit microseconds.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d%c%02d:%02d:%02d.%06lld", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, separator, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<long long>(micros));
    return buf;
}

std::string local_timestamp() { return local_timestamp(now()); }

std::chrono::sys_days local_day(TimePoint tp) {
    const std::tm tm = local_tm(std::chrono::system_clock::to_time_t(tp));
    return std::chrono::sys_days(
        std::chrono::year_month_day(std::chrono::year(tm.tm_year + 1900),
                                    std::chrono::month(static_cast<unsigned>(tm.tm_mon + 1)),
                                    std::chrono::day(static_cast<unsigned>(tm.tm_mday))));
}

std::string date_text(std::chrono::sys_days day) {
    const std::chrono::year_month_day date(day);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return buf;
}

std::string local_date(TimePoint tp) { return date_text(local_day(tp)); }

std::string today() { return local_date(now()); }

std::string days_ago(int days) {
    // Counted in whole days, never through a time point: a hundred years ahead of
    // a day in the 2160s is past the last time point the system clock holds, and
    // daylight-saving shifts cannot move a day count into a neighbouring day.
    return date_text(local_day(now()) - std::chrono::days(days));
}

std::optional<TimePoint> parse_local(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0;
    int consumed = 0;
    // %n records how many characters were read. Requiring exactly 10 rejects short fields: a
    // one-digit month such as -3- ends the date early.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) != 3 || consumed != 10) {
        return std::nullopt;
    }
    long long micros = 0;
    if (text.size() > 10) {
        int more = 0;
        // Any text past the date needs a T or space separator and a full hours:minutes:seconds.
        if (std::sscanf(text.c_str() + 10, "%c%2d:%2d:%2d%n", &sep, &h, &mi, &s, &more) != 4 ||
            (sep != 'T' && sep != ' ')) {
            return std::nullopt;
        }
        const std::string rest = text.substr(10 + static_cast<size_t>(more));
        if (!rest.empty()) {
            // After the seconds only a dot and at least one digit may follow.
            if (rest[0] != '.' || rest.size() < 2) return std::nullopt;
            // Only the first six digits are checked and used; any later characters are ignored.
            // Short fractions are padded on the right: .5 becomes 500000 µs.
            std::string digits = rest.substr(1, 6);
            for (char c : digits) {
                if (c < '0' || c > '9') return std::nullopt;
            }
            while (digits.size() < 6) digits += '0';
            micros = std::stoll(digits);
        }
    }
    // Fields are not range-checked here; make_local passes them to mktime, which normalizes them.
    return make_local(y, mo, d, h, mi, s, static_cast<int>(micros));
}

}  // namespace kestrova::clock
