/*
 * Builds small byte buffers, mostly PDFs, that push a document reader toward large work from
 * little input. They include deflate streams that expand a great deal, one form drawn many times,
 * chains or cycles of forms, many soft masks, images that claim huge sizes, deep page trees with
 * repeated children, an encrypted copy of a PDF and JSON with many keys. Every PDF goes through
 * assemble_pdf, which numbers the listed objects from 1 and writes a matching cross-reference
 * table and trailer. Each builder therefore lists object bodies in order and refers to them by
 * position: catalogue 1, page tree 2, page 3, contents 4. encrypted_pdf rewrites a plain PDF
 * through MuPDF.
 */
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
    // Each object's byte offset is recorded just before it is written. The cross-reference table
    // needs these offsets.
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The subsection starts at object 0, which is the free list head. Its count is therefore one
    // more than the number of objects, so three objects give "0 4".
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) {
        // Offsets are zero-padded to 10 digits. With the trailing space before the newline, each
        // entry is a fixed 20 bytes.
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray stream_object(const QByteArray& dictionary, const QByteArray& data) {
    // /Length counts only the data. The newlines around it belong to the stream and endstream
    // keywords.
    return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" +
           data + "\nendstream";
}

// Deflates `unit` repeated to `total` bytes without holding the whole run.
QByteArray deflate_run(const QByteArray& unit, qsizetype total) {
    // Repeats the unit to about 1 MiB, so each deflate call gets a large input. A 3-byte unit is
    // repeated 349525 times, giving 1048575 bytes. A unit larger than 1 MiB is used once. The unit
    // must be non-empty, because its size is the divisor here.
    QByteArray chunk = unit.repeated(std::max<qsizetype>(1, (1 << 20) / unit.size()));
    z_stream zs{};
    if (deflateInit(&zs, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit");
    QByteArray out;
    char buffer[1 << 16];
    qsizetype fed = 0;
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        // The chunk is fed again from its start each round, and the last take is cut so fed ends
        // exactly at total. For example, a 1-byte unit with total 2.5 MiB feeds 1 MiB, 1 MiB and
        // then 0.5 MiB. Z_FINISH is set with the last piece. A total of 0 finishes at once and
        // gives an empty stream.
        const qsizetype take = std::min(chunk.size(), total - fed);
        fed += take;
        flush = fed >= total ? Z_FINISH : Z_NO_FLUSH;
        zs.next_in = reinterpret_cast<Bytef*>(chunk.data());
        zs.avail_in = static_cast<uInt>(take);
        // The output buffer is drained until deflate leaves room in it, which means this call
        // produced no more output.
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

QByteArray big_endian(quint32 value, int bytes) {
    QByteArray out;
    // Writes the most significant byte first. For example, 0x1234 with bytes 2 gives 0x12 then
    // 0x34.
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
    return out;
}

// An embedded JBIG2 stream: a page of the image's size and one immediate generic
// region covering it, arithmetic coded with template 0. The arithmetic decoder
// never runs out of bits (it reads 0xFF past the end), so a few bytes decode to
// the whole region.
QByteArray jbig2_stream(int width, int height) {
    // Each segment is a 4-byte number, a type byte, two fixed bytes, a 4-byte data length and then
    // the data.
    const auto segment = [](quint32 number, int type, const QByteArray& data) {
        return big_endian(number, 4) + static_cast<char>(type) + '\0' + '\1' +
               big_endian(static_cast<quint32>(data.size()), 4) + data;
    };
    const QByteArray page_information = big_endian(quint32(width), 4) +
                                        big_endian(quint32(height), 4) + big_endian(0, 4) +
                                        big_endian(0, 4) + '\0' + big_endian(0, 2);
    const QByteArray nominal_at = QByteArray::fromHex("03fffdff02fefefe");
    const QByteArray region = big_endian(quint32(width), 4) + big_endian(quint32(height), 4) +
                              big_endian(0, 4) + big_endian(0, 4) + '\0' + '\0' + nominal_at +
                              QByteArray::fromHex("5a3c").repeated(64);
    return segment(0, 48, page_information) + segment(1, 38, region) + segment(2, 49, {});
}

// The start of a JPEG codestream (SOI, SOF0) claiming the size, capped at what
// its 16-bit fields hold, then junk.
QByteArray jpeg_stream(int width, int height) {
    // Values are capped at 0xFFFF, so a width of 100000 is written as 65535. Height comes before
    // width, in the order the SOF0 frame header uses.
    const auto side = [](int v) { return big_endian(quint32(std::min(v, 0xFFFF)), 2); };
    return QByteArray::fromHex("ffd8ffc0000b08") + side(height) + side(width) +
           QByteArray::fromHex("0101110000") + QByteArray(200, '\x55');
}

// The start of a JPEG 2000 codestream (SOC, SIZ) claiming the size, then junk.
QByteArray jpx_stream(int width, int height) {
    // The size is written twice, the second time as the tile size, so the whole image is one tile
    // with one component.
    return QByteArray::fromHex("ff4fff510029") + big_endian(0, 2) + big_endian(quint32(width), 4) +
           big_endian(quint32(height), 4) + QByteArray(8, '\0') + big_endian(quint32(width), 4) +
           big_endian(quint32(height), 4) + QByteArray(8, '\0') + big_endian(1, 2) +
           QByteArray::fromHex("070101") + QByteArray(200, '\x55');
}

// The catalogue points to object 2 and the page tree's only kid is object 3, so every builder must
// place its page third.
const QByteArray CATALOGUE = "<< /Type /Catalog /Pages 2 0 R >>";
const QByteArray PAGES = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";

}  // namespace

QByteArray bomb_pdf(const QByteArray& unit, qsizetype unpacked_bytes) {
    // A small deflated stream becomes unpacked_bytes of page content when it is decoded.
    return assemble_pdf({CATALOGUE, PAGES,
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 595] /Contents 4 0 R >>",
                         stream_object("/Filter /FlateDecode", deflate_run(unit, unpacked_bytes))});
}

QByteArray fan_out_pdf(int draws, int operations) {
    // Each "/F Do" in the page's contents runs the whole form. For example, 1000 draws of a form
    // holding 1000 "q Q" pairs give a million state saves from two short streams.
    return assemble_pdf({CATALOGUE, PAGES,
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 595] /Contents 4 0 R"
                         " /Resources << /XObject << /F 5 0 R >> >> >>",
                         stream_object("", QByteArray("/F Do ").repeated(draws)),
                         stream_object("/Type /XObject /Subtype /Form /BBox [0 0 10 10]",
                                       QByteArray("q Q ").repeated(operations))});
}

QByteArray image_pdf(const QByteArray& image_entries, const QByteArray& data, bool inside_form) {
    const QByteArray page =
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 595] /Contents 4 0 R"
        " /Resources << /XObject << /X0 5 0 R >> >> >>";
    const QByteArray image = stream_object("/Type /XObject /Subtype /Image " + image_entries, data);
    const QByteArray draw = "q 400 0 0 575 10 10 cm /X0 Do Q";
    // In this layout the image is object 5, which the page names as /X0.
    if (!inside_form) return assemble_pdf({CATALOGUE, PAGES, page, stream_object("", draw), image});
    // Here the form takes object 5, so the page's /X0 now draws the form. The image moves to
    // object 6, which the form names as /Im. The cm operator stretches the unit square to 400 by
    // 575 at (10, 10) in both layouts.
    return assemble_pdf({CATALOGUE, PAGES, page, stream_object("", draw),
                         stream_object("/Type /XObject /Subtype /Form /BBox [0 0 1 1]"
                                       " /Resources << /XObject << /Im 6 0 R >> >>",
                                       "/Im Do"),
                         image});
}

QByteArray inline_image_pdf(const QByteArray& entries, const QByteArray& data) {
    // The inline image's entries can name the page's /Grey or /Four colour spaces. /Four is a
    // four-colorant DeviceN space with a CMYK alternate.
    return assemble_pdf(
        {CATALOGUE, PAGES,
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 595] /Contents 4 0 R"
         " /Resources << /ColorSpace << /Grey /DeviceGray /Four [/DeviceN [/A /B /C /D]"
         " /DeviceCMYK << /FunctionType 2 /Domain [0 1] /N 1 >>] >> >> >>",
         stream_object("", "q 400 0 0 575 10 10 cm BI " + entries + " ID\n" + data + "\nEI Q")});
}

QByteArray nested_forms_pdf(int depth, bool cycle) {
    QList<QByteArray> objects{CATALOGUE, PAGES,
                              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 595] /Contents 4 0 R"
                              " /Resources << /XObject << /F 5 0 R >> >> >>",
                              stream_object("", "/F Do")};
    for (int i = 0; i < depth; ++i) {
        const bool last = i == depth - 1;
        // Form 5 + i names object 6 + i. The last form names object 5 when cycle is set. For
        // example, depth 3 with cycle gives 5 → 6 → 7 → 5. Without cycle, the last form just fills
        // a square.
        const int next = last ? 5 : 6 + i;
        const QByteArray form = "/Type /XObject /Subtype /Form /BBox [0 0 10 10]";
        if (last && !cycle) {
            objects << stream_object(form, "0 0 1 1 re f");
        } else {
            objects << stream_object(
                form + " /Resources << /XObject << /F " + QByteArray::number(next) + " 0 R >> >>",
                "/F Do");
        }
    }
    return assemble_pdf(objects);
}

QByteArray shared_soft_masks_pdf(int masks) {
    QByteArray states = "<<";
    for (int i = 0; i < masks; ++i) {
        // Graphics state i in object 5 uses form 6 + i as a luminosity soft mask.
        states += " /GS" + QByteArray::number(i) + " << /SMask << /S /Luminosity /G " +
                  QByteArray::number(6 + i) + " 0 R >> >>";
    }
    states += " >>";
    QList<QByteArray> objects{CATALOGUE, PAGES,
                              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 595] /Contents 4 0 R"
                              " /Resources << /ExtGState 5 0 R >> >>",
                              stream_object("", "/GS0 gs 0 0 1 rg 10 10 400 575 re f"), states};
    for (int i = 0; i < masks; ++i) {
        // Each mask form's resources point back to object 5, so every mask shares the dictionary
        // that names all the masks. The page's contents use only GS0.
        objects << stream_object(
            "/Type /XObject /Subtype /Form /BBox [0 0 420 595]"
            " /Group << /S /Transparency /CS /DeviceGray >> /Resources << /ExtGState 5 0 R >>",
            "1 g 0 0 420 595 re f");
    }
    return assemble_pdf(objects);
}

QByteArray giant_image_pdf(const QByteArray& filter, int width, int height, bool inside_form) {
    const QByteArray size =
        "/Width " + QByteArray::number(width) + " /Height " + QByteArray::number(height);
    // Picks the image stream by filter name. Any other name throws invalid_argument.
    if (filter == "JBIG2Decode") {
        return image_pdf(size + " /ImageMask true /Filter /JBIG2Decode",
                         jbig2_stream(width, height), inside_form);
    }
    if (filter == "CCITTFaxDecode") {
        // Group 4; every 1 bit is a "vertical 0" code, which ends a row of white.
        return image_pdf(size +
                             " /ImageMask true /Filter /CCITTFaxDecode /DecodeParms << /K -1"
                             " /Columns " +
                             QByteArray::number(width) + " /Rows " + QByteArray::number(height) +
                             " >>",
                         QByteArray(200, '\xFF'), inside_form);
    }
    if (filter == "DCTDecode") {
        return image_pdf(size + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /DCTDecode",
                         jpeg_stream(width, height), inside_form);
    }
    if (filter == "JPXDecode") {
        return image_pdf(size + " /Filter /JPXDecode", jpx_stream(width, height), inside_form);
    }
    if (filter == "FlateDecode") {
        return image_pdf(size + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
                         deflate_run(QByteArray(1, '\0'), 1 << 20), inside_form);
    }
    throw std::invalid_argument("no giant image for the filter " + filter.toStdString());
}

QByteArray many_pages_pdf(int levels, int fan) {
    // Object 2 is the root of the page tree, 2 + levels the one page.
    QList<QByteArray> objects{CATALOGUE};
    qint64 below = 1;
    // below starts at fan to the power of levels, the root's /Count. It is qint64 because, for
    // example, fan 100 with levels 5 gives 10^10, which does not fit in int.
    for (int level = 0; level < levels; ++level) below *= fan;
    for (int level = 0; level < levels; ++level) {
        const int number = 2 + level;
        const QByteArray child = QByteArray::number(number + 1) + " 0 R";
        // Every Kids entry repeats the same child reference fan times, and trimmed() drops the
        // trailing space. With levels 3 and fan 10, the counts run 1000, 100, 10 over objects 2, 3
        // and 4. Page 5 is listed 10 times by object 4, and its contents are object 6.
        QByteArray node = "<< /Type /Pages /Kids [" + (child + ' ').repeated(fan).trimmed() +
                          "] /Count " + QByteArray::number(below);
        if (level > 0) node += " /Parent " + QByteArray::number(number - 1) + " 0 R";
        objects << node + " >>";
        // Each level down, the count shrinks by one factor of fan.
        below /= fan;
    }
    const int page = 2 + levels;
    objects << "<< /Type /Page /Parent " + QByteArray::number(page - 1) +
                   " 0 R /MediaBox [0 0 420 595] /Contents " + QByteArray::number(page + 1) +
                   " 0 R >>"
            << stream_object("", "BT 10 10 Td ET");
    return assemble_pdf(objects);
}

QByteArray encrypted_pdf(const QByteArray& plain, const char* password) {
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_buffer* input = nullptr;
    fz_stream* stream = nullptr;
    pdf_document* doc = nullptr;
    fz_buffer* output = nullptr;
    fz_output* out = nullptr;
    QByteArray result;
    // fz_var keeps these locals' values reliable after a jump from fz_try into fz_always or
    // fz_catch. The cleanup needs those values.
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
        // Sets every permission bit. The owner password is fixed, and only the user password comes
        // from the caller.
        options.permissions = -1;
        // Copies at most one byte less than the field, so the last byte is never written by
        // strncpy.
        std::strncpy(options.upwd_utf8, password, sizeof options.upwd_utf8 - 1);
        std::strncpy(options.opwd_utf8, "owner-of-the-file", sizeof options.opwd_utf8 - 1);
        output = fz_new_buffer(ctx, 4096);
        out = fz_new_output_with_buffer(ctx, output);
        pdf_write_document(ctx, doc, out, &options);
        // The output is closed before its buffer is read, so all written bytes are in the buffer.
        fz_close_output(ctx, out);
        unsigned char* data = nullptr;
        const size_t size = fz_buffer_storage(ctx, output, &data);
        // The bytes are copied into result here, before fz_always drops the buffer that holds
        // them.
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
        // The context is dropped before the rethrow, because the throw leaves the function and
        // skips the drop at the end.
        fz_drop_context(ctx);
        throw std::runtime_error(message);
    }
    fz_drop_context(ctx);
    return result;
}

QByteArray many_keys_json(int keys) {
    // For example, keys 3 gives {"k0":0,"k1":1,"k2":2}, and keys 0 gives {}.
    QByteArray json = "{";
    // Reserving 16 bytes per key avoids repeated growth for typical key counts.
    json.reserve(keys * 16);
    for (int i = 0; i < keys; ++i) {
        if (i > 0) json += ',';
        json += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i);
    }
    return json + "}";
}

}  // namespace kestrova::test
