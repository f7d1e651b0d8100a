// Opens the real main window on a sample library and writes one PNG per screen
// and state, so the whole interface can be looked over without clicking through it.
//
//   screen_tour FOLDER [WIDTHxHEIGHT]
//
// FOLDER (created when missing) receives <screen>_<state>.png for every shot of
// tour.cpp, the window at WIDTHxHEIGHT (1600x1000 unless given), and
// <screen>_<state>_box.png for every box a shot raises, then the same boxes in every
// other theme as <screen>_<state>_<theme>_box.png. The library lives in a private
// temporary home that is removed at the end; the user's own data and configuration are never read
// or written. Without a display it draws offscreen; on a private X server, as a user sees it:
//
//   XVFB_SCREEN=1366x768x24 QT_QPA_PLATFORM=xcb scripts/on_xvfb.sh
//       build/bin/screen_tour /tmp/tour-1366 1366x768
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "core/clock.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/message_box.h"
#include "gui/kit/styles.h"
#include "gui/shell/main_window.h"
#include "screen_tour/box_camera.h"
#include "screen_tour/sample_library.h"
#include "screen_tour/scoring_service.h"
#include "screen_tour/tour.h"

using namespace kestrova;

namespace {

constexpr QSize DEFAULT_SIZE{1600, 1000};
// Long enough for the start-up load (100 ms) and sign-in check (200 ms) timers.
constexpr int START_UP_MS = 500;
// Long enough for the lift and fade animations of a screen change.
constexpr int SETTLE_MS = 300;

// Points HOME, the XDG folders, APPDATA and the working folder into `sandbox`
// before anything reads the configuration or the data folder.
void isolate(const QString& sandbox) {
    const QByteArray home = (sandbox + "/home").toUtf8();
    const QByteArray work = (sandbox + "/work").toUtf8();
    QDir().mkpath(QString::fromUtf8(home));
    QDir().mkpath(QString::fromUtf8(work));
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("APPDATA", home + "/AppData");
    QDir::setCurrent(QString::fromUtf8(work));
}

// Every box is answered as a person who agrees would answer it, and noted.
void answer_message_boxes() {
    MessageBox::set_handler([](const MessageBoxRequest& request) {
        const auto answer =
            request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        std::cout << "[screen_tour] box \"" << request.title.toStdString()
                  << "\": " << request.text.simplified().toStdString() << std::endl;
        return answer;
    });
}

// The sign-in overlay, when the window lays one over itself, would hide every
// screen; the tour signs nobody in, so it takes the overlay away.
void clear_login_overlay(MainWindow& window) {
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (QLatin1String(child->metaObject()->className())
                .endsWith(QLatin1String("LoginOverlay"))) {
            child->hide();
        }
    }
    window.set_navigation_locked(false);
}

// "1366x768" as a size; an invalid size when the text is not one.
QSize parse_size(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('x'));
    bool width_ok = false;
    bool height_ok = false;
    if (parts.size() != 2) return {};
    const QSize size(parts[0].toInt(&width_ok), parts[1].toInt(&height_ok));
    return width_ok && height_ok && size.width() > 0 && size.height() > 0 ? size : QSize();
}

int fail(const std::string& message) {
    std::cerr << "screen_tour: " << message << std::endl;
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const QSize size = argc == 3 ? parse_size(QString::fromLocal8Bit(argv[2])) : DEFAULT_SIZE;
    if (argc < 2 || argc > 3 || argv[1][0] == '-' || !size.isValid()) {
        std::cerr << "Usage: screen_tour FOLDER [WIDTHxHEIGHT]\nWrites one PNG per screen and "
                     "state of the main window, drawn on a sample library at the given size "
                     "(1600x1000 unless given), into FOLDER."
                  << std::endl;
        return 2;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    const QDir output(QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1])));
    if (!QDir().mkpath(output.path())) return fail("cannot create " + output.path().toStdString());

    QTemporaryDir sandbox(QDir::tempPath() + "/kestrova-screen-tour-XXXXXX");
    if (!sandbox.isValid()) return fail("cannot create a temporary folder");
    isolate(sandbox.path());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    answer_message_boxes();
    std::unique_ptr<tour::ScoringService> scoring;
    try {
        scoring = std::make_unique<tour::ScoringService>();
    } catch (const std::exception& error) {
        return fail(error.what());
    }

    GUIDatabase db(std::filesystem::path(sandbox.path().toStdString()) / "kestrova.db");
    try {
        db.connect();
        // Fifty-odd days of history would each print the maintenance lines.
        QLoggingCategory::setFilterRules(QStringLiteral("kestrova.maintenance.info=false"));
        tour::fill_sample_library(db);
        QLoggingCategory::setFilterRules(QString());
    } catch (const std::exception& error) {
        return fail(std::string("filling the sample library failed: ") + error.what());
    }
    const qint64 filled_ms = elapsed.elapsed();

    MainWindow window(&db);
    window.resize(size);
    window.show();
    tour::Tour::settle(START_UP_MS);
    clear_login_overlay(window);

    tour::Tour tour(window, output);
    tour::BoxCamera boxes(window, output);
    MessageBox::set_handler(
        [&boxes](const MessageBoxRequest& request) { return boxes.answer(request); });
    int written = 0;
    int failed = 0;
    for (const tour::Shot& shot : tour::tour_shots()) {
        const QString path = output.filePath(shot.name + ".png");
        try {
            boxes.set_shot(shot.name);
            shot.enter(tour);
            tour::Tour::settle(SETTLE_MS);
            const QPixmap picture = shot.capture ? shot.capture(tour) : window.grab();
            if (!shot.capture && picture.size() != size) {
                throw Error("the window measures " + std::to_string(picture.width()) + "x" +
                            std::to_string(picture.height()));
            }
            if (!picture.save(path)) throw Error("cannot write " + path.toStdString());
            std::cout << path.toStdString() << std::endl;
            ++written;
        } catch (const std::exception& error) {
            fail(shot.name.toStdString() + ": " + error.what());
            ++failed;
        }
    }

    boxes.set_shot(QString());
    const QString tour_theme = DEFAULT_THEME;
    QStringList other_themes = THEMES.keys();
    other_themes.removeAll(tour_theme);
    boxes.retake_in_themes(other_themes);
    written += boxes.written() + tour.pictured();
    failed += boxes.failed();

    window.close();
    MessageBox::set_handler(nullptr);
    clock::set_now(std::nullopt);
    std::printf("[screen_tour] %d pictures in %.1f s (sample library %.1f s)\n", written,
                elapsed.elapsed() / 1000.0, filled_ms / 1000.0);
    if (failed > 0) return fail(std::to_string(failed) + " of the shots failed");
    return 0;
}
