find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network Test Multimedia)
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenCV REQUIRED COMPONENTS core imgproc objdetect videoio imgcodecs)
find_package(nlohmann_json REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(TOMLPP REQUIRED IMPORTED_TARGET tomlplusplus)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

# Debian ships MuPDF as a static library; its third-party libraries must be named.
add_library(kestrova_mupdf INTERFACE)
target_link_libraries(kestrova_mupdf INTERFACE
  mupdf mupdf-third mujs jbig2dec openjp2 jpeg freetype harfbuzz gumbo z m)

# Flags shared by every target of ours: no warnings, and Qt without its implicit
# conversions or its lower-case keywords (Q_SIGNALS, Q_SLOTS, Q_EMIT instead).
option(KESTROVA_WERROR "Treat warnings in our own code as errors" ON)
add_library(kestrova_flags INTERFACE)
target_compile_options(kestrova_flags INTERFACE -Wall -Wextra -Wpedantic
  $<$<AND:$<BOOL:${KESTROVA_WERROR}>,$<CXX_COMPILER_ID:GNU>>:-Werror>)
target_compile_definitions(kestrova_flags INTERFACE
  KESTROVA_VERSION="1.0.0-PRO"
  QT_NO_KEYWORDS
  QT_NO_FOREACH
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
target_include_directories(kestrova_flags INTERFACE ${PROJECT_SOURCE_DIR}/src)
