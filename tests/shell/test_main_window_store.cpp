// The window and its store: the sidebar statistics after the initial load, the
// store a first start creates, and a sign-out whose settings cannot be written.
#include <unistd.h>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "core/auth/supabase_manager.h"
#include "core/config.h"
#include "core/i18n.h"
#include "gui/dialogs/message_box.h"
#include "gui/login/login_overlay.h"
#include "gui/views/settings/security_tab.h"
#include "gui/views/settings_view.h"
#include "shell/window_fixture.h"
#include "support/fake_openai_server.h"
#include "support/test_registry.h"

using namespace kestrova;
using test::WindowFixture;

class MainWindowStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { MessageBox::set_handler(nullptr); }
    void sidebar_stats_after_initial_load();
    void fresh_start_creates_the_store();
    void sign_out_with_unwritable_settings_data();
    void sign_out_with_unwritable_settings();
};

void MainWindowStoreTest::sidebar_stats_after_initial_load() {
    WindowFixture fixture;
    QStringList texts;
    const auto labels = [&] {
        texts.clear();
        for (auto* label :
             fixture.window->findChild<QWidget*>("statusCard")->findChildren<QLabel*>("sysFont")) {
            texts << label->text();
        }
        return texts;
    };
    QCOMPARE(labels(), (QStringList{"STREAK: 0 DAYS", "DUE: 0 ASSETS", "SCORE: 0"}));
    const auto subject = fixture.db.create_subject("Physics");
    Q_UNUSED(subject);
    fixture.db.create_topic("Physics", "Optics");
    fixture.db.create_card("Physics", "Optics", "Snell", "n1 sin a = n2 sin b", "flashcard");
    fixture.window->_update_sidebar_stats();  // as the initial load does: the XP row exists
    fixture.db.update_habit_progress("review_cards", 1000);  // completes the mission: XP
    fixture.window->_update_sidebar_stats();
    const QString expected_due =
        QString::fromStdString(I18N::get_instance().t("sidebar.due")).replace("{}", "1");
    QTRY_VERIFY(labels().contains(expected_due));
    QVERIFY(!labels().contains("SCORE: 0"));
}

void MainWindowStoreTest::fresh_start_creates_the_store() {
    // The shared store of a first start lands in the data folder at the newest version.
    const auto db_path = get_db_path();
    QVERIFY(!std::filesystem::exists(db_path));
    {
        MainWindow window;
        QVERIFY(std::filesystem::exists(db_path));
        window.close();
    }
}

void MainWindowStoreTest::sign_out_with_unwritable_settings_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("temporary file blocked") << "blocked";
    // Permissions do not stop the superuser, who runs some test machines.
    if (geteuid() != 0) QTest::newRow("read-only folder") << "read-only";
}

// A settings file that cannot be written must not end the program at sign-out:
// the user is told, and the window locks as after any sign-out.
void MainWindowStoreTest::sign_out_with_unwritable_settings() {
    QFETCH(QString, fault);
    namespace fs = std::filesystem;
    test::ScopedEnvVar url("SUPABASE_URL", std::nullopt);
    test::ScopedEnvVar key("SUPABASE_ANON_KEY", std::nullopt);
    AppConfig signed_in;
    signed_in.auth.access_token = "stored.access";
    signed_in.auth.refresh_token = "stored-refresh";
    signed_in.auth.user_id = "user-1";
    save_config(signed_in);
    const fs::path file = get_config_path();
    fs::path temporary = file;
    temporary += ".tmp";
    if (fault == "blocked") {
        fs::create_directory(temporary);
        std::ofstream(temporary / "keep") << "x";
    } else {
        fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    SupabaseManager manager(signed_in);
    WindowFixture fixture;
    MainWindow& window = *fixture.window;
    window.set_supabase_manager(&manager);
    window.show();
    QList<MessageBoxRequest> boxes;
    MessageBox::set_handler([&](const MessageBoxRequest& request) {
        boxes << request;
        return request.icon == QMessageBox::Question ? QMessageBox::Yes : QMessageBox::Ok;
    });
    window._navigate(ScreenIndex::Settings);
    auto* settings = static_cast<SettingsView*>(window.screen(ScreenIndex::Settings));
    QTest::mouseClick(settings->security_tab()->logout_button(), Qt::LeftButton);
    if (fault == "read-only") fs::permissions(file.parent_path(), fs::perms::owner_all);
    fs::remove_all(temporary);

    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].title, QString("Sign-Out Not Saved"));
    QCOMPARE(boxes[1].icon, QMessageBox::Warning);
    QVERIFY2(boxes[1].text.contains(QString::fromStdString(file.string())),
             qPrintable(boxes[1].text));
    QCOMPARE(manager.session().access_token, std::string());
    QCOMPARE(window.current_screen(), ScreenIndex::Dashboard);
    QVERIFY(window.login_overlay() && window.login_overlay()->isVisible());
    fs::remove(file);
}

KESTROVA_TEST(MainWindowStoreTest);
#include "test_main_window_store.moc"
