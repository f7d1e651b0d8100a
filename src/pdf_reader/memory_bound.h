// Caps the reader's own memory, so a page that slips past every other bound fails
// with MuPDF's allocation message instead of taking the machine's memory.
#pragma once

#include <cstddef>

namespace kestrova::pdf_reader {

// False when the system refuses the bound (the reading goes on without it).
bool bound_memory(std::size_t bytes);

}  // namespace kestrova::pdf_reader
