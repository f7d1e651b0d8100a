// Versioned migrations that bring files of older schema versions up to date.
#pragma once

struct sqlite3;

namespace kestrova {

// Runs every migration above the file's version, creates the indexes over columns
// of later versions when missing, and leaves exactly one row in schema_version; all
// of it commits together or not at all.
void run_migrations(sqlite3* db);

}  // namespace kestrova
