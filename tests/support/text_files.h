// Text and file helpers shared by the test programs.
#pragma once

#include <QString>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kestrova::test {

inline QString q(const std::string& text) { return QString::fromStdString(text); }

// The whole file as bytes; empty when it cannot be read.
inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kestrova::test
