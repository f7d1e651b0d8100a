// A session's study material: the documents' texts in order, a PDF contributing the
// text of its pages, cut to the session's limit. Extracting a long PDF takes seconds,
// so it runs as a background job while the user reads; the material is only needed
// when the recall is scored.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "gui/study_session/session_document.h"

namespace kestrova {

class JobStop;

// `limit`: characters to keep; nothing keeps all. Empty once `stop` is requested
// (checked between pages).
QString build_study_material(const std::vector<SessionDocument>& documents,
                             std::optional<std::int64_t> limit, const JobStop& stop);

}  // namespace kestrova
