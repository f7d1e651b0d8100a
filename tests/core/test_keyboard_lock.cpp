// Hardcore mode's platform services: which keys the lock swallows, what the
// services say where they do nothing, and the marker that undoes hardcore mode
// after a crash or a kill.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "core/hardcore_marker.h"
#include "core/platform/key_swallow.h"
#include "core/platform/keyboard_lock.h"
#include "core/platform/taskbar.h"
#include "support/console_capture.h"
#include "support/test_registry.h"

using namespace kestrova;
namespace fs = std::filesystem;

namespace {

constexpr int VK_CONTROL_KEY = 0x11;
constexpr int VK_ALT_KEY = 0x12;
constexpr int VK_C_KEY = 0x43;
constexpr int VK_D_KEY = 0x44;
constexpr int VK_F4_KEY = 0x73;

constexpr const char* RESTORED = "[Hardcore] Restored the taskbar after an unclean exit";

fs::path marker_in(const QTemporaryDir& dir) {
    return fs::path(dir.path().toStdString()) / "hardcore_active";
}

int count_of(const std::string& text, const std::string& line) {
    return static_cast<int>(QString::fromStdString(text).count(QString::fromStdString(line)));
}

}  // namespace

class KeyboardLockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // First: the explanation is printed once per process.
    void posix_services_say_once_they_do_nothing();
    void swallows_only_system_shortcuts_data();
    void swallows_only_system_shortcuts();
    void marker_restores_after_unclean_exit();
    void normal_undo_leaves_nothing_to_restore();
    void unwritable_data_folder_only_prints();
    void crash_release_only_for_own_hardcore();
};

void KeyboardLockTest::posix_services_say_once_they_do_nothing() {
    test::ConsoleCapture out;
    for (int round = 0; round < 2; ++round) {
        platform::start_hook();
        QVERIFY(!platform::hook_running());
        platform::stop_hook();
        platform::hide_taskbar();
        platform::show_taskbar();
    }
    QCOMPARE(count_of(out.text(), "[KeyboardHook] Keyboard lock is only available on Windows\n"),
             1);
    QCOMPARE(count_of(out.text(), "[Taskbar] Taskbar hiding is only available on Windows\n"), 1);
    QCOMPARE(QString::fromStdString(out.text()).count('\n'), 2);
}

void KeyboardLockTest::swallows_only_system_shortcuts_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("swallowed");

    // Shift never reaches the decision: Alt+Shift+Tab is Tab with Alt held.
    QTest::newRow("Alt+Tab") << platform::vk::TAB << true << false << true;
    QTest::newRow("Alt+Shift+Tab") << platform::vk::TAB << true << false << true;
    QTest::newRow("Ctrl+Alt+Tab") << platform::vk::TAB << true << true << true;
    QTest::newRow("Alt+Esc") << platform::vk::ESCAPE << true << false << true;
    QTest::newRow("Ctrl+Esc") << platform::vk::ESCAPE << false << true << true;
    QTest::newRow("Ctrl+Shift+Esc") << platform::vk::ESCAPE << false << true << true;
    QTest::newRow("LWin") << platform::vk::LWIN << false << false << true;
    QTest::newRow("RWin") << platform::vk::RWIN << false << false << true;
    QTest::newRow("Alt+LWin") << platform::vk::LWIN << true << false << true;
    QTest::newRow("Ctrl+Alt+RWin") << platform::vk::RWIN << true << true << true;

    QTest::newRow("Alt+F4") << VK_F4_KEY << true << false << false;
    QTest::newRow("Ctrl+C") << VK_C_KEY << false << true << false;
    QTest::newRow("Ctrl+Tab") << platform::vk::TAB << false << true << false;
    QTest::newRow("Tab alone") << platform::vk::TAB << false << false << false;
    QTest::newRow("Esc alone") << platform::vk::ESCAPE << false << false << false;
    QTest::newRow("Alt alone") << VK_ALT_KEY << true << false << false;
    QTest::newRow("Ctrl alone") << VK_CONTROL_KEY << false << true << false;
    // With the Windows key's own press swallowed, the letter after it is plain typing.
    QTest::newRow("D after Win") << VK_D_KEY << false << false << false;
}

void KeyboardLockTest::swallows_only_system_shortcuts() {
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(bool, ctrl);
    QFETCH(bool, swallowed);
    QCOMPARE(platform::should_swallow(key, alt, ctrl), swallowed);
}

void KeyboardLockTest::marker_restores_after_unclean_exit() {
    QTemporaryDir dir;
    const fs::path data_dir = dir.path().toStdString();
    mark_hardcore_applied(data_dir);
    QVERIFY(fs::exists(marker_in(dir)));

    // The next start finds what the killed process left.
    {
        test::ConsoleCapture out;
        QVERIFY(restore_after_unclean_exit(data_dir));
        QCOMPARE(count_of(out.text(), std::string(RESTORED) + "\n"), 1);
    }
    QVERIFY(!fs::exists(marker_in(dir)));

    // Restored once: the start after that has nothing to do.
    test::ConsoleCapture out;
    QVERIFY(!restore_after_unclean_exit(data_dir));
    QCOMPARE(QString::fromStdString(out.text()), QString());
    clear_hardcore_mark(data_dir);
}

void KeyboardLockTest::normal_undo_leaves_nothing_to_restore() {
    QTemporaryDir dir;
    const fs::path data_dir = dir.path().toStdString();
    mark_hardcore_applied(data_dir);
    mark_hardcore_applied(data_dir);  // a second session's apply
    clear_hardcore_mark(data_dir);
    QVERIFY(!fs::exists(marker_in(dir)));
    clear_hardcore_mark(data_dir);  // undoing twice is harmless

    test::ConsoleCapture out;
    QVERIFY(!restore_after_unclean_exit(data_dir));
    QCOMPARE(QString::fromStdString(out.text()), QString());
}

void KeyboardLockTest::unwritable_data_folder_only_prints() {
    QTemporaryDir dir;
    // A folder below a regular file can never be written, even as root.
    QFile file(dir.path() + "/file");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const fs::path data_dir = (dir.path() + "/file").toStdString();

    test::ConsoleCapture out;
    mark_hardcore_applied(data_dir);
    QVERIFY(QString::fromStdString(out.text()).startsWith("[Hardcore] Cannot write "));
    QVERIFY(!restore_after_unclean_exit(data_dir));
    QVERIFY(!QString::fromStdString(out.text()).contains(RESTORED));
    clear_hardcore_mark(data_dir);
}

void KeyboardLockTest::crash_release_only_for_own_hardcore() {
    QTemporaryDir dir;
    const fs::path data_dir = dir.path().toStdString();

    // A marker some earlier process left is the next start's business, not a crash's.
    std::ofstream(marker_in(dir)) << "left over\n";
    release_hardcore_on_crash();
    QVERIFY(fs::exists(marker_in(dir)));

    mark_hardcore_applied(data_dir);
    release_hardcore_on_crash();
    QVERIFY(!fs::exists(marker_in(dir)));

    // After the normal undo a crash has nothing of ours to release.
    mark_hardcore_applied(data_dir);
    clear_hardcore_mark(data_dir);
    std::ofstream(marker_in(dir)) << "left over\n";
    release_hardcore_on_crash();
    QVERIFY(fs::exists(marker_in(dir)));
}

KESTROVA_TEST(KeyboardLockTest);

#include "test_keyboard_lock.moc"
