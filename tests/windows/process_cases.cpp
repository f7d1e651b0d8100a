// The process list and the closing of older instances, on real child processes:
// copies of this program under names of their own, so that no other process of
// the Wine session is ever touched.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "children.h"
#include "core/instance_control.h"
#include "core/platform/process.h"
#include "harness.h"
#include "win_support.h"

namespace kestrova::wintest {
namespace {

namespace fs = std::filesystem;

constexpr DWORD KILLED = 1;  // the exit code kill_process gives
constexpr DWORD CHILD_LIMIT_MS = 20000;

std::optional<platform::ProcessInfo> listed(DWORD pid) {
    for (auto& process : platform::list_processes()) {
        if (process.pid == static_cast<platform::Pid>(pid)) return process;
    }
    return std::nullopt;
}

std::wstring unique(const std::wstring& stem) {
    return stem + L"_" + std::to_wstring(GetCurrentProcessId()) + L".exe";
}

InstanceScanOptions scan_for(const std::wstring& image) {
    InstanceScanOptions options;
    options.image_name = utf8(image);
    options.kill_after = std::chrono::milliseconds(300);
    options.pause_after = std::chrono::milliseconds(0);
    return options;
}

void lists_children_with_their_image_path() {
    TempDir folder(L"\u8FDB\u7A0B");
    const std::wstring image = unique(L"KestrovaListed");
    const fs::path program = copy_of_self(folder.path(), image);
    Child child(program, L"child sleep");

    const auto found = listed(child.pid());
    CHECK_MSG(found.has_value(), "the child is not in the list");
    CHECK_EQ(found->image_name, utf8(image));
    CHECK_EQ(found->arguments.size(), std::size_t{1});
    CHECK_EQ(found->arguments[0], utf8(program.wstring()));
    CHECK(platform::is_running(child.pid()));

    CHECK(listed(GetCurrentProcessId()).has_value());
    CHECK_EQ(platform::current_pid(), static_cast<platform::Pid>(GetCurrentProcessId()));
    wchar_t self[MAX_PATH * 4];
    GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    CHECK_EQ(platform::executable_path(), fs::path(self));
}

void kill_ends_a_process() {
    TempDir folder(L"kestrova-kill");
    Child child(copy_of_self(folder.path(), unique(L"kestrova_kill")), L"child sleep");
    CHECK(platform::is_running(child.pid()));
    CHECK(platform::kill_process(child.pid()));
    CHECK_EQ(child.wait(CHILD_LIMIT_MS), std::optional<DWORD>(KILLED));
    // Our handle keeps the ended process's object alive: it still is no longer running.
    CHECK(!platform::is_running(child.pid()));
    CHECK(!listed(child.pid()).has_value());
}

void closes_an_instance_that_ignores_the_request() {
    TempDir folder(L"kestrova-close");
    const std::wstring image = unique(L"kestrova_close");
    Child older(copy_of_self(folder.path(), image), L"child sleep");
    OutputCapture out;
    CHECK_EQ(close_existing_instances(scan_for(image)), 1);
    // Without a window to close, the polite request goes unheard: killed.
    CHECK_EQ(older.wait(CHILD_LIMIT_MS), std::optional<DWORD>(KILLED));
    CHECK_EQ(out.text(), "Closing existing instance: PID " + std::to_string(older.pid()) + "\n");
}

void leaves_other_programs_alone() {
    // Same image name, but nothing in its path mentions the application.
    TempDir folder(L"plain-folder");
    const std::wstring plain_image = unique(L"plainchild");
    Child plain(copy_of_self(folder.path(), plain_image), L"child sleep");
    // Mentions the application, but is another program.
    TempDir other_folder(L"kestrova-other");
    Child other(copy_of_self(other_folder.path(), unique(L"kestrova_other")), L"child sleep");

    OutputCapture out;
    CHECK_EQ(close_existing_instances(scan_for(plain_image)), 0);
    CHECK_EQ(close_existing_instances(scan_for(unique(L"kestrova_nobody"))), 0);
    CHECK(plain.running());
    CHECK(other.running());
    CHECK_EQ(out.text(), std::string());
}

void the_newest_instance_survives_its_own_scan() {
    TempDir folder(L"kestrova-newest");
    const fs::path program = copy_of_self(folder.path(), unique(L"kestrova_newest"));
    Child older(program, L"child sleep");
    // The newer copy scans with its own image name (the default) and must end the
    // older one, not itself.
    Child newer(program, L"child scan");
    CHECK_EQ(newer.wait(CHILD_LIMIT_MS), std::optional<DWORD>(CHILD_SCAN_BASE + 1));
    CHECK_EQ(older.wait(CHILD_LIMIT_MS), std::optional<DWORD>(KILLED));
}

const Case PROCESS_CASES[] = {
    {"process_lists_children_with_their_image_path", lists_children_with_their_image_path},
    {"process_kill_ends_a_process", kill_ends_a_process},
    {"instance_closes_one_that_ignores_the_request", closes_an_instance_that_ignores_the_request},
    {"instance_leaves_other_programs_alone", leaves_other_programs_alone},
    {"instance_newest_survives_its_own_scan", the_newest_instance_survives_its_own_scan},
};

}  // namespace

KESTROVA_WINDOWS_CASES(console, PROCESS_CASES);

// Closing by the polite request needs windows, hence a desktop.
namespace {

void closes_windows_politely_or_kills() {
    const struct {
        const char* name;
        const wchar_t* mode;
        std::chrono::milliseconds kill_after;
        DWORD exit_code;
    } rows[] = {
        // A limit the polite child never needs: the scan goes on once it is gone.
        {"a window that closes", L"child window", std::chrono::milliseconds(10000),
         CHILD_CLOSED_POLITELY},
        {"a window that refuses", L"child stubborn-window", std::chrono::milliseconds(300), KILLED},
    };
    for (const auto& row : rows) {
        Row named(row.name);
        TempDir folder(L"kestrova-windowed");
        const std::wstring image = unique(L"kestrova_windowed");
        Child older(copy_of_self(folder.path(), image), row.mode);
        // The request goes to the child's windows: wait until it has one.
        const auto has_window = [&] {
            HWND window = nullptr;
            while ((window = FindWindowExW(nullptr, window, L"KestrovaTestChild", nullptr))) {
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == older.pid()) return true;
            }
            return false;
        };
        CHECK_MSG(pump_until(has_window, CHILD_LIMIT_MS), "the child never made its window");
        InstanceScanOptions options = scan_for(image);
        options.kill_after = row.kill_after;
        OutputCapture out;
        CHECK_EQ(close_existing_instances(options), 1);
        CHECK_EQ(older.wait(CHILD_LIMIT_MS), std::optional<DWORD>(row.exit_code));
    }
}

const Case WINDOWED_PROCESS_CASES[] = {
    {"instance_closes_windows_politely_or_kills", closes_windows_politely_or_kills},
};

}  // namespace

KESTROVA_WINDOWS_CASES(window, WINDOWED_PROCESS_CASES);

}  // namespace kestrova::wintest
