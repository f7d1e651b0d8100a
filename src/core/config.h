// The user's settings: one TOML file read into AppConfig. Nothing is cached; every
// load_config() reads the file again, and a save writes the whole record.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestrova {

struct GeneralConfig {
    std::string data_dir = "~/.kestrova";
    std::string timezone = "UTC";
    std::string peek_keybind = "alt";
    bool maximize_on_startup = false;
    std::string design = "Obsidian";
    std::string language = "en";

    bool operator==(const GeneralConfig&) const = default;
};

struct SmtpConfig {
    std::string host = "smtp.gmail.com";
    long long port = 587;
    std::string username;
    std::string password;  // secret

    bool operator==(const SmtpConfig&) const = default;
};

struct SendgridConfig {
    std::string api_key;  // secret

    bool operator==(const SendgridConfig&) const = default;
};

struct MailgunConfig {
    std::string api_key;  // secret
    std::string domain;

    bool operator==(const MailgunConfig&) const = default;
};

struct EmailConfig {
    std::string provider = "smtp";
    std::string address;
    SmtpConfig smtp;
    SendgridConfig sendgrid;
    MailgunConfig mailgun;

    bool operator==(const EmailConfig&) const = default;
};

struct OpenAIConfig {
    std::string api_key;  // secret
    std::string model = "gpt-4";

    bool operator==(const OpenAIConfig&) const = default;
};

struct TimerConfig {
    long long default_duration_minutes = 30;
    long long idle_threshold_seconds = 120;
    std::vector<long long> warning_minutes{5, 1};
    long long grace_period_seconds = 30;

    bool operator==(const TimerConfig&) const = default;
};

struct BlockingConfig {
    bool enable_hosts_blocking = true;
    bool enable_firewall_blocking = true;
    bool enable_process_killing = true;
    std::string admin_password_hash;

    bool operator==(const BlockingConfig&) const = default;
};

struct EyeTrackConfig {
    // Below this, looking away for a moment would count a distraction on every frame.
    static constexpr double MIN_DISTRACTION_THRESHOLD_SECONDS = 0.5;

    bool enabled = true;
    bool camera_enabled = true;
    long long camera_index = 0;
    double distraction_threshold_seconds = 2.0;
    double grace_period_seconds = 0.5;
    bool enable_flashing = true;
    bool show_overlay = true;
    std::string penalty_mode = "both";
    long long penalty_seconds = 5;
    double penalty_percent = 2.0;
    double overlay_opacity = 0.7;
    std::string overlay_color = "red";
    std::string overlay_message = "LOOK AT THE SCREEN!";

    bool operator==(const EyeTrackConfig&) const = default;
};

struct GamificationConfig {
    long long points_per_session = 10;
    long long points_per_perfect_recall = 5;
    double streak_multiplier = 1.5;
    long long daily_xp_goal = 100;

    bool operator==(const GamificationConfig&) const = default;
};

struct NotificationsConfig {
    std::vector<long long> reminder_minutes_before{30, 15, 5};
    bool enable_escalation = true;
    std::string accountability_email;

    bool operator==(const NotificationsConfig&) const = default;
};

struct DaemonConfig {
    long long check_interval_seconds = 60;
    std::string log_level = "INFO";

    bool operator==(const DaemonConfig&) const = default;
};

struct HardcoreModeConfig {
    bool enabled = false;
    bool block_alt_tab = true;
    bool always_on_top = true;
    bool fullscreen = false;
    bool hide_taskbar = false;

    bool operator==(const HardcoreModeConfig&) const = default;
};

struct SupabaseConfig {
    std::string url;
    std::string anon_key;

    bool operator==(const SupabaseConfig&) const = default;
};

// The sign-in page's host is a setting; this is its default.
inline constexpr const char* DEFAULT_LOGIN_URL = "https://app.kestrova.io/signin?next=/callback";

struct AuthConfig {
    std::string login_url = DEFAULT_LOGIN_URL;
    std::string access_token;   // secret
    std::string refresh_token;  // secret
    std::string user_id;
    std::string email;
    std::string full_name;

    bool operator==(const AuthConfig&) const = default;
};

struct AppConfig {
    GeneralConfig general;
    EmailConfig email;
    OpenAIConfig openai;
    TimerConfig timer;
    BlockingConfig blocking;
    EyeTrackConfig eyetrack;
    GamificationConfig gamification;
    NotificationsConfig notifications;
    DaemonConfig daemon;
    HardcoreModeConfig hardcore;
    SupabaseConfig supabase;
    AuthConfig auth;

    bool operator==(const AppConfig&) const = default;
};

// A value of the file that could not be used: the field keeps its default, and
// the file is left as it is until the next save.
struct ConfigIssue {
    std::string key;     // dotted, "eyetrack.camera_index"
    std::string reason;  // "must be a whole number"

    bool operator==(const ConfigIssue&) const = default;
};

struct CheckedConfig {
    AppConfig config;
    std::filesystem::path path;
    // Set when the file as a whole could not be read or parsed: every field has its
    // default, apart from a sign-in that save_auth_config could not write there.
    std::string file_error;
    std::vector<ConfigIssue> issues;
};

// Reads the configuration file afresh: every value that fits its field is taken;
// a wrong one keeps its default and is listed. Prints one warning per problem.
// Never throws.
CheckedConfig load_config_checked();

// load_config_checked().config
AppConfig load_config();

// What the user should be told about a checked load, empty when all was read:
// the file and, for each ignored key, the key and why (never the value).
std::string describe_config_issues(const CheckedConfig& checked);

// Every write of the settings file in this process takes its turn (the sign-in
// refresh writes from a worker thread while a screen may be saving), and goes to a
// file beside it that is renamed over it, so a reader sees the old file or the new
// one, never a mixture.

// Writes the whole record over the file found by get_config_path(), creating its
// folder. Write failures are thrown as kestrova::Error.
void save_config(const AppConfig& config);

// What a save does with a settings file that exists but cannot be read or parsed.
enum class UnreadableFile {
    Keep,     // leaves it as it is and throws kestrova::Error
    Replace,  // writes over it: the user was asked and agreed
};

// Loads the file, lets `change` alter the record and saves it, with no other write
// in between (a value saved meanwhile by another thread cannot be lost). Returns
// the record saved. Write failures are thrown as kestrova::Error.
AppConfig update_config(const std::function<void(AppConfig&)>& change,
                        UnreadableFile when_unreadable);

// Writes only the [auth] table from `auth` (its secrets protected) into the file as
// it stands now, so that values saved meanwhile by others are kept. A file that
// cannot be read or parsed is never replaced behind the user's back: it is left
// as it is, `auth` is kept in memory (load_config gives it while the file stays
// unreadable, so that a save the user agreed to writes it) and false is returned.
// Write failures are thrown as kestrova::Error.
bool save_auth_config(const AuthConfig& auth);

// The value (or whole section, as an object) named by a dotted key, in the types
// of the file: text, boolean, integer, real, list. Throws
// kestrova::Error("Config key not found: {key}") for a key that names nothing.
nlohmann::ordered_json get_config_value(const std::string& key);

// Converts `value` by the type of the field it replaces, stores it and saves.
// Text values are converted as a user would type them ("Yes" -> true, "10, 2" ->
// a list). Throws for an unknown key or a number that does not parse (nothing saved).
void set_config_value(const std::string& key, const nlohmann::ordered_json& value);

// The configuration file: config/config.toml under the working folder, else
// ~/.kestrova/config.toml, else config/config.toml among the resources; when
// none exists, the home location.
std::filesystem::path get_config_path();

// The data folder (created with its parents when asked for): APPDATA/Kestrova
// for an installed program, general.data_dir (~ expanded) for a development run.
// Throws kestrova::Error when it cannot be made.
std::filesystem::path get_data_dir();
std::filesystem::path get_data_dir(bool development_run);

// kestrova.db in the data folder.
std::filesystem::path get_db_path();

}  // namespace kestrova
