/*
 * Converts between AppConfig and the nested JSON tree that config.cpp reads from and writes to
 * TOML. One template, visit_config, lists every section and field once. JsonWriter builds objects
 * from a const record, and JsonReader copies matching values from a tree into a record, so both
 * directions use the same keys in the same order. The reader changes a field only when the tree
 * holds a value of the right type within range; every other value becomes a ConfigIssue with its
 * dotted key, and the field keeps what the record already had. Each visitor keeps a stack of the
 * tables it is inside, pushed and popped around each section body.
 */
#include "core/config_json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"

namespace kestrova::config_detail {

namespace {

using Json = nlohmann::ordered_json;

// The values a numeric field accepts; a value outside keeps the field's default.
struct Range {
    // Both ends are inclusive, as checked by JsonReader::within.
    double min;
    double max;
};

// An infinite max means only the lower bound applies, and range_reason then words it as "at
// least".
constexpr double UNBOUNDED = std::numeric_limits<double>::infinity();
constexpr Range NOT_NEGATIVE{0, UNBOUNDED};

// The one list of sections and fields. `Config` is AppConfig or const AppConfig;
// the visitor decides whether fields are read or written.
template <class Config, class Visitor>
void visit_config(Config& c, Visitor& v) {
    // The order of calls here is the order of keys in a written file, because ordered_json keeps
    // insertion order.
    v.section("general", [&] {
        v.field("data_dir", c.general.data_dir);
        v.field("timezone", c.general.timezone);
        v.field("peek_keybind", c.general.peek_keybind);
        v.field("maximize_on_startup", c.general.maximize_on_startup);
        v.field("design", c.general.design);
        v.field("language", c.general.language);
    });
    v.section("email", [&] {
        v.field("provider", c.email.provider);
        v.field("address", c.email.address);
        v.section("smtp", [&] {
            v.field("host", c.email.smtp.host);
            // 0 to 65535, the range of a TCP port number.
            v.field("port", c.email.smtp.port, Range{0, 65535});
            v.field("username", c.email.smtp.username);
            v.field("password", c.email.smtp.password);
        });
        v.section("sendgrid", [&] { v.field("api_key", c.email.sendgrid.api_key); });
        v.section("mailgun", [&] {
            v.field("api_key", c.email.mailgun.api_key);
            v.field("domain", c.email.mailgun.domain);
        });
    });
    v.section("openai", [&] {
        v.field("api_key", c.openai.api_key);
        v.field("model", c.openai.model);
    });
    v.section("timer", [&] {
        v.field("default_duration_minutes", c.timer.default_duration_minutes);
        v.field("idle_threshold_seconds", c.timer.idle_threshold_seconds);
        v.field("warning_minutes", c.timer.warning_minutes);
        v.field("grace_period_seconds", c.timer.grace_period_seconds);
    });
    v.section("blocking", [&] {
        v.field("enable_hosts_blocking", c.blocking.enable_hosts_blocking);
        v.field("enable_firewall_blocking", c.blocking.enable_firewall_blocking);
        v.field("enable_process_killing", c.blocking.enable_process_killing);
        v.field("admin_password_hash", c.blocking.admin_password_hash);
    });
    v.section("eyetrack", [&] {
        v.field("enabled", c.eyetrack.enabled);
        v.field("camera_enabled", c.eyetrack.camera_enabled);
        v.field("camera_index", c.eyetrack.camera_index);
        v.field("distraction_threshold_seconds", c.eyetrack.distraction_threshold_seconds,
                Range{EyeTrackConfig::MIN_DISTRACTION_THRESHOLD_SECONDS, UNBOUNDED});
        v.field("grace_period_seconds", c.eyetrack.grace_period_seconds, NOT_NEGATIVE);
        v.field("enable_flashing", c.eyetrack.enable_flashing);
        v.field("show_overlay", c.eyetrack.show_overlay);
        v.field("penalty_mode", c.eyetrack.penalty_mode);
        v.field("penalty_seconds", c.eyetrack.penalty_seconds, NOT_NEGATIVE);
        v.field("penalty_percent", c.eyetrack.penalty_percent, Range{0, 100});
        v.field("overlay_opacity", c.eyetrack.overlay_opacity, Range{0, 1});
        v.field("overlay_color", c.eyetrack.overlay_color);
        v.field("overlay_message", c.eyetrack.overlay_message);
    });
    v.section("gamification", [&] {
        v.field("points_per_session", c.gamification.points_per_session, NOT_NEGATIVE);
        v.field("points_per_perfect_recall", c.gamification.points_per_perfect_recall,
                NOT_NEGATIVE);
        v.field("streak_multiplier", c.gamification.streak_multiplier, NOT_NEGATIVE);
        // At least 1, so a daily goal of 0 is refused. The same rule holds for
        // daemon.check_interval_seconds.
        v.field("daily_xp_goal", c.gamification.daily_xp_goal, Range{1, UNBOUNDED});
    });
    v.section("notifications", [&] {
        // For a list, the range applies to each item.
        v.field("reminder_minutes_before", c.notifications.reminder_minutes_before, NOT_NEGATIVE);
        v.field("enable_escalation", c.notifications.enable_escalation);
        v.field("accountability_email", c.notifications.accountability_email);
    });
    v.section("daemon", [&] {
        v.field("check_interval_seconds", c.daemon.check_interval_seconds, Range{1, UNBOUNDED});
        v.field("log_level", c.daemon.log_level);
    });
    v.section("hardcore", [&] {
        v.field("enabled", c.hardcore.enabled);
        v.field("block_alt_tab", c.hardcore.block_alt_tab);
        v.field("always_on_top", c.hardcore.always_on_top);
        v.field("fullscreen", c.hardcore.fullscreen);
        v.field("hide_taskbar", c.hardcore.hide_taskbar);
    });
    v.section("supabase", [&] {
        v.field("url", c.supabase.url);
        v.field("anon_key", c.supabase.anon_key);
    });
    v.section("auth", [&] {
        v.field("login_url", c.auth.login_url);
        v.field("access_token", c.auth.access_token);
        v.field("refresh_token", c.auth.refresh_token);
        v.field("user_id", c.auth.user_id);
        v.field("email", c.auth.email);
        v.field("full_name", c.auth.full_name);
    });
}

class JsonWriter {
public:
    explicit JsonWriter(Json& root) : tables_{&root} {}

    template <class Body>
    void section(const char* name, Body&& body) {
        // Assigning a fresh object replaces any earlier value of that name. The pointer is used
        // only while the body runs, and then nothing is added to the parent, so the parent's
        // storage cannot move under it.
        Json& table = (*tables_.back())[name] = Json::object();
        tables_.push_back(&table);
        body();
        tables_.pop_back();
    }

    template <class T>
    void field(const char* name, const T& value, std::optional<Range> = std::nullopt) {
        (*tables_.back())[name] = value;
    }

private:
    std::vector<Json*> tables_;
};

// Whole numbers may also come as text: a list written from typed text ("10, 2")
// holds its pieces as strings.
bool integer_from(const Json& value, long long& out) {
    // nlohmann's is_number_integer is also true for unsigned values, so signed ones are handled
    // first. An unsigned value above the largest long long is refused. A real number such as 3.0
    // is refused as well, giving "must be a whole number".
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        out = value.get<long long>();
        return true;
    }
    if (value.is_number_unsigned()) {
        const auto number = value.get<unsigned long long>();
        if (number > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
            return false;
        }
        out = static_cast<long long>(number);
        return true;
    }
    return false;
}

// Used only for list items. It allows one leading '+' but no blanks, so "10" and "+10" pass, while
// " 10" and "" fail.
bool integer_from_text(const Json& value, long long& out) {
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last && first != last;
}

// Prints whole bounds without a fraction, so 0 prints as "0" and 0.5 as "0.5".
std::string range_text(double number) {
    Json value = number;
    if (number == static_cast<double>(static_cast<long long>(number))) {
        value = static_cast<long long>(number);
    }
    return value.dump();
}

// {1, infinity} gives "must be at least 1", and {0, 65535} gives "must be between 0 and 65535".
std::string range_reason(const Range& range) {
    if (std::isinf(range.max)) return "must be at least " + range_text(range.min);
    return "must be between " + range_text(range.min) + " and " + range_text(range.max);
}

// Reads what it can: a value of the wrong type or out of range is noted as an
// issue and leaves its field as it was, so one slip does not cost every setting.
class JsonReader {
public:
    JsonReader(const Json& root, std::vector<ConfigIssue>& issues)
        : tables_{&root}, issues_(issues) {}

    template <class Body>
    void section(const char* name, Body&& body) {
        // A section that is not a table gives one issue for itself. Its fields then find no table
        // and keep their values without further issues.
        const Json* table = member(name);
        if (table && !table->is_object()) {
            note(name, "must be a table");
            table = nullptr;
        }
        tables_.push_back(table);
        path_.emplace_back(name);
        body();
        path_.pop_back();
        tables_.pop_back();
    }

    void field(const char* name, std::string& out) {
        if (const Json* value = member(name)) {
            if (!value->is_string()) return note(name, "must be text");
            out = value->get<std::string>();
        }
    }

    void field(const char* name, bool& out) {
        if (const Json* value = member(name)) {
            if (!value->is_boolean()) return note(name, "must be true or false");
            out = value->get<bool>();
        }
    }

    // The range is compared in double, which is exact for every bound used here.
    void field(const char* name, long long& out, std::optional<Range> range = std::nullopt) {
        if (const Json* value = member(name)) {
            long long number = 0;
            if (!integer_from(*value, number)) return note(name, "must be a whole number");
            if (!within(static_cast<double>(number), range))
                return note(name, range_reason(*range));
            out = number;
        }
    }

    // A whole number is a real number too (`penalty_percent = 3`).
    void field(const char* name, double& out, std::optional<Range> range = std::nullopt) {
        if (const Json* value = member(name)) {
            // TOML allows inf and nan, so finiteness is checked separately from the type.
            if (!value->is_number()) return note(name, "must be a number");
            const double number = value->get<double>();
            if (!std::isfinite(number)) return note(name, "must be a finite number");
            if (!within(number, range)) return note(name, range_reason(*range));
            out = number;
        }
    }

    void field(const char* name, std::vector<long long>& out,
               std::optional<Range> range = std::nullopt) {
        const Json* value = member(name);
        if (!value) return;
        // All or nothing: numbers collect in a local, and the field changes only if every item
        // passes. A single bad item leaves the whole list as it was.
        if (!value->is_array()) return note(name, "must be a list of whole numbers");
        std::vector<long long> numbers;
        for (const Json& item : *value) {
            long long number = 0;
            if (!integer_from(item, number) && !integer_from_text(item, number)) {
                return note(name, "must be a list of whole numbers");
            }
            if (!within(static_cast<double>(number), range)) {
                // The issue uses the list's key, with a reason such as "items must be at least 0".
                return note(name, "items " + range_reason(*range));
            }
            numbers.push_back(number);
        }
        out = std::move(numbers);
    }

private:
    static bool within(double number, const std::optional<Range>& range) {
        return !range || (number >= range->min && number <= range->max);
    }

    // Returns nullptr when the current section is missing or was not a table, so the fields under
    // it are skipped.
    const Json* member(const char* name) const {
        const Json* table = tables_.back();
        if (!table) return nullptr;
        const auto it = table->find(name);
        return it == table->end() ? nullptr : &*it;
    }

    // Builds the key from the enclosing sections, e.g. "email.smtp." + "port" gives
    // "email.smtp.port". A top-level section has an empty path, so its key is just its name, e.g.
    // "general".
    void note(const char* name, std::string reason) {
        std::string key;
        for (const auto& part : path_) key += part + ".";
        issues_.push_back({key + name, std::move(reason)});
    }

    std::vector<const Json*> tables_;
    std::vector<std::string> path_;
    std::vector<ConfigIssue>& issues_;
};

}  // namespace

nlohmann::ordered_json config_to_json(const AppConfig& config) {
    Json root = Json::object();
    JsonWriter writer(root);
    visit_config(config, writer);
    return root;
}

std::vector<ConfigIssue> read_config_json(const nlohmann::ordered_json& tree, AppConfig& config) {
    // Only a root that is not a table throws. Every other problem is returned as an issue.
    if (!tree.is_object()) throw Error("the configuration must be a table");
    std::vector<ConfigIssue> issues;
    JsonReader reader(tree, issues);
    // The record is read into in place, so the caller chooses the starting values: defaults on a
    // load, or the loaded record in set_config_value.
    visit_config(config, reader);
    return issues;
}

}  // namespace kestrova::config_detail
