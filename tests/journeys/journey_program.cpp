/*
 * Runs the program under test in its own home folder with a trimmed environment and drives it as a
 * person would. It looks through a local-socket probe, whose name is passed in
 * KESTROVA_JOURNEY_PROBE and which answers with JSON listing windows and widgets. It acts through
 * xdotool clicks and keys on the X display. Every look goes through snapshot(); find_all() turns
 * the answer into SeenWidget values filtered by a WidgetQuery, and the waiting helpers poll those
 * looks with wait_until(). start() must come before any look, the destructor calls stop(), and
 * RecordsOnFailure keeps screenshots, logs and data files when a test has failed.
 */
#include "journeys/journey_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>
#include <csignal>
#include <iostream>

namespace kestrova::test {
namespace {

// Variables of the machine that would change what a first-time user meets.
constexpr const char* UNSET_VARIABLES[] = {
    "SUPABASE_URL",    "SUPABASE_ANON_KEY",     "KESTROVA_LOGIN_URL",
    "OPENAI_API_KEY",  "OPENAI_BASE_URL",       "KESTROVA_NO_SIGN_IN_CHECK",
    "WAYLAND_DISPLAY", "KESTROVA_CAMERA_VIDEO", "APPDATA",
};

QString records_root() { return QStringLiteral(KESTROVA_BINARY_DIR) + QStringLiteral("/journeys"); }

// Each empty text field of the query matches anything, and in_modal narrows only when set; a query
// with just name ok matches every widget of that name in any window.
bool matches(const SeenWidget& widget, const WidgetQuery& query) {
    if (!query.name.empty() && widget.name != query.name) return false;
    if (!query.accessible.empty() && widget.accessible != query.accessible) return false;
    if (!query.text.empty() && widget.text != query.text) return false;
    if (!query.text_contains.empty() &&
        widget.text.find(query.text_contains) == std::string::npos) {
        return false;
    }
    if (!query.class_name.empty() && widget.class_name != query.class_name) return false;
    if (query.in_modal && !widget.in_modal) return false;
    return true;
}

// rect is required, and at() throws when it is missing; shown, checked and rows are read only when
// present, and enabled defaults to true. The window title and modal flag come from the enclosing
// window.
SeenWidget seen_from(const nlohmann::json& entry, const nlohmann::json& window) {
    SeenWidget widget;
    widget.class_name = entry.value("class", "");
    widget.name = entry.value("name", "");
    widget.accessible = entry.value("accessible", "");
    widget.text = entry.value("text", "");
    const auto& rect = entry.at("rect");
    widget.rect = QRect(rect.at("x"), rect.at("y"), rect.at("w"), rect.at("h"));
    if (entry.contains("shown")) {
        const auto& shown = entry.at("shown");
        widget.shown = QRect(shown.at("x"), shown.at("y"), shown.at("w"), shown.at("h"));
    }
    widget.enabled = entry.value("enabled", true);
    widget.focus = entry.value("focus", false);
    if (entry.contains("checked")) widget.checked = entry.at("checked").get<bool>();
    if (entry.contains("rows")) widget.rows = entry.at("rows");
    widget.window = window.value("title", "");
    widget.in_modal = window.value("modal", false);
    return widget;
}

int xdotool(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments);
}

}  // namespace

// The probe name carries 12 characters of a random UUID, so journeys running at once each reach
// their own program. Clearing the listed variables and pointing HOME and the XDG folders into the
// journey's home makes each run start from nothing. Old records of this journey are removed so
// keep_records() does not meet existing files, which QFile::copy will not overwrite.
JourneyProgram::JourneyProgram(const QString& journey)
    : journey_(journey),
      probe_name_(QStringLiteral("kestrova-journey-") +
                  QUuid::createUuid().toString(QUuid::Id128).left(12)),
      log_path_(home_.path() + QStringLiteral("/program.log")),
      environment_(QProcessEnvironment::systemEnvironment()) {
    for (const char* name : UNSET_VARIABLES) environment_.remove(QString::fromLatin1(name));
    environment_.insert(QStringLiteral("HOME"), home());
    environment_.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share"));
    environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/.config"));
    environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment_.insert(QStringLiteral("KESTROVA_JOURNEY_PROBE"), probe_name_);
    QDir(records_root() + QLatin1Char('/') + journey_).removeRecursively();
}

JourneyProgram::~JourneyProgram() { stop(); }

QString JourneyProgram::program_path() {
    const QString chosen = qEnvironmentVariable("KESTROVA_JOURNEY_PROGRAM");
    return chosen.isEmpty() ? QStringLiteral(KESTROVA_PROGRAM) : chosen;
}

// A marker file beside the program marks a development build, whose database is looked for under
// .kestrova in the home instead of the XDG data folder.
QString JourneyProgram::database_file() const {
    const bool development_run = QFileInfo::exists(QFileInfo(program_path()).path() +
                                                   QStringLiteral("/.kestrova-build-tree"));
    return home() + (development_run ? QStringLiteral("/.kestrova/kestrova.db")
                                     : QStringLiteral("/.local/share/Kestrova/kestrova.db"));
}

// Stopping first makes start() a restart when the program already runs. The separator line and the
// appended, merged output keep every start in one log. Success means the main window appeared, not
// just that the process started.
bool JourneyProgram::start() {
    stop();
    QFile log(log_path_);
    log.open(QIODevice::Append);
    log.write("---- start ----\n");
    log.close();
    process_.setProcessEnvironment(environment_);
    process_.setWorkingDirectory(home());
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(log_path_, QIODevice::Append);
    process_.start(program_path(), {});
    if (!process_.waitForStarted(10000)) return false;
    return wait_for_main_window();
}

// Polls the probe until a window of the program's main window class is listed. It then asks
// xdotool for visible X windows whose title begins with the program's prefix, and focuses the last
// one listed, waiting until the focus is set.
bool JourneyProgram::wait_for_main_window(int timeout_ms) const {
    const bool shown = wait_until(
        [this] {
            const auto windows = snapshot();
            if (!windows) return false;
            for (const auto& window : windows->at("windows")) {
                if (window.value("class", "") == "kestrova::MainWindow") return true;
            }
            return false;
        },
        timeout_ms);
    // There is no window manager on the journey's X server: give the new window the
    // keyboard as a desktop does when a window opens.
    if (shown) {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--name"), QStringLiteral("^kestrova v")});
        search.waitForFinished(10000);
        const QList<QByteArray> windows = search.readAllStandardOutput().trimmed().split('\n');
        if (!windows.isEmpty() && !windows.last().isEmpty()) {
            xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                     QString::fromLatin1(windows.last())});
        }
    }
    return shown;
}

// A program that answers the probe counts as running even when it is not our child, as after a
// restart it made itself.
bool JourneyProgram::running() const {
    return process_.state() != QProcess::NotRunning || answering_pid().has_value();
}

bool JourneyProgram::wait_until_ended(int timeout_ms) {
    return wait_until([this] { return !running(); }, timeout_ms);
}

void JourneyProgram::stop() {
    // A program restarted by itself is not our child: it is found through the probe.
    if (const auto pid = answering_pid(); pid && *pid != process_.processId()) {
        ::kill(static_cast<pid_t>(*pid), SIGTERM);
        // The probe stops answering once the program has gone; a program still answering after
        // five seconds is killed.
        wait_until([this] { return !answering_pid(); }, 5000);
        if (const auto still = answering_pid()) ::kill(static_cast<pid_t>(*still), SIGKILL);
    }
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

// The log holds every start of this journey, so wait_for_output() also matches text printed by an
// earlier start.
QString JourneyProgram::output() const {
    QFile log(log_path_);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

bool JourneyProgram::wait_for_output(const QString& text, int timeout_ms) {
    return wait_until([&] { return output().contains(text); }, timeout_ms);
}

// Connects for up to a second, then reads until the program closes the connection, waiting up to
// three seconds for each further piece. Whatever arrived must parse as a JSON object; otherwise
// nothing is returned, as also happens when no program listens.
std::optional<nlohmann::json> JourneyProgram::snapshot() const {
    QLocalSocket socket;
    socket.connectToServer(probe_name_);
    if (!socket.waitForConnected(1000)) return std::nullopt;
    QByteArray answer;
    while (socket.state() == QLocalSocket::ConnectedState || socket.bytesAvailable() > 0) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(3000)) break;
        answer += socket.readAll();
    }
    answer += socket.readAll();
    auto parsed = nlohmann::json::parse(answer.toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

// Any answer at all yields a value, so callers use it both as the pid and as a sign that something
// is listening.
std::optional<qint64> JourneyProgram::answering_pid() const {
    const auto windows = snapshot();
    if (!windows) return std::nullopt;
    return windows->value("pid", qint64{0});
}

// Walks every widget of every window in the order the probe listed them; a failed look gives an
// empty list.
std::vector<SeenWidget> JourneyProgram::find_all(const WidgetQuery& query) const {
    std::vector<SeenWidget> found;
    const auto windows = snapshot();
    if (!windows) return found;
    for (const auto& window : windows->at("windows")) {
        for (const auto& entry : window.at("widgets")) {
            SeenWidget widget = seen_from(entry, window);
            if (matches(widget, query)) found.push_back(std::move(widget));
        }
    }
    return found;
}

// Polls until a look finds a match and returns the first one, or nothing once timeout_ms has
// passed.
std::optional<SeenWidget> JourneyProgram::find(const WidgetQuery& query, int timeout_ms) const {
    std::optional<SeenWidget> found;
    wait_until(
        [&] {
            auto all = find_all(query);
            if (!all.empty()) found = std::move(all.front());
            return found.has_value();
        },
        timeout_ms);
    return found;
}

bool JourneyProgram::wait_until_gone(const WidgetQuery& query, int timeout_ms) const {
    return wait_until([&] { return find_all(query).empty(); }, timeout_ms);
}

// qWaitFor keeps the Qt event loop running between checks and returns true as soon as condition
// holds, false after timeout_ms.
bool JourneyProgram::wait_until(const std::function<bool()>& condition, int timeout_ms) {
    return QTest::qWaitFor(condition, timeout_ms);
}

// A disabled widget fails without a click. So does one whose shown rectangle is empty, which is
// treated as out of view and reported by name, or by text when it has no name.
bool JourneyProgram::click(const WidgetQuery& query, int timeout_ms) {
    const auto widget = find(query, timeout_ms);
    if (!widget || !widget->enabled) return false;
    if (widget->shown.isEmpty()) {
        std::cout << "[journey] " << (widget->name.empty() ? widget->text : widget->name)
                  << " is out of view" << std::endl;
        return false;
    }
    click_at(widget->centre());
    return true;
}

void JourneyProgram::click_at(QPoint screen_point) {
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
             QString::number(screen_point.x()), QString::number(screen_point.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    // Lets the program take the click in before the next look.
    QTest::qWait(150);
}

// Presses button 1 twice with 80 ms between the clicks, then waits as click_at() does.
void JourneyProgram::double_click_at(QPoint screen_point) {
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
             QString::number(screen_point.x()), QString::number(screen_point.y()),
             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    QTest::qWait(150);
}

// Searches the rows of every widget the view query matches, skipping rows without a rect. It
// returns the screen rectangle of the first row whose text equals text exactly.
std::optional<QRect> JourneyProgram::row_showing(const WidgetQuery& view,
                                                 const std::string& text) const {
    for (const SeenWidget& widget : find_all(view)) {
        for (const auto& row : widget.rows) {
            if (row.value("text", "") != text || !row.contains("rect")) continue;
            const auto& rect = row.at("rect");
            return QRect(rect.at("x"), rect.at("y"), rect.at("w"), rect.at("h"));
        }
    }
    return std::nullopt;
}

// Each turn looks at both widgets again and succeeds once the area's rectangle wholly contains the
// target's. Otherwise it rolls the wheel over the area: X button 4 upward when the target's top
// lies above the area's top, and button 5 downward otherwise. It gives up after 40 turns, or when
// either widget cannot be found within five seconds.
bool JourneyProgram::scroll_into_view(const WidgetQuery& target, const WidgetQuery& area) {
    for (int turn = 0; turn < 40; ++turn) {
        const auto seen_area = find(area, 5000);
        const auto seen_target = find(target, 5000);
        if (!seen_area || !seen_target) return false;
        if (seen_area->rect.contains(seen_target->rect)) return true;
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                 QString::number(seen_area->centre().x()), QString::number(seen_area->centre().y()),
                 QStringLiteral("click"),
                 seen_target->rect.top() < seen_area->rect.top() ? QStringLiteral("4")
                                                                 : QStringLiteral("5")});
        QTest::qWait(100);
    }
    return false;
}

// Focus is checked before each press, so tabs = 3 looks four times and presses Tab at most three
// times; only the first matching widget is checked.
bool JourneyProgram::tab_to(const WidgetQuery& query, int tabs) {
    for (int pressed = 0; pressed <= tabs; ++pressed) {
        const auto all = find_all(query);
        if (!all.empty() && all.front().focus) return true;
        if (pressed < tabs) key(QStringLiteral("Tab"));
    }
    return false;
}

void JourneyProgram::type(const QString& text) {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text});
    QTest::qWait(100);
}

void JourneyProgram::key(const QString& keys) {
    xdotool({QStringLiteral("key"), keys});
    QTest::qWait(150);
}

// Clicks the combo box, waits up to five seconds for the open list to show the entry, and clicks
// that row. It succeeds once the combo box itself shows the entry as its text.
bool JourneyProgram::choose(const WidgetQuery& combo, const std::string& entry) {
    if (!click(combo)) return false;
    // The open list is a window of its own; its rows carry their places on the screen.
    std::optional<QRect> row_rect;
    wait_until(
        [&] {
            row_rect = row_showing(WidgetQuery().of_class("QComboBoxListView"), entry);
            return row_rect.has_value();
        },
        5000);
    if (!row_rect) return false;
    click_at(row_rect->center());
    return wait_until([&] { return !find_all(WidgetQuery(combo).with_text(entry)).empty(); }, 5000);
}

// Replaces the file dialog's name field with every path in double quotes, joined by spaces, and
// confirms with Return; success means no QFileDialog remains.
bool JourneyProgram::choose_files(const QStringList& paths, int timeout_ms) {
    WidgetQuery field = named("fileNameEdit");
    field.class_name = "QLineEdit";
    if (!click(field, timeout_ms)) return false;
    key(QStringLiteral("ctrl+a"));
    QStringList quoted;
    for (const QString& path : paths) quoted << QLatin1Char('"') + path + QLatin1Char('"');
    type(quoted.join(QLatin1Char(' ')));
    key(QStringLiteral("Return"));
    return wait_until_gone(WidgetQuery().of_class("QFileDialog"), timeout_ms);
}

// Being inside is judged by rectangles only: a match counts when outer's rect wholly contains its
// rect, whatever its parent.
std::vector<SeenWidget> JourneyProgram::find_within(const SeenWidget& outer,
                                                    const WidgetQuery& query) const {
    std::vector<SeenWidget> inside;
    for (SeenWidget& widget : find_all(query)) {
        if (outer.rect.contains(widget.rect)) inside.push_back(std::move(widget));
    }
    return inside;
}

// Shots are numbered in the order taken with two digits: the third call with label menu writes
// shot-03-menu.png, a capture of the whole root window.
QString JourneyProgram::screenshot(const QString& label) {
    const QString path =
        home() +
        QStringLiteral("/shot-%1-%2.png").arg(++screenshots_, 2, 10, QLatin1Char('0')).arg(label);
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), path});
    return path;
}

// A last screenshot is taken first so that it is among the copies. The database is copied together
// with its -wal file. Only the first crash log found is copied, core files are copied as well, and
// a closing line in the copied log says whether the program still ran, crashed or ended with its
// exit code.
void JourneyProgram::keep_records() {
    screenshot(QStringLiteral("failure"));
    const QString folder = records_root() + QLatin1Char('/') + journey_;
    QDir().mkpath(folder);
    const QStringList kept = QDir(home()).entryList({QStringLiteral("shot-*.png")}, QDir::Files);
    for (const QString& name : kept) {
        QFile::copy(home() + QLatin1Char('/') + name, folder + QLatin1Char('/') + name);
    }
    QFile::copy(log_path_, folder + QStringLiteral("/program.log"));
    for (const QString& part : {QString(), QStringLiteral("-wal")}) {
        QFile::copy(database_file() + part, folder + QStringLiteral("/kestrova.db") + part);
    }
    QFile::copy(config_file(), folder + QStringLiteral("/config.toml"));
    // A crash leaves its log in the working folder (a development run) or the data folder.
    for (const QString& crash_log :
         {QStringLiteral("/.kestrova/crash_log.txt"), QStringLiteral("/crash_log.txt"),
          QStringLiteral("/.local/share/Kestrova/crash_log.txt")}) {
        if (QFile::copy(home() + crash_log, folder + QStringLiteral("/crash_log.txt"))) break;
    }
    // A core the program left (where the machine writes cores into the working folder).
    for (const QString& core : QDir(home()).entryList({QStringLiteral("core*")}, QDir::Files)) {
        QFile::copy(home() + QLatin1Char('/') + core, folder + QLatin1Char('/') + core);
    }
    QFile log(folder + QStringLiteral("/program.log"));
    if (log.open(QIODevice::Append)) {
        log.write(process_.state() != QProcess::NotRunning ? "---- the program is running ----\n"
                  : process_.exitStatus() == QProcess::CrashExit
                      ? "---- the program crashed ----\n"
                      : QStringLiteral("---- the program ended with %1 ----\n")
                            .arg(process_.exitCode())
                            .toUtf8());
    }
    std::cout << "[journey] " << journey_.toStdString()
              << " failed; its records: " << folder.toStdString() << "/program.log";
    for (const QString& name : kept) std::cout << ", " << name.toStdString();
    std::cout << std::endl;
}

// Captures a 1x1 crop of the root window at the point as text and takes the first six-digit hex
// colour in it, lowercased, such as #1a2b3c; a failed capture gives an empty string.
QString JourneyProgram::pixel(QPoint screen_point) const {
    QProcess import;
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                  QStringLiteral("1x1+%1+%2").arg(screen_point.x()).arg(screen_point.y()),
                  QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("txt:-")});
    import.waitForFinished(10000);
    const QString text = QString::fromUtf8(import.readAllStandardOutput());
    const auto match = QRegularExpression(QStringLiteral("#([0-9A-Fa-f]{6})")).match(text);
    return match.hasMatch() ? QLatin1Char('#') + match.captured(1).toLower() : QString();
}

}  // namespace kestrova::test

namespace kestrova::test {

// Its destructor runs at the end of the enclosing scope, after a failing check has returned, and
// keeps the records only when the current test has failed.
RecordsOnFailure::~RecordsOnFailure() {
    if (QTest::currentTestFailed()) program_.keep_records();
}

}  // namespace kestrova::test
