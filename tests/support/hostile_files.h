// Files a careless or hostile user can hand the program, written at test time:
// PDFs whose few bytes unpack to hundreds of megabytes of drawing instructions or
// ask for millions of drawing operations, PDFs whose images claim billions of
// pixels, a password-protected PDF, and a question file made of one object with
// very many keys.
#pragma once

#include <QByteArray>
#include <QString>

namespace kestrova::test {

// One page whose instructions are `unit` repeated to `unpacked_bytes`, deflated
// (a run of one pattern shrinks about a thousand times).
QByteArray bomb_pdf(const QByteArray& unit, qsizetype unpacked_bytes);

// One page that draws a form `draws` times, the form holding `operations` empty
// "q Q" pairs: a small file whose page runs draws × operations operations.
QByteArray fan_out_pdf(int draws, int operations);

// One page that draws one image XObject whose dictionary holds `image_entries`
// (size, colour space, filter) over the stream `data`. With `inside_form` the page
// draws a form and the form draws the image.
QByteArray image_pdf(const QByteArray& image_entries, const QByteArray& data,
                     bool inside_form = false);

// One page whose instructions draw one inline image (BI `entries` ID `data` EI).
// The page's resources name two colour spaces: /Grey (DeviceGray) and /Four (a
// DeviceN space of four colourants).
QByteArray inline_image_pdf(const QByteArray& entries, const QByteArray& data);

// An image compressed with `filter` (JBIG2Decode, CCITTFaxDecode, DCTDecode,
// JPXDecode or FlateDecode) that claims `width` x `height` pixels over a stream of
// a few hundred bytes in that filter's own form: the JBIG2 stream's one region,
// coded arithmetically, is as large as the image, so decoding it runs over every
// pixel.
QByteArray giant_image_pdf(const QByteArray& filter, int width, int height,
                           bool inside_form = false);

// One page that draws a form that draws a form, `depth` forms in all; with
// `cycle` the last one draws the first again.
QByteArray nested_forms_pdf(int depth, bool cycle = false);

// One page whose graphics states name `masks` soft masks in one dictionary that
// every mask's form lists again among its own resources, as TikZ/pgf writes them:
// drawn, nothing nests deeper than one mask, but a walk that follows the listing
// goes `masks` levels down.
QByteArray shared_soft_masks_pdf(int masks);

// A page tree `levels` deep in which every node lists the same node below it
// `fan` times: a file of a few hundred bytes that claims fan^levels pages, all of
// them one page object.
QByteArray many_pages_pdf(int levels, int fan);

// `plain` saved again with AES encryption and the user password `password`.
QByteArray encrypted_pdf(const QByteArray& plain, const char* password);

// One JSON object with `keys` distinct keys.
QByteArray many_keys_json(int keys);

}  // namespace kestrova::test
