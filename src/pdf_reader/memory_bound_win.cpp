#include "pdf_reader/memory_bound.h"

namespace kestrova::pdf_reader {

// Windows bounds a process's memory through a job object that its parent creates;
// the reader runs without one there and relies on the time bound.
bool bound_memory(std::size_t) { return false; }

}  // namespace kestrova::pdf_reader
