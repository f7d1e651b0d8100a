/*
 * Works out why an SQLite store cannot be opened. check_store_file reads an existing file's header
 * before SQLite opens it. store_open_error turns the connection's last error code after a failed
 * open into a StoreOpenError, whose StoreProblem lets start-up suggest a way out.
 */
#include "core/database/store_open_error.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace kestrova {
namespace {

constexpr std::size_t HEADER_SIZE = 100;
constexpr char MAGIC[] = "SQLite format 3";  // 16 bytes with its terminating zero

// Reads `count` bytes as an unsigned big-endian number; for example, bytes 0x10 0x00 give 4096.
std::uint32_t big_endian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

void check_store_file(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A size error (such as a missing file) or an empty file returns without throwing, so a new
    // store can be made there.
    if (ec || size == 0) return;
    const auto damaged = [&](const std::string& cause) {
        return StoreOpenError(StoreProblem::Damaged, path, cause);
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw StoreOpenError(StoreProblem::ReadOnly, path, "The file cannot be read.");
    }
    std::array<unsigned char, HEADER_SIZE> header{};
    in.read(reinterpret_cast<char*>(header.data()), HEADER_SIZE);
    // memcmp also compares MAGIC's terminating zero, so all 16 bytes must match.
    if (static_cast<std::size_t>(in.gcount()) < HEADER_SIZE ||
        std::memcmp(header.data(), MAGIC, sizeof MAGIC) != 0) {
        throw damaged("The file is not a Kestrova data store (it is not an SQLite database).");
    }
    std::uint64_t page_size = big_endian(&header[16], 2);
    // The two-byte field cannot hold 65536, so the format stores 1 in its place.
    if (page_size == 1) page_size = 65536;
    // The page count in the header is only current when the version-valid-for
    // number matches the change counter.
    const std::uint32_t change_counter = big_endian(&header[24], 4);
    const std::uint32_t valid_for = big_endian(&header[92], 4);
    const std::uint64_t pages = big_endian(&header[28], 4);
    // The product is taken in 64 bits, so even 4294967295 pages of 65536 bytes cannot wrap. A page
    // count of zero skips the check.
    if (change_counter == valid_for && pages > 0 && size < pages * page_size) {
        throw damaged("The file is cut short: it holds " + std::to_string(size) + " bytes of the " +
                      std::to_string(pages * page_size) + " its header describes.");
    }
}

StoreOpenError store_open_error(sqlite3* db, const std::filesystem::path& path,
                                const std::string& cause) {
    // Masking with 0xff reduces an extended code such as SQLITE_IOERR_READ to its primary code. A
    // null handle is treated as SQLITE_CANTOPEN.
    const int code = db ? (sqlite3_errcode(db) & 0xff) : SQLITE_CANTOPEN;
    switch (code) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return {StoreProblem::Locked, path,
                    "Another program is using the file (" + cause + ")."};
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return {StoreProblem::Damaged, path, "The file is damaged (" + cause + ")."};
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return {StoreProblem::ReadOnly, path, "The file cannot be written (" + cause + ")."};
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_FULL:
            return {StoreProblem::CannotCreate, path,
                    "The file cannot be opened or written (" + cause + ")."};
        // Any other code is reported as damage, with SQLite's message alone.
        default:
            return {StoreProblem::Damaged, path, cause};
    }
}

}  // namespace kestrova
