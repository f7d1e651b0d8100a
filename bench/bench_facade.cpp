// The interface database facade on the heavy library (heavy_library.h): the bare
// round trip to the database thread, single screen reads, and the calls the
// dashboard and the analytics screen make together on one refresh.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "gui/db/database_thread.h"
#include "gui/db/gui_database.h"
#include "heavy_facade.h"

namespace {

using namespace kestrova;

GUIDatabase* facade = nullptr;

void BM_RoundTrip(benchmark::State& state) {
    DatabaseThread& thread = DatabaseThread::instance();
    for (auto _ : state) benchmark::DoNotOptimize(thread.run([] { return 0; }));
}
BENCHMARK(BM_RoundTrip);

void BM_ListSubjects(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(facade->list_subjects());
}
BENCHMARK(BM_ListSubjects)->Unit(benchmark::kMillisecond);

void BM_DeckSummaries(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(facade->get_deck_summaries());
}
BENCHMARK(BM_DeckSummaries)->Unit(benchmark::kMillisecond);

void BM_DueCardsCount(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(facade->get_due_cards_count());
}
BENCHMARK(BM_DueCardsCount)->Unit(benchmark::kMillisecond);

// The dashboard's refresh: four figures, the due count, missions and subjects.
void BM_DashboardRefresh(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(facade->get_current_streak());
        benchmark::DoNotOptimize(facade->get_daily_xp());
        benchmark::DoNotOptimize(facade->get_daily_xp_goal());
        benchmark::DoNotOptimize(facade->get_total_xp());
        benchmark::DoNotOptimize(facade->get_due_cards_count());
        benchmark::DoNotOptimize(facade->list_habits());
        benchmark::DoNotOptimize(facade->list_subjects());
    }
}
BENCHMARK(BM_DashboardRefresh)->Unit(benchmark::kMillisecond);

// The analytics screen's refresh for a period of N days (7, 30, or 365 for "ALL TIME").
void BM_AnalyticsRefresh(benchmark::State& state) {
    const int days = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(facade->get_analytics(days));
        benchmark::DoNotOptimize(facade->get_current_streak());
        benchmark::DoNotOptimize(facade->get_daily_stats(days));
        benchmark::DoNotOptimize(facade->get_time_by_subject(days));
        benchmark::DoNotOptimize(facade->get_activity_heatmap());
    }
}
BENCHMARK(BM_AnalyticsRefresh)->Arg(7)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);

// The analytics screen's calls one by one, for a week and for "ALL TIME".
void BM_GetAnalytics(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(facade->get_analytics(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_GetAnalytics)->Arg(7)->Arg(365)->Unit(benchmark::kMillisecond);

void BM_GetDailyStats(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(facade->get_daily_stats(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_GetDailyStats)->Arg(7)->Arg(365)->Unit(benchmark::kMillisecond);

void BM_GetTimeBySubject(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(facade->get_time_by_subject(static_cast<int>(state.range(0))));
    }
}
BENCHMARK(BM_GetTimeBySubject)->Arg(7)->Arg(365)->Unit(benchmark::kMillisecond);

void BM_GetActivityHeatmap(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(facade->get_activity_heatmap());
}
BENCHMARK(BM_GetActivityHeatmap)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return kestrova::bench::run_on_heavy_library(argc, argv, facade);
}
