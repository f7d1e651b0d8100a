#include "pdf/document.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QLoggingCategory>
#include <QString>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <string_view>
#include <thread>

#include "core/error.h"
#include "pdf/page_images.h"
#include "pdf/thread_cpu_clock.h"

Q_LOGGING_CATEGORY(lcPdf, "kestrova.pdf", QtInfoMsg)

namespace kestrova::pdf {

namespace {

// MuPDF reports every problem it meets while it repairs or reads a file; the
// caller gets the final error as an exception, so these are only diagnostics.
void log_mupdf_message(void*, const char* message) { qCDebug(lcPdf) << message; }

[[noreturn]] void throw_caught(fz_context* ctx) { throw Error(fz_caught_message(ctx)); }

struct PixmapDrop {
    fz_context* ctx;
    void operator()(fz_pixmap* pixmap) const { fz_drop_pixmap(ctx, pixmap); }
};

struct BufferDrop {
    fz_context* ctx;
    void operator()(fz_buffer* buffer) const { fz_drop_buffer(ctx, buffer); }
};

struct PageDrop {
    fz_context* ctx;
    void operator()(fz_page* page) const { fz_drop_page(ctx, page); }
};

using PagePtr = std::unique_ptr<fz_page, PageDrop>;

const char* const STOPPED_MESSAGE = "Reading the PDF was stopped";

std::string page_name(int index) { return "Page " + std::to_string(index + 1); }

// MuPDF checks the cookie's abort flag between operations and counts them in its
// progress, but it never stops on its own: this thread watches the count while a
// page runs and raises the flag when the page goes over its budget or someone asks
// to stop. MuPDF's documented use of the cookie is exactly this, from another thread.
class Watchdog {
public:
    Watchdog(fz_cookie& cookie, std::function<bool()> stop, int max_operations,
             std::chrono::milliseconds max_time)
        : cookie_(cookie),
          stop_(std::move(stop)),
          max_operations_(max_operations),
          max_time_(max_time),
          thread_([this] { watch(); }) {}
    ~Watchdog() { finish(); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void finish() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }
    bool over_budget() const { return over_budget_; }
    bool out_of_time() const { return out_of_time_; }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        while (!done_) {
            wake_.wait_for(lock, std::chrono::milliseconds(10));
            const bool over = std::atomic_ref(cookie_.progress).load() > max_operations_;
            const bool late = reader_time_.elapsed() > max_time_;
            const bool stop = stop_();
            if (over || late || stop) {
                over_budget_ = over && !stop;
                out_of_time_ = late && !over && !stop;
                std::atomic_ref(cookie_.abort).store(1);
                return;
            }
        }
    }

    fz_cookie& cookie_;
    const std::function<bool()> stop_;
    const int max_operations_;
    const std::chrono::milliseconds max_time_;
    // Made on the reading thread, before the watching thread starts.
    const ThreadCpuClock reader_time_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> over_budget_ = false;
    std::atomic<bool> out_of_time_ = false;
    std::thread thread_;
};

}  // namespace

struct Document::Impl {
    fz_context* ctx = nullptr;
    fz_document* doc = nullptr;
    PageLimits limits;
    std::atomic<bool> stop = false;
    const std::atomic<bool>* external_stop = nullptr;

    bool stopping() const { return stop || (external_stop && *external_stop); }

    // The document reads the caller's bytes where they lie: this reference keeps
    // them alive and unchanged (a later change by the caller detaches a copy of its
    // own), so a large file is held once, not twice.
    const QByteArray bytes;

    explicit Impl(const QByteArray& shared) : bytes(shared) {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
        const auto size = static_cast<size_t>(bytes.size());
        ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        if (!ctx) throw Error("Cannot create a MuPDF context");
        fz_set_error_callback(ctx, log_mupdf_message, nullptr);
        fz_set_warning_callback(ctx, log_mupdf_message, nullptr);
        if (size == 0) {
            fz_drop_context(ctx);
            throw Error("Cannot open PDF: no data");
        }
        fz_buffer* buffer = nullptr;
        fz_stream* stream = nullptr;
        fz_document* opened = nullptr;
        fz_var(buffer);
        fz_var(stream);
        fz_var(opened);
        fz_try(ctx) {
            fz_register_document_handlers(ctx);
            buffer = fz_new_buffer_from_shared_data(ctx, data, size);
            stream = fz_open_buffer(ctx, buffer);
            opened = fz_open_document_with_stream(ctx, "application/pdf", stream);
        }
        fz_always(ctx) {
            fz_drop_stream(ctx, stream);
            fz_drop_buffer(ctx, buffer);
        }
        fz_catch(ctx) {
            const Error error(fz_caught_message(ctx));
            fz_drop_context(ctx);
            throw error;
        }
        if (fz_needs_password(ctx, opened)) {
            fz_drop_document(ctx, opened);
            fz_drop_context(ctx);
            throw PasswordRequired("The PDF is protected by a password");
        }
        doc = opened;
    }

    ~Impl() {
        fz_drop_document(ctx, doc);
        fz_drop_context(ctx);
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    int count_pages() const {
        int count = 0;
        fz_var(count);
        fz_try(ctx) { count = fz_count_pages(ctx, doc); }
        fz_catch(ctx) { throw_caught(ctx); }
        if (count > MAX_PAGES) {
            throw Error("The PDF has " + std::to_string(count) + " pages; documents of more than " +
                        std::to_string(MAX_PAGES) + " pages are not read");
        }
        return count;
    }

    void check_stop() const {
        if (stopping()) throw Stopped(STOPPED_MESSAGE);
    }

    PagePtr load_page(int index) const {
        check_index(index);
        check_stop();
        fz_page* page = nullptr;
        fz_var(page);
        fz_try(ctx) { page = fz_load_page(ctx, doc, index); }
        fz_catch(ctx) { throw_caught(ctx); }
        PagePtr owned(page, PageDrop{ctx});
        const bool may_hold_inline_images = check_content(owned.get(), index);
        check_images(owned.get(), index, may_hold_inline_images);
        return owned;
    }

    // Refuses the page when one of its images claims a size that would take more
    // memory than a page drawn at the pixel bound: MuPDF unpacks an image whole,
    // in one read it cannot stop (JBIG2 and CCITT above all), before any drawing
    // operation is counted.
    void check_images(fz_page* page, int index, bool inline_images) const {
        pdf_page* pdf = pdf_page_from_fz_page(ctx, page);
        if (!pdf) return;
        const double max_bytes = double(limits.max_pixels) * 3;
        PageImageScan scan = scan_page_images(ctx, pdf, max_bytes);
        if (inline_images && !scan.oversized && !scan.too_deep) {
            const std::string failure = scan.failure;
            scan = scan_inline_images(ctx, pdf, max_bytes);
            if (scan.failure.empty()) scan.failure = failure;
        }
        if (!scan.failure.empty()) {
            // A damaged object is MuPDF's to report when the page runs.
            qCDebug(lcPdf) << "Checking a page's images:" << scan.failure.c_str();
        }
        if (scan.oversized) {
            throw PageTooLarge(page_name(index) +
                               " is too large to read: one of its images unpacks to more than " +
                               std::to_string(static_cast<long long>(max_bytes) >> 20) + " MB (" +
                               std::to_string(scan.oversized->width) + " x " +
                               std::to_string(scan.oversized->height) + " pixels)");
        }
        if (scan.too_deep) {
            throw PageTooLarge(page_name(index) +
                               " is too complex to read: its drawings nest more than " +
                               std::to_string(MAX_NESTING) + " levels deep");
        }
    }

    // Unpacks the page's drawing instructions up to the limit and refuses the page
    // beyond it: far quicker than interpreting them, and it catches the pages that
    // are one long run of spaces, where MuPDF has no operation to stop between.
    // True when the instructions hold "BI", which may begin an inline image.
    bool check_content(fz_page* page, int index) const {
        pdf_page* pdf = pdf_page_from_fz_page(ctx, page);
        if (!pdf) return false;
        fz_stream* stream = nullptr;
        std::size_t total = 0;
        bool stopped = false;
        bool inline_image = false;
        fz_var(stream);
        fz_var(total);
        fz_var(stopped);
        fz_var(inline_image);
        fz_try(ctx) {
            stream = pdf_open_contents_stream(ctx, pdf->doc, pdf_page_contents(ctx, pdf));
            // One byte before the chunk, so that a "BI" across two chunks is seen.
            unsigned char buffer[1 + (1 << 16)] = {' '};
            unsigned char* const chunk = buffer + 1;
            std::size_t read = 0;
            while ((read = fz_read(ctx, stream, chunk, sizeof buffer - 1)) > 0) {
                total += read;
                if (!inline_image) {
                    const std::string_view seen(reinterpret_cast<const char*>(buffer), read + 1);
                    inline_image = seen.find("BI") != std::string_view::npos;
                }
                buffer[0] = chunk[read - 1];
                if (total > limits.max_content_bytes) break;
                if (stopping()) {
                    stopped = true;
                    break;
                }
            }
        }
        fz_always(ctx) { fz_drop_stream(ctx, stream); }
        fz_catch(ctx) {
            // Broken instructions are MuPDF's to report (or draw around) when the page runs.
            qCDebug(lcPdf) << "Checking a page's contents:" << fz_caught_message(ctx);
        }
        if (stopped) throw Stopped(STOPPED_MESSAGE);
        if (total > limits.max_content_bytes) {
            throw PageTooLarge(page_name(index) +
                               " is too large to read: its drawing instructions "
                               "unpack to more than " +
                               std::to_string(limits.max_content_bytes >> 20) + " MB");
        }
        return inline_image;
    }

    // Runs the page into `device` under the watchdog; throws what stopped it.
    void run_page(fz_page* page, fz_device* device, fz_matrix transform, int index) const {
        fz_cookie cookie{};
        Watchdog watchdog(
            cookie, [this] { return stopping(); }, limits.max_operations, limits.max_time);
        fz_try(ctx) {
            fz_run_page(ctx, page, device, transform, &cookie);
            fz_close_device(ctx, device);
        }
        fz_catch(ctx) {
            watchdog.finish();
            throw_caught(ctx);
        }
        watchdog.finish();
        if (stopping()) throw Stopped(STOPPED_MESSAGE);
        if (watchdog.over_budget()) {
            throw PageTooLarge(page_name(index) + " is too complex to read: more than " +
                               std::to_string(limits.max_operations) + " drawing operations");
        }
        if (watchdog.out_of_time()) {
            throw PageTooLarge(
                page_name(index) + " takes more than " +
                QString::number(double(limits.max_time.count()) / 1000).toStdString() +
                " s to read and was stopped");
        }
    }

    // The pixels render_page fills for the page at `scale`.
    fz_irect pixel_box(fz_page* page, double scale) const {
        const fz_matrix transform = fz_scale(static_cast<float>(scale), static_cast<float>(scale));
        fz_irect box{};
        fz_var(box);
        fz_try(ctx) { box = fz_round_rect(fz_transform_rect(fz_bound_page(ctx, page), transform)); }
        fz_catch(ctx) { throw_caught(ctx); }
        return box;
    }

    void check_index(int index) const {
        const int count = count_pages();
        if (index < 0 || index >= count) {
            throw Error("Page " + std::to_string(index + 1) + " does not exist (the document has " +
                        std::to_string(count) + " pages)");
        }
    }
};

namespace {

std::atomic<std::size_t> documents_constructed{0};

}  // namespace

// Counted before the parse, so that a file that fails to open counts too.
std::unique_ptr<Document::Impl> Document::open_counted(const QByteArray& bytes) {
    documents_constructed.fetch_add(1, std::memory_order_relaxed);
    return std::make_unique<Impl>(bytes);
}

Document::Document(const QByteArray& bytes) : impl_(open_counted(bytes)) {}

Document::Document(const std::string& bytes) : Document(QByteArray::fromStdString(bytes)) {}

Document::~Document() = default;

std::size_t Document::constructed_count() {
    return documents_constructed.load(std::memory_order_relaxed);
}

Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

int Document::page_count() const { return impl_->count_pages(); }

void Document::set_page_limits(const PageLimits& limits) { impl_->limits = limits; }

const PageLimits& Document::page_limits() const { return impl_->limits; }

void Document::request_stop() { impl_->stop = true; }

void Document::watch_stop_flag(const std::atomic<bool>& flag) { impl_->external_stop = &flag; }

QSizeF Document::page_size(int index) const {
    impl_->check_index(index);
    fz_context* ctx = impl_->ctx;
    fz_page* page = nullptr;
    fz_rect bounds{};
    fz_var(page);
    fz_var(bounds);
    fz_try(ctx) {
        page = fz_load_page(ctx, impl_->doc, index);
        bounds = fz_bound_page(ctx, page);
    }
    fz_always(ctx) { fz_drop_page(ctx, page); }
    fz_catch(ctx) { throw_caught(ctx); }
    return {bounds.x1 - bounds.x0, bounds.y1 - bounds.y0};
}

std::string Document::page_text(int index) const {
    const PagePtr page = impl_->load_page(index);
    fz_context* ctx = impl_->ctx;
    fz_stext_page* text = nullptr;
    fz_device* device = nullptr;
    fz_var(text);
    fz_var(device);
    fz_stext_options options{};
    fz_try(ctx) {
        text = fz_new_stext_page(ctx, fz_bound_page(ctx, page.get()));
        device = fz_new_stext_device(ctx, text, &options);
    }
    fz_catch(ctx) {
        fz_drop_stext_page(ctx, text);
        throw_caught(ctx);
    }
    fz_buffer* raw = nullptr;
    try {
        impl_->run_page(page.get(), device, fz_identity, index);
    } catch (...) {
        fz_drop_device(ctx, device);
        fz_drop_stext_page(ctx, text);
        throw;
    }
    fz_var(raw);
    fz_try(ctx) { raw = fz_new_buffer_from_stext_page(ctx, text); }
    fz_always(ctx) {
        fz_drop_device(ctx, device);
        fz_drop_stext_page(ctx, text);
    }
    fz_catch(ctx) { throw_caught(ctx); }
    const std::unique_ptr<fz_buffer, BufferDrop> buffer(raw, BufferDrop{ctx});
    unsigned char* data = nullptr;
    const size_t size = fz_buffer_storage(ctx, buffer.get(), &data);
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::string Document::text() const {
    std::string all;
    const int count = page_count();
    for (int index = 0; index < count; ++index) all += page_text(index);
    return all;
}

double Document::largest_scale(int index) const {
    impl_->check_index(index);
    fz_context* ctx = impl_->ctx;
    fz_page* raw = nullptr;
    fz_var(raw);
    fz_try(ctx) { raw = fz_load_page(ctx, impl_->doc, index); }
    fz_catch(ctx) { throw_caught(ctx); }
    const PagePtr page(raw, PageDrop{ctx});
    const double max_pixels = double(impl_->limits.max_pixels);
    const auto pixels_at = [&](double scale) {
        const fz_irect box = impl_->pixel_box(page.get(), scale);
        return (double(box.x1) - box.x0) * (double(box.y1) - box.y0);
    };
    const double unit = pixels_at(1.0);
    if (!(unit > 0)) return std::numeric_limits<double>::infinity();
    // Pixels grow with the square of the scale; rounding the page's edges outwards
    // adds up to a row and a column, taken off in small steps.
    double scale = std::sqrt(max_pixels / unit);
    for (int step = 0; step < 1000 && pixels_at(scale) > max_pixels; ++step) scale *= 0.999;
    return scale;
}

QImage Document::render_page(int index, double scale) const {
    if (!std::isfinite(scale) || scale <= 0) {
        throw Error("Cannot render PDF page: invalid scale " + std::to_string(scale));
    }
    const PagePtr page = impl_->load_page(index);
    fz_context* ctx = impl_->ctx;
    const fz_matrix transform = fz_scale(static_cast<float>(scale), static_cast<float>(scale));
    const fz_irect box = impl_->pixel_box(page.get(), scale);
    const double pixels = (double(box.x1) - box.x0) * (double(box.y1) - box.y0);
    if (pixels > double(impl_->limits.max_pixels)) {
        throw PageTooLarge(page_name(index) + " is too large to draw at this size");
    }
    fz_pixmap* raw = nullptr;
    fz_device* device = nullptr;
    fz_var(raw);
    fz_var(device);
    fz_try(ctx) {
        raw = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, 0);
        fz_clear_pixmap_with_value(ctx, raw, 0xFF);
        device = fz_new_draw_device(ctx, transform, raw);
    }
    fz_catch(ctx) {
        fz_drop_pixmap(ctx, raw);
        throw_caught(ctx);
    }
    const std::unique_ptr<fz_pixmap, PixmapDrop> pixmap(raw, PixmapDrop{ctx});
    try {
        impl_->run_page(page.get(), device, fz_identity, index);
    } catch (...) {
        fz_drop_device(ctx, device);
        throw;
    }
    fz_drop_device(ctx, device);

    const int width = fz_pixmap_width(ctx, pixmap.get());
    const int height = fz_pixmap_height(ctx, pixmap.get());
    const auto stride = static_cast<size_t>(fz_pixmap_stride(ctx, pixmap.get()));
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap.get());
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull()) throw Error("Cannot render PDF page: the image is too large");
    // MuPDF's rows and Qt's rows are padded differently, so copy row by row.
    const auto row_bytes = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        std::memcpy(image.scanLine(y), samples + static_cast<size_t>(y) * stride, row_bytes);
    }
    return image;
}

}  // namespace kestrova::pdf
