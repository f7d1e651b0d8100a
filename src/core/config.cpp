/*
 * Loads, checks and saves the settings file. On load, the TOML text is parsed into a JSON tree,
 * protected secrets are unwrapped, and config_detail fills an AppConfig from the tree while
 * collecting one issue per value it could not use. A save goes the other way: record to tree,
 * secrets protected, TOML formatted, then written to a temporary file that is renamed over the
 * target, under one process-wide recursive writer mutex. A sign-in that could not be written
 * because the file was unreadable is held in memory for that path; a failed load of the same path
 * hands it back, and a successful write of that path drops it.
 */
#include "core/config.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <system_error>

#include "core/config_json.h"
#include "core/config_toml.h"
#include "core/console.h"
#include "core/error.h"
#include "core/paths.h"
#include "core/platform/app_data.h"
#include "core/platform/secret_store.h"

namespace kestrova {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Protected secrets are told apart from plain values (accepted from older or
// hand-edited files) by this prefix.
constexpr std::string_view SECRET_PREFIX = "enc:v1:";

// Each entry is a path of up to three keys into the tree, and a nullptr ends a shorter path.
// protect_secrets and unprotect_secrets touch only the fields listed here, so a secret field not
// in this table is written to the file as plain text.
constexpr std::array<std::array<const char*, 3>, 6> SECRET_FIELDS{{
    {"email", "smtp", "password"},
    {"email", "sendgrid", "api_key"},
    {"email", "mailgun", "api_key"},
    {"openai", "api_key", nullptr},
    {"auth", "access_token", nullptr},
    {"auth", "refresh_token", nullptr},
}};

// The secret's node in a tree, when present as a value.
Json* secret_node(Json& tree, const std::array<const char*, 3>& field) {
    // Walks the path one key at a time. A missing key, or a non-object on the way, gives nullptr,
    // so a secret absent from a hand-edited file is skipped and never created. For example,
    // {"openai", "api_key", nullptr} stops after two steps.
    Json* node = &tree;
    for (const char* part : field) {
        if (!part) break;
        if (!node->is_object()) return nullptr;
        const auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
    }
    return node;
}

// Joins the non-null parts with dots for messages, e.g. {"email", "smtp", "password"} gives
// "email.smtp.password".
std::string dotted(const std::array<const char*, 3>& field) {
    std::string key;
    for (const char* part : field) {
        if (!part) break;
        key += (key.empty() ? "" : ".") + std::string(part);
    }
    return key;
}

// Runs after parsing and before read_config_json, so the record only ever sees plain values.
// Strings without the prefix pass through unchanged.
void unprotect_secrets(Json& tree, const fs::path& path) {
    for (const auto& field : SECRET_FIELDS) {
        Json* node = secret_node(tree, field);
        if (!node || !node->is_string()) continue;
        const auto& text = node->get_ref<const std::string&>();
        if (!text.starts_with(SECRET_PREFIX)) continue;
        // When decryption fails, the field is set to empty rather than kept wrapped, and a warning
        // names the dotted key. The wrapped text is never printed.
        if (auto plain = platform::unprotect_secret(text.substr(SECRET_PREFIX.size()))) {
            *node = std::move(*plain);
        } else {
            console::print(console::Category::Config, "Warning: Could not decrypt ", dotted(field),
                           " in ", path.string(), "; it is left empty.");
            *node = "";
        }
    }
}

// Empty secrets stay empty, so an unset key is written as "" and not as a wrapped empty value. The
// callers pass trees built by config_to_json, whose secrets are plain. Protecting a tree twice
// would wrap the text twice.
void protect_secrets(Json& tree) {
    for (const auto& field : SECRET_FIELDS) {
        Json* node = secret_node(tree, field);
        if (!node || !node->is_string() || node->get_ref<const std::string&>().empty()) continue;
        *node = std::string(SECRET_PREFIX) + platform::protect_secret(node->get<std::string>());
    }
}

// Recursive: a change given to update_config may itself save.
std::recursive_mutex& writer_mutex() {
    // A function-local static, built on first use and shared by every caller in the process.
    static std::recursive_mutex mutex;
    return mutex;
}

// The sign-in that could not be written because the file could not be read; it
// belongs to that file and lasts until the file is written.
struct UnsavedSignIn {
    // The file the sign-in was meant for. load_config_checked hands the sign-in back only while
    // get_config_path() still gives this path and that file fails to load.
    fs::path path;
    AuthConfig auth;
};

// A separate mutex from writer_mutex, because load_config_checked reads the pending sign-in
// without holding the writer lock.
std::mutex& unsaved_mutex() {
    static std::mutex mutex;
    return mutex;
}

// At most one pending sign-in. A later failed save_auth_config replaces it.
std::optional<UnsavedSignIn>& unsaved_sign_in() {
    static std::optional<UnsavedSignIn> record;
    return record;
}

// Reads the whole file in binary mode, so the TOML parser sees the bytes as stored. Throws
// kestrova::Error when the file cannot be opened or the stream reports a read error.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("cannot open the file");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw Error("cannot read the file");
    return text;
}

// Written beside the target and renamed over it, so that a failed write never
// leaves a half-written configuration (and lost secrets) behind.
void write_file(const fs::path& path, const std::string& text) {
    const auto fail = [&](const std::string& reason) {
        return Error("Failed to save config to " + path.string() + ": " + reason);
    };
    std::error_code ec;
    // Creates the folder, so a first save to the home location works when ~/.kestrova does not
    // exist yet.
    fs::create_directories(path.parent_path(), ec);
    if (ec) throw fail(ec.message());
    // The temporary is named after the target plus ".tmp" (config.toml.tmp) in the same folder, so
    // the rename stays within one directory.
    fs::path temporary = path;
    temporary += ".tmp";
    // The file holds secrets: a user who made it private keeps it private.
    const fs::file_status existing = fs::status(path, ec);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw fail("cannot open " + temporary.string() + " for writing");
        // The permissions are copied before any text is written, so the secrets never sit in the
        // temporary under looser permissions than the file had. A new file keeps the default
        // permissions. On each failure path the temporary is removed before throwing.
        if (fs::exists(existing)) {
            fs::permissions(temporary, existing.permissions(), fs::perm_options::replace, ec);
            if (ec) {
                out.close();
                fs::remove(temporary, ec);
                throw fail("cannot keep the file's permissions");
            }
        }
        out << text;
        // Flushing and then checking the stream catches a write error before the rename, so a
        // truncated file never replaces a complete one.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temporary, ec);
            throw fail("write failed");
        }
    }
    // std::filesystem::rename replaces an existing target. If the rename fails, the old file is
    // left as it was and the temporary is removed.
    fs::rename(temporary, path, ec);
    if (ec) {
        const std::string reason = ec.message();
        fs::remove(temporary, ec);
        throw fail(reason);
    }
    // Only after the rename succeeds does the file hold a full record, so only then is a pending
    // sign-in for this path dropped. When update_config replaces an unreadable file, the record it
    // writes already carries that sign-in from load_config_checked.
    std::lock_guard lock(unsaved_mutex());
    if (unsaved_sign_in() && unsaved_sign_in()->path == path) unsaved_sign_in().reset();
}

// The file's text parsed, or why it cannot be; nullopt with an empty reason when
// there is no file.
std::optional<Json> parse_existing(const fs::path& path, std::string& reason) {
    // An error while checking for the file counts as no file. A file that exists but fails to read
    // or parse fills `reason` and returns nullopt.
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    try {
        return config_detail::parse_toml(read_file(path), path.string());
    } catch (const std::exception& error) {
        reason = error.what();
        return std::nullopt;
    }
}

fs::path home_config_path() { return home_dir() / ".kestrova" / "config.toml"; }

// Splits on every dot and keeps empty pieces. "general.timezone" gives {"general", "timezone"},
// "a..b" gives {"a", "", "b"}, and "" gives {""}. The last piece relies on npos - start, so substr
// takes the rest of the text.
std::vector<std::string> split_key(const std::string& key) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto dot = key.find('.', start);
        parts.push_back(key.substr(start, dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

Error key_not_found(const std::string& key) { return Error("Config key not found: " + key); }

std::string trimmed(std::string_view text) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// The value as the user would have typed it: texts as they are, others as JSON.
std::string text_form(const Json& value) {
    // So true becomes "true", 5 becomes "5" and a list becomes "[10,2]". Boolean and string fields
    // compare against these forms.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Trims the text and skips one leading '+', which std::from_chars does not accept. It then
// requires the whole rest to be consumed. " +42 " gives 42, while "42x", "", "+" and out-of-range
// values fail.
template <class Number>
bool parse_number(const std::string& text, Number& out) {
    const std::string clean = trimmed(text);
    const char* first = clean.data();
    const char* last = clean.data() + clean.size();
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, out);
    return first != last && ec == std::errc() && end == last;
}

// Chooses the conversion by the JSON type of the field's current value, because the tree comes
// from a full record and every field already has its proper type.
Json convert_for_field(const std::string& key, const Json& current, const Json& value) {
    switch (current.type()) {
        // Anything other than "true", "1" or "yes" (any letter case) becomes false. "Yes" gives
        // true, but "on", 2 and "2" give false.
        case Json::value_t::boolean: {
            std::string text = text_form(value);
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return text == "true" || text == "1" || text == "yes";
        }
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            // Integers, including unsigned ones, pass through unchanged. read_config_json checks
            // their range afterwards.
            if (value.is_number_integer()) return value;
            long long number = 0;
            if (value.is_number_float()) {
                const double real = value.get<double>();
                // The bound 9.0e18 keeps the cast below the largest long long (about 9.22e18), and
                // only whole values pass. 3.0 gives 3, while 3.5 and 1e19 throw.
                if (std::isfinite(real) && std::fabs(real) < 9.0e18 && real == std::trunc(real)) {
                    return static_cast<long long>(real);
                }
            } else if (value.is_string() && parse_number(value.get<std::string>(), number)) {
                return number;
            }
            throw Error("Invalid value for " + key + ": not a whole number");
        }
        case Json::value_t::number_float: {
            if (value.is_number()) return value.get<double>();
            double number = 0;
            if (value.is_string() && parse_number(value.get<std::string>(), number)) return number;
            throw Error("Invalid value for " + key + ": not a number");
        }
        // A list given as a list passes through. Text is split on commas and each piece is trimmed
        // and kept as a string: "10, 2" gives ["10", "2"], and blank text gives [].
        // read_config_json later turns the pieces into numbers, and an empty piece from "10,,2"
        // fails there.
        case Json::value_t::array: {
            if (!value.is_string()) return value;
            Json pieces = Json::array();
            const std::string text = value.get<std::string>();
            if (trimmed(text).empty()) return pieces;
            std::string::size_type start = 0;
            while (true) {
                const auto comma = text.find(',', start);
                pieces.push_back(trimmed(std::string_view(text).substr(start, comma - start)));
                if (comma == std::string::npos) return pieces;
                start = comma + 1;
            }
        }
        // Non-text values become their typed form, e.g. 5 gives "5".
        case Json::value_t::string:
            return text_form(value);
        // A section (object) keeps the value as given, and read_config_json decides what can be
        // used.
        default:
            return value;
    }
}

}  // namespace

// A missing file is not an error. The defaults come back with no issues and no warning.
CheckedConfig load_config_checked() {
    CheckedConfig checked;
    checked.path = get_config_path();
    std::error_code ec;
    if (!fs::exists(checked.path, ec)) return checked;
    try {
        // The record is filled in a local and moved in only after reading succeeds, so any
        // exception leaves checked.config at its defaults.
        Json tree = config_detail::parse_toml(read_file(checked.path), checked.path.string());
        unprotect_secrets(tree, checked.path);
        AppConfig config;
        checked.issues = config_detail::read_config_json(tree, config);
        checked.config = std::move(config);
    } catch (const std::exception& error) {
        checked.file_error = error.what();
        checked.issues.clear();
        console::print(console::Category::Config, "Warning: Failed to load config from ",
                       checked.path.string(), ": ", error.what());
        std::lock_guard lock(unsaved_mutex());
        // A sign-in that save_auth_config could not write to this same file is the one value
        // restored over the defaults.
        if (unsaved_sign_in() && unsaved_sign_in()->path == checked.path) {
            checked.config.auth = unsaved_sign_in()->auth;
        }
        return checked;
    }
    for (const ConfigIssue& issue : checked.issues) {
        console::print(console::Category::Config, "Warning: Ignored ", issue.key, " in ",
                       checked.path.string(), ": ", issue.reason, "; using the default.");
    }
    return checked;
}

AppConfig load_config() { return load_config_checked().config; }

// An unreadable file takes precedence over field issues. In that case the issues are empty,
// because load_config_checked clears them.
std::string describe_config_issues(const CheckedConfig& checked) {
    if (!checked.file_error.empty()) {
        return "The settings file " + checked.path.string() + " could not be read (" +
               checked.file_error +
               "), so every setting has its default value. Correct the file, or save the "
               "settings, which asks before replacing it.";
    }
    if (checked.issues.empty()) return {};
    std::string text = "Some values in the settings file " + checked.path.string() +
                       " could not be used; these settings have their default values until "
                       "the file is corrected or the settings are saved:\n";
    for (const ConfigIssue& issue : checked.issues) {
        text += "\n" + issue.key + " " + issue.reason;
    }
    return text;
}

// Conversion and protection run before the lock, and only the choice of path and the write are
// serialized.
void save_config(const AppConfig& config) {
    Json tree = config_detail::config_to_json(config);
    protect_secrets(tree);
    std::lock_guard lock(writer_mutex());
    write_file(get_config_path(), config_detail::format_toml(tree));
}

// The recursive lock is held across load, change and save. save_config takes it again on the same
// thread, and `change` may itself save. With Keep, an unreadable file throws before `change` runs.
// With Replace, `change` sees the defaults (plus any pending sign-in) and the result overwrites
// the file.
AppConfig update_config(const std::function<void(AppConfig&)>& change,
                        UnreadableFile when_unreadable) {
    std::lock_guard lock(writer_mutex());
    CheckedConfig checked = load_config_checked();
    if (!checked.file_error.empty() && when_unreadable == UnreadableFile::Keep) {
        throw Error("The settings file " + checked.path.string() + " could not be read (" +
                    checked.file_error +
                    "), so it was left as it is. Correct the file, or save the settings on the "
                    "settings screen to replace it.");
    }
    change(checked.config);
    save_config(checked.config);
    return checked.config;
}

bool save_auth_config(const AuthConfig& auth) {
    std::lock_guard lock(writer_mutex());
    const fs::path path = get_config_path();
    std::string unreadable;
    std::optional<Json> parsed = parse_existing(path, unreadable);
    // The file is left untouched, and the sign-in waits in memory until a write of this path
    // succeeds.
    if (!unreadable.empty()) {
        console::print(console::Category::Config, "Warning: The sign-in was not saved to ",
                       path.string(), ", which could not be read (", unreadable,
                       "); it is kept until the program ends or the settings are saved.");
        std::lock_guard unsaved_lock(unsaved_mutex());
        unsaved_sign_in() = UnsavedSignIn{path, auth};
        return false;
    }
    // With no file, the tree is a full default record, so a first sign-in creates a complete
    // settings file.
    Json tree = parsed ? std::move(*parsed) : Json::object();
    if (tree.empty()) tree = config_detail::config_to_json(AppConfig{});
    // Only tables can be written back; a stray top-level value is not ours to keep.
    for (auto it = tree.begin(); it != tree.end();) {
        // erase returns the next element, so the loop advances without skipping an entry.
        it = it->is_object() ? std::next(it) : tree.erase(it);
    }
    AppConfig record;
    record.auth = auth;
    Json fresh = Json::object();
    // Only the [auth] table of a default record carrying `auth` is taken. The other sections in
    // the file are left as they are.
    fresh["auth"] = config_detail::config_to_json(record)["auth"];
    // Protected here, not in `tree`: the other secrets there are protected already.
    protect_secrets(fresh);
    Json& table = tree["auth"];
    if (!table.is_object()) table = Json::object();
    // Merged key by key, so keys in the file's [auth] table that AuthConfig does not have are
    // kept.
    for (const auto& [key, value] : fresh["auth"].items()) table[key] = value;
    // write_file also drops any pending sign-in for this path.
    write_file(path, config_detail::format_toml(tree));
    return true;
}

// Reads the tree of a freshly loaded record, so a value the loader ignored shows its default, and
// a key present in the file but unknown to AppConfig is not found.
nlohmann::ordered_json get_config_value(const std::string& key) {
    const Json tree = config_detail::config_to_json(load_config());
    const Json* node = &tree;
    for (const auto& part : split_key(key)) {
        if (!node->is_object()) throw key_not_found(key);
        const auto it = node->find(part);
        if (it == node->end()) throw key_not_found(key);
        node = &*it;
    }
    return *node;
}

// Only keys already present in the tree of a loaded record can be set. The record is taken afresh
// under the writer lock.
void set_config_value(const std::string& key, const nlohmann::ordered_json& value) {
    std::lock_guard lock(writer_mutex());
    AppConfig config = load_config();
    Json tree = config_detail::config_to_json(config);
    const auto parts = split_key(key);
    Json* section = &tree;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const auto it = section->find(parts[i]);
        // Every piece before the last must name a section, e.g. "email.smtp" in "email.smtp.port".
        if (it == section->end() || !it->is_object()) throw key_not_found(key);
        section = &*it;
    }
    const auto field = section->find(parts.back());
    if (field == section->end()) throw key_not_found(key);
    *field = convert_for_field(key, *field, value);
    // Reading the edited tree back into the record applies the value with the same type and range
    // rules as a load. For example, "1.5" for eyetrack.overlay_opacity becomes 1.5, is reported as
    // "must be between 0 and 1", and the call throws before anything is saved.
    for (const ConfigIssue& issue : config_detail::read_config_json(tree, config)) {
        // The tree comes from a loaded record: only the value written can be wrong.
        if (issue.key == key) throw Error("Invalid value for " + key + ": " + issue.reason);
    }
    save_config(config);
}

// The first existing candidate wins. If fs::absolute fails it returns an empty path, which is
// skipped.
std::filesystem::path get_config_path() {
    std::error_code ec;
    const fs::path candidates[] = {
        fs::absolute(fs::path("config") / "config.toml", ec),
        home_config_path(),
        resource_dir() / "config" / "config.toml",
    };
    for (const auto& candidate : candidates) {
        if (!candidate.empty() && fs::exists(candidate, ec)) return candidate;
    }
    return home_config_path();
}

std::filesystem::path get_data_dir() { return get_data_dir(is_development_run()); }

// A development run reads the settings on every call. "~" gives the home folder, "~/x" or "~\x"
// gives home/x, and any other text is used as a path, relative to the working folder when not
// absolute.
std::filesystem::path get_data_dir(bool development_run) {
    fs::path dir;
    if (development_run) {
        const std::string configured = load_config().general.data_dir;
        if (configured == "~") {
            dir = home_dir();
        } else if (configured.starts_with("~/") || configured.starts_with("~\\")) {
            dir = home_dir() / configured.substr(2);
        } else {
            dir = configured;
        }
    } else {
        dir = platform::user_app_data_dir() / "Kestrova";
    }
    std::error_code ec;
    // An existing folder is not an error here. Only a real failure to create it sets `ec`.
    fs::create_directories(dir, ec);
    if (ec) throw Error("Cannot create the data folder " + dir.string() + ": " + ec.message());
    return dir;
}

// Creates the data folder as a side effect, through get_data_dir().
std::filesystem::path get_db_path() { return get_data_dir() / "kestrova.db"; }

}  // namespace kestrova
