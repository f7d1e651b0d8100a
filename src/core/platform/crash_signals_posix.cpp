/*
 * Logs fatal signals on POSIX systems. install_crash_signal_handlers copies the log path and the
 * local UTC offset into fixed globals, registers an alternate stack for the calling thread, and
 * points every listed signal at on_fatal_signal. The handler builds the line in a stack-allocated
 * Line without touching the heap, turns the clock into a local date by pure arithmetic, appends
 * the line with raw open/write calls, and re-raises the signal. Nothing the handler reads is
 * changed after installation except by a later install call.
 */
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <string>

#include "core/platform/crash_signals.h"

namespace kestrova::platform {

namespace {

// The signals that get the handler; any other signal keeps its existing disposition.
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Everything the handler reads is fixed in size and filled before it is installed.
char log_path[PATH_MAX] = {};
// Taken once from tm_gmtoff at install and never refreshed, so a daylight-saving change after that
// shifts logged times by the difference; it stays 0, giving UTC times, when localtime_r fails.
long utc_offset_seconds = 0;
// A stack overflow leaves no room on the thread's own stack to run the handler.
alignas(16) char handler_stack[64 * 1024];

// Fixed 160-byte line builder with no heap use; text past the end is dropped silently, and the
// buffer is never NUL-terminated, so data() is only valid together with size().
class Line {
public:
    void text(const char* part) {
        while (*part && used_ < sizeof buffer_) buffer_[used_++] = *part++;
    }
    // Collects digits least significant first, pads them with zeros up to `width`, then copies
    // them back reversed; number(7, 2) gives "07". The sign goes before the padding, so number(-5,
    // 3) gives "-005".
    void number(long long value, int width = 1) {
        char digits[24];
        int count = 0;
        const bool negative = value < 0;
        // Negating in unsigned arithmetic keeps LLONG_MIN from overflowing.
        unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
        do {
            digits[count++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest > 0 && count < 24);
        while (count < width && count < 24) digits[count++] = '0';
        if (negative) text("-");
        while (count > 0 && used_ < sizeof buffer_) buffer_[used_++] = digits[--count];
    }
    const char* data() const { return buffer_; }
    std::size_t size() const { return used_; }

private:
    char buffer_[160];
    std::size_t used_ = 0;
};

// Unlisted numbers fall back to the word "signal"; the number itself is printed beside it anyway.
const char* signal_name(int number) {
    switch (number) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        default:
            return "signal";
    }
}

// Local time by arithmetic: localtime_r may take locks and is not safe here.
// Days to civil date after Howard Hinnant's days_from_civil inverse.
void append_timestamp(Line& line) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long local = static_cast<long long>(now.tv_sec) + utc_offset_seconds;
    // Floor division by days: local = -1 gives days 0 and seconds -1, which the correction turns
    // into day -1 at second 86399.
    long long days = local / 86400;
    long long seconds = local % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    // Shifts the count so day 0 is 0000-03-01, putting the leap day at the end of each year.
    // Tracing local = 0: days becomes 719468, era 4, day_of_era 135080, year_of_era 369,
    // day_of_year 306, month_index 10, so the date is 1970-01-01.
    days += 719468;
    // An era is a 400-year cycle of 146097 days; subtracting 146096 first makes the division round
    // down for negative days.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long day_of_era = days - era * 146097;
    const long long year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const long long day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Months are counted from March, so index 10 and 11 are January and February.
    const long long month_index = (5 * day_of_year + 2) / 153;
    const long long day = day_of_year - (153 * month_index + 2) / 5 + 1;
    const long long month = month_index < 10 ? month_index + 3 : month_index - 9;
    // January and February belong to the next civil year in a March-based year.
    const long long year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);

    line.text("[");
    line.number(year, 4);
    line.text("-");
    line.number(month, 2);
    line.text("-");
    line.number(day, 2);
    line.text(" ");
    line.number(seconds / 3600, 2);
    line.text(":");
    line.number(seconds / 60 % 60, 2);
    line.text(":");
    line.number(seconds % 60, 2);
    line.text(".");
    // Nanoseconds cut to microseconds and padded to six digits, so 5000 ns prints as "000005".
    line.number(now.tv_nsec / 1000, 6);
    line.text("] ");
}

// Runs on the alternate stack where that thread has one. errno is saved because open, write and
// close may overwrite it in the interrupted code.
void on_fatal_signal(int number) {
    const int saved_errno = errno;
    Line line;
    append_timestamp(line);
    line.text("Fatal Signal: ");
    line.text(signal_name(number));
    line.text(" (");
    line.number(number);
    line.text(")\n");
    // Opened anew for each signal, with O_APPEND so each line lands at the end even if the file
    // grew since install; a failed open just skips the log line.
    const int fd = open(log_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        std::size_t written = 0;
        // Repeats write until the whole line is out, stopping on an error or a zero-byte write.
        while (written < line.size()) {
            const ssize_t n = write(fd, line.data() + written, line.size() - written);
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        close(fd);
    }
    errno = saved_errno;
    // SA_RESETHAND restored the default action; SA_NODEFER lets it act at once.
    raise(number);
}

}  // namespace

// Install order matters: the path and offset must be in place before sigaction, since a signal may
// arrive right after it.
void install_crash_signal_handlers(const std::filesystem::path& log_file) {
    const std::string path = log_file.string();
    // A path too long for the fixed buffer installs nothing; after an earlier call the old path
    // and handlers stay in effect.
    if (path.size() >= sizeof log_path) return;
    // The copy includes the terminator, which open needs.
    std::memcpy(log_path, path.c_str(), path.size() + 1);

    const time_t now = time(nullptr);
    tm local{};
    if (localtime_r(&now, &local)) utc_offset_seconds = local.tm_gmtoff;

    stack_t stack{};
    stack.ss_sp = handler_stack;
    stack.ss_size = sizeof handler_stack;
    // Registers the shared static stack for the calling thread only.
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    // An empty mask blocks no further signals while the handler runs; SA_ONSTACK switches to the
    // alternate stack.
    action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    for (const int number : FATAL_SIGNALS) sigaction(number, &action, nullptr);
}

}  // namespace kestrova::platform
