#include "core/dotenv.h"

#include <cstdlib>
#include <fstream>
#include <string>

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

void set_if_absent(const std::string& name, const std::string& value) {
#ifdef _WIN32
    if (std::getenv(name.c_str())) return;
    _putenv_s(name.c_str(), value.c_str());
#else
    setenv(name.c_str(), value.c_str(), /*overwrite=*/0);
#endif
}

}  // namespace

std::optional<std::filesystem::path> load_dotenv(const std::filesystem::path& start) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(start, ec);
    if (ec) return std::nullopt;
    while (true) {
        const auto candidate = folder / ".env";
        if (std::filesystem::is_regular_file(candidate, ec)) {
            std::ifstream in(candidate);
            std::string line;
            while (std::getline(in, line)) {
                line = trim(line);
                if (line.empty() || line[0] == '#') continue;
                if (line.rfind("export ", 0) == 0) line = trim(line.substr(7));
                const auto eq = line.find('=');
                if (eq == std::string::npos) continue;
                const std::string name = trim(line.substr(0, eq));
                if (!valid_name(name)) continue;
                set_if_absent(name, unquote(trim(line.substr(eq + 1))));
            }
            return candidate;
        }
        if (!folder.has_parent_path() || folder.parent_path() == folder) return std::nullopt;
        folder = folder.parent_path();
    }
}

}  // namespace kestrova
