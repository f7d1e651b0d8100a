#include "core/json_limits.h"

#include <string>

namespace kestrova {

bool json_nesting_within(std::string_view text, std::size_t max_depth) {
    std::size_t depth = 0;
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
        switch (c) {
            case '"':
                in_string = true;
                break;
            case '[':
            case '{':
                if (++depth > max_depth) return false;
                break;
            case ']':
            case '}':
                // Unbalanced closers are the parser's to report.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return true;
}

Error json_too_deep(std::string_view subject) {
    return Error(std::string(subject) + " is nested too deeply (more than " +
                 std::to_string(MAX_JSON_DEPTH) + " levels)");
}

}  // namespace kestrova
