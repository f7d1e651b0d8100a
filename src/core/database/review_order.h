// Card lists come in review order: never scheduled first, then by review date (as
// text), then by creation time, then by id. Ordering in memory is much cheaper than
// reading a large library in index order, which costs a table lookup per card.
#pragma once

#include <cstdint>
#include <vector>

#include "core/database/records.h"

namespace kestrova {

class ReviewOrder {
public:
    void reserve(size_t count) { keys_.reserve(count); }
    // Takes the card's place in the list; call once per card, in the list's order,
    // while the card is fresh in memory.
    void add(const Card& card);
    // The cards (the ones added, in the same order) rearranged into review order.
    std::vector<Card> arrange(std::vector<Card>&& cards);

private:
    // Dates and timestamps in the store's own forms, packed into numbers with the
    // text's order, so sorting never touches the cards again.
    struct Key {
        std::uint64_t review;  // 0 when never scheduled, else the packed date + 1
        std::uint64_t created;
        std::int64_t id;
        size_t position;
    };
    std::vector<Key> keys_;
    bool packed_ = true;  // false once a text in another form turned up
};

}  // namespace kestrova
