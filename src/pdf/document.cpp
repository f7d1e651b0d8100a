#include "pdf/document.h"

#include <mupdf/fitz.h>

#include <QLoggingCategory>
#include <cmath>
#include <cstring>

#include "core/error.h"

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

}  // namespace

struct Document::Impl {
    fz_context* ctx = nullptr;
    fz_document* doc = nullptr;

    Impl(const unsigned char* data, size_t size) {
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
            buffer = fz_new_buffer_from_copied_data(ctx, data, size);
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
        return count;
    }

    void check_index(int index) const {
        const int count = count_pages();
        if (index < 0 || index >= count) {
            throw Error("Page " + std::to_string(index + 1) + " does not exist (the document has " +
                        std::to_string(count) + " pages)");
        }
    }
};

Document::Document(const QByteArray& bytes)
    : impl_(std::make_unique<Impl>(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                   static_cast<size_t>(bytes.size()))) {}

Document::Document(const std::string& bytes)
    : impl_(std::make_unique<Impl>(reinterpret_cast<const unsigned char*>(bytes.data()),
                                   bytes.size())) {}

Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

int Document::page_count() const { return impl_->count_pages(); }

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
    impl_->check_index(index);
    fz_context* ctx = impl_->ctx;
    fz_buffer* raw = nullptr;
    fz_var(raw);
    fz_stext_options options{};
    fz_try(ctx) { raw = fz_new_buffer_from_page_number(ctx, impl_->doc, index, &options); }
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

QImage Document::render_page(int index, double scale) const {
    if (!std::isfinite(scale) || scale <= 0) {
        throw Error("Cannot render PDF page: invalid scale " + std::to_string(scale));
    }
    impl_->check_index(index);
    fz_context* ctx = impl_->ctx;
    fz_pixmap* raw = nullptr;
    fz_var(raw);
    const fz_matrix transform = fz_scale(static_cast<float>(scale), static_cast<float>(scale));
    fz_try(ctx) {
        raw = fz_new_pixmap_from_page_number(ctx, impl_->doc, index, transform,
                                             fz_device_rgb(ctx), 0);
    }
    fz_catch(ctx) { throw_caught(ctx); }
    const std::unique_ptr<fz_pixmap, PixmapDrop> pixmap(raw, PixmapDrop{ctx});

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
