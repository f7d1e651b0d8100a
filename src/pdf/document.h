// A PDF document held in memory, read with MuPDF: page count, page sizes, page text
// and page images. Each document owns its own MuPDF context, so different documents
// may be used on different threads; one document is used by one thread at a time.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "core/error.h"

namespace kestrova::pdf {

// The document asks for a password before anything can be read from it.
class PasswordRequired : public Error {
public:
    using Error::Error;
};

// A page whose drawing instructions are too long or too many to read in reasonable
// time and memory, or that ran out of its time (a few bytes of a file can unpack to hundreds of
// megabytes).
class PageTooLarge : public Error {
public:
    using Error::Error;
};

// The work was stopped through Document::request_stop.
class Stopped : public Error {
public:
    using Error::Error;
};

// How much one page may cost to read or draw. A page over either bound is refused
// with PageTooLarge instead of holding its thread for minutes.
struct PageLimits {
    // The page's drawing instructions once unpacked. Real pages, even dense maps,
    // stay far below; the check unpacks at most this much.
    std::size_t max_content_bytes = std::size_t{64} << 20;
    // Drawing operations run (MuPDF's progress count), forms drawn many times included.
    int max_operations = 10'000'000;
    // Pixels of a rendered page (about 200 MB of RGB at the default). No image on a
    // page may unpack to more memory than such a page either: three bytes a pixel.
    std::size_t max_pixels = std::size_t{64} << 20;
    // Processor time of the reading thread for one page call. MuPDF counts only the
    // page's own operations, not those of the forms it draws: a form drawn a
    // hundred thousand times can pass every other bound and run for minutes. The
    // first pages of real manuals take well under 0.3 s; opening, drawing and
    // reading page 1 of a refused file stays within 5 s.
    std::chrono::milliseconds max_time{std::chrono::seconds(2)};
};

// More pages than any book a student reads: a page tree that claims more is refused
// as a whole, since every page count, list and loop over the pages would trust it.
inline constexpr int MAX_PAGES = 100'000;

class Document {
public:
    // Opens the document from the bytes: a QByteArray is shared, not copied (the
    // caller may change or drop its own afterwards; one made with fromRawData must
    // outlive the document), a string is copied. Throws kestrova::Error with MuPDF's
    // message when the bytes are empty or are not a readable PDF, and
    // PasswordRequired when it cannot be read without a password.
    explicit Document(const QByteArray& bytes);
    explicit Document(const std::string& bytes);
    ~Document();

    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // How many documents this process has opened (attempts that threw included):
    // opening parses the whole file, so a flow that should read a file once can
    // be held to it.
    static std::size_t constructed_count();

    // Throws kestrova::Error when the document has more than MAX_PAGES pages.
    int page_count() const;

    // Bounds for page_text, text and render_page; the defaults otherwise.
    void set_page_limits(const PageLimits& limits);
    const PageLimits& page_limits() const;

    // Callable from any thread: the page being read or drawn stops at MuPDF's next
    // check and throws Stopped, and so does every later page call.
    void request_stop();
    // Also stop whenever `flag` is set (read from any thread; it must outlive the
    // page calls).
    void watch_stop_flag(const std::atomic<bool>& flag);

    // Size of the page in points (1/72 inch), zero-based index.
    QSizeF page_size(int index) const;

    // The page's text in reading order (UTF-8), from MuPDF's structured text.
    // Throws PageTooLarge or Stopped as above.
    std::string page_text(int index) const;

    // The text of every page in page order, with nothing in between.
    std::string text() const;

    // The page rasterised with `scale` in both directions (1.0 = one pixel per
    // point), RGB without alpha. Throws PageTooLarge past the pixel bound.
    QImage render_page(int index, double scale) const;

    // The largest scale render_page draws the page at within the pixel bound
    // (infinity for a page without area).
    double largest_scale(int index) const;

private:
    struct Impl;
    static std::unique_ptr<Impl> open_counted(const QByteArray& bytes);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kestrova::pdf
