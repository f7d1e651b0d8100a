/*
 * Implements the SM-2 update, grade mappings, overdue days, the review order of cards and a
 * content hash. sm2_algorithm clamps the grade and sets the next interval to 1, then 6, then the
 * previous interval times easiness. It adjusts easiness on passing grades and dates the review
 * from today. in_review_order computes each record's key once, sorts the keys and then moves the
 * records into that order.
 */
#include "core/learning/scheduler.h"

#include <algorithm>
#include <cmath>

#include <QByteArray>
#include <QCryptographicHash>

#include "core/clock.h"
#include "core/error.h"
#include "core/learning/calendar_days.h"

namespace kestrova {

SM2Result sm2_algorithm(int quality, double easiness, int interval, int repetitions) {
    SM2Result result;
    // Grades out of range are pulled in: 7 becomes 5 and -1 becomes 0.
    result.quality = std::clamp(quality, 0, 5);
    const int q = result.quality;

    if (q < 3) {
        result.repetitions = 0;
        result.interval_days = 1;
    } else {
        // Counts on from the caller's repetitions; a third pass with interval 6 and easiness 2.5
        // gives 15 days.
        result.repetitions = repetitions + 1;
        if (result.repetitions == 1) {
            result.interval_days = 1;
        } else if (result.repetitions == 2) {
            result.interval_days = 6;
        } else {
            // Halves go to the even neighbour (the default rounding mode): 12.5 -> 12.
            // Computed in floating point and capped before it becomes a whole
            // number: a card graded "Easy" again and again would otherwise overflow.
            // A stored value that makes no number (a damaged row) starts over.
            const double next = std::nearbyint(static_cast<double>(interval) * easiness);
            result.interval_days = static_cast<int>(
                std::isfinite(next) ? std::clamp(next, 1.0, double(MAX_INTERVAL_DAYS)) : 1.0);
        }
    }

    // A failed grade keeps the easiness: the card already starts over at one day.
    double new_easiness = easiness;
    // Grade 5 adds 0.1, grade 4 leaves easiness unchanged, and grade 3 takes 0.14 off.
    if (q >= 3) new_easiness += 0.1 - (5 - q) * (0.08 + (5 - q) * 0.02);
    // The floor applies on failed grades too, so a stored easiness below 1.3 comes back as 1.3.
    result.easiness_factor = std::max(new_easiness, MIN_EASINESS);

    // The interval is negated so that days_ago counts forward from today.
    result.next_review = clock::days_ago(-result.interval_days);
    return result;
}

// Thresholds are inclusive: 0.7 gives 3 and 0.69 gives 2; scores above 1 give 5 and negative ones
// give 0.
int quality_from_score(double score) {
    if (score >= 0.95) return 5;
    if (score >= 0.85) return 4;
    if (score >= 0.7) return 3;
    if (score >= 0.5) return 2;
    if (score >= 0.25) return 1;
    return 0;
}

int suggest_quality_from_recall(int key_points_total, int key_points_recalled,
                                bool had_difficulty) {
    // With no key points to check, this gives 3, or 2 after difficulty, and never divides by zero.
    if (key_points_total == 0) return had_difficulty ? 2 : 3;
    const double rate =
        static_cast<double>(key_points_recalled) / static_cast<double>(key_points_total);
    // Difficulty lowers the grade by one only in the two top bands; 7 of 10 recalled gives 3
    // either way.
    if (rate >= 0.95) return had_difficulty ? 4 : 5;
    if (rate >= 0.8) return had_difficulty ? 3 : 4;
    if (rate >= 0.6) return 3;
    if (rate >= 0.4) return 2;
    if (rate >= 0.2) return 1;
    return 0;
}

namespace {

std::optional<long> days_late(const std::optional<std::string>& next_review,
                              std::chrono::sys_days today) {
    // Only the first 10 characters are parsed, so a date followed by a time still counts; a date
    // three days before today gives 3.
    if (!next_review || next_review->size() < 10) return std::nullopt;
    try {
        return (today - calendar_days::parse(next_review->substr(0, 10))).count();
    } catch (const Error&) {
        return std::nullopt;
    }
}

// Sorts by the review key of any record with the scheduling fields of a card.
template <class Record>
std::vector<Record> in_review_order(std::vector<Record> records) {
    // Cards never scheduled count as the most overdue of all.
    constexpr long NEVER_SCHEDULED = 999;
    // Keys are built once, reading today once for the whole list; position says where each record
    // is moved from.
    struct Keyed {
        long overdue;
        double easiness;
        std::int64_t repetitions;
        std::size_t position;
    };
    const auto today = calendar_days::parse(clock::today());
    std::vector<Keyed> keyed;
    keyed.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        keyed.push_back({days_late(records[i].next_review, today).value_or(NEVER_SCHEDULED),
                         records[i].easiness_factor, records[i].repetitions, i});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.overdue != b.overdue) return a.overdue > b.overdue;
        if (a.easiness != b.easiness) return a.easiness < b.easiness;
        return a.repetitions < b.repetitions;
    });
    std::vector<Record> ordered;
    ordered.reserve(records.size());
    // Each position appears exactly once, so each record is moved exactly once.
    for (const Keyed& entry : keyed) ordered.push_back(std::move(records[entry.position]));
    return ordered;
}

}  // namespace

std::optional<long> days_overdue(const std::optional<std::string>& next_review) {
    // Reads today on every call; the overload below avoids that for many cards.
    return days_late(next_review, calendar_days::parse(clock::today()));
}

std::optional<long> days_overdue(const std::optional<std::string>& next_review,
                                 std::chrono::sys_days today) {
    return days_late(next_review, today);
}

std::vector<Card> get_due_cards_priority(std::vector<Card> cards) {
    return in_review_order(std::move(cards));
}

std::vector<CardListing> get_due_cards_priority(std::vector<CardListing> listings) {
    return in_review_order(std::move(listings));
}

std::string calculate_content_hash(const std::string& text) {
    // Empty text returns "" without hashing; otherwise the bytes are hashed as given and returned
    // in lowercase hex.
    if (text.empty()) return {};
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(text.data(), static_cast<qsizetype>(text.size())), QCryptographicHash::Sha256);
    return digest.toHex().toStdString();
}

}  // namespace kestrova
