// The images a page would decode, judged from their dictionaries alone. A few
// bytes of JBIG2, CCITT, JPEG or deflated data can claim an image of billions of
// pixels, and MuPDF unpacks an image whole once it draws it: the claim is the
// only thing that can be checked before the cost is paid.
#pragma once

#include <optional>
#include <string>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace kestrova::pdf {

// The size an image's dictionary gives it.
struct ImageClaim {
    int width = 0;
    int height = 0;
    int components = 0;  // per pixel once decoded, the colour space's
    int bits = 0;        // per component
    // Bytes once decoded: MuPDF widens samples to at least a byte each.
    double decoded_bytes() const;
};

// What a walk over a page's images found.
struct PageImageScan {
    // The first image that would unpack to more than the bound.
    std::optional<ImageClaim> oversized;
    // Forms, patterns or Type 3 fonts nested deeper than MAX_NESTING: what lies
    // below was not looked at, so the page cannot be vouched for.
    bool too_deep = false;
    // MuPDF's message when the walk broke off on a damaged object.
    std::string failure;
};

// Forms within forms, as deep as a page may nest them.
inline constexpr int MAX_NESTING = 32;

// Visits every image the page's contents and annotations can draw: the images
// among their resources and those of the forms, tiling patterns, Type 3 fonts and
// soft masks they use, each soft mask and explicit mask image as an image of its
// own. Stops at the first image whose decoded size passes `max_bytes`. Inline
// images are left to scan_inline_images.
PageImageScan scan_page_images(fz_context* ctx, pdf_page* page, double max_bytes);

// The same for the inline images (BI … ID … EI) of the page's own instructions,
// which MuPDF decodes as it reads them, whatever the page is read for. Lexes the
// whole of the instructions, so it is worth running only when they hold "BI".
PageImageScan scan_inline_images(fz_context* ctx, pdf_page* page, double max_bytes);

}  // namespace kestrova::pdf
