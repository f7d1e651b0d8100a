// What the import preview needs of a PDF: its page count and the text of its first
// pages, read in this process or in a reader process of its own.
#pragma once

#include <QByteArray>
#include <atomic>
#include <string>
#include <vector>

namespace kestrova::pdf {

struct FirstPages {
    int page_count = 0;
    std::vector<std::string> texts;  // of the first pages, in order
};

// Opens the document and reads the text of its first `pages` pages (fewer when it
// is shorter), under the default page limits. Throws what Document throws.
FirstPages read_first_pages(const QByteArray& bytes, int pages,
                            const std::atomic<bool>* stop = nullptr);

// The reader process's answer on its standard output: the pages, or the kind and
// text of the error that ended the reading.
QByteArray encode_first_pages(const FirstPages& pages);
QByteArray encode_failure(const std::exception& error);

// Reads an answer back: the pages, or the error thrown again as the same kind
// (PasswordRequired, PageTooLarge or kestrova::Error) with the same text.
FirstPages decode_first_pages(const QByteArray& answer);

}  // namespace kestrova::pdf
