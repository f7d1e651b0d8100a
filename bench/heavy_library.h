// The large library of the interface benchmarks, what a heavy user really stores:
// 200 subjects of 5 topics, 20,000 cards of which 500 are PDF cards carrying 1 MB
// of content each (a real one-page PDF, padded, in Base64; the other cards 2,000
// characters of text, a third of them flashcards, the rest study texts),
// repetitions 0–5, due dates from a month ago to a month ahead, 10,000 sessions
// spread over three years (90 % completed, half with eye tracking) and 5,000
// recall attempts. The five-times library (KESTROVA_BENCH_LIBRARY=5x in the
// environment of any benchmark that uses it) has the same subjects and topics with
// five times the rest: 100,000 cards, 2,500 PDFs, 50,000 sessions.
//
// Building it takes a while, so it is kept in the system's temporary folder and
// used again by later runs of the same day (due dates are relative to the day it
// was built).
#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/database/database.h"
#include "core/database/statement.h"
#include "gui/documents/document_content.h"

namespace kestrova::bench {

inline constexpr int SUBJECTS = 200;
inline constexpr int TOPICS_PER_SUBJECT = 5;
inline constexpr std::size_t PDF_CONTENT_BYTES = 1 << 20;
inline constexpr int SESSION_DAYS = 3 * 365;

// How many of each the library holds beside its subjects and topics.
struct LibrarySize {
    const char* name;  // part of the kept file's name
    int cards;
    int pdf_cards;
    int sessions;
    int recall_attempts;
};

inline constexpr LibrarySize HEAVY = {"heavy-library-2", 20000, 500, 10000, 5000};
inline constexpr LibrarySize FIVE_TIMES = {"five-times-library-1", 100000, 2500, 50000, 25000};

// The size the environment asks for: KESTROVA_BENCH_LIBRARY=5x, or the heavy one.
inline const LibrarySize& library_size_from_environment() {
    const char* asked = std::getenv("KESTROVA_BENCH_LIBRARY");
    return asked && std::string(asked) == "5x" ? FIVE_TIMES : HEAVY;
}

// A valid one-page PDF of `size` bytes: a filled rectangle whose content stream is
// padded with comment lines.
inline QByteArray padded_pdf(std::size_t size) {
    std::string stream = "0 0 1 rg 60 600 300 150 re f\n";
    const std::string line = "% lecture scan padding " + std::string(40, '.') + "\n";
    while (stream.size() + line.size() + 600 < size) stream += line;
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "endstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        const std::string number = std::to_string(offset);
        pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return QByteArray::fromStdString(pdf);
}

// Words of study notes, `size` characters.
inline std::string study_text(std::size_t size) {
    static const char* const words[] = {"mitochondria",    "produce", "ATP", "through", "oxidative",
                                        "phosphorylation", "across",  "the", "inner",   "membrane"};
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i) {
        text += words[i % 10];
        text += i % 12 == 11 ? '\n' : ' ';
    }
    text.resize(size);
    return text;
}

inline void build_heavy_library(const std::filesystem::path& path, const LibrarySize& size) {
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

    // 1 MB of Base64 is 768 KB of file.
    const std::string pdf_content = pdf_card_content(padded_pdf(PDF_CONTENT_BYTES / 4 * 3));
    const std::string text_content = study_text(2000);
    sql::Statement insert_card(
        db,
        "INSERT INTO cards (topic_id, title, content, card_type, easiness_factor, "
        "interval_days, repetitions, next_review) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (int c = 0; c < size.cards; ++c) {
        const bool pdf = c % (size.cards / size.pdf_cards) == 0;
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
    for (int s = 0; s < size.sessions; ++s) {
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
    for (int a = 0; a < size.recall_attempts; ++a) {
        sql::Statement(db,
                       "INSERT INTO recall_attempts (session_id, card_id, recall_type, "
                       "user_response) VALUES (?, ?, 'free', 'recalled text')")
            .bind(std::int64_t{pick(1, size.sessions)}, std::int64_t{pick(1, size.cards)})
            .run();
    }
    transaction.commit();
    store.close();
}

// The library of today in the size the environment asks for, built when no earlier
// run of the day left one. Files of that size of other days or of an older shape of
// the data set are removed; each size has a folder of its own.
inline std::filesystem::path cached_heavy_library() {
    namespace fs = std::filesystem;
    const LibrarySize& size = library_size_from_environment();
    const fs::path folder = fs::temp_directory_path() /
                            (&size == &HEAVY ? "kestrova-bench" : "kestrova-bench-five-times");
    const fs::path path = folder / (std::string(size.name) + "-" + clock::today() + ".db");
    if (fs::exists(path)) return path;
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());

    const auto started = std::chrono::steady_clock::now();
    // Built under another name, so that an interrupted build is never taken for a
    // finished one.
    const fs::path building = folder / "building.db";
    build_heavy_library(building, size);
    fs::rename(building, path);
    std::cout << "Heavy library built in "
              << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                  started)
                     .count()
              << " s (" << fs::file_size(path) / (1 << 20) << " MB): " << path.string()
              << std::endl;
    return path;
}

}  // namespace kestrova::bench
