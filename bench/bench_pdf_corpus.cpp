// What the reader waits for when a PDF is opened in the viewer, for one file per
// process (so that the peak resident memory is this file's alone): the document
// opened from its bytes, page 1 drawn at the viewer's zoom 1.0 (1.2 pixels per
// point) and page 1's text. bench/corpus/run.sh runs it on every file of the
// corpus beside `mutool draw` and gathers the figures.
//
//   bench_pdf_corpus FILE          one line: "ok ..." with the figures, or
//                                  "refused ..." with the reason the file was refused
//   bench_pdf_corpus --hostile DIR writes the hostile files of the tests into DIR
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "pdf/document.h"
#include "support/hostile_files.h"

namespace {

constexpr double VIEWER_SCALE = 1.2;

double cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

long peak_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Elapsed wall and CPU milliseconds of one step.
class Step {
public:
    Step() : wall_(std::chrono::steady_clock::now()), cpu_(cpu_ms()) {}
    std::pair<double, double> done() const {
        const std::chrono::duration<double, std::milli> wall =
            std::chrono::steady_clock::now() - wall_;
        return {wall.count(), cpu_ms() - cpu_};
    }

private:
    std::chrono::steady_clock::time_point wall_;
    double cpu_;
};

// One line, spaces replaced, so that the script can read the reason as one field.
std::string one_line(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\t') c = ' ';
    }
    return text;
}

int measure(const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::printf("refused\t%s\tcannot be read\n", path);
        return 1;
    }
    const Step whole;
    try {
        const QByteArray bytes = file.readAll();
        const kestrova::pdf::Document document(bytes);
        const int pages = document.page_count();
        const auto opened = whole.done();
        const Step drawing;
        const QImage image = document.render_page(0, VIEWER_SCALE);
        const auto drawn = drawing.done();
        const Step reading;
        const std::string text = document.page_text(0);
        const auto read = reading.done();
        const auto total = whole.done();
        std::printf(
            "ok\tpages=%d\twidth=%d\theight=%d\ttext_bytes=%zu\topen_ms=%.1f\tdraw_ms=%.1f\t"
            "text_ms=%.1f\twall_ms=%.1f\tcpu_ms=%.1f\tpeak_kb=%ld\n",
            pages, image.width(), image.height(), text.size(), opened.first, drawn.first,
            read.first, total.first, total.second, peak_kb());
    } catch (const std::exception& e) {
        const auto total = whole.done();
        std::printf("refused\t%s\twall_ms=%.1f\tcpu_ms=%.1f\tpeak_kb=%ld\n",
                    one_line(e.what()).c_str(), total.first, total.second, peak_kb());
    }
    return 0;
}

int write_hostile(const char* folder) {
    using namespace kestrova::test;
    constexpr qsizetype MB = qsizetype{1} << 20;
    std::vector<std::pair<QString, QByteArray>> files = {
        {"jbig2-60000.pdf", giant_image_pdf("JBIG2Decode", 60000, 60000)},
        {"jbig2-60000-in-form.pdf", giant_image_pdf("JBIG2Decode", 60000, 60000, true)},
        {"ccitt-200000.pdf", giant_image_pdf("CCITTFaxDecode", 200000, 200000)},
        {"dct-200000.pdf", giant_image_pdf("DCTDecode", 200000, 200000)},
        {"jpx-200000.pdf", giant_image_pdf("JPXDecode", 200000, 200000)},
        {"flate-200000.pdf", giant_image_pdf("FlateDecode", 200000, 200000)},
        {"inline-ccitt-200000.pdf",
         inline_image_pdf(
             "/W 200000 /H 200000 /IM true /F /CCF /DP << /K -1 /Columns 200000 /Rows 200000 >>",
             QByteArray(200, '\xFF'))},
        {"forms-33-deep.pdf", nested_forms_pdf(33)},
        {"forms-cycle.pdf", nested_forms_pdf(4, true)},
        {"pages-1e9.pdf", many_pages_pdf(9, 10)},
        {"spaces-80mb.pdf", bomb_pdf(" ", 80 * MB)},
        {"q-Q-12-million.pdf", bomb_pdf("q Q ", 48 * MB)},
        {"form-fan-out.pdf", fan_out_pdf(100000, 10000)},
    };
    const QDir dir(QString::fromLocal8Bit(folder));
    if (!dir.mkpath(QStringLiteral("."))) return 1;
    for (const auto& [name, bytes] : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--hostile") return write_hostile(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: bench_pdf_corpus FILE | --hostile DIR\n");
        return 2;
    }
    return measure(argv[1]);
}
