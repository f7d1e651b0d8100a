// The texts a flashcard shows before and after its answer is revealed, and the
// run's accuracy figure.
#pragma once

#include <QString>
#include <cstdint>

namespace kestrova {

struct RecallCard;

// "Try to recall 3 key points:" with one "- Point i" line per point; the points
// themselves stay hidden until the reveal.
QString recall_hint_text(const RecallCard& card);

// The key points, then the full content; the content alone for a card without points.
QString recall_answer_text(const RecallCard& card);

// Whole-number percentage of correct grades; 0 before any grade.
int recall_accuracy(std::int64_t correct, std::int64_t reviewed);

// The palette key the accuracy figure is drawn in.
QString recall_accuracy_color_key(int accuracy);

}  // namespace kestrova
