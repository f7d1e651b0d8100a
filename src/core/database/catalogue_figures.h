// Counts over the catalogue that the facade reads with aggregate queries on the
// store's connection. They give the same numbers as counting listed cards, but
// never read a card's content (a PDF card carries its whole file).
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "core/database/records.h"

namespace kestrova {

class Database;

namespace figures {

struct CatalogueCounts {
    std::int64_t topics = 0;
    std::int64_t cards = 0;
};

// Topics and cards per subject id; subjects without topics are absent.
std::map<std::int64_t, CatalogueCounts> subject_counts(Database& db);

// Cards per topic id of one subject; topics without cards are absent.
std::map<std::int64_t, std::int64_t> topic_card_counts(Database& db, std::int64_t subject_id);

// Cards due today or never scheduled, of one subject or of the whole library.
std::int64_t due_card_count(Database& db, std::optional<std::int64_t> subject_id);

// Study documents ("study_text" and "pdf") due today or never scheduled, of the
// whole library.
std::int64_t due_document_count(Database& db);

// New, learn and due cards per topic id; topics without cards are absent.
std::map<std::int64_t, DeckCounts> deck_counts_by_topic(Database& db);

}  // namespace figures
}  // namespace kestrova
