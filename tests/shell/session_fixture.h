// The main window around a study session, for the tests of the session's frame:
// a window over a real store with one document, boxes answered with a fixed
// button, and a watcher of when a widget is shown.
#pragma once

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <functional>

#include "ai/ai_fixture.h"
#include "core/config.h"
#include "core/database/database.h"
#include "core/database/statement.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/message_box.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/biometric_link_card.h"
#include "gui/kit/widgets/focus_net_graph.h"
#include "gui/kit/widgets/focus_score_card.h"
#include "gui/overlay/session_indicator.h"
#include "gui/session/hardcore_mode.h"
#include "gui/session/peak_glow_overlay.h"
#include "gui/session/session_panel.h"
#include "gui/shell/main_window.h"
#include "gui/study_session/focus_tracker.h"
#include "gui/study_session/study_session.h"
#include "gui/views/study/study_results_view.h"
#include "gui/views/study/study_selection_view.h"
#include "gui/views/study_mode_view.h"
#include "support/console_capture.h"
#include "support/fake_openai_server.h"
#include "support/temp_facade.h"
#include "support/test_registry.h"
#include "vision/face_video.h"

namespace kestrova::test {

// Answers every box with `answer` and keeps the titles.
struct Boxes {
    // The handler lambda captures this, so a Boxes must stay alive for as long as its handler is
    // installed; the destructor removes it. The answer rule: if `answer` is among the buttons the
    // box offers, it is returned, otherwise Ok. With the default Yes, a Yes | No box gets Yes and
    // a box offering only Ok gets Ok.
    explicit Boxes(QMessageBox::StandardButton answer = QMessageBox::Yes) {
        MessageBox::set_handler([this, answer](const MessageBoxRequest& request) {
            titles << request.title;
            return request.buttons & answer ? answer : QMessageBox::Ok;
        });
    }
    // Clearing the handler here keeps a handler that points at a destroyed Boxes from answering
    // boxes in later tests.
    ~Boxes() { MessageBox::set_handler(nullptr); }
    // One title per box in the order raised, repeats kept, so a test can count boxes as well as
    // name them.
    QStringList titles;
};

// Member order matters: store is built first so db can bind to store.db, and window is declared
// last, so it is destroyed before the store it reads.
struct SessionFixture {
    test::TempFacade store;
    GUIDatabase& db = store.db;
    std::unique_ptr<MainWindow> window;

    // The subject, topic and card are written before the window is built; start() selects item 0
    // of the documents list and fails if that list is empty.
    explicit SessionFixture(bool eye_tracking = false) {
        db.create_subject("Biology");
        db.create_topic("Biology", "Documents");
        db.create_card("Biology", "Documents", "Cells", "Cells are small.", "study_text");
        window = std::make_unique<MainWindow>(&db, AppConfig{});
        window->resize(1400, 900);
        // The eye-tracking box is set after the window exists, so every fixture starts from a
        // known choice rather than a saved one.
        study().selection_view()->eye_tracking_check()->setChecked(eye_tracking);
    }
    // Hardcore mode is undone while the window still exists; the null check covers a test that has
    // already reset the window.
    ~SessionFixture() {
        if (window) window->hardcore_mode().undo();
    }

    StudyModeView& study() { return *window->study_mode(); }
    SessionPanel& panel() { return *window->session_panel(); }

    // QVERIFY and QTRY_VERIFY return from this function on failure, so the calling test keeps
    // running after a failed start.
    void start() {
        // A start pressed while the cameras are looked for waits for the list.
        QTRY_VERIFY_WITH_TIMEOUT(!study().selection_view()->probing_cameras(), 30000);
        study().selection_view()->docs_list()->item(0)->setSelected(true);
        study().selection_view()->start_btn()->click();
        QVERIFY(study()._session_active());
    }
};

// True only if every button named navButton is enabled; with no such buttons at all it also
// returns true.
inline bool nav_enabled(MainWindow& window) {
    for (auto* button : window.findChildren<QPushButton*>("navButton")) {
        if (!button->isEnabled()) return false;
    }
    return true;
}

// Runs `on_show` whenever the watched widget is shown.
class ShowWatcher : public QObject {
public:
    ShowWatcher(QWidget* widget, std::function<void()> on_show) : on_show_(std::move(on_show)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) on_show_();
        // Returning false lets the Show event through, so the widget is shown as usual and the
        // watcher only observes.
        return false;
    }

private:
    std::function<void()> on_show_;
};

// Starts from the saved config, so other settings are kept; only enabled follows the argument,
// while the four other hardcore flags are written as true either way.
inline void save_hardcore(bool enabled) {
    AppConfig config = load_config();
    config.hardcore.enabled = enabled;
    config.hardcore.always_on_top = true;
    config.hardcore.fullscreen = true;
    config.hardcore.block_alt_tab = true;
    config.hardcore.hide_taskbar = true;
    save_config(config);
}

}  // namespace kestrova::test
