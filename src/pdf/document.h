// A PDF document held in memory, read with MuPDF: page count, page sizes, page text
// and page images. Each document owns its own MuPDF context, so different documents
// may be used on different threads; one document is used by one thread at a time.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <memory>
#include <string>

namespace kestrova::pdf {

class Document {
public:
    // Opens the document from a copy of the bytes. Throws kestrova::Error with
    // MuPDF's message when the bytes are empty or are not a readable PDF.
    explicit Document(const QByteArray& bytes);
    explicit Document(const std::string& bytes);
    ~Document();

    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    int page_count() const;

    // Size of the page in points (1/72 inch), zero-based index.
    QSizeF page_size(int index) const;

    // The page's text in reading order (UTF-8), from MuPDF's structured text.
    std::string page_text(int index) const;

    // The text of every page in page order, with nothing in between.
    std::string text() const;

    // The page rasterised with `scale` in both directions (1.0 = one pixel per
    // point), RGB without alpha.
    QImage render_page(int index, double scale) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kestrova::pdf
