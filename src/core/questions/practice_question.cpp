/*
 * Turns JSON into lists of PracticeQuestion and back. read_question_file checks size and UTF-8,
 * then parse_question_list rejects blank or malformed text with an Error and passes the parsed
 * value to usable_questions. That reads each element through read_element and whole_index and
 * keeps only what is_usable accepts. Generated results take their own path:
 * question_from_generated fills in defaults and matches the answer text to an option, and
 * questions_from_generated applies the same is_usable filter. questions_to_json writes the stored
 * form.
 */
#include "core/questions/practice_question.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

#include "core/error.h"
#include "core/json_limits.h"

namespace kestrova {

namespace {

using json = nlohmann::ordered_json;

// A whole number that fits an int: 2 and 2.0 are, 2.5, "2" and true are not.
bool whole_index(const json& value, int& index) {
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        // Checked on the 64-bit value before narrowing, so 3000000000 is refused instead of
        // wrapping.
        if (number < 0 || number > std::numeric_limits<int>::max()) return false;
        index = static_cast<int>(number);
        return true;
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 2.0 passes as 2 and 2.5 fails the floor test; NaN and infinity are stopped by isfinite
        // before any comparison.
        if (!std::isfinite(number) || number != std::floor(number) || number < 0 ||
            number > std::numeric_limits<int>::max()) {
            return false;
        }
        index = static_cast<int>(number);
        return true;
    }
    // Strings, booleans, null and containers are never indices.
    return false;
}

// The element as a question, or false when a value has the wrong type.
bool read_element(const json& element, PracticeQuestion& out) {
    if (!element.is_object()) return false;
    const auto question = element.find("question");
    const auto options = element.find("options");
    const auto correct = element.find("correct");
    if (question == element.end() || options == element.end() || correct == element.end()) {
        return false;
    }
    if (!question->is_string() || !options->is_array() || !correct->is_array()) return false;
    out.question = question->get<std::string>();
    // The caller reuses one question for every element, so both vectors are cleared here; a
    // rejected element may leave it half filled, and it is then not kept.
    out.options.clear();
    out.options.reserve(options->size());
    for (const json& option : *options) {
        if (!option.is_string()) return false;
        out.options.push_back(option.get<std::string>());
    }
    out.correct.clear();
    for (const json& entry : *correct) {
        int index = 0;
        if (!whole_index(entry, index)) return false;
        out.correct.push_back(index);
    }
    // The types are right at this point; is_usable adds the rules on indices.
    return is_usable(out);
}

// Decodes UTF-8 strictly: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t code = 0;
        std::uint32_t minimum = 0;
        // The lead byte's high bits give the number of continuation bytes and its low bits the
        // start of the value: 0xC3 is 110xxxxx, one more byte. A continuation byte or 0xF8 and
        // above as a lead falls to the else branch.
        if ((lead & 0xE0) == 0xC0) {
            extra = 1, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // The sequence needs `extra` bytes after the lead; fewer means it is cut off at the end of
        // the text.
        if (size - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The minimum rejects overlong forms (C0 80 decodes to 0, below 0x80); surrogate values
        // and anything above 0x10FFFF are refused as well.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

std::string megabytes(std::uintmax_t bytes) {
    const double value = static_cast<double>(bytes) / (1024.0 * 1024.0);
    char text[32];
    // One decimal place: 16777216 bytes give "16.0 MB".
    std::snprintf(text, sizeof text, "%.1f MB", value);
    return text;
}

}  // namespace

bool PracticeQuestion::is_correct(int index) const {
    return std::find(correct.begin(), correct.end(), index) != correct.end();
}

std::size_t PracticeQuestion::offered_count() const {
    // Three options offer three; six offer four.
    return std::min(options.size(), OFFERED_OPTIONS);
}

bool is_usable(const PracticeQuestion& question) {
    if (question.options.empty() || question.correct.empty()) return false;
    const auto outside = [&](int index) {
        return index < 0 || static_cast<std::size_t>(index) >= question.options.size();
    };
    // One index outside the options rejects the question, even when others are valid.
    if (std::any_of(question.correct.begin(), question.correct.end(), outside)) return false;
    // A question whose right answers all lie past the offered options cannot be won.
    return std::any_of(question.correct.begin(), question.correct.end(), [&](int index) {
        return static_cast<std::size_t>(index) < question.offered_count();
    });
}

QuestionList usable_questions(const json& data) {
    QuestionList questions;
    // Anything but an array gives an empty list, not an error.
    if (!data.is_array()) return questions;
    questions.reserve(data.size());
    PracticeQuestion question;
    for (const json& element : data) {
        // push_back copies, so reusing `question` for the next element leaves the stored one
        // intact.
        if (read_element(element, question)) questions.push_back(question);
    }
    return questions;
}

QuestionList parse_question_list(std::string_view text, std::string_view subject) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // Only space, tab, newline and carriage return count as blank; empty text passes all_of and
    // throws too.
    if (std::all_of(text.begin(), text.end(), blank)) {
        throw Error(std::string(subject) + " is empty.");
    }
    json data;
    try {
        data = parse_json_bounded(text, subject);
    } catch (const json::exception& e) {
        // A syntax error, or a number beyond a double (1e400), which the parser refuses
        // as out of range. nlohmann's message starts with its own tag,
        // "[json.exception.parse_error.101] ".
        std::string reason = e.what();
        // The message is trimmed only when it starts with the tag and holds "] "; any other
        // message is kept whole.
        if (const auto end = reason.find("] ");
            reason.starts_with("[json.") && end != reason.npos) {
            reason.erase(0, end + 2);
        }
        throw Error(std::string(subject) + " is not valid JSON: " + reason);
    }
    // Valid JSON with no usable element gives an empty list, not an error.
    return usable_questions(data);
}

QuestionList read_question_file(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A missing or unreachable file fails here, before anything is opened.
    if (error) throw Error("Could not read the file: " + error.message());
    // Refused by its reported size, so an oversized file is never loaded.
    if (size > MAX_QUESTION_FILE_BYTES) {
        throw Error("The file is too large (" + megabytes(size) + "); question files of up to " +
                    megabytes(MAX_QUESTION_FILE_BYTES) + " are read.");
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) throw Error("Could not open the file.");
    std::string text(static_cast<std::size_t>(size), '\0');
    stream.read(text.data(), static_cast<std::streamsize>(size));
    // Keeps only the bytes actually read, so a file that shrank after the size check leaves no
    // trailing zero bytes.
    text.resize(static_cast<std::size_t>(stream.gcount()));
    if (!valid_utf8(text)) throw Error("The file is not UTF-8 text.");
    return parse_question_list(text);
}

json questions_to_json(const QuestionList& questions) {
    json list = json::array();
    for (const PracticeQuestion& question : questions) {
        list.push_back({{"question", question.question},
                        {"options", question.options},
                        {"correct", question.correct}});
    }
    return list;
}

PracticeQuestion question_from_generated(const json& entry) {
    PracticeQuestion question;
    // The defaults that remain when the entry lacks a question or no option matches the answer.
    question.question = "?";
    question.correct = {0};
    if (!entry.is_object()) return question;
    if (const auto text = entry.find("question"); text != entry.end()) {
        // A non-string question is kept as its JSON text: 42 becomes "42".
        question.question = text->is_string() ? text->get<std::string>() : text->dump();
    }
    if (const auto options = entry.find("options"); options != entry.end() && options->is_array()) {
        for (const json& option : *options) {
            // Non-string options are skipped, so indices count the string options only.
            if (option.is_string()) question.options.push_back(option.get<std::string>());
        }
    }
    const auto answer = entry.find("correct_answer");
    const std::string answer_text =
        answer == entry.end() ? std::string()
                              : (answer->is_string() ? answer->get<std::string>() : answer->dump());
    for (std::size_t i = 0; i < question.options.size(); ++i) {
        // Substring match, first option wins: with "Paris" and "Paris, France" and the answer
        // "Paris, France", index 0 is chosen.
        if (answer_text.find(question.options[i]) != std::string::npos) {
            question.correct = {static_cast<int>(i)};
            break;
        }
    }
    return question;
}

QuestionList questions_from_generated(const json& result) {
    QuestionList questions;
    if (!result.is_object()) return questions;
    const auto list = result.find("mcq");
    if (list == result.end() || !list->is_array()) return questions;
    for (const json& entry : *list) {
        PracticeQuestion question = question_from_generated(entry);
        // Also drops entries without options, since the default answer 0 then lies outside them.
        if (is_usable(question)) questions.push_back(std::move(question));
    }
    return questions;
}

std::string question_format_template() {
    const json example =
        json::array({{{"question", "Text?"}, {"options", {"A", "B", "C", "D"}}, {"correct", {0}}}});
    return example.dump(2);
}

}  // namespace kestrova
