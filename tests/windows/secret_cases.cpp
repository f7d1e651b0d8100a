// Secrets protected with DPAPI for the current user, alone and inside the
// configuration file, which lives under a home folder with a non-ASCII name.
#include <windows.h>

#include <filesystem>
#include <string>

#include "core/config.h"
#include "core/platform/secret_store.h"
#include "harness.h"
#include "win_support.h"

namespace kestrova::wintest {
namespace {

namespace fs = std::filesystem;

// A plaintext to seal, with the name that labels its row in the case's report.
struct Secret {
    const char* name;
    std::string plain;
};

// The NUL row is built with an explicit length of 5, since a string literal would stop at the NUL;
// the long row is 20003 bytes.
const Secret SECRETS[] = {
    {"empty", ""},
    {"api key", "sk-proj-0123456789abcdefABCDEF"},
    {"non-ASCII", "pässwört \xE6\x9D\x8E\xE9\x9B\xB7 \xF0\x9F\x94\x91"},
    {"bytes with NUL", std::string("a\0b\xFF\x01", 5)},
    {"long token", std::string(20000, 'x') + "end"},
};

// Each row checks that the sealed form is non-empty Base64 (length a multiple of 4, only Base64
// characters), that it does not show the plain text, and that unprotect_secret gives back exactly
// the bytes that went in.
void secrets_round_trip() {
    for (const Secret& secret : SECRETS) {
        Row row(secret.name);
        const std::string sealed = platform::protect_secret(secret.plain);
        CHECK(!sealed.empty());
        CHECK_EQ(sealed.size() % 4, std::size_t{0});
        CHECK_EQ(sealed.find_first_not_of(
                     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                 std::string::npos);
        // Only for plains over 4 bytes: the empty plain is found at offset 0 in any string, and a
        // very short plain could turn up in Base64 by chance.
        if (secret.plain.size() > 4) CHECK_EQ(sealed.find(secret.plain), std::string::npos);
        CHECK_EQ(platform::unprotect_secret(sealed), std::optional<std::string>(secret.plain));
    }
}

void damaged_secrets_are_refused() {
    const std::string sealed = platform::protect_secret("sk-the-real-key");
    // A character of the last whole group, inside the blob's signature.
    std::string flipped = sealed;
    char& changed = flipped[flipped.size() - 6];
    // Swapping between 'A' and 'B' always changes the character and keeps it in the Base64
    // alphabet, so decoding still succeeds and the refusal has to come from the protected blob
    // itself.
    changed = changed == 'A' ? 'B' : 'A';
    // Each row must come back as an empty optional; "cut short" drops 8 characters, two whole
    // groups, so its length stays a multiple of 4.
    const struct {
        const char* name;
        std::string text;
    } damaged[] = {
        {"empty", ""},
        {"not Base64", "this is not base64!"},
        {"padding inside", "QQ==QUFB"},
        {"cut short", sealed.substr(0, sealed.size() - 8)},
        {"one character changed", flipped},
        {"Base64 of plain text", "c2stdGhlLXJlYWwta2V5"},
    };
    for (const auto& [name, text] : damaged) {
        Row row(name);
        CHECK_EQ(platform::unprotect_secret(text), std::optional<std::string>());
    }
}

// A home folder of a user named 李雷 holding the configuration file, with nothing
// else around that get_config_path could pick up instead.
struct ConfigHome {
    // Members are built in declaration order, so home and file can use root, and destroyed in
    // reverse, so root is the last to go.
    TempDir root{L"kestrova-config-\u674E\u96F7"};
    fs::path home = root.path() / L"\u674E\u96F7";
    fs::path file = home / ".kestrova" / "config.toml";
    ScopedEnv profile{L"USERPROFILE", home.wstring()};
    ScopedEnv resources{L"KESTROVA_RESOURCE_DIR", (root.path() / "resources").wstring()};
    ScopedCurrentDir here{root.path()};
};

// Six of these fields are secrets, matching the six names checked and the count of 6 below; email
// and language are stored as they are.
AppConfig config_with_secrets() {
    AppConfig config;
    config.openai.api_key = "sk-openai-\xE6\x9D\x8E";
    config.email.smtp.password = "smtp-pass";
    config.email.sendgrid.api_key = "SG.key";
    config.email.mailgun.api_key = "mg-key";
    config.auth.access_token = "access.jwt.token";
    config.auth.refresh_token = "refresh-token";
    config.auth.email = "lei@example.com";
    config.general.language = "de";
    return config;
}

void config_keeps_secrets_protected() {
    ConfigHome place;
    CHECK_EQ(get_config_path(), place.file);
    CHECK_CONTAINS(get_config_path().string(), "\xE6\x9D\x8E\xE9\x9B\xB7");

    const AppConfig config = config_with_secrets();
    save_config(config);
    const std::string text = read_file(place.file);
    for (const char* plain :
         {"sk-openai", "smtp-pass", "SG.key", "mg-key", "access.jwt", "refresh-token"}) {
        CHECK_MSG(text.find(plain) == std::string::npos, std::string(plain) + " is in the file");
    }
    // Counts each "enc:v1:" prefix once, because every search starts one character past the last
    // hit.
    std::size_t protected_values = 0;
    for (auto at = text.find("enc:v1:"); at != std::string::npos;
         at = text.find("enc:v1:", at + 1)) {
        ++protected_values;
    }
    CHECK_EQ(protected_values, std::size_t{6});
    // Loading decrypts every protected value back, so the whole struct compares equal.
    CHECK(load_config() == config);

    // Saved over an existing file: written beside it and renamed over it.
    AppConfig changed = config;
    changed.openai.api_key = "sk-second";
    save_config(changed);
    CHECK(load_config() == changed);
    CHECK(!fs::exists(place.file.string() + ".tmp"));

    AuthConfig auth = changed.auth;
    auth.access_token = "new-access";
    // An empty refresh token must come back empty, not as a protected empty string.
    auth.refresh_token = "";
    // Only the auth section changes; the API key and language from the last save_config must
    // survive.
    save_auth_config(auth);
    const AppConfig after_sign_in = load_config();
    CHECK_EQ(after_sign_in.auth.access_token, std::string("new-access"));
    CHECK_EQ(after_sign_in.auth.refresh_token, std::string());
    CHECK_EQ(after_sign_in.openai.api_key, std::string("sk-second"));
    CHECK_EQ(after_sign_in.general.language, std::string("de"));
}

void config_leaves_unreadable_secret_empty() {
    ConfigHome place;
    save_config(config_with_secrets());
    std::string text = read_file(place.file);
    // A value protected for another user (or damaged) reads as garbage here.
    const auto key = text.find("enc:v1:", text.find("[openai]"));
    CHECK(key != std::string::npos);
    // Skipping the 7 characters of "enc:v1:" and overwriting 8 characters, two whole groups, keeps
    // the value valid Base64 but breaks the blob.
    text.replace(key + 7, 8, "AAAAAAAA");
    write_file(place.file, text);

    OutputCapture out;
    const AppConfig config = load_config();
    // The unreadable value becomes empty while the other secrets still decrypt: one bad value does
    // not fail the load.
    CHECK_EQ(config.openai.api_key, std::string());
    CHECK_EQ(config.auth.access_token, std::string("access.jwt.token"));
    CHECK_CONTAINS(out.text(), "Warning: Could not decrypt openai.api_key in ");
    // The warning names the file by its full path, including the non-ASCII folder in UTF-8.
    CHECK_CONTAINS(out.text(), "\xE6\x9D\x8E\xE9\x9B\xB7");
}

void data_folder_is_under_app_data() {
    TempDir root(L"kestrova-data-\u674E\u96F7");
    const fs::path roaming = root.path() / L"\u674E\u96F7" / "AppData" / "Roaming";
    ScopedEnv app_data(L"APPDATA", roaming.wstring());
    // An installed program: no build-tree marker beside this one.
    CHECK_EQ(get_data_dir(), roaming / "Kestrova");
    // get_data_dir also creates the folder.
    CHECK(fs::is_directory(roaming / "Kestrova"));
    CHECK_EQ(get_db_path(), roaming / "Kestrova" / "kestrova.db");
}

const Case SECRET_CASES[] = {
    {"secrets_round_trip", secrets_round_trip},
    {"secrets_damaged_are_refused", damaged_secrets_are_refused},
    {"config_keeps_secrets_protected", config_keeps_secrets_protected},
    {"config_leaves_unreadable_secret_empty", config_leaves_unreadable_secret_empty},
    {"config_data_folder_is_under_app_data", data_folder_is_under_app_data},
};

}  // namespace

// These cases are in the console group, which main runs when given no arguments.
KESTROVA_WINDOWS_CASES(console, SECRET_CASES);

}  // namespace kestrova::wintest
