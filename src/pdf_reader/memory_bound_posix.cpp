#include <sys/resource.h>

#include "pdf_reader/memory_bound.h"

#if defined(__SANITIZE_ADDRESS__)
#define KESTROVA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTROVA_ADDRESS_SANITIZER 1
#endif
#endif

namespace kestrova::pdf_reader {

bool bound_memory(std::size_t bytes) {
#ifdef KESTROVA_ADDRESS_SANITIZER
    // AddressSanitizer's shadow already takes terabytes of address space: under a
    // bound every later allocation would fail.
    (void)bytes;
    return false;
#else
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

}  // namespace kestrova::pdf_reader
