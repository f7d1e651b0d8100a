// The configuration file as a user may have edited it. Loading never throws; what
// was loaded saves to a file that loads back to the same settings; writing the
// sign-in back (which keeps every other table of the file as it was read) leaves a
// file that still reads, with every other table unchanged; and a file that cannot
// be read is never overwritten by the sign-in.
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "core/config.h"
#include "core/config_toml.h"
#include "core/error.h"
#include "core/platform/secret_store.h"
#include "fuzz_support.h"

using namespace kestrova;
using Json = nlohmann::ordered_json;

namespace {

// Equal values, NaN equal to NaN, members compared by name (the writer puts a
// table's fields before its sub-tables, so their order may change).
bool same_values(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (const auto& [key, value] : a.items()) {
            const auto other = b.find(key);
            if (other == b.end() || !same_values(value, *other)) return false;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!same_values(a[i], b[i])) return false;
        }
        return true;
    }
    if (a.is_number_float() && std::isnan(a.get<double>())) return std::isnan(b.get<double>());
    return a == b;
}

std::string read_back(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::filesystem::path& config_file() {
    static const std::filesystem::path path = fuzz::scratch_folder() / "config" / "config.toml";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path home = fuzz::scratch_folder() / "home";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    if (chdir(fuzz::scratch_folder().c_str()) != 0) std::abort();
    // The key exists from the start, so protected values in inputs are decoded.
    platform::protect_secret("key");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::as_text(data, size);
    fuzz::write_file(config_file(), text);
    const CheckedConfig checked = load_config_checked();
    describe_config_issues(checked);

    std::optional<Json> tree;
    try {
        tree = config_detail::parse_toml(text, "input");
    } catch (const Error&) {
        fuzz::expect(!checked.file_error.empty(), "a file the parser refuses is reported");
    }

    bool auth_saved = false;
    try {
        auth_saved = save_auth_config(checked.config.auth);
    } catch (const Error&) {
        fuzz::broken("the sign-in can be saved into any file that was read");
    }
    fuzz::expect(auth_saved == tree.has_value(),
                 "the sign-in is saved exactly into a file that reads");
    if (!auth_saved) {
        fuzz::expect(read_back(config_file()) == text,
                     "a file that cannot be read is left as it was");
    }
    Json written;
    if (auth_saved) {
        try {
            written = config_detail::parse_toml(read_back(config_file()), "written");
        } catch (const Error&) {
            fuzz::broken("the file written with the sign-in reads back");
        }
    }
    if (tree) {
        fuzz::expect(checked.file_error.empty(), "a file the parser takes loads");
        for (const auto& [name, table] : tree->items()) {
            if (name == "auth" || !table.is_object()) continue;
            const auto kept = written.find(name);
            fuzz::expect(kept != written.end() && same_values(table, *kept),
                         "saving the sign-in keeps the other tables as they were");
        }
        const CheckedConfig after_auth = load_config_checked();
        fuzz::expect(after_auth.file_error.empty() && after_auth.config == checked.config,
                     "saving the sign-in changes no setting");
    }

    save_config(checked.config);
    const CheckedConfig again = load_config_checked();
    fuzz::expect(again.file_error.empty(), "a saved configuration reads");
    fuzz::expect(again.issues.empty(), "a saved configuration has no ignored values");
    fuzz::expect(again.config == checked.config, "a saved configuration loads back the same");
    return 0;
}
