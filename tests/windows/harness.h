// The Windows test program's own small harness (no test framework is built for
// mingw): cases are named entries of tables, a failed CHECK ends its case with a
// message, and each group ends with one summary line.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

namespace kestrova::wintest {

// Console cases need no display; window cases run on a Wine desktop.
enum class Group { console, window };

struct Case {
    const char* name;
    void (*run)();
};

// Adds a table of cases to a group; called through KESTROVA_WINDOWS_CASES.
bool register_cases(Group group, const Case* cases, std::size_t count);

#define KESTROVA_WINDOWS_CASES(group, table)                                                     \
    [[maybe_unused]] static const bool table##_registered = ::kestrova::wintest::register_cases( \
        ::kestrova::wintest::Group::group, table, sizeof table / sizeof table[0])

// Runs every case of the group (or only the one named `only`) and prints its
// failures and the summary line. Returns the number of failed cases.
int run_group(Group group, const std::string& only);

// Names the row of a table a case is in, so a failure says which one.
class Row {
public:
    explicit Row(std::string name);
    ~Row();
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

private:
    std::string previous_;
};

// Captures what is printed to std::cout while it lives, from any thread (the
// keyboard lock prints from its own). At its end the text goes on to the capture
// around it, so that a failing case still shows everything it printed.
class OutputCapture {
public:
    explicit OutputCapture(bool pass_on = true);
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;
    std::string text() const;

private:
    class Buffer;
    Buffer* buffer_;
    std::streambuf* previous_;
    bool pass_on_;
};

[[noreturn]] void fail(const char* file, int line, const std::string& what);

std::string utf8(const std::wstring& wide);
std::wstring wide(const std::string& utf8);

template <typename T>
std::string describe(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return '"' + value + '"';
    } else if constexpr (std::is_same_v<T, std::wstring>) {
        return "L\"" + utf8(value) + '"';
    } else if constexpr (std::is_convertible_v<T, const char*>) {
        return '"' + std::string(value) + '"';
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_arithmetic_v<T>) {
        std::ostringstream out;
        out << +value;
        return out.str();
    } else if constexpr (requires {
                             value.has_value();
                             *value;
                         }) {
        return value ? describe(*value) : std::string("nothing");
    } else if constexpr (requires {
                             value.native();
                             value.wstring();
                         }) {
        return "path " + describe(value.wstring());
    } else {
        return "(a value)";
    }
}

}  // namespace kestrova::wintest

#define CHECK(condition)                                                             \
    do {                                                                             \
        if (!(condition)) ::kestrova::wintest::fail(__FILE__, __LINE__, #condition); \
    } while (0)

#define CHECK_MSG(condition, message)                                               \
    do {                                                                            \
        if (!(condition)) ::kestrova::wintest::fail(__FILE__, __LINE__, (message)); \
    } while (0)

#define CHECK_EQ(actual, expected)                                                             \
    do {                                                                                       \
        const auto& check_actual_ = (actual);                                                  \
        const auto& check_expected_ = (expected);                                              \
        if (!(check_actual_ == check_expected_)) {                                             \
            ::kestrova::wintest::fail(                                                         \
                __FILE__, __LINE__,                                                            \
                std::string(#actual) + " is " + ::kestrova::wintest::describe(check_actual_) + \
                    ", expected " + ::kestrova::wintest::describe(check_expected_));           \
        }                                                                                      \
    } while (0)

// `text` (a std::string) contains `part`.
#define CHECK_CONTAINS(text, part)                                                            \
    do {                                                                                      \
        const std::string check_text_ = (text);                                               \
        const std::string check_part_ = (part);                                               \
        if (check_text_.find(check_part_) == std::string::npos) {                             \
            ::kestrova::wintest::fail(                                                        \
                __FILE__, __LINE__,                                                           \
                std::string(#text) + " lacks " + ::kestrova::wintest::describe(check_part_) + \
                    "; it is " + ::kestrova::wintest::describe(check_text_));                 \
        }                                                                                     \
    } while (0)
