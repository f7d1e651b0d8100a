// The settings a study session starts with, as the selection screen sends them.
#pragma once

#include <QMetaType>
#include <cstdint>

namespace kestrova {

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
