/*
 * Plain text and number helpers over a RecallCard, with no widget state. The practice page uses
 * the hint and answer texts, and the results page uses the accuracy and its colour key.
 */
#include "gui/views/recall/recall_texts.h"

#include <QStringList>

#include "gui/db/facade_records.h"

namespace kestrova {

QString recall_hint_text(const RecallCard& card) {
    if (card.key_points.empty()) return QStringLiteral("Recall the main concept");
    // For 3 points the result is the header line followed by "- Point 1" through "- Point 3",
    // joined by newlines.
    QStringList lines{QStringLiteral("Try to recall %1 key points:").arg(card.key_points.size())};
    for (std::size_t i = 1; i <= card.key_points.size(); ++i) {
        lines << QStringLiteral("- Point %1").arg(i);
    }
    return lines.join(QLatin1Char('\n'));
}

QString recall_answer_text(const RecallCard& card) {
    const QString content = QString::fromStdString(card.content);
    if (card.key_points.empty()) {
        return content.isEmpty() ? QStringLiteral("No content available") : content;
    }
    QStringList lines{QStringLiteral("Key Points:")};
    for (const std::string& point : card.key_points) {
        lines << QStringLiteral("- ") + QString::fromStdString(point);
    }
    // The empty string becomes a blank line between the key points and the full content.
    lines << QString() << QStringLiteral("Full Content:") << content;
    return lines.join(QLatin1Char('\n'));
}

int recall_accuracy(std::int64_t correct, std::int64_t reviewed) {
    // Returning 0 when nothing was reviewed avoids a division by zero.
    if (reviewed <= 0) return 0;
    // Integer division rounds down: 2 correct of 3 gives 66.
    return static_cast<int>(correct * 100 / reviewed);
}

// 80 and up is success, 60 to 79 is warning, and anything lower is danger.
QString recall_accuracy_color_key(int accuracy) {
    if (accuracy >= 80) return QStringLiteral("state_success");
    if (accuracy >= 60) return QStringLiteral("state_warning");
    return QStringLiteral("state_danger");
}

}  // namespace kestrova
