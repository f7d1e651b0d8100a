#include "support/hostile_files.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
#include <zlib.h>

#include <QList>
#include <cstring>
#include <stdexcept>

namespace kestrova::test {

namespace {

// A PDF of the given objects (numbered from 1; the first is the catalogue).
QByteArray assemble_pdf(const QList<QByteArray>& objects) {
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) {
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray stream_object(const QByteArray& dictionary, const QByteArray& data) {
    return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" +
           data + "\nendstream";
}

// Deflates `unit` repeated to `total` bytes without holding the whole run.
QByteArray deflate_run(const QByteArray& unit, qsizetype total) {
    QByteArray chunk = unit.repeated(std::max<qsizetype>(1, (1 << 20) / unit.size()));
    z_stream zs{};
    if (deflateInit(&zs, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit");
    QByteArray out;
    char buffer[1 << 16];
    qsizetype fed = 0;
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        const qsizetype take = std::min(chunk.size(), total - fed);
        fed += take;
        flush = fed >= total ? Z_FINISH : Z_NO_FLUSH;
        zs.next_in = reinterpret_cast<Bytef*>(chunk.data());
        zs.avail_in = static_cast<uInt>(take);
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buffer);
            zs.avail_out = sizeof buffer;
            deflate(&zs, flush);
            out.append(buffer, static_cast<qsizetype>(sizeof buffer - zs.avail_out));
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    return out;
}

const QByteArray CATALOGUE = "<< /Type /Catalog /Pages 2 0 R >>";
const QByteArray PAGES = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";

}  // namespace

QByteArray bomb_pdf(const QByteArray& unit, qsizetype unpacked_bytes) {
    return assemble_pdf({CATALOGUE, PAGES,
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 595] /Contents 4 0 R >>",
                         stream_object("/Filter /FlateDecode", deflate_run(unit, unpacked_bytes))});
}

QByteArray fan_out_pdf(int draws, int operations) {
    return assemble_pdf({CATALOGUE, PAGES,
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 595] /Contents 4 0 R"
                         " /Resources << /XObject << /F 5 0 R >> >> >>",
                         stream_object("", QByteArray("/F Do ").repeated(draws)),
                         stream_object("/Type /XObject /Subtype /Form /BBox [0 0 10 10]",
                                       QByteArray("q Q ").repeated(operations))});
}

QByteArray encrypted_pdf(const QByteArray& plain, const char* password) {
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_buffer* input = nullptr;
    fz_stream* stream = nullptr;
    pdf_document* doc = nullptr;
    fz_buffer* output = nullptr;
    fz_output* out = nullptr;
    QByteArray result;
    fz_var(input);
    fz_var(stream);
    fz_var(doc);
    fz_var(output);
    fz_var(out);
    fz_try(ctx) {
        input = fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char*>(plain.constData()),
            static_cast<size_t>(plain.size()));
        stream = fz_open_buffer(ctx, input);
        doc = pdf_open_document_with_stream(ctx, stream);
        pdf_write_options options = pdf_default_write_options;
        options.do_encrypt = PDF_ENCRYPT_AES_128;
        options.permissions = -1;
        std::strncpy(options.upwd_utf8, password, sizeof options.upwd_utf8 - 1);
        std::strncpy(options.opwd_utf8, "owner-of-the-file", sizeof options.opwd_utf8 - 1);
        output = fz_new_buffer(ctx, 4096);
        out = fz_new_output_with_buffer(ctx, output);
        pdf_write_document(ctx, doc, out, &options);
        fz_close_output(ctx, out);
        unsigned char* data = nullptr;
        const size_t size = fz_buffer_storage(ctx, output, &data);
        result = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    }
    fz_always(ctx) {
        fz_drop_output(ctx, out);
        fz_drop_buffer(ctx, output);
        pdf_drop_document(ctx, doc);
        fz_drop_stream(ctx, stream);
        fz_drop_buffer(ctx, input);
    }
    fz_catch(ctx) {
        const std::string message = fz_caught_message(ctx);
        fz_drop_context(ctx);
        throw std::runtime_error(message);
    }
    fz_drop_context(ctx);
    return result;
}

QByteArray many_keys_json(int keys) {
    QByteArray json = "{";
    json.reserve(keys * 16);
    for (int i = 0; i < keys; ++i) {
        if (i > 0) json += ',';
        json += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i);
    }
    return json + "}";
}

}  // namespace kestrova::test
