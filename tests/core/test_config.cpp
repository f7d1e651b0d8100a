/*
 * Exercises the settings file end to end. It covers where the file is looked for (working folder,
 * then home, then the resource folder) and how a missing, broken or partly wrong file falls back
 * to defaults with warnings. It checks that saves write sections in order, keep the file mode,
 * survive two concurrent writers and refuse to replace an unreadable file. It also covers how
 * dotted keys are read and converted on set, and how secrets are sealed with a key file. All slots
 * share the folder given by home_dir() and the current directory, so init and cleanup remove the
 * settings, key and data folders and reset environment overrides around each slot.
 */
#include <QTemporaryDir>
#include <QTest>

#include <toml++/toml.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/config.h"
#include "core/error.h"
#include "core/paths.h"
#include "core/platform/app_data.h"
#include "core/platform/secret_store.h"
#include "support/console_capture.h"
#include "support/test_registry.h"
#include "support/text_files.h"

using namespace kestrova;
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

using test::q;
using test::read_text;

namespace {

// Turns a path into a QString so that a failing QCOMPARE prints both paths readably.
QString q(const fs::path& path) { return QString::fromStdString(path.string()); }

void write_text(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // Parent folders are created first because cleanup removes them. Binary mode writes the text's
    // line breaks unchanged.
    std::ofstream(path, std::ios::binary) << text;
}

// The path the slots expect whenever no working-folder or resource file exists.
fs::path home_config() { return home_dir() / ".kestrova" / "config.toml"; }

// Relative to the current directory; a file here takes precedence over the home one.
fs::path work_config() { return fs::current_path() / "config" / "config.toml"; }

// An error's text, or an empty text when the call did not throw.
template <class Call>
std::string error_of(Call&& call) {
    try {
        call();
    } catch (const Error& error) {
        return error.what();
    }
    return {};
}

}  // namespace

class ConfigTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void defaults_without_any_file();
    void save_writes_every_section_and_field();
    void round_trip_keeps_every_value();
    void missing_fields_take_defaults();
    void location_precedence_data();
    void location_precedence();
    void broken_file_gives_defaults();
    void deeply_nested_file_gives_defaults_data();
    void deeply_nested_file_gives_defaults();
    void wrong_value_keeps_every_other_key_data();
    void wrong_value_keeps_every_other_key();
    void issues_are_described_for_the_user();
    void save_keeps_the_file_mode_data();
    void save_keeps_the_file_mode();
    void lenient_number_forms_are_read();
    void unknown_keys_dropped_on_next_save();
    void signing_in_keeps_foreign_tables_data();
    void signing_in_keeps_foreign_tables();
    void save_error_reaches_caller();
    void concurrent_writes_never_tear_the_file();
    void unreadable_file_outlives_a_sign_in_data();
    void unreadable_file_outlives_a_sign_in();
    void get_value_walks_dotted_keys_data();
    void get_value_walks_dotted_keys();
    void set_value_converts_data();
    void set_value_converts();
    void set_value_rejects_without_saving_data();
    void set_value_rejects_without_saving();
    void secrets_never_written_plain();
    void plain_secret_protected_on_next_save();
    void undecryptable_secret_loads_empty();
    void secret_key_file_location();
    void data_dir_and_db_path();

private:
    // XDG_CONFIG_HOME as it was when the slot started. cleanup writes it back after
    // secret_key_file_location has changed it.
    QByteArray saved_xdg_config_;
};

void ConfigTest::init() {
    saved_xdg_config_ = qgetenv("XDG_CONFIG_HOME");
    // Running cleanup first clears files a crashed earlier run may have left, so every slot starts
    // with no settings file.
    cleanup();
}

void ConfigTest::cleanup() {
    qunsetenv("KESTROVA_RESOURCE_DIR");
    qunsetenv("KESTROVA_SECRET_KEY_FILE");
    qputenv("XDG_CONFIG_HOME", saved_xdg_config_);
    const fs::path home = home_dir();
    // Removes the home settings and data folder, the default secret key folder, the folder
    // data_dir_and_db_path writes into, and the working-folder settings.
    for (const fs::path& path : {home / ".kestrova", home / ".config" / "kestrova", home / "deep",
                                 fs::current_path() / "config"}) {
        fs::remove_all(path);
    }
}

void ConfigTest::defaults_without_any_file() {
    test::ConsoleCapture console;
    // With no file anywhere, loading gives the default record and prints nothing.
    QVERIFY(load_config() == AppConfig{});
    // The home path is reported even though no file exists there.
    QCOMPARE(q(get_config_path()), q(home_config()));
    QCOMPARE(q(get_config_value("email.smtp.host").get<std::string>()), QString("smtp.gmail.com"));
    QVERIFY(
        get_config_value("auth.login_url").get<std::string>().ends_with("/signin?next=/callback"));
    // Values come back as nlohmann JSON, whose dump() gives compact text, so [5,1] means the
    // defaults 5 and 1.
    QCOMPARE(q(get_config_value("timer.warning_minutes").dump()), QString("[5,1]"));
    QCOMPARE(q(get_config_value("notifications.reminder_minutes_before").dump()),
             QString("[30,15,5]"));
    QCOMPARE(q(console.text()), QString());
    // Reading and querying never create the file.
    QVERIFY(!fs::exists(home_config()));
}

void ConfigTest::save_writes_every_section_and_field() {
    save_config(AppConfig{});
    QVERIFY(fs::exists(home_config()));
    const std::string text = read_text(home_config());

    // Sections in the record's order, sub-tables of email after its own fields.
    const char* order[] = {
        "[general]",       "[email]",  "[email.smtp]", "[email.sendgrid]", "[email.mailgun]",
        "[openai]",        "[timer]",  "[blocking]",   "[eyetrack]",       "[gamification]",
        "[notifications]", "[daemon]", "[hardcore]",   "[supabase]",       "[auth]"};
    std::string::size_type last = 0;
    for (const char* header : order) {
        // The appended line break makes only whole header lines match. Each header must lie at or
        // after the previous one, so a section out of order fails and names its header.
        const auto at = text.find(std::string(header) + "\n");
        QVERIFY2(at != std::string::npos && at >= last, header);
        last = at;
    }

    const toml::table file = toml::parse(text);
    // Entry counts per table. toml++ counts a nested table as an entry of its parent, so email's 5
    // includes its three sub-tables.
    const std::pair<const char*, std::size_t> sizes[] = {
        {"general", 6},       {"email", 5},        {"email.smtp", 4},    {"email.sendgrid", 1},
        {"email.mailgun", 2}, {"openai", 2},       {"timer", 4},         {"blocking", 4},
        {"eyetrack", 13},     {"gamification", 4}, {"notifications", 3}, {"daemon", 2},
        {"hardcore", 5},      {"supabase", 2},     {"auth", 6}};
    for (const auto& [name, size] : sizes) {
        const toml::table* table = file.at_path(name).as_table();
        QVERIFY2(table, name);
        QVERIFY2(table->size() == size, name);
    }
    // Fifteen headers minus the three nested email sub-tables leave 12 top-level tables.
    QCOMPARE(file.size(), std::size_t(12));
    QCOMPARE(file.at_path("eyetrack.overlay_opacity").value<double>().value_or(0), 0.7);
    // The value must be written in the short form 0.7, not as a longer digit string for the same
    // double.
    QVERIFY(text.find("overlay_opacity = 0.7\n") != std::string::npos);
}

void ConfigTest::round_trip_keeps_every_value() {
    AppConfig config;
    // The values stress the writer: a tilde and a space in a path, quotes, a backslash and a line
    // break in a password, and non-ASCII text. They also include an empty list, a negative
    // integer, a tiny real, a hash sign and single quotes that must stay inside a string, and the
    // largest long long.
    config.general.data_dir = "~/Studium/Kestrova data";
    config.general.maximize_on_startup = true;
    config.general.design = "Red Cyberpunk";
    config.general.language = "uk";
    config.email.address = "student@example.org";
    config.email.smtp.port = 2525;
    config.email.smtp.password = "pa\"ss\\word\nwith lines";
    config.email.mailgun.domain = "mg.example.org";
    config.openai.api_key = "sk-Ωmega-42";
    config.timer.warning_minutes = {};
    config.timer.idle_threshold_seconds = -1;
    config.blocking.admin_password_hash = "$argon2id$v=19$m=65536,t=2,p=1$abc";
    config.eyetrack.camera_enabled = false;
    config.eyetrack.distraction_threshold_seconds = 1.5;
    config.eyetrack.penalty_percent = 1e-7;
    config.eyetrack.overlay_opacity = 1.0;
    config.eyetrack.overlay_message = "SCHAU AUF DEN BILDSCHIRM! # 看屏幕 'now'";
    config.gamification.daily_xp_goal = 9223372036854775807LL;
    config.notifications.reminder_minutes_before = {120};
    config.daemon.log_level = "DEBUG";
    // Brace initialization sets the five hardcore booleans in the struct's declaration order.
    config.hardcore = {true, false, false, true, true};
    config.supabase.url = "https://project.supabase.co";
    config.auth.access_token = "eyJhbGciOi.payload.sig";
    config.auth.refresh_token = "r-token";
    config.auth.full_name = "Zoë Łukasiewicz";

    save_config(config);
    test::ConsoleCapture console;
    // The whole record must match after the secrets have been sealed and opened again. The silent
    // console shows that none of these values, -1 and the empty list included, raised a warning.
    QVERIFY(load_config() == config);
    QCOMPARE(q(console.text()), QString());
}

void ConfigTest::missing_fields_take_defaults() {
    // Only one key is present, so every other field, even the rest of hardcore, must keep its
    // default.
    write_text(home_config(), "[hardcore]\nenabled = true\n");
    AppConfig expected;
    expected.hardcore.enabled = true;
    QVERIFY(load_config() == expected);
}

// Rows say which of the three candidate files exist and which one must win. The working folder
// beats home, home beats resources, and with none the home path is chosen.
void ConfigTest::location_precedence_data() {
    QTest::addColumn<bool>("in_work");
    QTest::addColumn<bool>("in_home");
    QTest::addColumn<bool>("in_resources");
    QTest::addColumn<QString>("expected");

    QTest::newRow("none: home is created") << false << false << false << "home";
    QTest::newRow("resources only") << false << false << true << "resources";
    QTest::newRow("home before resources") << false << true << true << "home";
    QTest::newRow("working folder first") << true << true << true << "work";
    QTest::newRow("working folder only") << true << false << false << "work";
}

void ConfigTest::location_precedence() {
    QFETCH(bool, in_work);
    QFETCH(bool, in_home);
    QFETCH(bool, in_resources);
    QFETCH(QString, expected);

    QTemporaryDir resources;
    // Points the resource lookup at a fresh temporary folder; cleanup unsets the variable after
    // the slot.
    qputenv("KESTROVA_RESOURCE_DIR", resources.path().toUtf8());
    const std::map<QString, fs::path> files{
        {"work", work_config()},
        {"home", home_config()},
        {"resources", fs::path(resources.path().toStdString()) / "config" / "config.toml"}};
    const std::map<QString, bool> present{
        {"work", in_work}, {"home", in_home}, {"resources", in_resources}};
    for (const auto& [where, path] : files) {
        // Each present file stores its own location name as design, so loading shows which file
        // was read.
        if (present.at(where))
            write_text(path, "[general]\ndesign = \"" + where.toStdString() + "\"\n");
    }
    std::map<QString, std::string> before;
    // Snapshots every candidate, absent ones included, so the later check can prove that only the
    // chosen file changed.
    for (const auto& [where, path] : files) before[where] = read_text(path);

    QCOMPARE(q(get_config_path()), q(files.at(expected)));
    // With no file at all there is no design to read, so the check is skipped for that row.
    if (present.at(expected)) QCOMPARE(q(load_config().general.design), expected);

    // A save goes back to the file that was read and leaves the others alone.
    set_config_value("general.timezone", "LOCAL");
    for (const auto& [where, path] : files) {
        if (where == expected) {
            QVERIFY(read_text(path).find("timezone = \"LOCAL\"") != std::string::npos);
        } else {
            QCOMPARE(q(read_text(path)), q(before[where]));
        }
    }
    // The new value reads back through the same precedence.
    QCOMPARE(q(load_config().general.timezone), QString("LOCAL"));
}

void ConfigTest::broken_file_gives_defaults() {
    // A plain secret in the same file must not leak into the warning.
    const std::string text = "[general\nlanguage = 'cs'\n\n[openai]\napi_key = \"sk-LEAK-CHECK\"\n";
    write_text(home_config(), text);

    test::ConsoleCapture console;
    const CheckedConfig checked = load_config_checked();
    // An unparsable file gives all defaults and a file_error, but no per-key issues.
    QVERIFY(checked.config == AppConfig{});
    QVERIFY(checked.file_error.find("line 1") != std::string::npos);
    QVERIFY(checked.issues.empty());
    const QString printed = q(console.text());
    const QString prefix = "Warning: Failed to load config from " + q(home_config()) + ": ";
    QVERIFY2(printed.startsWith(prefix), qPrintable(printed));
    QVERIFY(!printed.contains("LEAK"));
    // Loading leaves the broken file untouched.
    QCOMPARE(q(read_text(home_config())), q(text));
}

void ConfigTest::deeply_nested_file_gives_defaults_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("refused");
    // 100000 repetitions of "a." plus a final "a" give 100001 key parts, far beyond the 256-level
    // limit, whether they appear in a header, a dotted key or an inline table.
    const QString parts = QString("a.").repeated(100000) + "a";
    QTest::newRow("table header") << "[" + parts + "]\nx = 1\n" << true;
    QTest::newRow("dotted key") << parts + " = 1\n" << true;
    QTest::newRow("key in an inline table") << "x = { " + parts + " = 1 }\n" << true;
    const QString dots = QString(".").repeated(1000);
    // Dots inside a comment, a basic string and a multi-line literal string do not separate keys,
    // so this file loads.
    QTest::newRow("dots in texts and comments")
        << "# " + dots + "\n[general]\ndesign = \"" + dots + "\"\nlanguage = '''" + dots + "'''\n"
        << false;
}

void ConfigTest::deeply_nested_file_gives_defaults() {
    QFETCH(QString, content);
    QFETCH(bool, refused);
    write_text(home_config(), content.toStdString());
    test::ConsoleCapture console;
    const CheckedConfig checked = load_config_checked();
    if (refused) {
        QCOMPARE(q(checked.file_error),
                 QString("The file is nested too deeply (more than 256 levels)"));
        QVERIFY(checked.config == AppConfig{});
    } else {
        QCOMPARE(q(checked.file_error), QString());
        QCOMPARE(q(checked.config.general.design), QString(".").repeated(1000));
        QCOMPARE(q(checked.config.general.language), QString(".").repeated(1000));
    }
}

// Each row places one invalid line among valid values and names the dotted key and the reason
// reported for it. The ranges shown are opacity 0 to 1, percent 0 to 100, goal at least 1,
// distraction threshold at least 0.5 and port 0 to 65535.
void ConfigTest::wrong_value_keeps_every_other_key_data() {
    QTest::addColumn<QString>("section");  // empty: the file's top level
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("reason");

    QTest::newRow("text as camera index") << "eyetrack"
                                          << "camera_index = \"1\""
                                          << "eyetrack.camera_index"
                                          << "must be a whole number";
    QTest::newRow("text as boolean") << "hardcore"
                                     << "fullscreen = \"yes\""
                                     << "hardcore.fullscreen"
                                     << "must be true or false";
    QTest::newRow("real as integer") << "timer"
                                     << "grace_period_seconds = 2.5"
                                     << "timer.grace_period_seconds"
                                     << "must be a whole number";
    QTest::newRow("word in integer list") << "timer"
                                          << "warning_minutes = [5, \"soon\"]"
                                          << "timer.warning_minutes"
                                          << "must be a list of whole numbers";
    QTest::newRow("list as text") << "general"
                                  << "design = [\"Obsidian\"]"
                                  << "general.design"
                                  << "must be text";
    // A top-level value where a section table belongs is reported under the section name.
    QTest::newRow("section as value") << ""
                                      << "daemon = 5"
                                      << "daemon"
                                      << "must be a table";
    QTest::newRow("sub-section as value") << "email"
                                          << "smtp = \"host\""
                                          << "email.smtp"
                                          << "must be a table";
    QTest::newRow("NaN opacity") << "eyetrack"
                                 << "overlay_opacity = nan"
                                 << "eyetrack.overlay_opacity"
                                 << "must be a finite number";
    QTest::newRow("infinite opacity") << "eyetrack"
                                      << "overlay_opacity = -inf"
                                      << "eyetrack.overlay_opacity"
                                      << "must be a finite number";
    QTest::newRow("opacity above 1") << "eyetrack"
                                     << "overlay_opacity = 1.5"
                                     << "eyetrack.overlay_opacity"
                                     << "must be between 0 and 1";
    QTest::newRow("percent above 100") << "eyetrack"
                                       << "penalty_percent = 250"
                                       << "eyetrack.penalty_percent"
                                       << "must be between 0 and 100";
    QTest::newRow("negative goal") << "gamification"
                                   << "daily_xp_goal = -100"
                                   << "gamification.daily_xp_goal"
                                   << "must be at least 1";
    QTest::newRow("negative grace period") << "eyetrack"
                                           << "grace_period_seconds = -0.5"
                                           << "eyetrack.grace_period_seconds"
                                           << "must be at least 0";
    QTest::newRow("negative reminder") << "notifications"
                                       << "reminder_minutes_before = [30, -5]"
                                       << "notifications.reminder_minutes_before"
                                       << "items must be at least 0";
    QTest::newRow("no distraction threshold") << "eyetrack"
                                              << "distraction_threshold_seconds = 0"
                                              << "eyetrack.distraction_threshold_seconds"
                                              << "must be at least 0.5";
    QTest::newRow("port out of range") << "email.smtp"
                                       << "port = 70000"
                                       << "email.smtp.port"
                                       << "must be between 0 and 65535";
}

void ConfigTest::wrong_value_keeps_every_other_key() {
    QFETCH(QString, section);
    QFETCH(QString, line);
    QFETCH(QString, key);
    QFETCH(QString, reason);

    // Valid values around the wrong one, some in its own table; a plain secret
    // must not leak into the warning.
    std::vector<std::pair<std::string, std::string>> tables{
        {"general", "data_dir = \"/srv/study-data\"\nlanguage = \"cs\"\n"},
        {"hardcore", "enabled = true\n"},
        {"openai", "api_key = \"sk-LEAK-CHECK\"\n"},
        {"eyetrack", "show_overlay = false\npenalty_seconds = 9\n"},
    };
    // A top-level line has to come before the first header, or TOML would place it in the last
    // table.
    std::string text = section.isEmpty() ? line.toStdString() + "\n" : "";
    bool placed = section.isEmpty();
    // The line joins an existing table of the same name. Otherwise it becomes a new table at the
    // end; for example, the timer row adds [timer] with grace_period_seconds after [eyetrack].
    for (auto& [name, body] : tables) {
        if (name == section.toStdString()) {
            body += line.toStdString() + "\n";
            placed = true;
        }
    }
    if (!placed) tables.emplace_back(section.toStdString(), line.toStdString() + "\n");
    for (const auto& [name, body] : tables) text += "[" + name + "]\n" + body + "\n";
    write_text(home_config(), text);

    AppConfig expected;
    expected.general.data_dir = "/srv/study-data";
    expected.general.language = "cs";
    expected.hardcore.enabled = true;
    expected.openai.api_key = "sk-LEAK-CHECK";
    expected.eyetrack.show_overlay = false;
    expected.eyetrack.penalty_seconds = 9;

    test::ConsoleCapture console;
    const CheckedConfig checked = load_config_checked();
    // Only the bad key falls back; the valid values around it, even those in its own table,
    // survive.
    QVERIFY(checked.config == expected);
    QCOMPARE(q(checked.file_error), QString());
    QCOMPARE(checked.issues.size(), std::size_t{1});
    QCOMPARE(q(checked.issues.front().key), key);
    QCOMPARE(q(checked.issues.front().reason), reason);
    // Exactly one warning line naming the key, the file and the reason, and carrying no trace of
    // the secret.
    QCOMPARE(q(console.text()), "Warning: Ignored " + key + " in " + q(home_config()) + ": " +
                                    reason + "; using the default.\n");
    // Loading again gives the same record, and loading never rewrites the file.
    QVERIFY(load_config() == expected);
    QCOMPARE(q(read_text(home_config())), q(text));
}

void ConfigTest::issues_are_described_for_the_user() {
    // With no file there are no issues, so the description is empty.
    QCOMPARE(q(describe_config_issues(load_config_checked())), QString());

    write_text(home_config(),
               "[eyetrack]\ncamera_index = \"1\"\noverlay_opacity = inf\n"
               "[openai]\napi_key = 5\n");
    test::ConsoleCapture console;
    // openai.api_key is listed before the eyetrack keys even though the file has it last, matching
    // the record's section order checked in save_writes_every_section_and_field.
    QCOMPARE(q(describe_config_issues(load_config_checked())),
             "Some values in the settings file " + q(home_config()) +
                 " could not be used; these settings have their default values until the file "
                 "is corrected or the settings are saved:\n\n"
                 "openai.api_key must be text\n"
                 "eyetrack.camera_index must be a whole number\n"
                 "eyetrack.overlay_opacity must be a finite number");

    // An unparsable file gets the other message, with the parse error inside the parentheses.
    write_text(home_config(), "[general\n");
    const QString broken = q(describe_config_issues(load_config_checked()));
    QVERIFY2(broken.startsWith("The settings file " + q(home_config()) + " could not be read ("),
             qPrintable(broken));
    QVERIFY2(broken.endsWith("), so every setting has its default value. Correct the file, or "
                             "save the settings, which asks before replacing it."),
             qPrintable(broken));
}

void ConfigTest::save_keeps_the_file_mode_data() {
    QTest::addColumn<int>("mode");
    // Two different modes show that the mode is kept as found rather than forced to a fixed value.
    QTest::newRow("private") << 0600;
    QTest::newRow("group may read") << 0640;
}

void ConfigTest::save_keeps_the_file_mode() {
    QFETCH(int, mode);
    write_text(home_config(), "[general]\nlanguage = \"cs\"\n");
    // replace sets exactly the given bits.
    fs::permissions(home_config(), static_cast<fs::perms>(mode), fs::perm_options::replace);
    AppConfig config = load_config();
    config.openai.api_key = "sk-secret";
    // Both save paths are checked: a whole-record save carrying a secret, then a single-key set.
    save_config(config);
    // Masking with perms::all keeps only the nine read, write and execute bits for the comparison.
    QCOMPARE(static_cast<int>(fs::status(home_config()).permissions() & fs::perms::all), mode);
    set_config_value("general.language", "de");
    QCOMPARE(static_cast<int>(fs::status(home_config()).permissions() & fs::perms::all), mode);
    QCOMPARE(q(load_config().general.language), QString("de"));
}

void ConfigTest::lenient_number_forms_are_read() {
    // Lists written from typed text hold their numbers as strings; reals may be
    // written without a decimal point.
    write_text(home_config(),
               "[timer]\nwarning_minutes = [\"10\", \"2\"]\n[eyetrack]\npenalty_percent = 3\n");
    test::ConsoleCapture console;
    const AppConfig config = load_config();
    QCOMPARE(q(console.text()), QString());
    QVERIFY(config.timer.warning_minutes == (std::vector<long long>{10, 2}));
    QCOMPARE(config.eyetrack.penalty_percent, 3.0);

    // After a save the list holds TOML integers and the percent a real, so the lenient forms are
    // not written back.
    save_config(config);
    const toml::table file = toml::parse(read_text(home_config()));
    QVERIFY(file.at_path("timer.warning_minutes[0]").is_integer());
    QVERIFY(file.at_path("eyetrack.penalty_percent").is_floating_point());
}

void ConfigTest::unknown_keys_dropped_on_next_save() {
    // Unknown keys in a known table, an unknown table and an unknown email sub-table are ignored
    // silently on load and are not written by save_config. save_auth_config instead keeps such
    // tables, as signing_in_keeps_foreign_tables shows.
    write_text(home_config(),
               "[general]\nlanguage = \"de\"\nfavourite_colour = \"teal\"\n"
               "[mystery]\nanswer = 42\n[email.pigeon]\nname = \"Percy\"\n");
    test::ConsoleCapture console;
    const AppConfig config = load_config();
    QCOMPARE(q(console.text()), QString());
    QCOMPARE(q(config.general.language), QString("de"));

    save_config(config);
    const std::string text = read_text(home_config());
    for (const char* gone : {"favourite_colour", "mystery", "answer", "pigeon", "Percy"}) {
        QVERIFY2(text.find(gone) == std::string::npos, gone);
    }
    QCOMPARE(q(load_config().general.language), QString("de"));
}

// Saving the sign-in writes the file back as it was read, tables of other programs
// or of the user included; a key that needs quotes must keep them, or the next
// start cannot read the file and every setting falls back to its default.
void ConfigTest::signing_in_keeps_foreign_tables_data() {
    // Each row's foreign text only survives if quoting is kept: a space, a dot, an empty key,
    // escaped quotes with accents, a quoted table name part, arrays of tables and inline tables
    // inside an array.
    QTest::addColumn<QString>("foreign");
    QTest::newRow("key with a space") << R"([plugins]
"max words" = 300
)";
    QTest::newRow("key with a dot") << "[plugins]\n\"a.b\" = 1\n";
    QTest::newRow("empty key") << "[plugins]\n\"\" = \"x\"\n";
    QTest::newRow("key with quotes and accents") << R"([plugins]
"say \"hé\"" = 1
)";
    QTest::newRow("table name with a space") << "[plugins.\"word count\"]\nenabled = true\n";
    QTest::newRow("array of tables") << R"([[plugins.servers]]
host = "alpha"
[[plugins.servers]]
"host name" = "beta"
)";
    QTest::newRow("inline tables in an array") << R"([plugins]
limits = [ { name = "a", sizes = [1, 2] }, {} ]
)";
}

void ConfigTest::signing_in_keeps_foreign_tables() {
    QFETCH(QString, foreign);
    const std::string original = "[general]\nlanguage = \"de\"\n" + foreign.toStdString();
    write_text(home_config(), original);
    AuthConfig auth;
    auth.access_token = "token-1";
    auth.user_id = "user-1";
    save_auth_config(auth);

    toml::table written;
    // A write-back that lost needed quotes would not parse, and the parse error text becomes the
    // failure message.
    try {
        written = toml::parse(read_text(home_config()));
    } catch (const toml::parse_error& error) {
        QFAIL(error.what());
    }
    const toml::table expected = toml::parse(original);
    const toml::table* kept = written["plugins"].as_table();
    // toml++ table equality compares contents, so key names, nesting and values must all match the
    // original.
    QVERIFY(kept && *kept == *expected["plugins"].as_table());
    const CheckedConfig loaded = load_config_checked();
    QCOMPARE(q(loaded.file_error), QString());
    QCOMPARE(q(loaded.config.general.language), QString("de"));
    QCOMPARE(q(loaded.config.auth.access_token), QString("token-1"));
}

void ConfigTest::save_error_reaches_caller() {
    // The folder cannot be created where a regular file stands (root included).
    write_text(home_dir() / ".kestrova", "not a folder");
    // A regular file named .kestrova blocks creating the settings folder, so save_config must
    // throw Error with the path in its message.
    const std::string message = error_of([] { save_config(AppConfig{}); });
    QVERIFY2(message.starts_with("Failed to save config to " + home_config().string() + ": "),
             message.c_str());
    // set_config_value reports the same failure instead of swallowing it.
    QVERIFY(!error_of([] { set_config_value("hardcore.enabled", "yes"); }).empty());
    // The blocking file is not replaced.
    QCOMPARE(q(read_text(home_dir() / ".kestrova")), QString("not a folder"));
}

// The sign-in refresh writes from a worker thread while the settings screen saves:
// whatever the order, the file on disk is always one whole write.
void ConfigTest::concurrent_writes_never_tear_the_file() {
    // Starts from a valid file so the reader loop has something to parse from its first pass.
    save_config(AppConfig{});
    constexpr int WRITES = 150;
    // Counts the writer threads still looping; the reader polls until both have finished.
    std::atomic<int> running{2};
    std::atomic<int> failures{0};
    std::string first_failure;
    std::mutex failure_mutex;
    // Wraps a write so each failure is counted and only the first message is kept. The mutex
    // guards the string, which the atomic counter alone does not protect.
    const auto guarded = [&](auto&& write) {
        // write is captured by value because the outer lambda's parameter ends with that call; the
        // counters and the string are captured by reference.
        return [&, write] {
            for (int i = 0; i < WRITES; ++i) {
                try {
                    write(i);
                } catch (const std::exception& error) {
                    std::lock_guard lock(failure_mutex);
                    if (failures++ == 0) first_failure = error.what();
                }
            }
            --running;
        };
    };
    std::thread sign_in(guarded([](int i) {
        AuthConfig auth;
        auth.access_token = "access-" + std::to_string(i);
        // Lengths grow with i, so consecutive files differ in size and a partly replaced file
        // would not look like a whole one.
        auth.refresh_token = std::string(200 + i, 'r');
        save_auth_config(auth);
    }));
    std::thread settings(guarded([](int i) {
        AppConfig config;
        config.general.language = i % 2 ? "de" : "cs";
        config.eyetrack.overlay_message = std::string(300 + i, 'm');
        save_config(config);
    }));
    int torn = 0;
    std::string torn_text;
    // Reads as fast as it can while the writers run. Any text that fails to parse counts as torn,
    // and the first such text is kept for the failure message.
    while (running.load() > 0) {
        const std::string text = read_text(home_config());
        try {
            (void)toml::parse(text);
        } catch (const toml::parse_error&) {
            if (torn++ == 0) torn_text = text;
        }
    }
    sign_in.join();
    settings.join();
    // Neither writer may have thrown either.
    QVERIFY2(failures.load() == 0, first_failure.c_str());
    QVERIFY2(torn == 0, torn_text.c_str());
    // The last write left a file that loads with no error and no issues.
    const CheckedConfig last = load_config_checked();
    QCOMPARE(q(last.file_error), QString());
    QVERIFY(last.issues.empty());
}

void ConfigTest::unreadable_file_outlives_a_sign_in_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("unclosed table") << "[general]\nlanguage = \"de\"\n[openai\napi_key = \"sk\"\n";
    // TOML forbids defining a key twice, so this file is unreadable even though every line is well
    // formed.
    QTest::newRow("duplicate key") << "[general]\nlanguage = \"de\"\nlanguage = \"cs\"\n";
    QTest::newRow("not TOML at all") << "{\"general\": {\"language\": \"de\"}}";
}

// A hand-edited file with a typo must not be swapped for defaults by the next
// sign-in: the sign-in waits in memory until the user agrees to replace the file.
void ConfigTest::unreadable_file_outlives_a_sign_in() {
    QFETCH(QString, text);
    const std::string hand_edited = text.toStdString();
    write_text(home_config(), hand_edited);
    AuthConfig auth;
    auth.access_token = "kept.access";
    auth.refresh_token = "kept-refresh";
    auth.user_id = "user-7";

    test::ConsoleCapture console;
    // The sign-in is not written to the file, which the false result reports; it is held in memory
    // instead.
    QVERIFY(!save_auth_config(auth));
    QCOMPARE(read_text(home_config()), hand_edited);
    QVERIFY2(console.text().find("Warning: The sign-in was not saved to " +
                                 home_config().string()) != std::string::npos,
             console.text().c_str());
    // The warning names the file but never shows the token.
    QVERIFY(console.text().find("kept.access") == std::string::npos);
    const CheckedConfig checked = load_config_checked();
    QVERIFY(!checked.file_error.empty());
    // The held sign-in appears in the loaded record, while general falls back to defaults because
    // the file cannot be read, so the hand-edited language is not used.
    QCOMPARE(checked.config.auth, auth);
    QCOMPARE(checked.config.general, GeneralConfig{});

    // A save nobody agreed to leaves the file too.
    const std::string refusal = error_of([] {
        // With Keep, update_config throws instead of writing.
        update_config([](AppConfig& config) { config.eyetrack.show_overlay = false; },
                      UnreadableFile::Keep);
    });
    QVERIFY2(
        refusal.starts_with("The settings file " + home_config().string() + " could not be read ("),
        refusal.c_str());
    QCOMPARE(read_text(home_config()), hand_edited);

    // Replacing it writes the kept sign-in with the rest.
    const AppConfig saved = update_config([](AppConfig& config) { config.general.language = "cs"; },
                                          UnreadableFile::Replace);
    // The returned record includes the sign-in that was held in memory.
    QCOMPARE(saved.auth, auth);
    const CheckedConfig replaced = load_config_checked();
    QCOMPARE(q(replaced.file_error), QString());
    QCOMPARE(replaced.config.auth, auth);
    QCOMPARE(q(replaced.config.general.language), QString("cs"));

    // Once written, the file alone is the truth again.
    write_text(home_config(), hand_edited);
    // The hand-edited text has no auth values, so auth reads as default and the sign-in held
    // earlier no longer shows.
    QCOMPARE(load_config().auth, AuthConfig{});
}

// Leaf values come back as JSON text, and sections as objects listing their fields. Any key that
// does not lead to a field or section, including one with an empty part or one below a field,
// gives the not-found message.
void ConfigTest::get_value_walks_dotted_keys_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("field") << "email.smtp.port"
                           << "587";
    QTest::newRow("text field") << "general.design"
                                << "\"Obsidian\"";
    QTest::newRow("real field") << "eyetrack.grace_period_seconds"
                                << "0.5";
    QTest::newRow("sub-section") << "email.mailgun"
                                 << R"({"api_key":"","domain":""})";
    QTest::newRow("section") << "hardcore"
                             << R"({"enabled":false,"block_alt_tab":true,"always_on_top":true,)"
                                R"("fullscreen":false,"hide_taskbar":false})";
    QTest::newRow("unknown field") << "general.nope"
                                   << "Config key not found: general.nope";
    QTest::newRow("unknown section") << "nope"
                                     << "Config key not found: nope";
    QTest::newRow("below a field") << "general.language.code"
                                   << "Config key not found: general.language.code";
    QTest::newRow("empty part") << "email..host"
                                << "Config key not found: email..host";
    QTest::newRow("empty key") << ""
                               << "Config key not found: ";
}

void ConfigTest::get_value_walks_dotted_keys() {
    QFETCH(QString, key);
    QFETCH(QString, expected);
    Json value;
    const std::string message = error_of([&] { value = get_config_value(key.toStdString()); });
    // One column holds either the dumped value or the error message, whichever the call produced.
    QCOMPARE(message.empty() ? q(value.dump()) : q(message), expected);
}

// Rows set a value given as JSON and read a key back as JSON. For booleans, Yes, TRUE and 1 give
// true, while no, 0, off and even y give false. Integers accept trimmed text, negatives and whole
// reals, and reals accept text and integers. Integer lists accept comma-separated text with pieces
// trimmed, where blank text gives an empty list. Text fields turn a number into text.
void ConfigTest::set_value_converts_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");  // JSON
    QTest::addColumn<QString>("read_key");
    QTest::addColumn<QString>("expected");  // JSON

    const QString on = "hardcore.enabled";
    QTest::newRow("Yes") << on << "\"Yes\"" << on << "true";
    QTest::newRow("TRUE") << on << "\"TRUE\"" << on << "true";
    QTest::newRow("text 1") << on << "\"1\"" << on << "true";
    QTest::newRow("no") << on << "\"no\"" << on << "false";
    QTest::newRow("text 0") << on << "\"0\"" << on << "false";
    QTest::newRow("off") << on << "\"off\"" << on << "false";
    QTest::newRow("y is not yes") << on << "\"y\"" << on << "false";
    QTest::newRow("boolean") << on << "true" << on << "true";
    QTest::newRow("number 1") << on << "1" << on << "true";

    const QString index = "eyetrack.camera_index";
    QTest::newRow("integer text") << index << "\"3\"" << index << "3";
    QTest::newRow("integer text with blanks") << index << "\" 4 \"" << index << "4";
    QTest::newRow("negative integer") << index << "\"-1\"" << index << "-1";
    QTest::newRow("integer") << index << "5" << index << "5";
    QTest::newRow("whole real as integer") << index << "2.0" << index << "2";
    QTest::newRow("nested integer") << "email.smtp.port"
                                    << "\"2525\""
                                    << "email.smtp.port"
                                    << "2525";

    const QString percent = "eyetrack.penalty_percent";
    QTest::newRow("real text") << percent << "\"2.5\"" << percent << "2.5";
    // A real is dumped with a decimal point, so text 7 comes back as 7.0.
    QTest::newRow("whole real text") << percent << "\"7\"" << percent << "7.0";
    QTest::newRow("integer as real") << percent << "1" << percent << "1.0";

    const QString warnings = "timer.warning_minutes";
    QTest::newRow("list from text") << warnings << "\"10, 2\"" << warnings << "[10,2]";
    QTest::newRow("list pieces trimmed") << warnings << "\" 15 ,20 \"" << warnings << "[15,20]";
    QTest::newRow("empty list") << warnings << "\"  \"" << warnings << "[]";
    QTest::newRow("list as list") << warnings << "[3,4]" << warnings << "[3,4]";

    const QString language = "general.language";
    QTest::newRow("text") << language << "\"de\"" << language << "\"de\"";
    QTest::newRow("number as text") << language << "5" << language << "\"5\"";
    // Setting a whole section from an object changes only the keys it names, so the design set
    // before survives.
    QTest::newRow("whole section") << "general"
                                   << R"({"language":"fr"})" << language << "\"fr\"";
}

void ConfigTest::set_value_converts() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, read_key);
    QFETCH(QString, expected);

    set_config_value("general.design", "Daylight");  // must survive the next write
    set_config_value(key.toStdString(), Json::parse(value.toStdString()));
    QCOMPARE(q(get_config_value(read_key.toStdString()).dump()), expected);
    QCOMPARE(q(load_config().general.design), QString("Daylight"));
}

// Rejections come in two forms. An unknown key gives the not-found message, and a known key with
// an unusable value gives Invalid value for that key with a reason.
void ConfigTest::set_value_rejects_without_saving_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");  // JSON
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown field") << "general.nope"
                                   << "\"x\""
                                   << "Config key not found: general.nope";
    QTest::newRow("unknown section") << "nosection.field"
                                     << "\"x\""
                                     << "Config key not found: nosection.field";
    QTest::newRow("below a field") << "general.language.code"
                                   << "\"x\""
                                   << "Config key not found: general.language.code";
    QTest::newRow("trailing dot") << "general."
                                  << "\"x\""
                                  << "Config key not found: general.";
    QTest::newRow("word for integer")
        << "eyetrack.camera_index"
        << "\"abc\""
        << "Invalid value for eyetrack.camera_index: not a whole number";
    // Text 2.5 is not a whole number, even though the JSON real 2.0 is accepted for the same key.
    QTest::newRow("real for integer")
        << "eyetrack.camera_index"
        << "\"2.5\""
        << "Invalid value for eyetrack.camera_index: not a whole number";
    QTest::newRow("word for real") << "eyetrack.penalty_percent"
                                   << "\"lots\""
                                   << "Invalid value for eyetrack.penalty_percent: not a number";
    QTest::newRow("word in list") << "timer.warning_minutes"
                                  << "\"5, soon\""
                                  << "Invalid value for timer.warning_minutes: must be a list of "
                                     "whole numbers";
    QTest::newRow("section from a number") << "general"
                                           << "5"
                                           << "Invalid value for general: must be a table";
    QTest::newRow("negative goal")
        << "gamification.daily_xp_goal"
        << "\"-5\""
        << "Invalid value for gamification.daily_xp_goal: must be at least 1";
    QTest::newRow("NaN opacity") << "eyetrack.overlay_opacity"
                                 << "\"nan\""
                                 << "Invalid value for eyetrack.overlay_opacity: must be a finite "
                                    "number";
}

void ConfigTest::set_value_rejects_without_saving() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, message);

    // Makes sure a settings file exists, so the comparison covers a real file rather than an
    // absent one.
    set_config_value("general.language", "cs");
    const std::string before = read_text(home_config());
    const std::string error =
        error_of([&] { set_config_value(key.toStdString(), Json::parse(value.toStdString())); });
    QCOMPARE(q(error), message);
    // A rejected set leaves the file byte for byte as before.
    QCOMPARE(q(read_text(home_config())), q(before));
}

void ConfigTest::secrets_never_written_plain() {
    AppConfig config;
    config.email.smtp.password = "smtp-pass-Ω1";
    config.email.sendgrid.api_key = "SG.sendgrid-key";
    config.email.mailgun.api_key = "key-mailgun";
    config.openai.api_key = "sk-openai-key";
    config.auth.access_token = "access-token-jwt";
    config.auth.refresh_token = "refresh-token-value";
    save_config(config);

    const std::string text = read_text(home_config());
    // None of the six secrets may appear in the text, not even in part.
    for (const auto& secret : {"smtp-pass", "SG.sendgrid", "key-mailgun", "sk-openai",
                               "access-token-jwt", "refresh-token-value"}) {
        QVERIFY2(text.find(secret) == std::string::npos, secret);
    }
    std::size_t protected_values = 0;
    // Counts sealed values by searching on from one past each match; six secrets must give six.
    for (auto at = text.find("= \"enc:v1:"); at != std::string::npos;
         at = text.find("= \"enc:v1:", at + 1)) {
        ++protected_values;
    }
    QCOMPARE(protected_values, std::size_t(6));
    // Loading opens the sealed values again, and get_config_value returns them as plain text.
    QVERIFY(load_config() == config);
    QCOMPARE(q(get_config_value("openai.api_key").get<std::string>()), QString("sk-openai-key"));

    const auto perms = fs::status(platform::secret_key_file()).permissions();
    // The key file grants no group or other access and holds 32 bytes.
    QCOMPARE(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    QCOMPARE(fs::file_size(platform::secret_key_file()), std::uintmax_t(32));
}

void ConfigTest::plain_secret_protected_on_next_save() {
    // Secrets written by hand in plain text load as they are.
    write_text(home_config(),
               "[openai]\napi_key = \"sk-plain-123\"\n[auth]\nrefresh_token = \"rt-plain\"\n");
    AppConfig config = load_config();
    QCOMPARE(q(config.openai.api_key), QString("sk-plain-123"));
    QCOMPARE(q(config.auth.refresh_token), QString("rt-plain"));

    // Saving an unrelated key seals the plain secrets already in the file.
    set_config_value("general.language", "sk");
    const std::string text = read_text(home_config());
    QVERIFY(text.find("sk-plain-123") == std::string::npos);
    QVERIFY(text.find("rt-plain") == std::string::npos);
    config = load_config();
    QCOMPARE(q(config.openai.api_key), QString("sk-plain-123"));
    QCOMPARE(q(config.auth.refresh_token), QString("rt-plain"));

    // A secret set on its own is sealed at once.
    set_config_value("auth.access_token", "fresh-token");
    QVERIFY(read_text(home_config()).find("fresh-token") == std::string::npos);
    QCOMPARE(q(load_config().auth.access_token), QString("fresh-token"));
}

void ConfigTest::undecryptable_secret_loads_empty() {
    AppConfig config;
    config.general.language = "hu";
    config.openai.api_key = "sk-lost-key";
    config.auth.access_token = "token-kept";
    save_config(config);

    // A damaged value: only that secret is lost.
    std::string text = read_text(home_config());
    // Overwrites the first four characters after the sealed-value prefix, damaging that one secret
    // only.
    const auto at = text.find("api_key = \"enc:v1:") + std::string("api_key = \"enc:v1:").size();
    text.replace(at, 4, "AAAA");
    write_text(home_config(), text);
    {
        test::ConsoleCapture console;
        const AppConfig loaded = load_config();
        QCOMPARE(q(loaded.openai.api_key), QString());
        QCOMPARE(q(loaded.auth.access_token), QString("token-kept"));
        QCOMPARE(q(console.text()), "Warning: Could not decrypt openai.api_key in " +
                                        q(home_config()) + "; it is left empty.\n");
    }

    // The key file is gone: every secret is lost, the rest of the file loads.
    save_config(config);
    fs::remove(platform::secret_key_file());
    test::ConsoleCapture console;
    const AppConfig loaded = load_config();
    QCOMPARE(q(loaded.general.language), QString("hu"));
    QCOMPARE(q(loaded.openai.api_key), QString());
    QCOMPARE(q(loaded.auth.access_token), QString());
    QVERIFY(q(console.text()).contains("openai.api_key"));
    QVERIFY(q(console.text()).contains("auth.access_token"));
    // The warnings name the keys but never the lost values.
    QVERIFY(!q(console.text()).contains("sk-lost") && !q(console.text()).contains("token-kept"));
}

void ConfigTest::secret_key_file_location() {
    const fs::path home = home_dir();
    // With XDG_CONFIG_HOME set the key file lives under it; when it is unset, the key file lives
    // under home/.config.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / "xdg").string()));
    QCOMPARE(q(platform::secret_key_file()), q(home / "xdg" / "kestrova" / "secret.key"));
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(q(platform::secret_key_file()), q(home / ".config" / "kestrova" / "secret.key"));

    QTemporaryDir elsewhere;
    const fs::path key_file = fs::path(elsewhere.path().toStdString()) / "keys" / "my.key";
    // An explicit key file path is used as given, and protect_secret creates the file, including
    // the missing keys folder.
    qputenv("KESTROVA_SECRET_KEY_FILE", QByteArray::fromStdString(key_file.string()));
    QCOMPARE(q(platform::secret_key_file()), q(key_file));
    const std::string sealed = platform::protect_secret("hello");
    QVERIFY(fs::exists(key_file));
    QCOMPARE(q(platform::unprotect_secret(sealed).value_or("")), QString("hello"));
    QVERIFY(platform::protect_secret("hello") != sealed);  // a fresh nonce every time
    // Text that is not a sealed value, or empty text, gives no value instead of throwing.
    QVERIFY(!platform::unprotect_secret("not base64 !").has_value());
    QVERIFY(!platform::unprotect_secret("").has_value());

    // A five-byte key file is refused: sealing throws, and the earlier value cannot be opened with
    // it.
    write_text(key_file, "short");
    QVERIFY(!error_of([] { platform::protect_secret("x"); }).empty());
    QVERIFY(!platform::unprotect_secret(sealed).has_value());
}

void ConfigTest::data_dir_and_db_path() {
    const fs::path home = home_dir();
    // Development runs keep data under home/.kestrova, other runs under the platform's app data
    // folder. Either way, get_data_dir creates the folder.
    const fs::path standard =
        is_development_run() ? home / ".kestrova" : platform::user_app_data_dir() / "Kestrova";
    QCOMPARE(q(get_data_dir()), q(standard));
    QVERIFY(fs::is_directory(standard));
    if (!is_development_run()) QSKIP("general.data_dir is used by development runs only");

    // A leading tilde expands to the home folder, and the whole nested path is created.
    set_config_value("general.data_dir", "~/deep/nested/data");
    QCOMPARE(q(get_data_dir()), q(home / "deep" / "nested" / "data"));
    QVERIFY(fs::is_directory(home / "deep" / "nested" / "data"));
    QCOMPARE(q(get_db_path()), q(home / "deep" / "nested" / "data" / "kestrova.db"));

    // A regular file inside the path makes creating the folder fail, so get_data_dir throws Error.
    write_text(home / "deep" / "file", "x");
    set_config_value("general.data_dir", (home / "deep" / "file" / "data").string());
    QVERIFY(!error_of([] { get_data_dir(); }).empty());
}

KESTROVA_TEST(ConfigTest);
#include "test_config.moc"
