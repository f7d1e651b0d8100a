#include <sys/resource.h>

#include "pdf_reader/memory_bound.h"

namespace kestrova::pdf_reader {

bool bound_memory(std::size_t bytes) {
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace kestrova::pdf_reader
