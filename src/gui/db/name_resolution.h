// Turning the names the screens use into the ids the store filters by. Runs inside
// a facade unit, on the database thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kestrova {

class Database;

struct CardSelection {
    std::optional<std::int64_t> topic_id;
    std::optional<std::int64_t> subject_id;
};

// A subject name filters by that subject when one has the name; a topic name then
// narrows to that topic of the subject when it has one. A name that matches nothing
// adds no filter.
CardSelection resolve_card_selection(Database& db, const std::optional<std::string>& subject_name,
                                     const std::optional<std::string>& topic_name);

}  // namespace kestrova
