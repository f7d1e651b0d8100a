#include "core/json_limits.h"

#include <string>
#include <utility>
#include <vector>

namespace kestrova {

namespace {

// Walks the text's brackets and commas outside strings, handing each to `on`, and
// stops with false as soon as `on` does. The text need not be valid JSON.
template <class OnStructure>
bool scan_structure(std::string_view text, OnStructure on) {
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if ((c == '[' || c == '{' || c == ']' || c == '}' || c == ',') && !on(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool json_nesting_within(std::string_view text, std::size_t max_depth) {
    std::size_t depth = 0;
    return scan_structure(text, [&](char c) {
        if (c == '[' || c == '{') return ++depth <= max_depth;
        // Unbalanced closers are the parser's to report.
        if ((c == ']' || c == '}') && depth > 0) --depth;
        return true;
    });
}

bool json_objects_within(std::string_view text, std::size_t max_keys) {
    // Per open bracket: whether it is an object, and the commas seen at its level.
    std::vector<std::pair<bool, std::size_t>> open;
    return scan_structure(text, [&](char c) {
        if (c == '[' || c == '{') {
            open.emplace_back(c == '{', 0);
        } else if (c == ']' || c == '}') {
            if (!open.empty()) open.pop_back();
        } else if (!open.empty() && open.back().first) {
            return ++open.back().second < max_keys;
        }
        return true;
    });
}

Error json_too_deep(std::string_view subject) {
    return Error(std::string(subject) + " is nested too deeply (more than " +
                 std::to_string(MAX_JSON_DEPTH) + " levels)");
}

}  // namespace kestrova
