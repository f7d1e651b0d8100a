// Library figures. (1) A page rendered for the PDF viewer at zoom 1.0 (1.2 pixels
// per point, 86.4 dpi) against `mutool draw` at the same resolution on the same
// page. mutool is timed as one process drawing the page 1 and 41 times; the
// difference over 40 is its time per page without process start and opening.
// (2) Importing a 50 MB PDF into a subject (the dialog's preview read, the Base64
// card stored through the facade), then opening that subject in the library
// screen; run in a child process (`--import-child`) so that its peak resident
// memory (getrusage ru_maxrss) belongs to this work alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/database/database.h"
#include "core/database/statement.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/import_document_dialog.h"
#include "gui/kit/widgets/intel_subject_card.h"
#include "gui/pdf_viewer/pdf_page_widget.h"
#include "gui/usecases/import/document_import.h"
#include "gui/usecases/import/import_preview.h"
#include "gui/views/library/recall_history_panel.h"
#include "gui/views/library_view.h"
#include "pdf/document.h"

namespace {

constexpr int MUTOOL_EXTRA_PAGES = 40;
constexpr qint64 LARGE_PDF_BYTES = 50LL * 1024 * 1024;

// An A4 page of lecture notes: 60 lines of text over ruled lines and a diagram.
QByteArray lecture_page_pdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.setFont(QFont("DejaVu Sans", 9));
    for (int line = 0; line < 60; ++line) {
        const int y = 40 + line * 12;
        painter.setPen(QColor(200, 200, 230));
        painter.drawLine(30, y + 2, 565, y + 2);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(36, y),
                         QStringLiteral("%1. Mitochondria produce ATP through oxidative "
                                        "phosphorylation across the inner membrane.")
                             .arg(line + 1));
    }
    painter.setBrush(QColor(120, 160, 220));
    painter.drawEllipse(QRectF(380, 600, 160, 120));
    painter.drawRect(QRectF(60, 620, 200, 90));
    painter.end();
    return bytes;
}

// At least 50 MB: a page of text, then pages of photographs (incompressible noise).
QByteArray large_pdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.drawText(QPointF(40, 60), QStringLiteral("Scanned lecture, 2024"));
    QImage photo(1600, 1600, QImage::Format_RGB888);
    auto* random = QRandomGenerator::global();
    // The writer compresses the photographs, so pages are added until the file
    // written so far holds the size wanted.
    while (buffer.size() < LARGE_PDF_BYTES) {
        for (int y = 0; y < photo.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(photo.scanLine(y));
            for (qsizetype i = 0; i < photo.bytesPerLine() / 4; ++i) line[i] = random->generate();
        }
        writer.newPage();
        painter.drawImage(QRectF(0, 0, 595, 842), photo);
    }
    painter.end();
    return bytes;
}

QString write_temp_file(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    return path;
}

long peak_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Fixture {
    QTemporaryDir dir;
    QByteArray page = lecture_page_pdf();
    QString page_path = write_temp_file(dir, "lecture.pdf", page);
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_ViewerRenderPage(benchmark::State& state) {
    const kestrova::pdf::Document document(fixture().page);
    for (auto _ : state) {
        const QPixmap pixmap =
            QPixmap::fromImage(document.render_page(0, kestrova::PDFPageWidget::RENDER_SCALE));
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
}
BENCHMARK(BM_ViewerRenderPage)->Unit(benchmark::kMillisecond);

void BM_ViewerLoadOnePage(benchmark::State& state) {
    kestrova::PDFPageWidget widget;
    for (auto _ : state) {
        if (!widget.load_pdf(fixture().page, 0, 1)) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_ViewerLoadOnePage)->Unit(benchmark::kMillisecond);

double mutool_seconds(int pages) {
    QStringList page_list;
    for (int i = 0; i < pages; ++i) page_list << "1";
    QProcess mutool;
    QElapsedTimer timer;
    timer.start();
    mutool.start("mutool", {"draw", "-q", "-r", "86.4", "-c", "rgb", "-F", "pnm", "-o", "/dev/null",
                            fixture().page_path, page_list.join(',')});
    if (!mutool.waitForFinished(120000) || mutool.exitCode() != 0) return -1;
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void BM_MutoolDrawPage(benchmark::State& state) {
    for (auto _ : state) {
        const double one = mutool_seconds(1);
        const double many = mutool_seconds(1 + MUTOOL_EXTRA_PAGES);
        if (one < 0 || many < 0) {
            state.SkipWithError("mutool draw failed (package mupdf-tools)");
            break;
        }
        state.SetIterationTime(std::max(0.0, many - one) / MUTOOL_EXTRA_PAGES);
    }
}
BENCHMARK(BM_MutoolDrawPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MutoolProcessOnePage(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(mutool_seconds(1));
}
BENCHMARK(BM_MutoolProcessOnePage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Child: import the PDF at argv[2] into a fresh store in argv[3], then build the
// library screen and open the subject. Prints "<import ms> <build ms> <open ms>
// <rss before KB> <rss after import KB> <rss after view KB>".
int run_import_child(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    kestrova::GUIDatabase db(std::filesystem::path(argv[3]) / "kestrova.db");
    db.connect();
    const std::int64_t subject_id = db.create_subject("Biology");
    const long before = peak_rss_kb();

    QElapsedTimer timer;
    timer.start();
    QByteArray bytes;
    const kestrova::ImportPreview preview = kestrova::pdf_import_preview(path, bytes);
    if (!preview.importable) return 3;
    kestrova::ImportDialogData data{{{path, kestrova::title_from_file_name(path), bytes, {}}},
                                    "pdf"};
    bytes.clear();
    kestrova::import_documents(db, "Biology", std::move(data));
    const qint64 import_ms = timer.elapsed();
    const long after_import = peak_rss_kb();

    timer.restart();
    kestrova::LibraryView view(&db);
    const qint64 build_ms = timer.elapsed();
    timer.restart();
    Q_EMIT view.subject_cards().front()->clicked(subject_id, "Biology");
    const qint64 open_ms = timer.elapsed();
    std::cout << import_ms << ' ' << build_ms << ' ' << open_ms << ' ' << before << ' '
              << after_import << ' ' << peak_rss_kb() << std::endl;
    db.close();
    return view.document_items().size() == 1 ? 0 : 4;
}

void BM_Import50MbPdf(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray pdf = large_pdf();
    const QString path = write_temp_file(dir, "scanned_lecture.pdf", pdf);
    const QString self = QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe"));
    double build_ms = 0, open_ms = 0, before = 0, after_import = 0, after_view = 0;
    for (auto _ : state) {
        QTemporaryDir store;
        QProcess child;
        child.start(self, {"--import-child", path, store.path()});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            state.SkipWithError("the import child failed");
            break;
        }
        // The figures are the child's last line; font loading may print before it.
        const QStringList lines =
            QString::fromLocal8Bit(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        const QStringList figures = lines.value(lines.size() - 1).simplified().split(' ');
        state.SetIterationTime(figures.value(0).toDouble() / 1000.0);
        build_ms = figures.value(1).toDouble();
        open_ms = figures.value(2).toDouble();
        before = figures.value(3).toDouble() / 1024;
        after_import = figures.value(4).toDouble() / 1024;
        after_view = figures.value(5).toDouble() / 1024;
    }
    state.counters["pdf_MB"] = static_cast<double>(pdf.size()) / (1024 * 1024);
    state.counters["build_view_ms"] = build_ms;
    state.counters["open_subject_ms"] = open_ms;
    state.counters["rss_before_MB"] = before;
    state.counters["peak_rss_import_MB"] = after_import;
    state.counters["peak_rss_view_MB"] = after_view;
}
BENCHMARK(BM_Import50MbPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A document read and recalled 1,000 times: opening its history in the library's
// panel (the facade's read and the rows) and the panel's first paint.
void BM_RecallHistoryOf1000Attempts(benchmark::State& state) {
    using namespace kestrova;
    QTemporaryDir dir;
    const std::filesystem::path path =
        std::filesystem::path(dir.path().toStdString()) / "kestrova.db";
    std::int64_t card = 0;
    {
        Database store(path);
        ScopedConnection connection(store);
        const auto topic = store.create_topic(store.create_subject("Biology"), "Documents");
        card = store.create_card(topic, "Cells", std::string(2000, 'c'), "study_text");
        const auto session = store.create_session("study", 30);
        sql::Transaction unit(store.connection());
        for (int i = 0; i < 1000; ++i) {
            const auto attempt =
                store.create_recall_attempt(session, card, "study_session", std::string(1500, 'r'));
            store.update_recall_score(attempt, i % 100, {"cells divide"},
                                      {"mitosis has four phases", "the spindle pulls chromatids"},
                                      std::string(400, 'f'), 3);
        }
        unit.commit();
    }
    GUIDatabase db(path);
    db.connect();
    RecallHistoryPanel panel;
    panel.resize(320, 190);
    QElapsedTimer timer;
    qint64 read_ns = 0;
    qint64 filled_ns = 0;
    qint64 painted_ns = 0;
    for (auto _ : state) {
        timer.start();
        const std::vector<RecallHistoryEntry> history = db.get_recall_history(card);
        read_ns += timer.nsecsElapsed();
        panel.show_history(history);
        filled_ns += timer.nsecsElapsed();
        benchmark::DoNotOptimize(panel.grab());
        painted_ns += timer.nsecsElapsed();
    }
    const auto per_iteration_ms = [&](qint64 ns) {
        return static_cast<double>(ns) / 1e6 / static_cast<double>(state.iterations());
    };
    state.counters["rows"] = panel.entries()->count();
    state.counters["read_ms"] = per_iteration_ms(read_ns);
    state.counters["read_and_rows_ms"] = per_iteration_ms(filled_ns);
    state.counters["with_paint_ms"] = per_iteration_ms(painted_ns);
}
BENCHMARK(BM_RecallHistoryOf1000Attempts)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 3 && std::string(argv[1]) == "--import-child") return run_import_child(argc, argv);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
