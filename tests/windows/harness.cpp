/*
 * Keeps a list of case tables filled during static initialization and runs one group's cases in
 * list order, each with std::cout captured. A failed CHECK reaches fail, which throws a message
 * holding the current row name and the source file and line; run_group catches it, prints the
 * message with the case's captured output, and prints a summary line at the end. Row and fail
 * share one current-row string, and OutputCapture swaps std::cout's buffer for a string buffer
 * behind a lock. The file also converts text between UTF-16 and UTF-8 with the Windows API.
 */
#include "harness.h"

#include <windows.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <utility>
#include <vector>

namespace kestrova::wintest {
namespace {

// Thrown only by fail and caught only in run_group, so a failed check ends its case at once and
// the next case still runs.
struct CheckFailed {
    std::string what;
};

struct Registered {
    Group group;
    Case entry;
};

// A function-local static is built on first use, so tables registered from other files' static
// initializers find it ready whatever order those files initialize in.
std::vector<Registered>& registry() {
    static std::vector<Registered> cases;
    return cases;
}

// Shared by Row, which sets it, and fail, which reads it; empty means the failure is outside any
// row.
std::string& current_row() {
    static std::string row;
    return row;
}

const char* group_name(Group group) { return group == Group::console ? "console" : "window"; }

// Each line of the captured output is indented with "    | " under the one-line failure message;
// the text goes straight to stdout.
void print_failure(const char* name, const std::string& what, const std::string& output) {
    std::string text = std::string("FAILED: ") + name + " \xE2\x80\x94 " + what + "\n";
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) text += "    | " + line + "\n";
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

bool register_cases(Group group, const Case* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) registry().push_back({group, cases[i]});
    return true;
}

// Returns the number of failed cases, or 1 when no case matched, so that a mistyped `only` name
// does not count as a pass.
int run_group(Group group, const std::string& only) {
    int run = 0;
    int failed = 0;
    for (const auto& [case_group, entry] : registry()) {
        if (case_group != group || (!only.empty() && only != entry.name)) continue;
        ++run;
        std::string what;
        std::string output;
        {
            // The case's own output is kept only for its failure report and is not passed on to
            // the console.
            OutputCapture captured(false);
            // Each case starts outside any row.
            current_row().clear();
            try {
                entry.run();
            } catch (const CheckFailed& failure) {
                what = failure.what;
            } catch (const std::exception& error) {
                what = std::string("unexpected exception: ") + error.what();
            } catch (...) {
                what = "unexpected exception of an unknown type";
            }
            // Pushes anything std::cout still holds into the capture before its text is read.
            std::cout.flush();
            output = captured.text();
        }
        if (!what.empty()) {
            ++failed;
            print_failure(entry.name, what, output);
        }
    }
    if (run == 0) {
        std::printf("windows %s cases: none matched \"%s\"\n", group_name(group), only.c_str());
        return 1;
    }
    if (failed == 0) {
        std::printf("windows %s cases: %d passed\n", group_name(group), run);
    } else {
        std::printf("windows %s cases: %d of %d FAILED\n", group_name(group), failed, run);
    }
    std::fflush(stdout);
    return failed;
}

// A string buffer behind a lock: std::cout is shared by every thread, and the
// standard's promise for it holds only for its own buffer.
class OutputCapture::Buffer : public std::streambuf {
public:
    Buffer() { InitializeCriticalSection(&lock_); }
    ~Buffer() override { DeleteCriticalSection(&lock_); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    std::string text() {
        EnterCriticalSection(&lock_);
        std::string copy = text_;
        LeaveCriticalSection(&lock_);
        return copy;
    }

protected:
    // The buffer sets no put area, so single characters come here and go through xsputn, under the
    // same lock as longer writes; end-of-file is answered with a non-eof value, which counts as
    // success.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char one = traits_type::to_char_type(c);
        xsputn(&one, 1);
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        EnterCriticalSection(&lock_);
        text_.append(text, static_cast<std::size_t>(count));
        LeaveCriticalSection(&lock_);
        return count;
    }

private:
    CRITICAL_SECTION lock_;
    std::string text_;
};

// Members initialize in declaration order: buffer_ exists before std::cout is pointed at it, and
// previous_ keeps the buffer it replaced.
OutputCapture::OutputCapture(bool pass_on)
    : buffer_(new Buffer), previous_(std::cout.rdbuf(buffer_)), pass_on_(pass_on) {}

// std::cout gets its old buffer back before this one is deleted; with pass_on_ the text goes to
// that old buffer, which may be an enclosing capture.
OutputCapture::~OutputCapture() {
    std::cout.rdbuf(previous_);
    if (pass_on_) {
        const std::string text = buffer_->text();
        previous_->sputn(text.data(), static_cast<std::streamsize>(text.size()));
    }
    delete buffer_;
}

std::string OutputCapture::text() const { return buffer_->text(); }

// Swaps its name in and keeps the outer one, so nested rows and rows left by an exception restore
// the name around them.
Row::Row(std::string name) : previous_(std::exchange(current_row(), std::move(name))) {}

Row::~Row() { current_row() = std::move(previous_); }

void fail(const char* file, int line, const std::string& what) {
    std::string where = file;
    if (const auto slash = where.find_last_of("/\\"); slash != std::string::npos) {
        where = where.substr(slash + 1);
    }
    const std::string row = current_row().empty() ? "" : "[" + current_row() + "] ";
    throw CheckFailed{row + what + " (" + where + ":" + std::to_string(line) + ")"};
}

// The first call only measures the output length, and the second writes into a string of exactly
// that size; empty input returns before either call.
std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), length);
    return out;
}

}  // namespace kestrova::wintest
