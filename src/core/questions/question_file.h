// The multiple-choice file a student imports into the library: JSON whose top level
// is a list of question objects or one question object. The import's check, the
// import dialog's preview and the library's preview read it here, with these texts.
#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/error.h"

namespace kestrova {

// The text is not JSON: "Invalid JSON: " and the parser's message.
class InvalidQuestionJson : public Error {
public:
    using Error::Error;
};

// The file's entries, a single object counting as a list of one. Throws
// InvalidQuestionJson, and kestrova::Error when an object has more than
// MAX_JSON_OBJECT_KEYS keys ("The file has an object with more than 1000 keys;
// ..."), the text nests too deeply, or the top level is neither an object nor a list.
nlohmann::ordered_json question_file_entries(std::string_view text);

// Throws kestrova::Error ("question 2 is not a question object") when the entry,
// numbered from 1, is not an object.
void check_question_entry(const nlohmann::ordered_json& entry, std::size_t number);

// The entries, each of them checked: what the import accepts.
nlohmann::ordered_json read_question_file_text(std::string_view text);

// True when `data` is a list whose entries are all objects (an imported question
// file; a generated card holds a single object).
bool is_question_list(const nlohmann::ordered_json& data);

}  // namespace kestrova
