// The settings a study session starts with, as the selection screen sends them.
#pragma once

#include <QMetaType>
#include <cstdint>

namespace kestrova {

// A limit tile showing "ALL" sends these: more than any library holds.
inline constexpr std::int64_t ALL_TEXT_CHARS = 10'000'000;
inline constexpr int ALL_PDF_PAGES = 10'000;

struct StudySessionConfig {
    int duration = 30;                 // minutes
    std::int64_t text_limit = 10'000;  // characters; 10,000,000 for "ALL"
    int pdf_limit = 10;                // pages; 10,000 for "ALL"
    bool eye_tracking = true;
    int camera_index = -1;  // -1 when no camera was found
    bool mirror_camera = true;
    bool show_overlay = false;
};

}  // namespace kestrova

Q_DECLARE_METATYPE(kestrova::StudySessionConfig)
