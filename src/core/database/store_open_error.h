// Why the store could not be opened, told apart so that the start-up can name the
// way out (close the other program, pick another data folder...).
#pragma once

#include <filesystem>
#include <string>

#include "core/error.h"

struct sqlite3;

namespace kestrova {

enum class StoreProblem {
    Locked,        // another program holds the file
    Damaged,       // not a database, truncated or corrupt
    ReadOnly,      // the file or its folder cannot be written
    CannotCreate,  // the data folder or the file cannot be made
    MissingSchema  // the program's own resources are missing
};

class StoreOpenError : public Error {
public:
    StoreOpenError(StoreProblem problem, std::filesystem::path path, const std::string& cause)
        : Error(cause), problem_(problem), path_(std::move(path)) {}

    StoreProblem problem() const { return problem_; }
    const std::filesystem::path& path() const { return path_; }

private:
    StoreProblem problem_;
    std::filesystem::path path_;
};

// Reads an existing file's header before SQLite touches it, and throws
// StoreOpenError(Damaged) for a file that is not an SQLite database or is shorter
// than its header says (cut off by a failed copy or a full disk). A missing or
// empty file passes: it becomes a new store.
void check_store_file(const std::filesystem::path& path);

// The error to throw for a failure of SQLite while opening `path`: its last error
// code says which problem it is; `cause` is SQLite's message.
StoreOpenError store_open_error(sqlite3* db, const std::filesystem::path& path,
                                const std::string& cause);

}  // namespace kestrova
