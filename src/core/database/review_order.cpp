#include "core/database/review_order.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <tuple>

namespace kestrova {
namespace {

// A text in the given form ('d' for a digit) packed into a number with the same order
// as the text among texts of that form; nullopt for a text of any other form. The
// form is known when compiling, so the loop unrolls into plain comparisons.
template <size_t N>
std::optional<std::uint64_t> packed_digits(std::string_view text, const char (&form)[N]) {
    if (text.size() != N - 1) return std::nullopt;
    std::uint64_t packed = 0;
    bool well_formed = true;
    for (size_t i = 0; i + 1 < N; ++i) {
        const auto digit = static_cast<unsigned>(text[i] - '0');
        if (form[i] == 'd') {
            well_formed &= digit <= 9;
            packed = packed * 10 + digit;
        } else {
            well_formed &= text[i] == form[i];
        }
    }
    if (!well_formed) return std::nullopt;
    return packed;
}

constexpr char DATE_FORM[] = "dddd-dd-dd";
constexpr char TIMESTAMP_FORM[] = "dddd-dd-dd dd:dd:dd";

bool in_text_order(const Card& a, const Card& b) {
    if (a.next_review != b.next_review) return a.next_review < b.next_review;
    if (int compared = a.created_at.compare(b.created_at); compared != 0) return compared < 0;
    return a.id < b.id;
}

}  // namespace

void ReviewOrder::add(const Card& card) {
    const size_t position = keys_.size();
    std::optional<std::uint64_t> review = 0;
    if (card.next_review) {
        review = packed_digits(*card.next_review, DATE_FORM);
        if (review) ++*review;
    }
    const auto created = packed_digits(card.created_at, TIMESTAMP_FORM);
    if (!review || !created) packed_ = false;
    keys_.push_back({review.value_or(0), created.value_or(0), card.id, position});
}

std::vector<Card> ReviewOrder::arrange(std::vector<Card>&& cards) {
    std::vector<size_t> order(cards.size());
    if (packed_ && keys_.size() == cards.size()) {
        std::sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) {
            return std::tie(a.review, a.created, a.id) < std::tie(b.review, b.created, b.id);
        });
        for (size_t i = 0; i < keys_.size(); ++i) order[i] = keys_[i].position;
    } else {
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&cards](size_t a, size_t b) { return in_text_order(cards[a], cards[b]); });
    }
    // Slot i receives the card at order[i]: follow each cycle of that permutation, so
    // every card moves once and no second list is needed.
    std::vector<bool> placed(cards.size(), false);
    for (size_t start = 0; start < cards.size(); ++start) {
        if (placed[start]) continue;
        Card first = std::move(cards[start]);
        size_t slot = start;
        while (true) {
            placed[slot] = true;
            const size_t source = order[slot];
            if (source == start) {
                cards[slot] = std::move(first);
                break;
            }
            cards[slot] = std::move(cards[source]);
            slot = source;
        }
    }
    return std::move(cards);
}

}  // namespace kestrova
