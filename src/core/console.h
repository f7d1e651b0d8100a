// The program's console lines. Each belongs to a category; a run can silence
// categories (KESTROVA_QUIET=camera,focus or "all") and tests can take the lines
// instead of standard output.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace kestrova::console {

enum class Category {
    App,
    Auth,
    Config,
    Database,
    Camera,
    Focus,
    Fonts,
    Hardcore,
    Language,
    Library,
    Study,
    Practice,
    Recall,
    Dashboard,
    Analytics,
    Settings,
    Platform,
    Service,
};

// The name KESTROVA_QUIET uses ("camera", "focus", ...).
std::string_view category_name(Category category);

bool enabled(Category category);
void set_enabled(Category category, bool enabled);
// Silences the categories named in a comma-separated list ("all" silences every
// one); unknown names are ignored. Called once with KESTROVA_QUIET at first use.
void silence(std::string_view names);

// Writes one whole line (a newline is added) to standard output, or to standard
// error for `write_error`, unless the category is silenced. Lines from several
// threads never interleave.
void write(Category category, const std::string& line);
void write_error(Category category, const std::string& line);

// Where lines go instead of the standard streams while set (tests); an empty
// function restores the streams. Returns the one it replaces.
using Sink = std::function<void(Category, const std::string& line, bool is_error)>;
Sink set_sink(Sink sink);

// One line made of `parts` as an output stream would write them.
template <class... Parts>
std::string line_of(const Parts&... parts) {
    std::ostringstream line;
    (line << ... << parts);
    return line.str();
}

template <class... Parts>
void print(Category category, const Parts&... parts) {
    if (enabled(category)) write(category, line_of(parts...));
}

template <class... Parts>
void print_error(Category category, const Parts&... parts) {
    if (enabled(category)) write_error(category, line_of(parts...));
}

}  // namespace kestrova::console
