#include "core/dotenv.h"

#include <cctype>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
extern char** environ;
#endif

namespace kestrova {
namespace {

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool valid_name(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name) {
        if (!std::isalnum(c) && c != '_') return false;
    }
    return true;
}

std::string unquote(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        const char quote = value.front();
        value = value.substr(1, value.size() - 2);
        if (quote == '"') {
            std::string out;
            for (size_t i = 0; i < value.size(); ++i) {
                if (value[i] == '\\' && i + 1 < value.size()) {
                    const char next = value[++i];
                    out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
                } else {
                    out += value[i];
                }
            }
            return out;
        }
        return value;
    }
    // An unquoted value ends at an inline comment.
    if (const auto hash = value.find(" #"); hash != std::string::npos) {
        value = trim(value.substr(0, hash));
    }
    return value;
}

using Variables = std::vector<std::pair<std::string, std::string>>;

#ifdef _WIN32
std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

// Through the wide calls, so that values outside the ANSI code page arrive intact.
// The C runtime removes a variable given an empty value, so "KEY=" is set in the
// process environment instead, as it is set empty on other systems.
void set_absent(const Variables& variables) {
    std::unordered_set<std::wstring> seen;
    for (const auto& [name, value] : variables) {
        std::wstring wide_name = widen(name);
        if (_wgetenv(wide_name.c_str()) || !seen.insert(wide_name).second) continue;
        if (value.empty()) {
            SetEnvironmentVariableW(wide_name.c_str(), L"");
        } else {
            _wputenv_s(wide_name.c_str(), widen(value).c_str());
        }
    }
}
#else
// setenv looks through the whole environment and grows it by one entry each
// time, so a long .env would take quadratic time. Instead the new entries join
// the existing ones in one new array. Its strings must outlive every reader of
// the environment, and libraries still read it while the process ends, after the
// program's statics are destroyed: so they are allocated once and never freed.
void set_absent(const Variables& variables) {
    static auto& entries = *new std::deque<std::string>;
    static auto& arrays = *new std::deque<std::vector<char*>>;

    std::unordered_set<std::string_view> present;
    std::vector<char*> array;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        present.insert(text.substr(0, text.find('=')));
        array.push_back(*entry);
    }
    const std::size_t before = array.size();
    for (const auto& [name, value] : variables) {
        // The first definition wins, as it would with setenv(..., 0) line by line.
        std::string& entry = entries.emplace_back(name + "=" + value);
        if (!present.insert(std::string_view(entry).substr(0, name.size())).second) {
            entries.pop_back();
            continue;
        }
        array.push_back(entry.data());
    }
    if (array.size() == before) return;
    array.push_back(nullptr);
    environ = arrays.emplace_back(std::move(array)).data();
}
#endif

}  // namespace

std::optional<std::filesystem::path> load_dotenv(const std::filesystem::path& start) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(start, ec);
    if (ec) return std::nullopt;
    while (true) {
        const auto candidate = folder / ".env";
        if (std::filesystem::is_regular_file(candidate, ec)) {
            std::ifstream in(candidate);
            Variables variables;
            std::string line;
            while (std::getline(in, line)) {
                line = trim(line);
                if (line.empty() || line[0] == '#') continue;
                if (line.rfind("export ", 0) == 0) line = trim(line.substr(7));
                const auto eq = line.find('=');
                if (eq == std::string::npos) continue;
                const std::string name = trim(line.substr(0, eq));
                if (!valid_name(name)) continue;
                variables.emplace_back(name, unquote(trim(line.substr(eq + 1))));
            }
            set_absent(variables);
            return candidate;
        }
        if (!folder.has_parent_path() || folder.parent_path() == folder) return std::nullopt;
        folder = folder.parent_path();
    }
}

}  // namespace kestrova
