// kestrova_pdf_reader --first-pages N [--max-memory BYTES]
// Reads a PDF from its standard input and writes the page count and the text of the
// first N pages, or the error that ended the reading, to its standard output. The
// application starts it for every PDF it previews, so that the reading can be ended
// at any moment (see pdf/reader_process.h).
#include <QByteArray>
#include <QFile>
#include <exception>
#include <string>

#include "core/console.h"
#include "pdf/first_pages.h"
#include "pdf_reader/memory_bound.h"

namespace {

int usage() {
    kestrova::console::print_error(kestrova::console::Category::Library,
                                   "Usage: kestrova_pdf_reader --first-pages N "
                                   "[--max-memory BYTES] < file.pdf");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int pages = -1;
    unsigned long long max_memory = 0;
    try {
        for (int i = 1; i + 1 < argc; i += 2) {
            const std::string name = argv[i];
            if (name == "--first-pages") {
                pages = std::stoi(argv[i + 1]);
            } else if (name == "--max-memory") {
                max_memory = std::stoull(argv[i + 1]);
            } else {
                return usage();
            }
        }
    } catch (const std::exception&) {
        return usage();
    }
    if (pages < 0 || argc % 2 == 0) return usage();
    if (max_memory > 0) kestrova::pdf_reader::bound_memory(max_memory);

    QFile input;
    QFile output;
    if (!input.open(stdin, QIODevice::ReadOnly) || !output.open(stdout, QIODevice::WriteOnly)) {
        return 1;
    }
    QByteArray answer;
    try {
        const QByteArray bytes = input.readAll();
        answer = kestrova::pdf::encode_first_pages(kestrova::pdf::read_first_pages(bytes, pages));
    } catch (const std::exception& e) {
        answer = kestrova::pdf::encode_failure(e);
    }
    output.write(answer);
    output.flush();
    return 0;
}
