// The numbers of a study session that do not depend on any widget: the points
// total, the limits read from the selection tiles, the clock texts and the lists
// of the results page.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/database/records.h"

namespace kestrova::study {

// A tile showing "ALL" sets no limit; these stand for it.
inline constexpr std::int64_t UNLIMITED_CHARS = 9'999'999;
inline constexpr int UNLIMITED_PAGES = 9'999;

// Characters of the text-limit tile: "ALL" → UNLIMITED_CHARS, otherwise thousands
// ("10K" and "10" both give 10,000). Nothing for a value that is not a whole number
// of at least 1.
std::optional<std::int64_t> text_limit_chars(const QString& tile_value);
// Pages of the PDF-limit tile: "ALL" → UNLIMITED_PAGES.
std::optional<int> pdf_limit_pages(const QString& tile_value);
inline bool is_unlimited(const QString& tile_value) {
    return tile_value.trimmed().compare(QStringLiteral("ALL"), Qt::CaseInsensitive) == 0;
}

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
