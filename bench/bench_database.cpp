// The store on a large library: 200 subjects, 1,000 topics, 20,000 cards, 10,000
// completed sessions over three years and 50,000 eye-tracking events. The file is
// built once per run in a temporary folder, inside one transaction.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <iostream>
#include <memory>
#include <random>

#include <sqlite3.h>

#include "core/clock.h"
#include "core/database/database.h"
#include "core/database/statement.h"
#include "core/learning/maintenance.h"

using namespace kestrova;

namespace {

constexpr int SUBJECTS = 200;
constexpr int TOPICS_PER_SUBJECT = 5;
constexpr int CARDS_PER_TOPIC = 20;
constexpr int SESSIONS = 10'000;
constexpr int EYE_EVENTS = 50'000;
constexpr int DAYS_OF_HISTORY = 3 * 365;

// The temporary folder is declared before the database, so the database is destroyed first and
// closed before the folder and its file are removed.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

// Null until main has built the store; every benchmark reads the database through this pointer.
Store* g_store = nullptr;

// Appends words until the text reaches 400 characters. The longest word plus its space is 10
// characters, so each text is 400 to 409 characters and ends with a space. Its draws come from the
// shared generator, so they shift every later draw in build.
std::string card_text(std::mt19937& random) {
    static const char* words[] = {"cell",    "energy",   "membrane",  "protein", "enzyme",
                                  "nucleus", "gradient", "transport", "signal",  "pathway"};
    std::string text;
    while (text.size() < 400) {
        text += words[random() % 10];
        text += ' ';
    }
    return text;
}

void build(Store& store) {
    using std::chrono::hours;
    using std::chrono::minutes;
    // The fixed seed gives the same sequence of draws each run. The dates still move with the real
    // time in now.
    std::mt19937 random(42);
    Database& db = *store.db;
    const clock::TimePoint now = clock::now();

    sql::exec(db.connection(), "BEGIN");
    std::vector<std::int64_t> subjects;
    std::vector<std::int64_t> cards;
    for (int s = 0; s < SUBJECTS; ++s) {
        // The third argument cycles 0, 1, 2 over the subjects.
        const auto subject = db.create_subject("Subject " + std::to_string(s), "#00e5ff", s % 3);
        subjects.push_back(subject);
        for (int t = 0; t < TOPICS_PER_SUBJECT; ++t) {
            const auto topic = db.create_topic(subject, "Topic " + std::to_string(t));
            for (int c = 0; c < CARDS_PER_TOPIC; ++c) {
                // Odd c gives a flashcard and even c a study text, so each topic holds 10 of each.
                const auto card = db.create_card(
                    topic, "Card " + std::to_string(c), card_text(random),
                    c % 2 ? "flashcard" : "study_text", std::vector<std::string>{"cell", "energy"});
                cards.push_back(card);
                // Four in five cards have been reviewed: due dates from a month ago to
                // two months ahead, so roughly a third of the library is due.
                if (random() % 5 != 0) {
                    // random() % 91 is 0 to 90, so the offset is -30 to 60 days. For example, 0
                    // gives 30 days ago and 90 gives 60 days ahead. Offsets -30 through 0 are 31
                    // of the 91 values.
                    const int offset = static_cast<int>(random() % 91) - 30;
                    db.update_card_sm2(card, 2.5, 6, 2,
                                       clock::local_date(now + hours(24 * offset)));
                }
            }
        }
    }
    std::vector<std::int64_t> sessions;
    for (int i = 0; i < SESSIONS; ++i) {
        // The start lies up to 1,094 whole days back, minus up to 599 minutes.
        const auto started =
            now - hours(24 * (random() % DAYS_OF_HISTORY)) - minutes(random() % 600);
        // Calls that read clock::now() during creation and completion see the session's start
        // instead of the real time.
        clock::set_now(started);
        const auto session = db.create_session("study", 30, subjects[random() % subjects.size()],
                                               std::nullopt, true);
        db.complete_session(session, 600 + random() % 3000, 900, 100, 50.0 + random() % 50);
        sessions.push_back(session);
    }
    for (int i = 0; i < EYE_EVENTS; ++i) {
        // Each event gets its own random day, drawn independently of the date of the session it is
        // logged against.
        clock::set_now(now - hours(24 * (random() % DAYS_OF_HISTORY)));
        db.log_eye_tracking_event(sessions[random() % sessions.size()], "distraction", 2.0);
    }
    // Returns the clock to the real time before any benchmark runs.
    clock::set_now(std::nullopt);
    db.get_streak();
    sql::exec(db.connection(), "COMMIT");
}

void BM_list_cards_whole_library(benchmark::State& state) {
    // Only the loop is timed. The card count for the counter is read once after it.
    for (auto _ : state) benchmark::DoNotOptimize(g_store->db->list_cards());
    state.counters["cards"] = static_cast<double>(g_store->db->list_cards().size());
}

void BM_list_cards_due_only(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            g_store->db->list_cards(std::nullopt, std::nullopt, std::nullopt, true));
    }
    state.counters["cards"] = static_cast<double>(
        g_store->db->list_cards(std::nullopt, std::nullopt, std::nullopt, true).size());
}

// The floor under any card list: SQLite alone stepping through every card and
// fetching each column, with no record built.
void BM_card_rows_sqlite_only(benchmark::State& state) {
    for (auto _ : state) {
        // The statement is prepared inside the loop, so its preparation is part of each timed
        // iteration.
        sql::Statement statement(
            g_store->db->connection(),
            "SELECT id, topic_id, title, content, card_type, key_points, easiness_factor, "
            "interval_days, repetitions, next_review, last_review, created_at, content_hash, "
            "study_count FROM cards");
        size_t bytes = 0;
        while (statement.step()) {
            // 14 is the number of columns in the SELECT above, so adding a column means raising
            // this bound. Summing the byte counts makes SQLite fetch each value and keeps the loop
            // from being dropped.
            for (int column = 0; column < 14; ++column)
                bytes += static_cast<size_t>(sqlite3_column_bytes(statement.handle(), column));
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_list_sessions_30_days(benchmark::State& state) {
    // 200 or 1,000, from the Arg values where it is registered.
    const int limit = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(g_store->db->list_sessions(std::nullopt, 30, limit));
    state.counters["sessions"] =
        static_cast<double>(g_store->db->list_sessions(std::nullopt, 30, limit).size());
}

void BM_update_habit_progress(benchmark::State& state) {
    for (auto _ : state) g_store->db->update_habit_progress("review_cards");
}

void BM_complete_session(benchmark::State& state) {
    Database& db = *g_store->db;
    for (auto _ : state) {
        // Creating the session and logging its event are left out of the timing, so only
        // complete_session is measured. Each iteration leaves one more completed session in the
        // store.
        state.PauseTiming();
        const auto session = db.create_session("study", 30, 1, std::nullopt, true);
        db.log_eye_tracking_event(session, "distraction", 2.0);
        state.ResumeTiming();
        db.complete_session(session, 1800, 1700, 100, 92.5);
    }
}

void BM_perform_daily_maintenance(benchmark::State& state) {
    Database& db = *g_store->db;
    // The first run of the day after a long pause prunes years of events at once;
    // the figure below is the daily run: each iteration is the start on the next day.
    perform_daily_maintenance(db);
    // Iteration n runs with the clock n days after the real now, so each call is the first run of
    // a new day.
    clock::TimePoint day = clock::now();
    for (auto _ : state) {
        day += std::chrono::hours(24);
        clock::set_now(day);
        perform_daily_maintenance(db);
    }
    // Resets the clock so whatever runs after sees the real time again.
    clock::set_now(std::nullopt);
}

}  // namespace

// Benchmarks run in registration order, so the read figures are taken before the last two
// benchmarks add sessions and run maintenance.
BENCHMARK(BM_list_cards_whole_library)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_list_cards_due_only)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_card_rows_sqlite_only)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_list_sessions_30_days)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_update_habit_progress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_complete_session)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_perform_daily_maintenance)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The maintenance log lines would drown the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("kestrova.maintenance.info=false"));
    benchmark::Initialize(&argc, argv);

    // Lives on main's stack; g_store points at it until main returns, after every benchmark has
    // run.
    Store store;
    store.db = std::make_unique<Database>(std::filesystem::path(store.dir.path().toStdString()) /
                                          "kestrova.db");
    store.db->connect();
    // Time spent building the store is measured apart from the benchmarks. It is written to stderr
    // so it stays out of the report on stdout.
    const auto started = std::chrono::steady_clock::now();
    build(store);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    std::cerr << "Built the store in " << took.count() << " ms" << std::endl;
    g_store = &store;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
