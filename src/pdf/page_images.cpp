#include "pdf/page_images.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <unordered_set>
#include <utility>

namespace kestrova::pdf {

namespace {

// Components of an image's colour space. A space that cannot be read counts as
// four (CMYK), so that a missing or odd entry never makes an image look smaller.
int colour_components(fz_context* ctx, pdf_obj* space, int depth) {
    constexpr int UNKNOWN = 4;
    if (pdf_is_name(ctx, space)) {
        for (pdf_obj* one : {PDF_NAME(DeviceGray), PDF_NAME(G), PDF_NAME(CalGray)}) {
            if (pdf_name_eq(ctx, space, one)) return 1;
        }
        for (pdf_obj* three :
             {PDF_NAME(DeviceRGB), PDF_NAME(RGB), PDF_NAME(CalRGB), PDF_NAME(Lab)}) {
            if (pdf_name_eq(ctx, space, three)) return 3;
        }
        return UNKNOWN;
    }
    if (!pdf_is_array(ctx, space) || depth > 2) return UNKNOWN;
    pdf_obj* family = pdf_array_get(ctx, space, 0);
    if (pdf_name_eq(ctx, family, PDF_NAME(ICCBased))) {
        const int n = pdf_dict_get_int(ctx, pdf_array_get(ctx, space, 1), PDF_NAME(N));
        return n >= 1 && n <= FZ_MAX_COLORS ? n : UNKNOWN;
    }
    // Indexed samples are looked up into the base space when the image is decoded.
    if (pdf_name_eq(ctx, family, PDF_NAME(Indexed)) || pdf_name_eq(ctx, family, PDF_NAME(I))) {
        return colour_components(ctx, pdf_array_get(ctx, space, 1), depth + 1);
    }
    if (pdf_name_eq(ctx, family, PDF_NAME(Separation))) return 1;
    if (pdf_name_eq(ctx, family, PDF_NAME(DeviceN))) {
        const int n = pdf_array_len(ctx, pdf_array_get(ctx, space, 1));
        return n >= 1 ? n : UNKNOWN;
    }
    return colour_components(ctx, family, depth + 1);
}

ImageClaim read_claim(fz_context* ctx, pdf_obj* image) {
    ImageClaim claim;
    claim.width = pdf_to_int(ctx, pdf_dict_geta(ctx, image, PDF_NAME(Width), PDF_NAME(W)));
    claim.height = pdf_to_int(ctx, pdf_dict_geta(ctx, image, PDF_NAME(Height), PDF_NAME(H)));
    if (pdf_to_bool(ctx, pdf_dict_geta(ctx, image, PDF_NAME(ImageMask), PDF_NAME(IM)))) {
        claim.components = 1;
        claim.bits = 1;
    } else {
        claim.components = colour_components(
            ctx, pdf_dict_geta(ctx, image, PDF_NAME(ColorSpace), PDF_NAME(CS)), 0);
        claim.bits =
            pdf_to_int(ctx, pdf_dict_geta(ctx, image, PDF_NAME(BitsPerComponent), PDF_NAME(BPC)));
    }
    return claim;
}

// The walk keeps no objects with destructors on the frames between its MuPDF
// calls and the fz_try that guards them: a MuPDF error unwinds with longjmp.
class ImageWalk {
public:
    ImageWalk(fz_context* ctx, double max_bytes, std::unordered_set<int>& visited,
              PageImageScan& scan)
        : ctx_(ctx), max_bytes_(max_bytes), visited_(visited), scan_(scan) {}

    void page(pdf_page* page) {
        resources(pdf_page_resources(ctx_, page), 0);
        pdf_obj* annotations = pdf_dict_get(ctx_, page->obj, PDF_NAME(Annots));
        const int count = pdf_array_len(ctx_, annotations);
        for (int i = 0; i < count && !done(); ++i) {
            pdf_obj* normal = pdf_dict_get(
                ctx_, pdf_dict_get(ctx_, pdf_array_get(ctx_, annotations, i), PDF_NAME(AP)),
                PDF_NAME(N));
            if (pdf_is_stream(ctx_, normal)) {
                form(normal, 1);
            } else {
                // One appearance per state ("On", "Off").
                for (int k = 0; k < pdf_dict_len(ctx_, normal) && !done(); ++k) {
                    form(pdf_dict_get_val(ctx_, normal, k), 1);
                }
            }
        }
        // Level by level, so that each form is first met on its shortest way down:
        // TikZ lists every soft mask of a document in one dictionary that each
        // mask's form lists again, and a depth-first walk would go down that list
        // one mask at a time, as if the masks were drawn inside one another.
        while (!pending_.empty() && !done()) {
            const auto [obj, depth] = pending_.front();
            pending_.pop_front();
            if (depth > MAX_NESTING) {
                scan_.too_deep = true;
                return;
            }
            resources(pdf_dict_get(ctx_, obj, PDF_NAME(Resources)), depth);
        }
    }

private:
    bool done() const { return scan_.oversized || scan_.too_deep; }

    // Forms and resource dictionaries are shared between pages, forms and
    // patterns; each is looked at once, which also ends cycles between forms.
    bool first_visit(pdf_obj* obj) {
        const int number = pdf_to_num(ctx_, obj);
        return number <= 0 || visited_.insert(number).second;
    }

    void resources(pdf_obj* dict, int depth) {
        if (!pdf_is_dict(ctx_, dict) || done() || !first_visit(dict)) return;
        if (depth > MAX_NESTING) {
            scan_.too_deep = true;
            return;
        }
        pdf_obj* xobjects = pdf_dict_get(ctx_, dict, PDF_NAME(XObject));
        for (int i = 0; i < pdf_dict_len(ctx_, xobjects) && !done(); ++i) {
            xobject(pdf_dict_get_val(ctx_, xobjects, i), depth);
        }
        // Tiling patterns draw with resources of their own.
        pdf_obj* patterns = pdf_dict_get(ctx_, dict, PDF_NAME(Pattern));
        for (int i = 0; i < pdf_dict_len(ctx_, patterns) && !done(); ++i) {
            form(pdf_dict_get_val(ctx_, patterns, i), depth + 1);
        }
        // So do the glyphs of Type 3 fonts.
        pdf_obj* fonts = pdf_dict_get(ctx_, dict, PDF_NAME(Font));
        for (int i = 0; i < pdf_dict_len(ctx_, fonts) && !done(); ++i) {
            pdf_obj* font = pdf_dict_get_val(ctx_, fonts, i);
            if (pdf_name_eq(ctx_, pdf_dict_get(ctx_, font, PDF_NAME(Subtype)), PDF_NAME(Type3))) {
                form(font, depth + 1);
            }
        }
        // A soft mask is a form drawn into a mask.
        pdf_obj* states = pdf_dict_get(ctx_, dict, PDF_NAME(ExtGState));
        for (int i = 0; i < pdf_dict_len(ctx_, states) && !done(); ++i) {
            pdf_obj* mask = pdf_dict_get(ctx_, pdf_dict_get_val(ctx_, states, i), PDF_NAME(SMask));
            if (pdf_is_dict(ctx_, mask)) form(pdf_dict_get(ctx_, mask, PDF_NAME(G)), depth + 1);
        }
    }

    void xobject(pdf_obj* obj, int depth) {
        pdf_obj* subtype = pdf_dict_get(ctx_, obj, PDF_NAME(Subtype));
        if (pdf_name_eq(ctx_, subtype, PDF_NAME(Image))) {
            if (!first_visit(obj)) return;
            image(obj);
            for (pdf_obj* mask : {pdf_dict_get(ctx_, obj, PDF_NAME(SMask)),
                                  pdf_dict_get(ctx_, obj, PDF_NAME(Mask))}) {
                // A Mask array is a colour key, no image.
                if (pdf_is_stream(ctx_, mask)) image(mask);
            }
        } else if (pdf_name_eq(ctx_, subtype, PDF_NAME(Form))) {
            form(obj, depth + 1);
        }
    }

    // Anything drawn with a /Resources entry of its own: forms, tiling patterns,
    // Type 3 fonts, appearance streams; its resources are looked at once the level
    // above is done.
    void form(pdf_obj* obj, int depth) {
        if (!pdf_is_dict(ctx_, obj) || done() || !first_visit(obj)) return;
        pending_.emplace_back(obj, depth);
    }

    void image(pdf_obj* obj) {
        const ImageClaim claim = read_claim(ctx_, obj);
        // Sizes of zero or less are refused by MuPDF itself, before any decoding.
        if (claim.width > 0 && claim.height > 0 && claim.decoded_bytes() > max_bytes_) {
            scan_.oversized = claim;
        }
    }

    fz_context* ctx_;
    double max_bytes_;
    std::unordered_set<int>& visited_;
    PageImageScan& scan_;
    std::deque<std::pair<pdf_obj*, int>> pending_;
};

bool is_white(int c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == 0;
}

bool ends_keyword(int c) {
    return c == EOF || is_white(c) || c == '/' || c == '[' || c == '<' || c == '(' || c == '%';
}

// An inline image's colour space: a device space by its (short) name, or a
// space of the page's resources by its resource name, or an array.
int inline_components(fz_context* ctx, pdf_obj* resources, pdf_obj* space) {
    if (pdf_is_name(ctx, space)) {
        pdf_obj* named =
            pdf_dict_get(ctx, pdf_dict_get(ctx, resources, PDF_NAME(ColorSpace)), space);
        if (named) return colour_components(ctx, named, 0);
    }
    return colour_components(ctx, space, 0);
}

// The entries between BI and ID, read as a dictionary; the stream is left at
// the image data.
pdf_obj* read_inline_entries(fz_context* ctx, pdf_document* doc, fz_stream* stream,
                             pdf_lexbuf* buf) {
    pdf_obj* dict = pdf_new_dict(ctx, doc, 8);
    pdf_obj* key = nullptr;
    pdf_obj* value = nullptr;
    fz_var(key);
    fz_var(value);
    fz_try(ctx) {
        for (;;) {
            pdf_token token = pdf_lex(ctx, stream, buf);
            if (token == PDF_TOK_EOF) break;
            if (token == PDF_TOK_KEYWORD && std::strcmp(buf->scratch, "ID") == 0) break;
            if (token != PDF_TOK_NAME) continue;
            key = pdf_new_name(ctx, buf->scratch);
            token = pdf_lex(ctx, stream, buf);
            switch (token) {
                case PDF_TOK_NAME:
                    value = pdf_new_name(ctx, buf->scratch);
                    break;
                case PDF_TOK_INT:
                    value = pdf_new_int(ctx, buf->i);
                    break;
                case PDF_TOK_REAL:
                    value = pdf_new_real(ctx, buf->f);
                    break;
                case PDF_TOK_TRUE:
                    value = PDF_TRUE;
                    break;
                case PDF_TOK_FALSE:
                    value = PDF_FALSE;
                    break;
                case PDF_TOK_OPEN_ARRAY:
                    value = pdf_parse_array(ctx, doc, stream, buf);
                    break;
                case PDF_TOK_OPEN_DICT:
                    value = pdf_parse_dict(ctx, doc, stream, buf);
                    break;
                default:
                    break;
            }
            if (value) pdf_dict_put(ctx, dict, key, value);
            pdf_drop_obj(ctx, key);
            pdf_drop_obj(ctx, value);
            key = nullptr;
            value = nullptr;
            if (token == PDF_TOK_KEYWORD && std::strcmp(buf->scratch, "ID") == 0) break;
            if (token == PDF_TOK_EOF) break;
        }
    }
    fz_catch(ctx) {
        pdf_drop_obj(ctx, key);
        pdf_drop_obj(ctx, value);
        pdf_drop_obj(ctx, dict);
        fz_rethrow(ctx);
    }
    return dict;
}

// Skips the image data up to and including the EI that ends it.
void skip_inline_data(fz_context* ctx, fz_stream* stream) {
    enum { OTHER, WHITE, E, EI } state = WHITE;
    for (;;) {
        const int c = fz_read_byte(ctx, stream);
        if (state == EI && ends_keyword(c)) return;
        if (c == EOF) return;
        if (state == WHITE && c == 'E') {
            state = E;
        } else if (state == E && c == 'I') {
            state = EI;
        } else {
            state = is_white(c) ? WHITE : OTHER;
        }
    }
}

}  // namespace

PageImageScan scan_inline_images(fz_context* ctx, pdf_page* page, double max_bytes) {
    PageImageScan scan;
    fz_stream* stream = nullptr;
    pdf_obj* entries = nullptr;
    pdf_lexbuf buf;
    pdf_lexbuf_init(ctx, &buf, PDF_LEXBUF_SMALL);
    fz_var(stream);
    fz_var(entries);
    fz_try(ctx) {
        pdf_obj* resources = pdf_page_resources(ctx, page);
        stream = pdf_open_contents_stream(ctx, page->doc, pdf_page_contents(ctx, page));
        for (;;) {
            const pdf_token token = pdf_lex(ctx, stream, &buf);
            if (token == PDF_TOK_EOF) break;
            if (token != PDF_TOK_KEYWORD || std::strcmp(buf.scratch, "BI") != 0) continue;
            entries = read_inline_entries(ctx, page->doc, stream, &buf);
            ImageClaim claim = read_claim(ctx, entries);
            if (!pdf_to_bool(ctx, pdf_dict_geta(ctx, entries, PDF_NAME(ImageMask), PDF_NAME(IM)))) {
                claim.components = inline_components(
                    ctx, resources,
                    pdf_dict_geta(ctx, entries, PDF_NAME(ColorSpace), PDF_NAME(CS)));
            }
            pdf_drop_obj(ctx, entries);
            entries = nullptr;
            if (claim.width > 0 && claim.height > 0 && claim.decoded_bytes() > max_bytes) {
                scan.oversized = claim;
                break;
            }
            skip_inline_data(ctx, stream);
        }
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, entries);
        fz_drop_stream(ctx, stream);
        pdf_lexbuf_fin(ctx, &buf);
    }
    fz_catch(ctx) { scan.failure = fz_caught_message(ctx); }
    return scan;
}

double ImageClaim::decoded_bytes() const {
    return double(width) * double(height) * double(std::max(components, 1)) *
           (bits > 8 ? 2.0 : 1.0);
}

PageImageScan scan_page_images(fz_context* ctx, pdf_page* page, double max_bytes) {
    PageImageScan scan;
    std::unordered_set<int> visited;
    ImageWalk walk(ctx, max_bytes, visited, scan);
    fz_try(ctx) { walk.page(page); }
    fz_catch(ctx) { scan.failure = fz_caught_message(ctx); }
    return scan;
}

}  // namespace kestrova::pdf
