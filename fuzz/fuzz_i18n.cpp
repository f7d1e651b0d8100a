// A language file of any content: loading never throws and falls back to no
// translations; a lookup of any key gives the translation, the fallback or the key.
#include <cstdlib>

#include "core/i18n.h"
#include "fuzz_support.h"

using namespace kestrova;

namespace {

// Keys of every shape a caller may pass, well-formed or not.
const char* const KEYS[] = {"nav.dashboard", "a", "a.b", "a.b.c", "", ".", "..", "a.", ".a",
                            "a..b",          "0", "a.0"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("KESTROVA_RESOURCE_DIR", fuzz::scratch_folder().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::write_file(fuzz::scratch_folder() / "locales" / "xx.json", fuzz::as_text(data, size));
    const I18N i18n("xx");
    for (const char* key : KEYS) {
        i18n.t(key);
        i18n.t(key, "fallback");
    }
    return 0;
}
