// The numbers of a study session that do not depend on any widget: the points
// total, the clock texts, character counts and the lists of the results page.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/database/records.h"

namespace kestrova::study {

// Points shown after a scored session: half the score, ±10 for a maximised window,
// one point per second of peeking and five per distraction; never below 0.
int session_points(double score, bool fullscreen, std::int64_t peek_seconds,
                   std::int64_t distractions);

// "{m}:{ss}": minutes unpadded, seconds in two digits; negative counts as 0.
QString clock_text(std::int64_t seconds);

// Each item as "• item" (escaped, so the model's text cannot inject markup), joined
// by HTML line breaks; empty when there are no items.
QString bullet_list(const std::vector<std::string>& items);

// The first `count` characters (code points, so no character is split).
QString first_chars(const QString& text, std::int64_t count);

// Number of characters (code points) of the text.
std::int64_t char_count(const QString& text);

// The subject all documents belong to when they share exactly one.
std::optional<std::int64_t> common_subject(const std::vector<CardListing>& documents);

}  // namespace kestrova::study
