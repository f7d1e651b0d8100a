// The tour through the main window: a list of shots, each a file name and the
// steps that bring the window into the state to capture, and the small toolkit
// those steps share (navigate, click, let the event loop run).
#pragma once

#include <QDir>
#include <QPixmap>
#include <QString>
#include <functional>
#include <vector>

#include "core/error.h"
#include "gui/shell/main_window.h"

class QWidget;

namespace kestrova::tour {

class Tour {
public:
    Tour(MainWindow& window, const QDir& output) : window_(window), output_(output) {}

    MainWindow& window() { return window_; }
    GUIDatabase& db() { return window_.db(); }

    // Navigates as the sidebar does and checks that the screen is shown.
    void show(ScreenIndex screen);

    // The screen at `screen`, as the view class the tour expects there.
    template <class View>
    View& view(ScreenIndex screen) {
        auto* view = qobject_cast<View*>(window_.screen(screen));
        if (!view) {
            throw Error("screen " + std::to_string(stack_position(screen)) + " is not a " +
                        View::staticMetaObject.className());
        }
        return *view;
    }

    // Runs the event loop for `ms` milliseconds: timers fire, deferred deletes and
    // animations run, layouts settle.
    static void settle(int ms);

    // A left click in the middle of the widget, as the mouse gives it.
    static void click(QWidget* widget);

    // Saves a window of its own (a dialog a shot opens) beside the shots as
    // <name>.png; throws kestrova::Error when it cannot.
    void picture(QWidget* window, const QString& name);
    int pictured() const { return pictured_; }

private:
    MainWindow& window_;
    QDir output_;
    int pictured_ = 0;
};

struct Shot {
    QString name;  // "<screen>_<state>", the file name without ".png"
    // Brings the window from the state of the previous shot into this one; throws
    // kestrova::Error when it cannot.
    std::function<void(Tour&)> enter;
    // What to picture instead of the whole window (a window of its own).
    std::function<QPixmap(Tour&)> capture = nullptr;
};

// The shots in the order they are taken.
std::vector<Shot> tour_shots();
// Study mode's states, from a selection to the scored results and back.
std::vector<Shot> study_shots();
// The multiple-choice practice page: hub, question, results, review, generation.
std::vector<Shot> mcq_shots();
// The import dialog with a refused file, and the box that lists it after the import.
std::vector<Shot> import_shots();
// One shot per settings tab.
std::vector<Shot> settings_shots();
// The lock screen shown until the user has signed in.
std::vector<Shot> account_shots();

}  // namespace kestrova::tour
