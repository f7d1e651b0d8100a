// Start-up time as the user feels it: from starting a new process to the main
// window being shown on screen (offscreen platform), with an empty library and
// with the heavy library of heavy_library.h. The instance scan and its fixed 0.5 s
// pause are left out: they are a constant of the start sequence.
//
// The benchmark runs itself as a child process (`--child`), which prints the wall
// clock at the moment the window is exposed; the parent measures from just before
// the start of the child. A second figure is the first visit to the library screen
// after that start (`--child-library`): switching to it until it has been painted.
// Each case has its own HOME; one untimed start comes
// first, so every timed start finds its configuration and database in place (the
// first start of a heavy library also creates the store's indexes once).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/config.h"
#include "gui/shell/kestrova_application.h"
#include "gui/shell/main_window.h"
#include "heavy_library.h"

namespace {

int run_child(int argc, char** argv, bool visit_library) {
    kestrova::KestrovaApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    kestrova::MainWindow window(nullptr, kestrova::load_config());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 30000)) return 2;
    std::cout << "shown " << QDateTime::currentMSecsSinceEpoch() << std::endl;
    if (!visit_library) return 0;
    // After the start's own refresh (100 ms after construction), as a user would.
    QTest::qWait(300);
    QElapsedTimer timer;
    timer.start();
    window._navigate(kestrova::ScreenIndex::Library);
    QCoreApplication::processEvents();
    window.repaint();
    std::cout << "library " << timer.nsecsElapsed() << std::endl;
    return 0;
}

// Where a start in the same environment keeps its database.
int print_db_path(int argc, char** argv) {
    kestrova::KestrovaApplication app(argc, argv);
    std::cout << "db " << kestrova::get_db_path().string() << std::endl;
    return 0;
}

class ChildStarts {
public:
    ChildStarts() {
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("QT_QPA_PLATFORM", "offscreen");
        env_.insert("HOME", home_.path());
    }

    // The child's output, or "" when it failed.
    QString run(const QString& mode) {
        QProcess child;
        child.setProcessEnvironment(env_);
        child.setWorkingDirectory(home_.path());
        child.start(self(), {mode});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) return {};
        return QString::fromLocal8Bit(child.readAllStandardOutput());
    }

    // Milliseconds from the start of a child to its window shown; -1 on failure.
    qint64 time_start() {
        const qint64 started = QDateTime::currentMSecsSinceEpoch();
        const qint64 shown = run("--child").section("shown ", 1).trimmed().toLongLong();
        return shown > 0 ? shown - started : -1;
    }

    // Seconds of the first visit to the library after a start; -1 on failure.
    double time_library_visit() {
        const QString out = run("--child-library");
        const qint64 nanoseconds = out.section("library ", 1).trimmed().toLongLong();
        return nanoseconds > 0 ? static_cast<double>(nanoseconds) / 1e9 : -1;
    }

    bool place_heavy_library() {
        const QString out = run("--db-path");
        const std::string target = out.section("db ", 1).trimmed().toStdString();
        if (target.empty()) return false;
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        std::filesystem::copy_file(kestrova::bench::cached_heavy_library(), target,
                                   std::filesystem::copy_options::overwrite_existing);
        return true;
    }

private:
    static QString self() {
        return QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string());
    }

    QTemporaryDir home_;
    QProcessEnvironment env_;
};

// Argument 0: an empty library; 1: the heavy library. One untimed start places the
// configuration and the store; then `measure` (seconds, negative on failure) is timed.
template <class Measure>
void time_child_runs(benchmark::State& state, const char* failure, Measure measure) {
    ChildStarts starts;
    if (state.range(0) == 1 && !starts.place_heavy_library()) {
        state.SkipWithError("the heavy library could not be placed");
        return;
    }
    if (starts.time_start() < 0) {
        state.SkipWithError("the child did not show its window");
        return;
    }
    for (auto _ : state) {
        const double elapsed = measure(starts);
        if (elapsed < 0) {
            state.SkipWithError(failure);
            break;
        }
        state.SetIterationTime(elapsed);
    }
}

void BM_ProcessStartToWindowShown(benchmark::State& state) {
    time_child_runs(state, "the child did not show its window", [](ChildStarts& starts) {
        const qint64 milliseconds = starts.time_start();
        return milliseconds < 0 ? -1.0 : static_cast<double>(milliseconds) / 1000.0;
    });
}
BENCHMARK(BM_ProcessStartToWindowShown)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_FirstVisitToLibrary(benchmark::State& state) {
    time_child_runs(state, "the child did not show the library",
                    [](ChildStarts& starts) { return starts.time_library_visit(); });
}
BENCHMARK(BM_FirstVisitToLibrary)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--child") return run_child(argc, argv, false);
    if (argc > 1 && std::string(argv[1]) == "--child-library") return run_child(argc, argv, true);
    if (argc > 1 && std::string(argv[1]) == "--db-path") return print_db_path(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
