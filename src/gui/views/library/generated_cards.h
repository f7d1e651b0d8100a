// How a generated question set becomes cards: each multiple-choice entry an "mcq"
// card holding the entry as one-line JSON, each recall entry a "flashcard" card
// "Q: ...\n\nA: ..." with its key points, titled by the first 50 characters of
// the question.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/ai/question_generator.h"

namespace kestrova {

class GUIDatabase;

inline constexpr std::size_t GENERATED_TITLE_CHARS = 50;

// Throws kestrova::Error when the set is not an object whose "mcq" and "recall"
// (each may be missing) are lists of objects. Checked before anything is stored,
// so that a malformed reply leaves no half-stored set behind.
void check_question_set(const GeneratedQuestionSet& result);

// The first 50 characters (code points) of the entry's question.
std::string generated_card_title(const nlohmann::ordered_json& entry);

// The entry as one-line JSON in the order received, non-ASCII as \u escapes.
std::string mcq_card_content(const GeneratedMcq& entry);

// "Q: {question}\n\nA: {answer}".
std::string flashcard_content(const GeneratedRecallItem& entry);

// The entry's key points (a point that is not text as its JSON text); none when
// missing.
std::vector<std::string> flashcard_key_points(const GeneratedRecallItem& entry);

// The "mcq" and "recall" lists of a checked set (empty when missing).
const nlohmann::ordered_json& generated_list(const GeneratedQuestionSet& result, const char* key);

// Whether a generated entry has the shape its card needs: a non-empty question
// text, options as texts (multiple choice), an answer text (recall), and optional
// fields of the right type when present.
bool is_storable_mcq(const GeneratedMcq& entry);
bool is_storable_recall(const GeneratedRecallItem& entry);
// How many entries of the "mcq" or "recall" list are storable.
std::size_t storable_count(const GeneratedQuestionSet& result, const char* key);

// Stores every storable multiple-choice entry, then every storable recall entry, in
// the order received, in the subject's topic.
void store_generated_cards(GUIDatabase& db, const std::string& subject_name,
                           const std::string& topic_name, const GeneratedQuestionSet& result);

}  // namespace kestrova
