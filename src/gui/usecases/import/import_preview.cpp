/*
 * Builds what the import dialog shows for the first chosen file, with one function per card type,
 * and derives titles from file names. Each preview function catches its errors and returns them as
 * a preview marked not importable, so a caller never has to handle a throw from them. Long texts
 * are cut by code point through first_chars. Question files show each question with up to four
 * options, ticking the correct ones. The PDF preview hands the bytes it read back through
 * bytes_read for the import to reuse.
 */
#include "gui/usecases/import/import_preview.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/error.h"
#include "core/questions/question_file.h"
#include "gui/documents/document_content.h"
#include "gui/usecases/import/import_check.h"
#include "pdf/document.h"
#include "pdf/reader_process.h"

namespace kestrova {

namespace {

using json = nlohmann::ordered_json;

// Limits of the preview: two PDF pages of up to 500 characters each, 1000 characters of a text
// file, three questions with up to four options, and question and option texts cut at 80 and 50
// characters.
constexpr int PDF_PREVIEW_PAGES = 2;
constexpr int PDF_PAGE_PREVIEW_CHARS = 500;
constexpr int TEXT_PREVIEW_CHARS = 1000;
constexpr int MCQ_PREVIEW_QUESTIONS = 3;
constexpr int MCQ_PREVIEW_OPTIONS = 4;
constexpr int MCQ_QUESTION_CHARS = 80;
constexpr int MCQ_OPTION_CHARS = 50;

// The first `count` characters, counting a character outside the basic plane once.
QString first_chars(const QString& text, int count, bool* longer = nullptr) {
    // Counting code points instead of UTF-16 units means a cut never splits a surrogate pair.
    const QList<uint> code_points = text.toUcs4();
    const bool cut = code_points.size() > count;
    if (longer) *longer = cut;
    // Text within the limit comes back untouched, and `longer` tells the caller whether a cut
    // happened.
    if (!cut) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(code_points.constData()), count);
}

// A non-string value is shown as its JSON text: the number 42 becomes "42" and an array keeps its
// brackets.
QString json_text(const json& value) {
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

// `correct` must be an array of option indices. Entries are compared as numbers, so 1 and 1.0 both
// mark option 1, and non-numeric entries mark nothing.
bool is_marked_correct(const json& correct, std::size_t index) {
    if (!correct.is_array()) return false;
    return std::any_of(correct.begin(), correct.end(), [index](const json& entry) {
        return entry.is_number() && entry.get<double>() == static_cast<double>(index);
    });
}

QStringList question_lines(const json& question, int number) {
    // The entry is validated first, and its error leaves through mcq_import_preview's catches;
    // `number` is 1-based.
    check_question_entry(question, static_cast<std::size_t>(number));
    const QString text = question.contains("question") ? json_text(question["question"])
                                                       : QStringLiteral("No question");
    QStringList lines{
        QStringLiteral("Q%1: %2").arg(number).arg(first_chars(text, MCQ_QUESTION_CHARS))};
    // A missing key falls back to an empty array; an `options` value that is not an array yields
    // no option lines at all.
    const json options = question.value("options", json::array());
    const json correct = question.value("correct", json::array());
    if (options.is_array()) {
        const std::size_t shown = std::min<std::size_t>(options.size(), MCQ_PREVIEW_OPTIONS);
        for (std::size_t i = 0; i < shown; ++i) {
            const QString mark =
                is_marked_correct(correct, i) ? QStringLiteral("✓") : QStringLiteral(" ");
            lines << QStringLiteral("   [%1] %2")
                         .arg(mark, first_chars(json_text(options[i]), MCQ_OPTION_CHARS));
        }
    }
    // A blank line after each question separates it from the next once the lines are joined.
    lines << QString();
    return lines;
}

// The failure shape shared by the text and question previews: the message in the body and a short
// info line.
ImportPreview reading_error(const std::exception& e) {
    return {QStringLiteral("Error reading file: ") + QString::fromUtf8(e.what()),
            QStringLiteral("Error reading file"), false};
}

}  // namespace

QString file_stem(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // lastIndexOf means only the last extension goes: in "notes.v2.txt" the dot at index 8 is
    // chosen.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name made only of leading dots (".bashrc") has no extension.
    const bool has_extension =
        dot > 0 && std::any_of(name.begin(), name.begin() + dot,
                               [](QChar c) { return c != QLatin1Char('.'); });
    return has_extension ? name.left(dot) : name;
}

QString title_from_file_name(const QString& path) {
    QString stem = file_stem(path);
    stem.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
    QList<uint> code_points = stem.toUcs4();
    bool after_letter = false;
    // The test uses the original character, so a digit or a space lets the next letter be
    // title-cased: "2nd" gives "2Nd".
    for (uint& c : code_points) {
        const auto point = static_cast<char32_t>(c);
        c = after_letter ? QChar::toLower(point) : QChar::toTitleCase(point);
        after_letter = QChar::isLetter(point);
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(code_points.constData()),
                             code_points.size());
}

ImportPreview pdf_import_preview(const QString& path, QByteArray& bytes_read,
                                 const std::atomic<bool>* stop) {
    try {
        bytes_read = read_file_bytes(path);
        // read_first_pages_apart needs a flag by reference, so a local flag that stays false
        // stands in when no `stop` is given.
        const std::atomic<bool> never = false;
        const pdf::FirstPages first =
            pdf::read_first_pages_apart(bytes_read, PDF_PREVIEW_PAGES, stop ? *stop : never);
        const int pages = first.page_count;
        QStringList lines;
        // Blank pages are skipped but keep their numbers: if only the second page has text, the
        // preview shows "--- Page 2 ---".
        for (int index = 0; index < static_cast<int>(first.texts.size()); ++index) {
            const QString text = QString::fromStdString(first.texts[std::size_t(index)]);
            if (text.trimmed().isEmpty()) continue;
            bool longer = false;
            lines << QStringLiteral("--- Page %1 ---").arg(index + 1)
                  << first_chars(text, PDF_PAGE_PREVIEW_CHARS, &longer);
            if (longer) lines << QStringLiteral("...");
            lines << QString();
        }
        // A PDF whose first pages are all blank is still importable; only the body says no text
        // was found.
        const QString text =
            lines.isEmpty()
                ? QStringLiteral("(PDF contains no extractable text - may be scanned images)")
                : lines.join(QLatin1Char('\n'));
        // The page count is the whole document's, not the number of pages read for the preview.
        return {text,
                QStringLiteral("Previewing: %1 (%2 pages)")
                    .arg(QFileInfo(path).fileName(), QString::number(pages)),
                true};
    } catch (const pdf::PasswordRequired&) {
        // The password case is caught before the generic one so the user gets the reason that says
        // what to do.
        return {QStringLiteral("Error reading PDF: ") + password_reason(path),
                QStringLiteral("Error: Could not read PDF"), false};
    } catch (const std::exception& e) {
        return {QStringLiteral("Error reading PDF: ") + QString::fromUtf8(e.what()),
                QStringLiteral("Error: Could not read PDF"), false};
    }
}

ImportPreview text_import_preview(const QString& path) {
    try {
        // The size check comes first, so an oversized file is never read.
        check_text_file_size(path);
        const QString content = QString::fromStdString(read_text_file(path));
        bool longer = false;
        QString text = first_chars(content, TEXT_PREVIEW_CHARS, &longer);
        if (longer) text += QStringLiteral("\n\n... (truncated)");
        // Words are counted over the whole content, not over the cut preview.
        return {text, QStringLiteral("Text file: %1 words").arg(count_words(content)), true};
    } catch (const std::exception& e) {
        return reading_error(e);
    }
}

ImportPreview mcq_import_preview(const QString& path) {
    try {
        check_text_file_size(path);
        const json questions = question_file_entries(read_text_file(path));
        QStringList lines;
        const std::size_t shown = std::min<std::size_t>(questions.size(), MCQ_PREVIEW_QUESTIONS);
        for (std::size_t i = 0; i < shown; ++i) {
            lines << question_lines(questions[i], static_cast<int>(i) + 1);
        }
        // With five questions, three are shown and this adds "... and 2 more questions".
        if (questions.size() > MCQ_PREVIEW_QUESTIONS) {
            lines << QStringLiteral("... and %1 more questions")
                         .arg(questions.size() - MCQ_PREVIEW_QUESTIONS);
        }
        return {lines.join(QLatin1Char('\n')),
                QStringLiteral("Multiple Choice Question file: %1 questions").arg(questions.size()),
                true};
    } catch (const InvalidQuestionJson& e) {
        // Invalid JSON shows the parser's message as the body, with an info line naming the format
        // error.
        return {QString::fromUtf8(e.what()), QStringLiteral("Error: Invalid JSON format"), false};
    } catch (const std::exception& e) {
        return reading_error(e);
    }
}

}  // namespace kestrova
