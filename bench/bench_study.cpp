// What a student waits for in study mode on the heavy library (heavy_library.h):
// the selection page's refresh with every subject and the switch to one subject
// (with the memory the list takes), the interface thread's share of starting a
// session on a 1,000-page PDF, extracting that PDF's text on the worker, and one
// tick of the session clock.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <string>

#include "gui/db/gui_database.h"
#include "gui/dialogs/message_box.h"
#include "gui/documents/document_content.h"
#include "gui/kit/background_job.h"
#include "gui/shell/main_window.h"
#include "gui/study_session/study_material.h"
#include "gui/views/study/study_recall_view.h"
#include "gui/views/study/study_selection_view.h"
#include "gui/views/study_mode_view.h"
#include "heavy_facade.h"

namespace {

using namespace kestrova;

GUIDatabase* heavy = nullptr;

// Resident memory of the process in MB.
double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// Peak resident memory of the process so far (VmHWM) in MB.
double peak_mb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

// A PDF of `pages` pages, each with a few lines of text.
QByteArray long_pdf(int pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) writer.newPage();
        for (int line = 0; line < 8; ++line) {
            painter.drawText(
                200, 400 + line * 300,
                QStringLiteral("Page %1 line %2: the citric acid cycle").arg(page).arg(line));
        }
    }
    painter.end();
    return bytes;
}

// grown_MB: what listing the whole library adds to the process: a page over the
// heavy library against the same page over an empty one, built before it;
// peak_raised_MB: how far the page and its refreshes (each sorting the rows into
// review order) raise the process's peak (VmHWM).
void BM_StudyRefreshAllSubjects(benchmark::State& state) {
    QTemporaryDir dir;
    GUIDatabase empty_store(std::filesystem::path(dir.path().toStdString()) / "kestrova.db");
    empty_store.connect();
    const double start = resident_mb();
    StudyModeView empty(&empty_store, nullptr);
    const double empty_page = resident_mb() - start;
    const double before = resident_mb();
    const double peak_before = peak_mb();
    StudyModeView view(heavy, nullptr);
    const double heavy_page = resident_mb() - before;
    for (auto _ : state) view.refresh();
    state.counters["rows"] = view.selection_view()->docs_list()->count();
    state.counters["peak_raised_MB"] = peak_mb() - peak_before;
    state.counters["empty_page_MB"] = empty_page;
    state.counters["heavy_page_MB"] = heavy_page;
    state.counters["grown_MB"] = resident_mb() - before;
}
BENCHMARK(BM_StudyRefreshAllSubjects)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StudySwitchSubject(benchmark::State& state) {
    StudyModeView view(heavy, nullptr);
    QComboBox* subjects = view.selection_view()->subject_combo();
    int index = 1;
    for (auto _ : state) {
        subjects->setCurrentIndex(index);
        index = index % (subjects->count() - 1) + 1;
    }
    state.counters["rows"] = view.selection_view()->docs_list()->count();
}
BENCHMARK(BM_StudySwitchSubject)->Unit(benchmark::kMillisecond)->Iterations(50);

// A small library whose one document is a 1,000-page PDF.
struct LongPdfLibrary {
    QTemporaryDir dir;
    std::unique_ptr<GUIDatabase> db;
    std::string content;

    LongPdfLibrary() {
        db = std::make_unique<GUIDatabase>(std::filesystem::path(dir.path().toStdString()) /
                                           "kestrova.db");
        db->connect();
        db->create_subject("Biochemistry");
        db->create_topic("Biochemistry", "Documents");
        content = pdf_card_content(long_pdf(1000));
        db->create_card("Biochemistry", "Documents", "Handbook", content, "pdf");
    }
};

LongPdfLibrary& long_pdf_library() {
    static LongPdfLibrary library;
    return library;
}

// The click on start: the interface thread's share, while the text is extracted
// on the worker.
void BM_StartSessionOnLongPdf(benchmark::State& state) {
    LongPdfLibrary& library = long_pdf_library();
    StudyModeView view(library.db.get(), nullptr);
    for (auto _ : state) {
        view.selection_view()->docs_list()->item(0)->setSelected(true);
        QElapsedTimer timer;
        timer.start();
        view.selection_view()->start_btn()->click();
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        view._cancel_session();
    }
}
BENCHMARK(BM_StartSessionOnLongPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExtractLongPdfText(benchmark::State& state) {
    LongPdfLibrary& library = long_pdf_library();
    for (auto _ : state) {
        SessionDocument document;
        document.listing.card_type = "pdf";
        document.content = library.content;
        benchmark::DoNotOptimize(build_study_material({document}, std::nullopt, JobStop()));
    }
}
BENCHMARK(BM_ExtractLongPdfText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SessionTick(benchmark::State& state) {
    LongPdfLibrary& library = long_pdf_library();
    StudyModeView view(library.db.get(), nullptr);
    view.selection_view()->docs_list()->item(0)->setSelected(true);
    view.selection_view()->start_btn()->click();
    for (auto _ : state) view._tick();
    view._cancel_session();
}
BENCHMARK(BM_SessionTick)->Unit(benchmark::kMicrosecond);

// One tick on the interface thread with every observer of a running session
// connected: the window (footer clock, session panel) and study mode (reading
// label, progress, the window state for the points). Argument 0: a text of 10,000
// characters; 1: a 10-page PDF. The clock stands still, so every tick is a
// reading-phase tick; argument 1 of the second pair ticks in the recall phase.
void BM_SessionTickInWindow(benchmark::State& state) {
    const bool pdf = state.range(0) == 1;
    const bool recall = state.range(1) == 1;
    QTemporaryDir dir;
    GUIDatabase db(std::filesystem::path(dir.path().toStdString()) / "kestrova.db");
    db.connect();
    db.create_subject("Biochemistry");
    db.create_topic("Biochemistry", "Documents");
    if (pdf) {
        db.create_card("Biochemistry", "Documents", "Ten pages", pdf_card_content(long_pdf(10)),
                       "pdf");
    } else {
        db.create_card("Biochemistry", "Documents", "Text", std::string(10'000, 'a'), "study_text");
    }
    qputenv("KESTROVA_NO_SIGN_IN_CHECK", "1");
    // The session's boxes are answered at once, as a user would close them.
    MessageBox::set_handler([](const MessageBoxRequest&) { return QMessageBox::Ok; });
    MainWindow window(&db, AppConfig{});
    window.show();
    StudySession& session = window.study_session();
    const auto now = StudySession::Clock::now();
    session.set_clock([now] { return now; });
    StudyModeView& study = *window.study_mode();
    study.selection_view()->eye_tracking_check()->setChecked(false);
    study.selection_view()->docs_list()->item(0)->setSelected(true);
    study.selection_view()->start_btn()->click();
    if (recall) session.end_reading();
    QCoreApplication::processEvents();
    for (auto _ : state) session.tick();
    state.counters["phase_ok"] =
        session.phase() == (recall ? StudySession::Phase::Recall : StudySession::Phase::Reading);
    session.cancel();
    MessageBox::set_handler(nullptr);
}
BENCHMARK(BM_SessionTickInWindow)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"pdf", "recall"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return kestrova::bench::run_on_heavy_library(argc, argv, heavy);
}
