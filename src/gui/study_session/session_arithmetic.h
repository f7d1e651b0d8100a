// The numbers of a study session that do not depend on any widget: the points
// total, the clock texts, character counts and the lists of the results page.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/database/records.h"

namespace kestrova::study {

// How distractions cost points: in seconds, in a share of the points, both or not
// at all. A stored mode the program does not know counts as the default, both.
enum class PenaltyMode { Both, Time, Score, None };
PenaltyMode penalty_mode(const std::string& stored);

// What the distractions of one session cost under the settings' mode: `seconds`
// come off the points one for one, `percent` is the share of the points left after
// that. Kept with the session is `seconds`, so it is 0 when the mode counts none.
struct DistractionPenalty {
    std::int64_t seconds = 0;
    double percent = 0;

    bool operator==(const DistractionPenalty&) const = default;
};
DistractionPenalty distraction_penalty(const EyeTrackConfig& settings, std::int64_t distractions);

// Points shown after a scored session: half the score, ±10 for a maximised window,
// one point per second of peeking, the distractions' penalty seconds, then their
// percentage off what is left; never below 0. The AI score itself is never touched.
int session_points(double score, bool fullscreen, std::int64_t peek_seconds,
                   const DistractionPenalty& penalty);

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
