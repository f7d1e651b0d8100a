/*
 * Builds the library's short preview of a multiple-choice document: a parsed question list is
 * summarised by its count and first questions, and anything else is shown unchanged.
 */
#include "gui/views/library/mcq_document_preview.h"

#include <QStringList>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/json_limits.h"
#include "core/questions/question_file.h"

namespace kestrova {

namespace {

constexpr std::size_t PREVIEW_QUESTIONS = 3;

}  // namespace

QString mcq_document_preview(const std::string& content) {
    using json = nlohmann::ordered_json;
    // Content nested too deeply is shown as the text it is.
    const json data = parse_json_bounded_or_discarded(content);
    if (!is_question_list(data)) return QString::fromStdString(content);

    QStringList lines{QStringLiteral("Questions: %1").arg(data.size()), QString()};
    // With 5 questions the loop shows numbers 1 to 3 and the tail reads "... and 2 more"; with 2
    // questions both are shown and no tail follows.
    for (std::size_t i = 0; i < std::min(data.size(), PREVIEW_QUESTIONS); ++i) {
        // A missing question shows "N/A"; one that is not a string shows its JSON text.
        const auto question = data[i].find("question");
        QString text = QStringLiteral("N/A");
        if (question != data[i].end()) {
            text = QString::fromStdString(question->is_string() ? question->get<std::string>()
                                                                : question->dump());
        }
        lines << QStringLiteral("%1. %2").arg(i + 1).arg(text);
    }
    if (data.size() > PREVIEW_QUESTIONS) {
        lines << QString()
              << QStringLiteral("... and %1 more").arg(data.size() - PREVIEW_QUESTIONS);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace kestrova
