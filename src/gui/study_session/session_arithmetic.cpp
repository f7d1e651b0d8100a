#include "gui/study_session/session_arithmetic.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <set>

namespace kestrova::study {

int session_points(double score, bool fullscreen, std::int64_t peek_seconds,
                   std::int64_t distractions) {
    if (!std::isfinite(score)) score = 0.0;
    const auto half = static_cast<std::int64_t>(std::trunc(score * 0.5));
    const std::int64_t bonus = fullscreen ? 10 : -10;
    const std::int64_t points = half + bonus - peek_seconds - 5 * distractions;
    return static_cast<int>(std::clamp<std::int64_t>(points, 0, 1'000'000));
}

QString clock_text(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(0, seconds);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString bullet_list(const std::vector<std::string>& items) {
    QStringList lines;
    for (const std::string& item : items) {
        lines << QStringLiteral("• ") + QString::fromStdString(item).toHtmlEscaped();
    }
    return lines.join(QStringLiteral("<br>"));
}

QString first_chars(const QString& text, std::int64_t count) {
    if (count <= 0) return {};
    qsizetype units = 0;
    std::int64_t chars = 0;
    while (units < text.size() && chars < count) {
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
        ++chars;
    }
    return text.left(units);
}

std::int64_t char_count(const QString& text) {
    std::int64_t chars = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text.at(i).isLowSurrogate() || i == 0 || !text.at(i - 1).isHighSurrogate()) ++chars;
    }
    return chars;
}

std::optional<std::int64_t> common_subject(const std::vector<CardListing>& documents) {
    std::set<std::int64_t> subjects;
    for (const CardListing& document : documents) subjects.insert(document.subject_id);
    if (subjects.size() != 1) return std::nullopt;
    return *subjects.begin();
}

}  // namespace kestrova::study
