// PDF files as a user may import them: opening, counting pages and reading the
// first page's text give a result or a kestrova::Error (the page bounds turn an
// overlong page into PageTooLarge), never a crash, a hang or a blow-up.
#include "fuzz_support.h"
#include "pdf/document.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const pdf::Document document(fuzz::as_text(data, size));
        const int pages = document.page_count();
        fuzz::expect(pages >= 0, "a page count is never negative");
        if (pages > 0) document.page_text(0);
    } catch (const Error&) {
    }
    return 0;
}
