// Start-up time as the user feels it: from starting a new process to the main
// window being shown on screen (offscreen platform). The instance scan and its
// fixed 0.5 s pause are left out: they are a constant of the start sequence.
//
// The benchmark runs itself as a child process (`--child`), which prints the wall
// clock at the moment the window is exposed; the parent measures from just before
// the start of the child.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <iostream>
#include <string>

#include "core/config.h"
#include "gui/kestrova_application.h"
#include "gui/main_window.h"

namespace {

int run_child(int argc, char** argv) {
    kestrova::KestrovaApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    kestrova::MainWindow window(nullptr, kestrova::load_config());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 30000)) return 2;
    std::cout << "shown " << QDateTime::currentMSecsSinceEpoch() << std::endl;
    return 0;
}

void BM_ProcessStartToWindowShown(benchmark::State& state) {
    const QString self = QString::fromLocal8Bit(
        std::filesystem::read_symlink("/proc/self/exe").string().c_str());
    QTemporaryDir home;
    for (auto _ : state) {
        QProcess child;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", home.path());
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(home.path());
        const qint64 started = QDateTime::currentMSecsSinceEpoch();
        child.start(self, {"--child"});
        child.waitForFinished(60000);
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        const qint64 shown = out.section("shown ", 1).trimmed().toLongLong();
        if (shown <= 0) {
            state.SkipWithError("the child did not show its window");
            break;
        }
        state.SetIterationTime(static_cast<double>(shown - started) / 1000.0);
    }
}
BENCHMARK(BM_ProcessStartToWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--child") return run_child(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
