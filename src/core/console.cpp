/*
 * Keeps console silencing as one atomic bit mask, one bit per category, and sends each accepted
 * line either to a test sink or to standard output or error. enabled and set_enabled call
 * read_environment first, so KESTROVA_QUIET is applied once, before the first query or change, and
 * a later set_enabled can override it. Each line is written under output_mutex, the same lock
 * set_sink holds while swapping, so lines never interleave and never reach a sink that is being
 * replaced.
 */
#include "core/console.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <mutex>

namespace kestrova::console {
namespace {

// Indexed by the Category value, so the order must follow the enum; the static_assert below checks
// only the count, not the order.
constexpr std::array<std::string_view, 18> NAMES = {
    "app",    "auth",      "config",    "database", "camera",   "focus",
    "fonts",  "hardcore",  "language",  "library",  "study",    "practice",
    "recall", "dashboard", "analytics", "settings", "platform", "service",
};
static_assert(NAMES.size() == static_cast<size_t>(Category::Service) + 1);

// A set bit means the category with that value is silenced; zero means every category prints.
std::atomic<unsigned> silenced_mask{0};
std::once_flag environment_read;
std::mutex output_mutex;
Sink sink;

// For example, Camera has value 4, so its bit is 1U << 4 = 16.
unsigned bit(Category category) { return 1U << static_cast<unsigned>(category); }

void read_environment() {
    std::call_once(environment_read, [] {
        // silence does not read the environment itself, so this call cannot re-enter call_once.
        if (const char* quiet = std::getenv("KESTROVA_QUIET")) silence(quiet);
    });
}

// The lock is held across the sink call as well, so a sink must not call write or set_sink on this
// thread.
void emit(Category category, const std::string& line, bool is_error) {
    std::lock_guard lock(output_mutex);
    if (sink) {
        sink(category, line, is_error);
        return;
    }
    std::ostream& stream = is_error ? std::cerr : std::cout;
    // Each line is flushed at once, so it is shown even if the program stops right after it.
    stream << line << '\n' << std::flush;
}

}  // namespace

std::string_view category_name(Category category) { return NAMES[static_cast<size_t>(category)]; }

bool enabled(Category category) {
    read_environment();
    return (silenced_mask.load() & bit(category)) == 0;
}

void set_enabled(Category category, bool enabled) {
    read_environment();
    if (enabled) {
        silenced_mask.fetch_and(~bit(category));
    } else {
        silenced_mask.fetch_or(bit(category));
    }
}

// For example, " camera , focus" trims to "camera" and "focus" and sets bits 4 and 5; empty
// pieces, as in "a,,b", match no name.
void silence(std::string_view names) {
    while (!names.empty()) {
        const size_t comma = names.find(',');
        std::string_view name = names.substr(0, comma);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        for (size_t i = 0; i < NAMES.size(); ++i) {
            // The position i in NAMES equals the enum value, so 1U << i is the same bit that bit()
            // gives.
            if (name == "all" || name == NAMES[i]) silenced_mask.fetch_or(1U << i);
        }
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
}

void write(Category category, const std::string& line) {
    if (enabled(category)) emit(category, line, false);
}

void write_error(Category category, const std::string& line) {
    if (enabled(category)) emit(category, line, true);
}

Sink set_sink(Sink replacement) {
    std::lock_guard lock(output_mutex);
    // After the swap, `replacement` holds the previous sink, which is what gets returned.
    std::swap(sink, replacement);
    return replacement;
}

}  // namespace kestrova::console
