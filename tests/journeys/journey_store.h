// The program's store read as a person's files are read afterwards: opened
// read-only, never written.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace kestrova::test {

// Every row of `sql` with its columns as text (NULL as ""); throws
// std::runtime_error when the file cannot be opened or the query fails.
std::vector<std::vector<std::string>> read_store(const QString& database_file,
                                                 const std::string& sql);

}  // namespace kestrova::test
