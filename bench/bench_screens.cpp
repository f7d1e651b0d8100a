// Every screen's refresh() on the heavy library (heavy_library.h; the five-times one
// with KESTROVA_BENCH_LIBRARY=5x): what the main window costs the interface thread
// each time it shows a screen. Each screen is built and refreshed once before the
// timed refreshes. Offscreen platform; the configuration lives in a temporary HOME.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/config.h"
#include "gui/db/gui_database.h"
#include "gui/views/analytics_view.h"
#include "gui/views/dashboard_view.h"
#include "gui/views/library_view.h"
#include "gui/views/mcq_practice_view.h"
#include "gui/views/recall_view.h"
#include "gui/views/settings_view.h"
#include "gui/views/study_mode_view.h"
#include "heavy_facade.h"

namespace {

using namespace kestrova;

GUIDatabase* library = nullptr;

template <typename View>
void time_refresh(benchmark::State& state, View& view) {
    view.refresh();
    for (auto _ : state) view.refresh();
}

void BM_DashboardRefresh(benchmark::State& state) {
    DashboardView view(library);
    time_refresh(state, view);
}
BENCHMARK(BM_DashboardRefresh)->Unit(benchmark::kMillisecond);

void BM_LibraryRefresh(benchmark::State& state) {
    LibraryView view(library);
    time_refresh(state, view);
}
BENCHMARK(BM_LibraryRefresh)->Unit(benchmark::kMillisecond);

// The selection page lists every study document of the library.
void BM_StudyRefresh(benchmark::State& state) {
    StudyModeView view(library, nullptr);
    time_refresh(state, view);
}
BENCHMARK(BM_StudyRefresh)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RecallRefresh(benchmark::State& state) {
    RecallView view(library);
    time_refresh(state, view);
}
BENCHMARK(BM_RecallRefresh)->Unit(benchmark::kMillisecond);

// Argument: the period's place in the screen's list ("LAST 7 DAYS" first).
void BM_AnalyticsRefresh(benchmark::State& state) {
    AnalyticsView view(library);
    view.period_combo()->setCurrentIndex(static_cast<int>(state.range(0)));
    time_refresh(state, view);
    state.SetLabel(view.period_combo()->currentText().toStdString());
}
BENCHMARK(BM_AnalyticsRefresh)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_SettingsRefresh(benchmark::State& state) {
    SettingsView view(library, AppConfig{});
    time_refresh(state, view);
}
BENCHMARK(BM_SettingsRefresh)->Unit(benchmark::kMillisecond);

void BM_McqRefresh(benchmark::State& state) {
    AppConfig config;
    MCQPracticeView view(library, &config);
    time_refresh(state, view);
}
BENCHMARK(BM_McqRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The settings screen reads and the views may write the user's configuration.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    QApplication app(argc, argv);
    return kestrova::bench::run_on_heavy_library(argc, argv, library);
}
