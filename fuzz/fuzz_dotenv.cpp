// A .env file of any content: reading it never fails, and every name it sets is a
// valid variable name, set only when it was absent before.
#include <unistd.h>

#include <cctype>
#include <set>

#include "core/dotenv.h"
#include "fuzz_support.h"

extern char** environ;

using namespace kestrova;

namespace {

std::set<std::string> names(char** environment) {
    std::set<std::string> found;
    for (char** entry = environment; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        found.emplace(text.substr(0, text.find('=')));
    }
    return found;
}

bool valid_name(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (const unsigned char c : name) {
        if (!std::isalnum(c) && c != '_') return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = fuzz::scratch_folder();
    fuzz::write_file(folder / ".env", fuzz::as_text(data, size));

    char** const before = environ;
    const std::set<std::string> old_names = names(before);
    const auto read = load_dotenv(folder);
    fuzz::expect(read == folder / ".env", "the .env of the starting folder is the one read");
    for (const std::string& name : names(environ)) {
        if (old_names.count(name)) continue;
        fuzz::expect(valid_name(name), "only valid names are set");
    }
    for (char** entry = before; *entry; ++entry) {
        const std::string_view text(*entry);
        if (text.find('=') == std::string_view::npos) continue;
        const std::string name(text.substr(0, text.find('=')));
        const char* now = std::getenv(name.c_str());
        fuzz::expect(now && text.substr(name.size() + 1) == now,
                     "variables set before keep their values");
    }
    // The next input starts from the same environment.
    environ = before;
    return 0;
}
