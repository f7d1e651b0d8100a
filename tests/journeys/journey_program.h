// The built program run as a person meets it: its own process on the X server the
// journey runs on (xcb), a private home folder, real X mouse and key events
// (xdotool, through XTest), and a read-only view of the windows through the
// program's probe socket to find widgets by name and read what they show. When a
// journey fails, its screenshots and the program's output stay under
// build/journeys/<journey>/.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kestrova::test {

// One widget as the probe saw it.
struct SeenWidget {
    std::string class_name;
    std::string name;
    std::string accessible;
    std::string text;
    QRect rect;
    QRect shown;  // the part on the screen; empty when scrolled or clipped away
    bool enabled = true;
    bool focus = false;
    std::optional<bool> checked;
    nlohmann::json rows;  // the rows of a list, tree or table
    std::string window;   // the title of its window
    bool in_modal = false;

    QPoint centre() const { return shown.center(); }
};

// What to look for: every field given must match (text: the whole text, or a part
// of it with `text_contains`).
struct WidgetQuery {
    std::string name;
    std::string accessible;
    std::string text;
    std::string text_contains;
    std::string class_name;
    bool in_modal = false;  // only inside the active modal box

    WidgetQuery& with_text(std::string whole) {
        text = std::move(whole);
        return *this;
    }
    WidgetQuery& of_class(std::string name_of_class) {
        class_name = std::move(name_of_class);
        return *this;
    }
    WidgetQuery& in_box() {
        in_modal = true;
        return *this;
    }
};

// A widget by its object name, its accessible name, its whole text or part of it.
inline WidgetQuery named(std::string name) {
    WidgetQuery query;
    query.name = std::move(name);
    return query;
}
inline WidgetQuery labelled(std::string accessible) {
    WidgetQuery query;
    query.accessible = std::move(accessible);
    return query;
}
inline WidgetQuery showing(std::string text) {
    WidgetQuery query;
    query.text = std::move(text);
    return query;
}
inline WidgetQuery showing_part(std::string text) {
    WidgetQuery query;
    query.text_contains = std::move(text);
    return query;
}

class JourneyProgram {
public:
    // `journey` names the folder a failure's records go to.
    explicit JourneyProgram(const QString& journey);
    ~JourneyProgram();
    JourneyProgram(const JourneyProgram&) = delete;
    JourneyProgram& operator=(const JourneyProgram&) = delete;

    QString home() const { return home_.path(); }
    // The store: in the data folder of an installed program, beside the settings in a
    // development run.
    QString database_file() const;
    QString config_file() const { return home() + QStringLiteral("/.kestrova/config.toml"); }
    // The program's environment before start (HOME and the display are set already).
    QProcessEnvironment& environment() { return environment_; }
    // The program to run: KESTROVA_JOURNEY_PROGRAM, else the one built beside the tests.
    static QString program_path();

    // Starts the program and waits until its main window is on the screen.
    bool start();
    // Waits until a program answers the probe with its main window (also one that
    // the program started in its place).
    bool wait_for_main_window(int timeout_ms = 30000) const;
    // Waits until the program has ended, however it ended.
    bool wait_until_ended(int timeout_ms);
    bool running() const;
    // The program's console so far.
    QString output() const;
    bool wait_for_output(const QString& text, int timeout_ms);

    // The windows now, as the probe sees them; nothing while no program answers.
    std::optional<nlohmann::json> snapshot() const;
    // Every visible widget that matches, in window order.
    std::vector<SeenWidget> find_all(const WidgetQuery& query) const;
    // The first match, waiting up to `timeout_ms` for one to appear.
    std::optional<SeenWidget> find(const WidgetQuery& query, int timeout_ms = 10000) const;
    bool wait_until_gone(const WidgetQuery& query, int timeout_ms = 10000) const;
    // Polls until `condition` holds (events are processed meanwhile).
    static bool wait_until(const std::function<bool()>& condition, int timeout_ms);
    // The pid of the program that answers the probe (a restarted program has a new one).
    std::optional<qint64> answering_pid() const;

    // Real X input.
    bool click(const WidgetQuery& query, int timeout_ms = 10000);
    void click_at(QPoint screen_point);
    void double_click_at(QPoint screen_point);
    // The place on the screen of the first row of a list, tree or table whose cell
    // shows `text`; nothing while no such row is in sight.
    std::optional<QRect> row_showing(const WidgetQuery& view, const std::string& text) const;
    // Turns the mouse wheel over `area` until `target` lies wholly inside it.
    bool scroll_into_view(const WidgetQuery& target, const WidgetQuery& area);
    // Presses Tab until the widget has the keyboard focus (at most `tabs` times).
    bool tab_to(const WidgetQuery& query, int tabs = 30);
    void type(const QString& text);
    void key(const QString& keys);  // xdotool key names: "Return", "ctrl+a"

    // Picks `entry` from a combo box: opens its list with a click and clicks the entry.
    bool choose(const WidgetQuery& combo, const std::string& entry);
    // Answers the program's own (non-native) file chooser: types the paths, each in
    // double quotes, into its file-name field and presses Return.
    bool choose_files(const QStringList& paths, int timeout_ms = 10000);
    // Every visible widget that matches and lies inside `outer` on the screen.
    std::vector<SeenWidget> find_within(const SeenWidget& outer, const WidgetQuery& query) const;

    // A screenshot of the whole screen under the journey's folder; returns its path.
    QString screenshot(const QString& label);
    // Keeps the records of a failed journey and prints where they are.
    void keep_records();
    // The colour of one screen pixel (#rrggbb).
    QString pixel(QPoint screen_point) const;

private:
    void stop();

    QString journey_;
    QTemporaryDir home_;
    QString probe_name_;
    QString log_path_;
    QProcessEnvironment environment_;
    QProcess process_;
    int screenshots_ = 0;
};

}  // namespace kestrova::test

namespace kestrova::test {

// Keeps a journey's records when the test function it lives in has failed.
class RecordsOnFailure {
public:
    explicit RecordsOnFailure(JourneyProgram& program) : program_(program) {}
    ~RecordsOnFailure();
    RecordsOnFailure(const RecordsOnFailure&) = delete;
    RecordsOnFailure& operator=(const RecordsOnFailure&) = delete;

private:
    JourneyProgram& program_;
};

}  // namespace kestrova::test
