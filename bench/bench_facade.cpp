// The interface database facade on a large library: the bare round trip to the
// database thread, single screen reads, and the calls the dashboard and the
// analytics screen make together on one refresh.
//
// Dataset (built once, in one transaction, in a temporary folder): 200 subjects of
// 5 topics, 20,000 cards of which 500 are PDF cards carrying 1 MB of content each,
// 10,000 sessions spread over three years (90 % completed, half with eye
// tracking) and 5,000 recall attempts.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <sqlite3.h>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "core/clock.h"
#include "core/database/database.h"
#include "core/database/statement.h"
#include "gui/db/database_thread.h"
#include "gui/db/gui_database.h"

namespace {

using namespace kestrova;

constexpr int SUBJECTS = 200;
constexpr int TOPICS_PER_SUBJECT = 5;
constexpr int CARDS = 20000;
constexpr int PDF_CARDS = 500;
constexpr std::size_t PDF_CONTENT_BYTES = 1 << 20;
constexpr int SESSIONS = 10000;
constexpr int SESSION_DAYS = 3 * 365;
constexpr int RECALL_ATTEMPTS = 5000;

GUIDatabase* facade = nullptr;

std::string base64_like_text(std::size_t size) {
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text(size, 'A');
    for (std::size_t i = 0; i < size; ++i) text[i] = alphabet[(i * 7919) % 64];
    return text;
}

void build_library(const std::filesystem::path& path) {
    Database store(path);
    store.connect();
    sqlite3* db = store.connection();
    std::mt19937 random(20240310);
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    sql::Transaction transaction(db);

    for (int s = 0; s < SUBJECTS; ++s) {
        sql::Statement(db, "INSERT INTO subjects (name, color, priority) VALUES (?, '#00F0FF', ?)")
            .bind("Subject " + std::to_string(s), pick(0, 3))
            .run();
        const std::int64_t subject_id = sql::last_insert_id(db);
        for (int t = 0; t < TOPICS_PER_SUBJECT; ++t) {
            sql::Statement(db, "INSERT INTO topics (subject_id, name) VALUES (?, ?)")
                .bind(subject_id, "Topic " + std::to_string(t))
                .run();
        }
    }

    const std::string pdf_content = base64_like_text(PDF_CONTENT_BYTES);
    const std::string text_content = base64_like_text(2000);
    sql::Statement insert_card(
        db,
        "INSERT INTO cards (topic_id, title, content, card_type, easiness_factor, "
        "interval_days, repetitions, next_review) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (int c = 0; c < CARDS; ++c) {
        const bool pdf = c % (CARDS / PDF_CARDS) == 0;
        const int repetitions = pick(0, 5);
        sqlite3_reset(insert_card.handle());
        insert_card
            .bind(std::int64_t{pick(1, SUBJECTS * TOPICS_PER_SUBJECT)}, "Card " + std::to_string(c),
                  pdf ? pdf_content : text_content,
                  pdf ? "pdf" : (c % 3 == 0 ? "flashcard" : "study_text"), 1.3 + pick(0, 15) / 10.0,
                  std::int64_t{repetitions == 0 ? 0 : pick(1, 30)}, std::int64_t{repetitions},
                  clock::days_ago(pick(-30, 30)))
            .run();
    }

    sql::Statement insert_session(
        db,
        "INSERT INTO sessions (subject_id, session_type, started_at, planned_duration_minutes, "
        "eye_tracking_enabled, completed, actual_duration_seconds, focus_percentage, "
        "distraction_count, penalty_seconds) VALUES (?, 'study', ?, 30, ?, ?, ?, ?, ?, ?)");
    for (int s = 0; s < SESSIONS; ++s) {
        const auto started = clock::now() - std::chrono::days(pick(0, SESSION_DAYS)) -
                             std::chrono::minutes(pick(0, 600));
        sqlite3_reset(insert_session.handle());
        insert_session
            .bind(std::int64_t{pick(1, SUBJECTS)}, clock::local_timestamp(started), pick(0, 1) == 1,
                  pick(0, 9) != 0, std::int64_t{pick(300, 3600)},
                  static_cast<double>(pick(40, 100)), std::int64_t{pick(0, 5)},
                  std::int64_t{pick(0, 120)})
            .run();
    }
    for (int a = 0; a < RECALL_ATTEMPTS; ++a) {
        sql::Statement(db,
                       "INSERT INTO recall_attempts (session_id, card_id, recall_type, "
                       "user_response) VALUES (?, ?, 'free', 'recalled text')")
            .bind(std::int64_t{pick(1, SESSIONS)}, std::int64_t{pick(1, CARDS)})
            .run();
    }
    transaction.commit();
    store.close();
}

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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    QTemporaryDir folder;
    const std::filesystem::path path =
        std::filesystem::path(folder.path().toStdString()) / "kestrova.db";
    const auto started = std::chrono::steady_clock::now();
    build_library(path);
    std::cout << "Library built in "
              << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                  started)
                     .count()
              << " s (" << std::filesystem::file_size(path) / (1 << 20) << " MB)" << std::endl;

    auto shared = std::make_unique<GUIDatabase>(path);
    shared->connect();
    facade = shared.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared->close();
    return 0;
}
