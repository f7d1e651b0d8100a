// Folders and variables from the environment on Windows: read and written through
// the wide calls, so that a user named 李雷 keeps the name in every path.
#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/dotenv.h"
#include "core/paths.h"
#include "core/platform/app_data.h"
#include "core/platform/process.h"
#include "harness.h"
#include "win_support.h"

namespace kestrova::wintest {
namespace {

namespace fs = std::filesystem;

// A non-ASCII user name, used in folder names and values so a lossy conversion would show.
const std::wstring LEI = L"\u674E\u96F7";
const std::string LEI_UTF8 = "\xE6\x9D\x8E\xE9\x9B\xB7";

// A variable to set for one row; an empty optional means the variable is removed.
struct Setting {
    const wchar_t* name;
    std::optional<std::wstring> value;
};

// The variables to set, the function under test and the path it must return.
struct FolderRow {
    const char* name;
    std::vector<Setting> settings;
    fs::path (*folder)();
    std::wstring expected;  // empty: the working folder
};

// Where resources are expected when no resource variable is set: a "resources" folder beside the
// running executable.
fs::path exe_resources() { return platform::executable_path().parent_path() / "resources"; }

// The table is built on the first call, since its paths are joined from std::wstring values.
const std::vector<FolderRow>& folder_rows() {
    static const std::vector<FolderRow> rows = {
        {"home from USERPROFILE before HOME",
         {{L"USERPROFILE", L"C:\\users\\" + LEI}, {L"HOME", L"C:\\home\\other"}},
         home_dir,
         L"C:\\users\\" + LEI},
        {"home from HOME without USERPROFILE",
         {{L"USERPROFILE", std::nullopt}, {L"HOME", L"C:\\\u30DB\u30FC\u30E0"}},
         home_dir,
         L"C:\\\u30DB\u30FC\u30E0"},
        {"home falls back to the working folder",
         {{L"USERPROFILE", std::nullopt}, {L"HOME", std::nullopt}},
         home_dir,
         L""},
        {"app data from APPDATA",
         {{L"APPDATA", L"C:\\users\\" + LEI + L"\\AppData\\Roaming"},
          {L"USERPROFILE", L"C:\\users\\other"}},
         platform::user_app_data_dir,
         L"C:\\users\\" + LEI + L"\\AppData\\Roaming"},
        {"app data falls back to USERPROFILE",
         {{L"APPDATA", std::nullopt}, {L"USERPROFILE", L"C:\\users\\" + LEI}},
         platform::user_app_data_dir,
         L"C:\\users\\" + LEI},
        {"app data falls back to the working folder",
         {{L"APPDATA", std::nullopt}, {L"USERPROFILE", std::nullopt}},
         platform::user_app_data_dir,
         L""},
        {"resources from KESTROVA_RESOURCE_DIR",
         {{L"KESTROVA_RESOURCE_DIR", L"D:\\\u0440\u0435\u0441\u0443\u0440\u0441\u044B"}},
         resource_dir,
         L"D:\\\u0440\u0435\u0441\u0443\u0440\u0441\u044B"},
    };
    return rows;
}

// For each row, the settings live in the vector for the whole row and are destroyed together when
// the row ends.
void folders_come_from_the_wide_environment() {
    for (const FolderRow& row : folder_rows()) {
        Row named(row.name);
        std::vector<std::unique_ptr<ScopedEnv>> settings;
        for (const Setting& setting : row.settings) {
            settings.push_back(std::make_unique<ScopedEnv>(setting.name, setting.value));
        }
        // An empty expected path is read as the working folder at the time of the check.
        const fs::path expected =
            row.expected.empty() ? fs::current_path() : fs::path(row.expected);
        const fs::path folder = row.folder();
        CHECK_EQ(folder, expected);
        // The narrow form is UTF-8, not the ANSI code page's question marks.
        CHECK_EQ(folder.string(), utf8(expected.wstring()));
    }
    // With the variable removed, the resource folder falls back to the one beside the executable.
    ScopedEnv unset(L"KESTROVA_RESOURCE_DIR", std::nullopt);
    CHECK_EQ(resource_dir(), exe_resources());
}

// Cleared before and after: the cases' variables must not leak into others.
const std::vector<std::wstring> DOTENV_NAMES = {
    L"KV_EMPTY",   L"KV_WIDE",  L"KV_DOUBLE", L"KV_SINGLE", L"KV_ESCAPES",
    L"KV_COMMENT", L"KV_HASH",  L"KV_EXPORT", L"KV_SPACED", L"KV_FIRST",
    L"KV_KEPT",    L"BAD NAME", L"1KV_DIGIT", L"KV_NOEQ"};

// The value a variable must have after loading; an empty optional means it must stay unset.
struct DotenvRow {
    const char* name;
    const wchar_t* variable;
    std::optional<std::wstring> expected;
};

const std::vector<DotenvRow>& dotenv_rows() {
    static const std::vector<DotenvRow> rows = {
        {"KEY= sets an empty value", L"KV_EMPTY", L""},
        {"non-ASCII value", L"KV_WIDE", L"Gr\u00FC\u00DFe " + LEI + L" \U0001F600"},
        {"double quotes keep a hash", L"KV_DOUBLE", L"quoted # not a comment"},
        {"single quotes are literal", L"KV_SINGLE", L"one\\ntwo"},
        {"double quotes know escapes", L"KV_ESCAPES", L"one\ntwo\t\"three\""},
        {"an inline comment ends a plain value", L"KV_COMMENT", L"plain"},
        {"a hash inside a word stays", L"KV_HASH", L"a#b"},
        {"export prefix", L"KV_EXPORT", L"exported"},
        {"blanks around name and value", L"KV_SPACED", L"spaced out"},
        {"the first definition wins", L"KV_FIRST", L"first"},
        {"a variable already set is kept", L"KV_KEPT", L"from the process"},
        {"a name with a blank is skipped", L"BAD NAME", std::nullopt},
        {"a name starting with a digit is skipped", L"1KV_DIGIT", std::nullopt},
        {"a line without = is skipped", L"KV_NOEQ", std::nullopt},
    };
    return rows;
}

// One line per row of the table above, plus a comment line; the export line ends in CR LF,
// KV_FIRST is defined twice, and KV_KEPT is also set in the process before loading.
constexpr const char* DOTENV_TEXT =
    "# settings for the test\n"
    "KV_EMPTY=\n"
    "KV_WIDE=Gr\xC3\xBC\xC3\x9F"
    "e \xE6\x9D\x8E\xE9\x9B\xB7 \xF0\x9F\x98\x80\n"
    "KV_DOUBLE=\"quoted # not a comment\"\n"
    "KV_SINGLE='one\\ntwo'\n"
    "KV_ESCAPES=\"one\\ntwo\\t\\\"three\\\"\"\n"
    "KV_COMMENT=plain # the rest is a comment\n"
    "KV_HASH=a#b\n"
    "export KV_EXPORT=exported\r\n"
    "   KV_SPACED  =  spaced out  \n"
    "KV_FIRST=first\n"
    "KV_FIRST=second\n"
    "KV_KEPT=from the file\n"
    "BAD NAME=1\n"
    "1KV_DIGIT=2\n"
    "KV_NOEQ\n";

// Removes every name the cases touch, invalid ones included, so a value left by an earlier case or
// run cannot make a check pass.
void clear_dotenv_names() {
    for (const auto& name : DOTENV_NAMES) set_env(name, std::nullopt);
}

void dotenv_sets_values_through_the_wide_environment() {
    clear_dotenv_names();
    TempDir root(L"kestrova-env-" + LEI);
    const fs::path nested = root.path() / LEI / "deeper";
    fs::create_directories(nested);
    write_file(root.path() / ".env", DOTENV_TEXT);
    // Set before loading, so the row "a variable already set is kept" sees the process value win
    // over the file's.
    set_env(L"KV_KEPT", L"from the process");

    // Found in a parent of the starting folder.
    CHECK_EQ(load_dotenv(nested), std::optional<fs::path>(root.path() / ".env"));
    // Each value is checked in the process environment; non-empty values are also checked in the C
    // runtime's view.
    for (const DotenvRow& row : dotenv_rows()) {
        Row named(row.name);
        CHECK_EQ(process_env(row.variable), row.expected);
        if (row.expected && !row.expected->empty()) CHECK_EQ(crt_env(row.variable), row.expected);
    }

    // A second .env further down is read instead, but every value set so far stays,
    // the empty one included.
    write_file(nested / ".env", "KV_EMPTY=later\nKV_WIDE=later\nKV_NOEQ=now\n");
    // The search now stops at the starting folder's own file, so the root .env is not read again.
    CHECK_EQ(load_dotenv(nested), std::optional<fs::path>(nested / ".env"));
    // Values already set are not overwritten, not even the empty KV_EMPTY; KV_NOEQ was never set
    // by the first file, so the second file sets it.
    CHECK_EQ(process_env(L"KV_EMPTY"), std::optional<std::wstring>(L""));
    CHECK_EQ(process_env(L"KV_WIDE"), dotenv_rows()[1].expected);
    CHECK_EQ(process_env(L"KV_NOEQ"), std::optional<std::wstring>(L"now"));
    // Cleared again so these variables do not leak into later cases.
    clear_dotenv_names();
}

// Both an existing folder with no .env and a path that does not exist give no file.
void dotenv_missing_file_changes_nothing() {
    // The temporary folder's parents in the test prefix (C:\users\...) hold no .env.
    TempDir root(L"kestrova-noenv");
    CHECK(!load_dotenv(root.path()).has_value());
    CHECK(!load_dotenv(root.path() / "absent" / LEI).has_value());
}

// All three cases are console cases and need no display.
const Case ENVIRONMENT_CASES[] = {
    {"paths_folders_come_from_the_wide_environment", folders_come_from_the_wide_environment},
    {"dotenv_sets_values_through_the_wide_environment",
     dotenv_sets_values_through_the_wide_environment},
    {"dotenv_missing_file_changes_nothing", dotenv_missing_file_changes_nothing},
};

}  // namespace

KESTROVA_WINDOWS_CASES(console, ENVIRONMENT_CASES);

}  // namespace kestrova::wintest
