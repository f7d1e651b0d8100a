// Hardcore mode on a real X server: while a session holds the keyboard, keys typed
// as real X events still reach the recall editor and answer the session's boxes,
// and another X client cannot take the keyboard until the session is over.
#include <xcb/xcb.h>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <cstdlib>

#include "ai/ai_fixture.h"
#include "core/config.h"
#include "gui/db/gui_database.h"
#include "gui/session/hardcore_mode.h"
#include "gui/session/session_panel.h"
#include "gui/shell/main_window.h"
#include "gui/views/study/study_recall_view.h"
#include "gui/views/study/study_results_view.h"
#include "gui/views/study/study_selection_view.h"
#include "gui/views/study_mode_view.h"
#include "support/temp_facade.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

// Sends keys through the X server as a person's keyboard would (XTest).
void xdotool(const QStringList& arguments) {
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
}

// What another program gets when it asks the X server for the keyboard.
xcb_grab_status_t another_client_grabs_keyboard() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto cookie = xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(connection, cookie, nullptr);
    const auto status =
        reply ? static_cast<xcb_grab_status_t>(reply->status) : XCB_GRAB_STATUS_NOT_VIEWABLE;
    std::free(reply);
    if (status == XCB_GRAB_STATUS_SUCCESS) xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    xcb_disconnect(connection);
    return status;
}

// Answers each message box that comes up with the Return key, once it has the
// keyboard focus, and keeps the texts it answered.
class BoxAnswerer : public QObject {
public:
    BoxAnswerer() {
        connect(&poll_, &QTimer::timeout, this, [this] { answer_open_box(); });
        poll_.start(50);
    }
    QStringList answered;

private:
    void answer_open_box() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == last_ || QApplication::activeWindow() != box) return;
        last_ = box;
        answered << box->text();
        QProcess::startDetached(QStringLiteral("xdotool"),
                                {QStringLiteral("key"), QStringLiteral("Return")});
    }

    QTimer poll_;
    QMessageBox* last_ = nullptr;
};

void save_hardcore() {
    AppConfig config = load_config();
    config.hardcore = HardcoreModeConfig{};
    config.hardcore.enabled = true;
    config.hardcore.block_alt_tab = true;
    save_config(config);
}

}  // namespace

class HardcoreKeyboardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY2(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) == 0,
                 "xdotool is not installed (scripts/setup.sh installs it)");
    }

    void typed_recall_is_scored_while_the_keyboard_is_held() {
        test::AiFixture ai;
        ai.server.reply_with_content(
            R"({"score": 85, "recalled": ["cells"], "missed": [], "feedback": "Good."})");
        save_hardcore();
        test::TempFacade store;
        store.db.create_subject("Biology");
        store.db.create_topic("Biology", "Documents");
        store.db.create_card("Biology", "Documents", "Cells", "Cells are small.", "study_text");

        MainWindow window(&store.db, AppConfig{});
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window._navigate(ScreenIndex::StudyMode);
        StudyModeView& study = *window.study_mode();
        BoxAnswerer boxes;

        QCOMPARE(another_client_grabs_keyboard(), XCB_GRAB_STATUS_SUCCESS);
        QTRY_VERIFY_WITH_TIMEOUT(!study.selection_view()->probing_cameras(), 30000);
        study.selection_view()->docs_list()->item(0)->setSelected(true);
        study.selection_view()->start_btn()->click();
        QVERIFY(study._session_active());
        QTRY_VERIFY(window.hardcore_mode().keyboard_held());
        QCOMPARE(another_client_grabs_keyboard(), XCB_GRAB_STATUS_ALREADY_GRABBED);
        QTRY_VERIFY(study.material_ready());

        // Both boxes of the move to recall are answered from the keyboard.
        window.session_panel()->ready_btn()->click();
        QTRY_COMPARE(study.stack()->currentIndex(), int(StudyModeView::RecallPage));
        QTRY_COMPARE(boxes.answered.size(), 2);
        QVERIFY(boxes.answered.at(0).startsWith("Are you ready to test your recall?"));
        QCOMPARE(boxes.answered.at(1), QStringLiteral("Reading phase complete. Start writing!"));
        // Without a window manager nobody hands the window the focus back after a box;
        // the held keyboard still brings every key to the window's focused widget.
        QTextEdit* editor = study.recall_view()->recall_text();
        QTRY_COMPARE(window.focusWidget(), editor);
        const QString recall = QStringLiteral("Cells are small units of life");
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), recall});
        QTRY_COMPARE(editor->toPlainText(), recall);
        QCOMPARE(another_client_grabs_keyboard(), XCB_GRAB_STATUS_ALREADY_GRABBED);

        window.session_panel()->finish_btn()->click();
        QTRY_COMPARE_WITH_TIMEOUT(study.stack()->currentIndex(), int(StudyModeView::ResultsPage),
                                  15000);
        QTRY_VERIFY(study.results_view()->score_label()->text().contains(QStringLiteral("85")));
        const auto requests = ai.server.requests();
        QCOMPARE(requests.size(), size_t(1));
        QVERIFY(requests.front().body.find(recall.toStdString()) != std::string::npos);

        // The session is over: the keyboard is free again.
        QVERIFY(!window.hardcore_mode().active());
        QVERIFY(!window.hardcore_mode().keyboard_held());
        QCOMPARE(another_client_grabs_keyboard(), XCB_GRAB_STATUS_SUCCESS);
    }
};

KESTROVA_TEST(HardcoreKeyboardTest);
#include "test_hardcore_keyboard.moc"
