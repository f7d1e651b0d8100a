// Reads a PDF's first pages in a process of its own. A decoder can spend minutes
// and gigabytes inside one call that never looks at a stop flag (a JBIG2 image is
// unpacked whole); a process can always be ended, and its memory goes with it.
#pragma once

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>

#include "pdf/first_pages.h"

namespace kestrova::pdf {

// The reader program, installed beside the application.
inline constexpr const char* READER_PROGRAM_NAME = "kestrova_pdf_reader";

struct ReaderBounds {
    // The reading is ended after this long, whatever it is doing. The first pages
    // of real documents take well under a second.
    std::chrono::milliseconds time{std::chrono::seconds(5)};
    // The reader's address space; past it MuPDF's allocations fail and the reading
    // ends with MuPDF's message.
    std::size_t memory_bytes = std::size_t{1} << 30;
};

// The reader beside the running program.
std::filesystem::path reader_program();

// read_first_pages in the reader process, with the same answers and errors.
// Throws Stopped once `stop` is set (the process is ended first), PageTooLarge
// past the time bound, and kestrova::Error when the reader is missing or ends
// without an answer.
FirstPages read_first_pages_apart(const QByteArray& bytes, int pages, const std::atomic<bool>& stop,
                                  const ReaderBounds& bounds = {});

}  // namespace kestrova::pdf
