/*
 * These tests drive I18N against temporary locale folders and against the shipped locale files.
 * They check the fallback to English, that keys are echoed when files are missing or broken,
 * dotted-key lookup, the process-wide shared instance, and that every shipped language is
 * complete. LocaleFixture writes the files and then points KESTROVA_RESOURCE_DIR at them, so each
 * I18N must be built while its fixture is alive. ConsoleCapture records the printed warnings so
 * they can be compared exactly. flatten, leaves_of and keys_of turn a locale file into dotted leaf
 * keys, which are checked against LOOKED_UP_KEYS and against English.
 */
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "core/i18n.h"
#include "core/paths.h"
#include "support/console_capture.h"
#include "support/test_registry.h"
#include "support/text_files.h"

using namespace kestrova;
using test::q;
namespace fs = std::filesystem;

namespace {

// Each code becomes one row of locale_file_complete, which reads that language's file through
// resource_path with no fixture alive.
const char* const LANGUAGES[] = {"en", "cs", "sk", "hu", "de", "fr", "uk", "es", "zh", "ja"};

// Every key the program looks up.
const std::set<std::string> LOOKED_UP_KEYS{
    "app.stable",
    "app.uptime",
    "nav.dashboard",
    "nav.library",
    "nav.study_mode",
    "nav.mcq_intel",
    "nav.recall",
    "nav.analytics",
    "nav.settings",
    "sidebar.streak",
    "sidebar.due",
    "sidebar.xp",
    "header.command_center",
    "settings.tabs.general",
    "settings.tabs.eyelink",
    "settings.tabs.hardcore",
    "settings.tabs.security",
    "settings.tabs.alerts",
    "settings.tabs.api",
    "settings.actions.reset",
    "settings.actions.save",
    "settings.general.data_storage",
    "settings.general.system_theme",
    "settings.general.language",
    "settings.general.timezone",
    "settings.general.maximize",
    "settings.general.peek_key",
    "settings.general.peek_desc",
    "settings.general.xp_target",
    "settings.general.xp_desc",
};

// This is a minimal English file: nav.library and the whole header section are absent so lookup
// can exercise missing keys, and the numbers must come back as the texts 42 and 1.5.
const char* const FIXTURE_EN = R"({
  "nav": {"dashboard": "Dashboard"},
  "sidebar": {"streak": "STREAK: {} DAYS"},
  "numbers": {"whole": 42, "real": 1.5},
  "flag": true
})";

using Files = std::map<std::string, std::string>;  // language code -> file content

// A resource folder holding only the given language files; KESTROVA_RESOURCE_DIR
// points at it while the object lives.
class LocaleFixture {
public:
    // The files are written in binary mode so each row's bytes reach disk unchanged, including
    // empty and invalid UTF-8 content. With an empty Files map only the empty locales folder
    // exists, which is the "no English" case.
    explicit LocaleFixture(const Files& files) {
        fs::create_directories(locales());
        for (const auto& [code, text] : files) {
            std::ofstream(locales() / (code + ".json"), std::ios::binary) << text;
        }
        qputenv("KESTROVA_RESOURCE_DIR", dir_.path().toUtf8());
    }
    // Unsetting here keeps the temporary folder from leaking into later tests that read the
    // shipped files; dir_ is destroyed after this body runs.
    ~LocaleFixture() { qunsetenv("KESTROVA_RESOURCE_DIR"); }

    fs::path locales() const { return fs::path(dir_.path().toStdString()) / "locales"; }
    // This builds the same path string the loader prints, so console text can be compared
    // character for character.
    QString file(const std::string& code) const {
        return q((locales() / (code + ".json")).string());
    }

private:
    QTemporaryDir dir_;
};

// The walk recurses into objects only, joining names with dots; any other value, including arrays,
// numbers and booleans, is a leaf. For example, {"nav":{"dashboard":"D"}} gives the single key
// nav.dashboard. An empty object adds no key at all.
void flatten(const nlohmann::json& node, const std::string& prefix,
             std::map<std::string, nlohmann::json>& leaves) {
    for (const auto& [name, value] : node.items()) {
        const std::string key = prefix.empty() ? name : prefix + "." + name;
        if (value.is_object()) {
            flatten(value, key, leaves);
        } else {
            leaves[key] = value;
        }
    }
}

// A malformed shipped file throws from parse and fails the row.
std::map<std::string, nlohmann::json> leaves_of(const std::string& code) {
    std::ifstream in(resource_path("locales/" + code + ".json"), std::ios::binary);
    std::map<std::string, nlohmann::json> leaves;
    flatten(nlohmann::json::parse(in), "", leaves);
    return leaves;
}

std::set<std::string> keys_of(const std::map<std::string, nlohmann::json>& leaves) {
    std::set<std::string> keys;
    for (const auto& [key, value] : leaves) keys.insert(key);
    return keys;
}

}  // namespace

class I18nTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void missing_language_falls_back_to_english();
    void missing_english_shows_keys();
    void broken_file_keeps_language_and_shows_keys_data();
    void broken_file_keeps_language_and_shows_keys();
    void lookup_data();
    void lookup();
    void shared_instance_keeps_first_language();
    void locale_file_complete_data();
    void locale_file_complete();
};

void I18nTest::missing_language_falls_back_to_english() {
    LocaleFixture fixture(Files{{"en", FIXTURE_EN}});
    test::ConsoleCapture console;
    // Construction alone prints the warning, and language() then reports the fallback code rather
    // than the requested one.
    const I18N i18n("de");
    QCOMPARE(q(console.text()), "I18N Warning: Missing language file " + fixture.file("de") +
                                    ", falling back to English.\n");
    QCOMPARE(q(i18n.language()), QString("en"));
    QCOMPARE(q(i18n.t("nav.dashboard")), QString("Dashboard"));
}

void I18nTest::missing_english_shows_keys() {
    LocaleFixture fixture(Files{});
    test::ConsoleCapture console;
    const I18N i18n("de");
    QCOMPARE(q(console.text()), "I18N Warning: Missing language file " + fixture.file("de") +
                                    ", falling back to English.\n" +
                                    "I18N Error: Missing default language file " +
                                    fixture.file("en") + "\n");
    // With English missing too, the requested code stays the language, both lines are printed in
    // order, and lookups echo the key.
    QCOMPARE(q(i18n.language()), QString("de"));
    QCOMPARE(q(i18n.t("nav.dashboard")), QString("nav.dashboard"));
}

void I18nTest::broken_file_keeps_language_and_shows_keys_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("cut short") << QByteArray(R"({"nav": {"dashboard": )");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not an object") << QByteArray(R"(["Dashboard"])");
    QTest::newRow("invalid UTF-8") << QByteArray("{\"nav\": {\"dashboard\": \"\xff\"}}");
    // The deeply nested row must be reported like any other broken file, with the same single
    // error line.
    QTest::newRow("nested 20000 levels deep")
        << QByteArray("{\"a\":").repeated(20000) + "1" + QByteArray("}").repeated(20000);
}

void I18nTest::broken_file_keeps_language_and_shows_keys() {
    QFETCH(QByteArray, content);
    LocaleFixture fixture(Files{{"en", FIXTURE_EN}, {"fr", content.toStdString()}});
    // This is built before the capture starts, so only the output of the failed load is counted.
    I18N i18n("en");

    test::ConsoleCapture console;
    i18n.load_language("fr");
    const QString printed = q(console.text());
    QVERIFY2(printed.startsWith("I18N Error: Failed to load " + fixture.file("fr") + ": "),
             qPrintable(printed));
    QCOMPARE(printed.count('\n'), 1);
    QCOMPARE(q(i18n.language()), QString("en"));
    // After a failed load the language code is kept, but even English texts are no longer found:
    // lookups echo the key.
    QCOMPARE(q(i18n.t("nav.dashboard")), QString("nav.dashboard"));
}

void I18nTest::lookup_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("with_fallback");
    QTest::addColumn<QString>("expected");

    // The fallback argument is used only when lookup finds no text; a present key ignores it.
    QTest::newRow("present") << "nav.dashboard" << false << "Dashboard";
    QTest::newRow("present, fallback unused") << "nav.dashboard" << true << "Dashboard";
    QTest::newRow("placeholder kept") << "sidebar.streak" << false << "STREAK: {} DAYS";
    QTest::newRow("missing") << "nav.library" << false << "nav.library";
    QTest::newRow("missing, fallback") << "nav.library" << true << "FALLBACK";
    QTest::newRow("missing section") << "header.command_center" << false << "header.command_center";
    // A path that continues past a string leaf counts as missing, and so does naming an object
    // node itself.
    QTest::newRow("below a text") << "nav.dashboard.more" << false << "nav.dashboard.more";
    QTest::newRow("section itself") << "nav" << false << "nav";
    QTest::newRow("section itself, fallback") << "nav" << true << "FALLBACK";
    // Number leaves are returned as their text form rather than treated as missing.
    QTest::newRow("whole number") << "numbers.whole" << false << "42";
    QTest::newRow("real number") << "numbers.real" << false << "1.5";
    // An empty path segment never matches, and an empty key echoes as the empty string.
    QTest::newRow("empty part") << "nav..dashboard" << false << "nav..dashboard";
    QTest::newRow("empty key") << "" << false << "";
}

void I18nTest::lookup() {
    QFETCH(QString, key);
    QFETCH(bool, with_fallback);
    QFETCH(QString, expected);

    LocaleFixture fixture(Files{{"en", FIXTURE_EN}});
    const I18N i18n("en");
    // The fallback is passed only for rows that ask for it, so the other rows show the echo
    // behaviour.
    const std::string text =
        with_fallback ? i18n.t(key.toStdString(), "FALLBACK") : i18n.t(key.toStdString());
    QCOMPARE(q(text), expected);
}

void I18nTest::shared_instance_keeps_first_language() {
    test::ConsoleCapture console;
    // No fixture is alive, so the shipped files are read. The first call fixes the language, so
    // this test passes only if nothing earlier in the process created the shared instance.
    I18N& shared = I18N::get_instance("cs");
    QCOMPARE(q(shared.language()), QString("cs"));
    // A later argument is ignored: the same object comes back, still in Czech.
    QCOMPARE(&I18N::get_instance("de"), &shared);
    QCOMPARE(q(shared.language()), QString("cs"));
    // _ resolves through the shared instance, and its second argument acts as the fallback.
    QCOMPARE(q(_("nav.settings")), QString("Nastavení"));
    QCOMPARE(q(_("nav.unknown", "fallback")), QString("fallback"));

    // load_language switches the shared object in place, so the bare get_instance() and _ both see
    // German.
    shared.load_language("de");
    QCOMPARE(q(I18N::get_instance().language()), QString("de"));
    QCOMPARE(q(_("nav.settings")), QString("Einstellungen"));
    // This leaves the shared instance on English; none of the three loads may print anything.
    shared.load_language("en");
    QCOMPARE(q(console.text()), QString());
}

void I18nTest::locale_file_complete_data() {
    QTest::addColumn<QString>("code");
    for (const char* code : LANGUAGES) QTest::newRow(code) << QString(code);
}

void I18nTest::locale_file_complete() {
    QFETCH(QString, code);
    const auto english = leaves_of("en");
    // English must hold exactly the keys the program looks up, neither more nor fewer.
    QVERIFY(keys_of(english) == LOOKED_UP_KEYS);

    const auto leaves = leaves_of(code.toStdString());
    QVERIFY(keys_of(leaves) == keys_of(english));
    int same_as_english = 0;
    for (const auto& [key, value] : leaves) {
        // Each leaf must be a non-empty string, so numbers, booleans, arrays and empty texts all
        // fail with the key as the message.
        QVERIFY2(value.is_string() && !value.get<std::string>().empty(), key.c_str());
        const std::string text = value.get<std::string>();
        // Sidebar texts carry one placeholder. Requiring "{}" plus exactly two braces in total
        // lets "STREAK: {} DAYS" pass (2 braces), while "{x}" has no "{}" and "{}{" counts 3.
        if (key.starts_with("sidebar.")) {
            const auto braces = std::count_if(text.begin(), text.end(),
                                              [](char c) { return c == '{' || c == '}'; });
            QVERIFY2(text.find("{}") != std::string::npos && braces == 2, key.c_str());
        }
        // English is skipped here, since it would match itself on every key.
        if (code != "en" && text == english.at(key).get<std::string>()) ++same_as_english;
    }
    // Words such as "API" are the same everywhere; a copied file is not.
    QVERIFY2(same_as_english <= 3, qPrintable(QString::number(same_as_english)));

    // A complete file must load under its own code and print nothing.
    test::ConsoleCapture console;
    const I18N i18n(code.toStdString());
    QCOMPARE(q(i18n.language()), code);
    QCOMPARE(q(console.text()), QString());
}

KESTROVA_TEST(I18nTest);
#include "test_i18n.moc"
