/*
 * Helpers for a study session's numbers and text: parsing the stored penalty mode, scaling
 * per-distraction penalties, turning a score into points, formatting a clock, and counting or
 * cutting strings by characters rather than UTF-16 units. distraction_penalty feeds
 * session_points, which subtracts the penalty seconds first and applies the percent to what
 * remains.
 */
#include "gui/study_session/session_arithmetic.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <set>

namespace kestrova::study {

PenaltyMode penalty_mode(const std::string& stored) {
    const QString mode = QString::fromStdString(stored).trimmed().toLower();
    if (mode == QLatin1String("time")) return PenaltyMode::Time;
    if (mode == QLatin1String("score")) return PenaltyMode::Score;
    if (mode == QLatin1String("none")) return PenaltyMode::None;
    // Matching ignores case and surrounding spaces; any other value, empty included, means Both.
    return PenaltyMode::Both;
}

DistractionPenalty distraction_penalty(const EyeTrackConfig& settings, std::int64_t distractions) {
    const PenaltyMode mode = penalty_mode(settings.penalty_mode);
    distractions = std::max<std::int64_t>(0, distractions);
    DistractionPenalty penalty;
    // Example: penalty_seconds 30 over 3 distractions costs 90 seconds; a setting of 5000 counts
    // as 3600 per distraction.
    if (mode == PenaltyMode::Time || mode == PenaltyMode::Both) {
        // A hand-edited file may hold anything; a negative cost would be a reward.
        penalty.seconds =
            std::clamp<std::int64_t>(settings.penalty_seconds, 0, 3600) * distractions;
    }
    if (mode == PenaltyMode::Score || mode == PenaltyMode::Both) {
        const double each = std::isfinite(settings.penalty_percent)
                                ? std::clamp(settings.penalty_percent, 0.0, 100.0)
                                : 0.0;
        // A non-finite percent counts as 0; the total is capped at 100, so 40 percent over 3
        // distractions gives 100, not 120.
        penalty.percent = std::min(100.0, each * static_cast<double>(distractions));
    }
    return penalty;
}

int session_points(double score, bool fullscreen, std::int64_t peek_seconds,
                   const DistractionPenalty& penalty) {
    if (!std::isfinite(score)) score = 0.0;
    // Truncation is toward zero: a score of 87 gives 43.
    const auto half = static_cast<std::int64_t>(std::trunc(score * 0.5));
    const std::int64_t bonus = fullscreen ? 10 : -10;
    const std::int64_t points =
        std::clamp<std::int64_t>(half + bonus - peek_seconds - penalty.seconds, 0, 1'000'000);
    const double kept = 1.0 - std::clamp(penalty.percent, 0.0, 100.0) / 100.0;
    return static_cast<int>(std::trunc(static_cast<double>(points) * kept + 1e-9));
}

QString clock_text(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(0, seconds);
    // 125 seconds gives 2:05; minutes do not roll over into hours, so 3700 gives 61:40.
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString bullet_list(const std::vector<std::string>& items) {
    QStringList lines;
    for (const std::string& item : items) {
        // Each item is HTML-escaped and the lines are joined with <br>, so the result is for
        // rich-text display.
        lines << QStringLiteral("• ") + QString::fromStdString(item).toHtmlEscaped();
    }
    return lines.join(QStringLiteral("<br>"));
}

QString first_chars(const QString& text, std::int64_t count) {
    if (count <= 0) return {};
    qsizetype units = 0;
    std::int64_t chars = 0;
    while (units < text.size() && chars < count) {
        // A high surrogate followed by another unit takes both as one character, and a lone high
        // surrogate at the end counts as one; "a😀b" with count 2 keeps 3 units.
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
        ++chars;
    }
    return text.left(units);
}

std::int64_t char_count(const QString& text) {
    std::int64_t chars = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A low surrogate counts only when it does not follow a high surrogate, so a pair counts
        // once and a stray low surrogate counts alone; "a😀" gives 2.
        if (!text.at(i).isLowSurrogate() || i == 0 || !text.at(i - 1).isHighSurrogate()) ++chars;
    }
    return chars;
}

std::optional<std::int64_t> common_subject(const std::vector<CardListing>& documents) {
    std::set<std::int64_t> subjects;
    for (const CardListing& document : documents) subjects.insert(document.subject_id);
    // Empty input and documents from more than one subject both give nullopt; several documents of
    // the same subject still have it in common.
    if (subjects.size() != 1) return std::nullopt;
    return *subjects.begin();
}

}  // namespace kestrova::study
