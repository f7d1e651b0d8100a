/*
 * Reads an imported question file's JSON into a list of entries and checks that each is an object.
 * question_file_entries limits keys per object, parses, and wraps a lone object into a list of
 * one; read_question_file_text adds the check of every entry, and is_question_list tests an
 * already parsed value.
 */
#include "core/questions/question_file.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/json_limits.h"

namespace kestrova {

namespace {

using json = nlohmann::ordered_json;

}  // namespace

json question_file_entries(std::string_view text) {
    // The order-keeping parser's cost grows with the square of an object's keys.
    if (!json_objects_within(text)) {
        throw Error("The file has an object with more than " +
                    std::to_string(MAX_JSON_OBJECT_KEYS) +
                    " keys; a question file holds questions of a few keys each");
    }
    json data;
    try {
        data = parse_json_bounded(text);
    } catch (const json::parse_error& e) {
        // Only parse errors become InvalidQuestionJson; any other exception passes up unchanged.
        throw InvalidQuestionJson(std::string("Invalid JSON: ") + e.what());
    }
    // A single question object becomes [object].
    if (data.is_object()) return json::array({std::move(data)});
    if (!data.is_array()) {
        throw Error("the file holds neither a question object nor a list of questions");
    }
    return data;
}

void check_question_entry(const json& entry, std::size_t number) {
    if (!entry.is_object()) {
        throw Error("question " + std::to_string(number) + " is not a question object");
    }
}

json read_question_file_text(std::string_view text) {
    json entries = question_file_entries(text);
    // Entries are numbered from 1 in messages; the first bad one throws.
    for (std::size_t i = 0; i < entries.size(); ++i) check_question_entry(entries[i], i + 1);
    return entries;
}

bool is_question_list(const json& data) {
    // An empty array counts as a list, since all_of over no entries is true.
    return data.is_array() && std::all_of(data.begin(), data.end(),
                                          [](const json& entry) { return entry.is_object(); });
}

}  // namespace kestrova
