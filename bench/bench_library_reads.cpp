// What the library reads on the heavy library (heavy_library.h): the document counts
// of the subject grid and the document lists, through the facade, against counting
// by listing every card with its content as the screen once did; and the library
// screen itself: built, refreshed without changes, and a subject opened.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "gui/db/gui_database.h"
#include "gui/kit/background_job.h"
#include "gui/kit/widgets/intel_subject_card.h"
#include "gui/views/library_view.h"
#include "heavy_facade.h"

namespace {

using namespace kestrova;

GUIDatabase* facade = nullptr;

const std::vector<std::string> LIBRARY_TYPES = {"study_text", "mcq", "pdf"};

// The subject with the most PDF cards, the slowest to open.
SubjectSummary subject_with_most_pdfs() {
    const auto counts = facade->count_documents_by_subject();
    const auto most = std::max_element(
        counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second.pdf < b.second.pdf; });
    for (const SubjectSummary& subject : facade->list_subjects()) {
        if (subject.id == most->first) return subject;
    }
    return {};
}

void BM_CountDocumentsBySubject(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(facade->count_documents_by_subject());
}
BENCHMARK(BM_CountDocumentsBySubject)->Unit(benchmark::kMillisecond);

// The counts as the subject grid took them before: every subject's cards listed
// with their contents.
void BM_CountByListingCards(benchmark::State& state) {
    for (auto _ : state) {
        std::int64_t texts = 0;
        for (const SubjectSummary& subject : facade->list_subjects()) {
            for (const Card& card : facade->list_cards(subject.name)) {
                texts += card.card_type == "study_text";
            }
        }
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(BM_CountByListingCards)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ListDocumentsAll(benchmark::State& state) {
    std::size_t rows = 0;
    for (auto _ : state) rows = facade->list_documents().size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ListDocumentsAll)->Unit(benchmark::kMillisecond);

// The first list after start-up: a new connection, whose page cache is still empty
// (the system's file cache is warm).
void BM_ListDocumentsAllFirstRead(benchmark::State& state) {
    const std::filesystem::path path = facade->db_path();
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = std::make_unique<GUIDatabase>(path);
        fresh->connect();
        state.ResumeTiming();
        benchmark::DoNotOptimize(fresh->list_documents());
        state.PauseTiming();
        fresh.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListDocumentsAllFirstRead)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ListDocumentsOneSubject(benchmark::State& state) {
    const std::string name = subject_with_most_pdfs().name;
    const auto types = state.range(0) ? LIBRARY_TYPES : STUDY_DOCUMENT_TYPES;
    std::size_t rows = 0;
    for (auto _ : state) rows = facade->list_documents(name, types).size();
    state.counters["rows"] = static_cast<double>(rows);
}
// 0: study documents (study mode), 1: with multiple-choice cards (the library).
BENCHMARK(BM_ListDocumentsOneSubject)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One subject's cards with their contents, as its document list was read before.
void BM_ListCardsOneSubject(benchmark::State& state) {
    const std::string name = subject_with_most_pdfs().name;
    for (auto _ : state) benchmark::DoNotOptimize(facade->list_cards(name));
}
BENCHMARK(BM_ListCardsOneSubject)->Unit(benchmark::kMillisecond);

// The screen as the main window builds it, hidden: the subjects and their counts are
// read; the cards are built when the screen is first shown (BM_LibraryGridBuilt).
void BM_LibraryViewBuilt(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto view = std::make_unique<LibraryView>(facade);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_LibraryViewBuilt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The subject grid's cards, as the first showing of the screen builds them.
void BM_LibraryGridBuilt(benchmark::State& state) {
    for (auto _ : state) {
        auto view = std::make_unique<LibraryView>(facade);
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(view->subject_cards().size());
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_LibraryGridBuilt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The main window refreshes every screen at start-up and after changes.
void BM_LibraryViewRefreshUnchanged(benchmark::State& state) {
    LibraryView view(facade);
    for (auto _ : state) view.refresh();
}
BENCHMARK(BM_LibraryViewRefreshUnchanged)->Unit(benchmark::kMillisecond);

// A first click on the subject with the most PDFs, on a new screen: its document
// list and the first document's preview. The page counts follow on a worker; the
// time until the last one arrived is the counter page_counts_ms.
void BM_LibraryOpenSubject(benchmark::State& state) {
    const SubjectSummary subject = subject_with_most_pdfs();
    double counting_ms = 0;
    std::size_t documents = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<LibraryView>(facade);
        IntelSubjectCard* card = view->subject_cards().front();  // the grid is built now
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        Q_EMIT card->clicked(subject.id, QString::fromStdString(subject.name));
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        while (view->page_count_job()) QTest::qWait(1);
        counting_ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        documents = view->document_items().size();
    }
    state.counters["documents"] = static_cast<double>(documents);
    state.counters["page_counts_ms"] = counting_ms;
}
BENCHMARK(BM_LibraryOpenSubject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return kestrova::bench::run_on_heavy_library(argc, argv, facade);
}
