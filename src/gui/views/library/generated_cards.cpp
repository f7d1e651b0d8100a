/*
 * Validates an AI question set and turns its entries into stored cards. check_question_set rejects
 * a reply of the wrong overall shape before anything is written. is_storable_mcq and
 * is_storable_recall then filter single entries, and the title, content and key-point helpers
 * format those that pass. generated_list reads a missing or non-list key as an empty list, so
 * store_generated_cards and storable_count loop over the same entries with the same filter.
 */
#include "gui/views/library/generated_cards.h"

#include <algorithm>

#include "core/ai/unicode_text.h"
#include "core/error.h"
#include "gui/db/gui_database.h"

namespace kestrova {

namespace {

using json = nlohmann::ordered_json;

// A text field as written, anything else as its JSON text, missing as empty.
std::string field_text(const json& entry, const char* key) {
    const auto it = entry.find(key);
    // A null field counts as missing, so {"question": null} gives an empty text rather than
    // "null".
    if (it == entry.end() || it->is_null()) return {};
    // A number or object keeps its JSON text, e.g. a question 42 becomes "42".
    return it->is_string() ? it->get<std::string>() : it->dump();
}

void check_list(const GeneratedQuestionSet& result, const char* key) {
    const auto it = result.find(key);
    // A missing or null list is allowed here; generated_list later reads it as empty.
    if (it == result.end() || it->is_null()) return;
    if (!it->is_array()) {
        throw Error(std::string("Malformed AI reply: \"") + key + "\" is not a list");
    }
    for (const json& entry : *it) {
        if (!entry.is_object()) {
            throw Error(std::string("Malformed AI reply: an entry of \"") + key +
                        "\" is not an object");
        }
    }
}

}  // namespace

void check_question_set(const GeneratedQuestionSet& result) {
    if (!result.is_object()) throw Error("Malformed AI reply: not a JSON object");
    check_list(result, "mcq");
    check_list(result, "recall");
}

std::string generated_card_title(const json& entry) {
    const std::string question = field_text(entry, "question");
    // The byte length of the first 50 characters is taken, so the cut falls between UTF-8
    // characters and never inside one; a shorter question is kept whole.
    return question.substr(0, unicode::prefix_bytes(question, GENERATED_TITLE_CHARS));
}

// An indent of -1 gives the compact one-line form, and the last argument turns on ASCII escaping.
std::string mcq_card_content(const GeneratedMcq& entry) { return entry.dump(-1, ' ', true); }

std::string flashcard_content(const GeneratedRecallItem& entry) {
    return "Q: " + field_text(entry, "question") + "\n\nA: " + field_text(entry, "answer");
}

std::vector<std::string> flashcard_key_points(const GeneratedRecallItem& entry) {
    std::vector<std::string> points;
    const auto it = entry.find("key_points");
    if (it == entry.end() || !it->is_array()) return points;
    for (const json& point : *it) {
        points.push_back(point.is_string() ? point.get<std::string>() : point.dump());
    }
    return points;
}

const json& generated_list(const GeneratedQuestionSet& result, const char* key) {
    // The static empty array gives a reference that outlives the call, so callers can iterate
    // either case without a copy.
    static const json empty = json::array();
    const auto it = result.find(key);
    return it == result.end() || !it->is_array() ? empty : *it;
}

namespace {

bool text_field(const json& entry, const char* key, bool required) {
    const auto it = entry.find(key);
    // A missing or null field passes only when it is optional.
    if (it == entry.end() || it->is_null()) return !required;
    // An optional field that is present must still be a string, though it may be empty.
    return it->is_string() && (!required || !it->get_ref<const std::string&>().empty());
}

bool text_list_field(const json& entry, const char* key, bool required) {
    const auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) return !required;
    // A required list needs at least one item, so an entry with "options": [] is not stored.
    if (!it->is_array() || (required && it->empty())) return false;
    return std::all_of(it->begin(), it->end(), [](const json& item) { return item.is_string(); });
}

}  // namespace

bool is_storable_mcq(const GeneratedMcq& entry) {
    return entry.is_object() && text_field(entry, "question", true) &&
           text_list_field(entry, "options", true) && text_field(entry, "correct_answer", false) &&
           text_field(entry, "explanation", false);
}

bool is_storable_recall(const GeneratedRecallItem& entry) {
    return entry.is_object() && text_field(entry, "question", true) &&
           text_field(entry, "answer", true) && text_list_field(entry, "key_points", false);
}

std::size_t storable_count(const GeneratedQuestionSet& result, const char* key) {
    // Any key other than "mcq" is checked with the recall rules.
    const bool mcq = std::string_view(key) == "mcq";
    const json& list = generated_list(result, key);
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [mcq](const json& entry) {
            return mcq ? is_storable_mcq(entry) : is_storable_recall(entry);
        }));
}

void store_generated_cards(GUIDatabase& db, const std::string& subject_name,
                           const std::string& topic_name, const GeneratedQuestionSet& result) {
    // Entries of the wrong shape would make cards that show a number as a title or
    // a list as an answer: they are left out like incomplete ones.
    for (const json& entry : generated_list(result, "mcq")) {
        // Entries that fail are dropped without notice; storable_count applies the same test.
        if (!is_storable_mcq(entry)) continue;
        db.create_card(subject_name, topic_name, generated_card_title(entry),
                       mcq_card_content(entry), "mcq");
    }
    for (const json& entry : generated_list(result, "recall")) {
        if (!is_storable_recall(entry)) continue;
        db.create_card(subject_name, topic_name, generated_card_title(entry),
                       flashcard_content(entry), "flashcard", flashcard_key_points(entry));
    }
}

}  // namespace kestrova
