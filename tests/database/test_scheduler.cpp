// The learning engine: SM-2 updates, grades from scores and recall, the exam
// planner, the review order of due cards and the content hash.
#include <QDate>
#include <QRegularExpression>
#include <QTest>

#include "core/learning/scheduler.h"
#include "database/db_fixture.h"
#include "support/test_registry.h"

using namespace kestrova;
using kestrova::test::PinnedClock;

namespace {

// The plan as "date type topic" lines, which QCOMPARE prints on a mismatch.
QStringList lines(const std::vector<PlannerEntry>& plan) {
    // Joins date, session type and topic name with single spaces, one line per entry.
    QStringList out;
    for (const PlannerEntry& entry : plan) {
        out << QString::fromStdString(entry.scheduled_date + " " + entry.session_type + " " +
                                      entry.topic_name);
    }
    return out;
}

PlannerTopic topic(std::int64_t id, std::optional<std::string> name = std::nullopt,
                   std::optional<double> priority = std::nullopt) {
    return PlannerTopic{id, std::move(name), priority};
}

// Only the scheduling fields are set; every other Card field keeps its default.
Card card_due(std::int64_t id, std::optional<std::string> next_review, double easiness = 2.5,
              std::int64_t repetitions = 0) {
    Card card;
    card.id = id;
    card.next_review = std::move(next_review);
    card.easiness_factor = easiness;
    card.repetitions = repetitions;
    return card;
}

}  // namespace

class SchedulerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and each of its data rows, so today() is 2024-03-10
    // throughout. cleanup unpins the clock afterwards.
    void init() { clock::set_now(clock::make_local(2024, 3, 10, 15, 0)); }
    void cleanup() { clock::set_now(std::nullopt); }

    void sm2_update_data();
    void sm2_update();
    void sm2_examples_chain();
    void next_review_date_data();
    void next_review_date();
    void quality_from_score_table_data();
    void quality_from_score_table();
    void quality_from_recall_data();
    void quality_from_recall();
    void planner_gives_nothing_without_time_or_topics();
    void planner_drops_reviews_after_the_exam();
    void planner_respects_the_daily_review_cap();
    void planner_orders_by_priority_and_spreads_learning_days();
    void planner_keeps_the_last_week_for_reviews();
    void planner_rejects_bad_input();
    void due_cards_priority_order();
    void days_overdue_data();
    void days_overdue();
    void content_hash();
};

void SchedulerTest::sm2_update_data() {
    QTest::addColumn<int>("quality");
    QTest::addColumn<double>("easiness");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("repetitions");
    QTest::addColumn<double>("new_easiness");
    QTest::addColumn<int>("new_interval");
    QTest::addColumn<int>("new_repetitions");
    QTest::addColumn<int>("used_quality");

    // A new card gets interval 1 and a second success gets 6. After that the interval is the old
    // interval times the easiness passed in, not the updated one: 6 × 2.5 = 15 even though
    // easiness rises to 2.6.
    QTest::newRow("new card, 4") << 4 << 2.5 << 0 << 0 << 2.5 << 1 << 1 << 4;
    QTest::newRow("second success") << 4 << 2.5 << 1 << 1 << 2.5 << 6 << 2 << 4;
    QTest::newRow("third success, 5") << 5 << 2.5 << 6 << 2 << 2.6 << 15 << 3 << 5;
    // 5 × 2.5 = 12.5 goes to 12 and 3 × 2.5 = 7.5 goes to 8, so halves round to the even
    // neighbour.
    QTest::newRow("12.5 rounds to 12") << 4 << 2.5 << 5 << 2 << 2.5 << 12 << 3 << 4;
    QTest::newRow("7.5 rounds to 8") << 4 << 2.5 << 3 << 2 << 2.5 << 8 << 3 << 4;
    // A quality below 3 resets the interval to 1 and the repetitions to 0, and leaves easiness
    // unchanged.
    QTest::newRow("failure keeps easiness") << 2 << 2.2 << 15 << 4 << 2.2 << 1 << 0 << 2;
    QTest::newRow("blackout") << 0 << 2.5 << 30 << 6 << 2.5 << 1 << 0 << 0;
    // Easiness changes by 0.1 − (5 − q)(0.08 + (5 − q) × 0.02). For q = 3 that is 0.1 − 2 × 0.12 =
    // −0.14, so 2.5 becomes 2.36; q = 4 gives 0 and q = 5 gives +0.1.
    QTest::newRow("quality 3 lowers easiness") << 3 << 2.5 << 0 << 0 << 2.36 << 1 << 1 << 3;
    // 1.3 − 0.14 = 1.16 is raised back to the 1.3 floor, and the interval is 6 × 1.3 = 7.8, which
    // becomes 8.
    QTest::newRow("floor after a 3") << 3 << 1.3 << 6 << 2 << 1.3 << 8 << 3 << 3;
    // The 1.3 floor is applied even on a failure, which otherwise leaves easiness as it is.
    QTest::newRow("low easiness raised on failure") << 1 << 1.2 << 6 << 2 << 1.3 << 1 << 0 << 1;
    // Quality is clamped to 0..5 before use, and the result reports the clamped value.
    QTest::newRow("quality 7 is 5") << 7 << 2.5 << 0 << 0 << 2.6 << 1 << 1 << 5;
    QTest::newRow("quality -1 is 0") << -1 << 2.5 << 6 << 2 << 2.5 << 1 << 0 << 0;
    // The wait never passes a hundred years, however far the product would go.
    QTest::newRow("capped at 36,500 days") << 5 << 2.5 << 20000 << 9 << 2.6 << 36500 << 10 << 5;
    QTest::newRow("past a whole number's range")
        << 5 << 3.0 << 2147483647 << 30 << 3.1 << 36500 << 31 << 5;
    // −40 × 2.5 is negative, and the interval is raised to at least 1. Quality 4 still counts as a
    // success, so repetitions go from 5 to 6.
    QTest::newRow("damaged negative interval") << 4 << 2.5 << -40 << 5 << 2.5 << 1 << 6 << 4;
}

void SchedulerTest::sm2_update() {
    QFETCH(int, quality);
    QFETCH(double, easiness);
    QFETCH(int, interval);
    QFETCH(int, repetitions);
    QFETCH(double, new_easiness);
    QFETCH(int, new_interval);
    QFETCH(int, new_repetitions);
    QFETCH(int, used_quality);

    const SM2Result result = sm2_algorithm(quality, easiness, interval, repetitions);
    QVERIFY2(std::abs(result.easiness_factor - new_easiness) < 1e-9,
             std::to_string(result.easiness_factor).c_str());
    QCOMPARE(result.interval_days, new_interval);
    QCOMPARE(result.repetitions, new_repetitions);
    QCOMPARE(result.quality, used_quality);
    // days_ago with a negative count gives the date that many days after today.
    QCOMPARE(result.next_review, clock::days_ago(-new_interval));
}

void SchedulerTest::sm2_examples_chain() {
    // Three grades of 5 from a new card: easiness goes 2.6, 2.7, 2.8 and the intervals 1, 6, 16.
    // The last next_review is 2024-03-10 + 16 = 2024-03-26.
    SM2Result result = sm2_algorithm(5);
    std::vector<int> intervals{result.interval_days};
    for (int i = 0; i < 2; ++i) {
        result = sm2_algorithm(5, result.easiness_factor, result.interval_days, result.repetitions);
        intervals.push_back(result.interval_days);
    }
    QCOMPARE(intervals, (std::vector<int>{1, 6, 16}));  // 6 x 2.7 = 16.2
    QVERIFY(std::abs(result.easiness_factor - 2.8) < 1e-9);
    QCOMPARE(result.next_review, std::string("2024-03-26"));
    QCOMPARE(sm2_algorithm(4, 2.5, 0, 0).next_review, std::string("2024-03-11"));

    // Graded "Easy" again and again on one day: the wait grows to the cap and the
    // next review stays in the future instead of wrapping into the past.
    result = sm2_algorithm(5);
    for (int i = 0; i < 30; ++i) {
        result = sm2_algorithm(5, result.easiness_factor, result.interval_days, result.repetitions);
        QVERIFY(result.interval_days >= 1 && result.interval_days <= MAX_INTERVAL_DAYS);
        // Zero-padded ISO dates compare as strings in calendar order, so this checks the date is
        // later than today.
        QVERIFY(result.next_review > clock::today());
    }
    QCOMPARE(result.interval_days, MAX_INTERVAL_DAYS);
    // 2024-03-10 plus the 36,500-day cap.
    QCOMPARE(result.next_review, std::string("2124-02-15"));
}

void SchedulerTest::next_review_date_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("repetitions");
    QTest::addColumn<QString>("next_review");

    QTest::newRow("new card") << QDate(2024, 3, 10) << 4 << 0 << 0 << QStringLiteral("2024-03-11");
    // Rows with quality 4, interval 1 and repetitions 1 are second successes, so each moves 6
    // days: 01-31 to 02-06, 02-23 to 02-29, 12-30 to 01-05.
    QTest::newRow("over a month end")
        << QDate(2024, 1, 31) << 4 << 1 << 1 << QStringLiteral("2024-02-06");
    QTest::newRow("onto a leap day")
        << QDate(2024, 2, 23) << 4 << 1 << 1 << QStringLiteral("2024-02-29");
    QTest::newRow("over a year end")
        << QDate(2023, 12, 30) << 4 << 1 << 1 << QStringLiteral("2024-01-05");
    // In New York the clocks change on 2024-03-10 and 2024-11-03, so these spans cross a 23-hour
    // and a 25-hour day.
    QTest::newRow("clocks go forward")
        << QDate(2024, 3, 9) << 4 << 0 << 0 << QStringLiteral("2024-03-10");
    QTest::newRow("clocks go back")
        << QDate(2024, 11, 2) << 4 << 1 << 1 << QStringLiteral("2024-11-08");
    QTest::newRow("cap from 2024")
        << QDate(2024, 3, 10) << 5 << 20000 << 9 << QStringLiteral("2124-02-15");
    // A hundred years ahead of these days is past 2262, the last day a time point
    // of the system clock can hold.
    QTest::newRow("cap from the last day of 2162")
        << QDate(2162, 12, 31) << 5 << 20000 << 9 << QStringLiteral("2262-12-07");
    QTest::newRow("cap from 2200")
        << QDate(2200, 1, 10) << 5 << 20000 << 9 << QStringLiteral("2299-12-17");
    QTest::newRow("failure in 2200")
        << QDate(2200, 1, 10) << 1 << 20000 << 9 << QStringLiteral("2200-01-11");
}

void SchedulerTest::next_review_date() {
    QFETCH(QDate, today);
    QFETCH(int, quality);
    QFETCH(int, interval);
    QFETCH(int, repetitions);
    QFETCH(QString, next_review);
    // A zone with daylight saving, early and late in the day: the date moves by
    // whole local days whatever the hour and the offset.
    const test::ScopedTimeZone zone("America/New_York");
    // Each pass pins now at 00:30 and 23:30 local time on that date, overriding the time pinned in
    // init.
    for (const int hour : {0, 23}) {
        clock::set_now(clock::make_local(today.year(), today.month(), today.day(), hour, 30));
        QCOMPARE(
            QString::fromStdString(sm2_algorithm(quality, 2.5, interval, repetitions).next_review),
            next_review);
    }
}

void SchedulerTest::quality_from_score_table_data() {
    QTest::addColumn<double>("score");
    QTest::addColumn<int>("quality");
    QTest::newRow("1.0") << 1.0 << 5;
    QTest::newRow("0.95") << 0.95 << 5;
    // The rows pin the inclusive lower edges at 0.95, 0.85 and 0.25: each edge value gets the
    // higher grade, and a value just below it gets the lower one.
    QTest::newRow("0.9499") << 0.9499 << 4;
    QTest::newRow("0.85") << 0.85 << 4;
    QTest::newRow("0.84") << 0.84 << 3;
    QTest::newRow("0.7") << 0.7 << 3;
    QTest::newRow("0.5") << 0.5 << 2;
    QTest::newRow("0.25") << 0.25 << 1;
    QTest::newRow("0.2499") << 0.2499 << 0;
    QTest::newRow("0") << 0.0 << 0;
}

void SchedulerTest::quality_from_score_table() {
    QFETCH(double, score);
    QFETCH(int, quality);
    QCOMPARE(quality_from_score(score), quality);
}

void SchedulerTest::quality_from_recall_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("recalled");
    QTest::addColumn<int>("easy");
    QTest::addColumn<int>("hard");
    // With no key points the suggestion falls back to 3, or 2 when marked hard.
    QTest::newRow("no key points") << 0 << 0 << 3 << 2;
    // 19 of 20 is 0.95, giving 5, or 4 when hard. The hard flag lowers the grade by one at 0.95
    // and 0.8, but at 0.6 and below both give the same grade.
    QTest::newRow("all") << 20 << 19 << 5 << 4;
    QTest::newRow("0.8") << 10 << 8 << 4 << 3;
    QTest::newRow("0.6") << 10 << 6 << 3 << 3;
    QTest::newRow("0.4") << 10 << 4 << 2 << 2;
    QTest::newRow("0.2") << 10 << 2 << 1 << 1;
    QTest::newRow("0.1") << 10 << 1 << 0 << 0;
}

void SchedulerTest::quality_from_recall() {
    QFETCH(int, total);
    QFETCH(int, recalled);
    QFETCH(int, easy);
    QFETCH(int, hard);
    QCOMPARE(suggest_quality_from_recall(total, recalled), easy);
    QCOMPARE(suggest_quality_from_recall(total, recalled, true), hard);
}

void SchedulerTest::planner_gives_nothing_without_time_or_topics() {
    const std::vector<PlannerTopic> topics{topic(1, "A")};
    // An exam today or in the past leaves no days to plan, and an empty topic list gives an empty
    // plan.
    QVERIFY(calculate_study_schedule("2024-03-10", topics).empty());
    QVERIFY(calculate_study_schedule("2024-03-01", topics).empty());
    QVERIFY(calculate_study_schedule("2024-04-01", {}).empty());
}

void SchedulerTest::planner_drops_reviews_after_the_exam() {
    const auto plan = calculate_study_schedule("2024-03-13", {topic(1, "A"), topic(2, "B")});
    // Everything is learnt today; reviews on days 2 and 3, those on days 5 and 7 dropped.
    QCOMPARE(lines(plan), (QStringList{
                              "2024-03-10 initial A",
                              "2024-03-10 initial B",
                              "2024-03-12 review A",
                              "2024-03-12 review B",
                              "2024-03-13 review A",
                              "2024-03-13 review B",
                          }));
    // Without arguments, sessions last 30 minutes and the first entry is topic 1's initial
    // session.
    QCOMPARE(plan.front().duration_minutes, 30);
    QCOMPARE(plan.front().topic_id, 1);
}

void SchedulerTest::planner_respects_the_daily_review_cap() {
    // 0.5 hours of 30-minute sessions: one review per day between both topics.
    const auto plan =
        calculate_study_schedule("2024-03-13", {topic(1, "A"), topic(2, "B")}, 0.5, 30);
    // Initial sessions are not bound by the cap, since both are on 03-10. The single daily review
    // slot goes to A, which comes first by name on each day.
    QCOMPARE(lines(plan), (QStringList{
                              "2024-03-10 initial A",
                              "2024-03-10 initial B",
                              "2024-03-12 review A",
                              "2024-03-13 review A",
                          }));
}

void SchedulerTest::planner_orders_by_priority_and_spreads_learning_days() {
    // 10 days to go: 3 learning days, 6 topics, 2 a day, highest priority first.
    const std::vector<PlannerTopic> topics{topic(1, "low", 1.0),   topic(2, std::nullopt, 5.0),
                                           topic(3, "mid-a", 3.0), topic(4, "mid-b", 3.0),
                                           topic(5, "none"),       topic(6, "top", 9.0)};
    const auto plan = calculate_study_schedule("2024-03-20", topics, 4.0, 60);
    std::map<std::string, std::string> learnt;
    for (const PlannerEntry& entry : plan) {
        QVERIFY(entry.scheduled_date <= "2024-03-20");
        QCOMPARE(entry.duration_minutes, 60);
        if (entry.session_type == "initial") learnt[entry.topic_name] = entry.scheduled_date;
    }
    // Priority order is 9, 5, 3, 3, 1, then none. The two 3.0 topics keep their input order, and
    // the unnamed topic is listed as "Topic 2", built from its id. Ten days minus the last week
    // leaves 3 learning days, so the 6 topics go 2 a day.
    QCOMPARE(learnt, (std::map<std::string, std::string>{{"top", "2024-03-10"},
                                                         {"Topic 2", "2024-03-10"},
                                                         {"mid-a", "2024-03-11"},
                                                         {"mid-b", "2024-03-11"},
                                                         {"low", "2024-03-12"},
                                                         {"none", "2024-03-12"}}));
    // The plan is sorted by date and then by topic name.
    for (size_t i = 1; i < plan.size(); ++i) {
        const bool ordered = plan[i - 1].scheduled_date < plan[i].scheduled_date ||
                             (plan[i - 1].scheduled_date == plan[i].scheduled_date &&
                              plan[i - 1].topic_name <= plan[i].topic_name);
        QVERIFY(ordered);
    }
    // Four reviews a day at most (4 hours of 60-minute sessions), every offset fits.
    QCOMPARE(std::count_if(plan.begin(), plan.end(),
                           [](const PlannerEntry& e) { return e.session_type == "review"; }),
             24);
}

void SchedulerTest::planner_keeps_the_last_week_for_reviews() {
    // 9 days to go, 5 topics: 2 learning days, 2 topics a day; the fifth would fall on
    // day 2 and is learnt on day 2 = days - 7, the last learning day.
    const std::vector<PlannerTopic> topics{topic(1, "a"), topic(2, "b"), topic(3, "c"),
                                           topic(4, "d"), topic(5, "e")};
    std::map<std::string, std::string> learnt;
    for (const PlannerEntry& entry : calculate_study_schedule("2024-03-19", topics)) {
        if (entry.session_type == "initial") learnt[entry.topic_name] = entry.scheduled_date;
    }
    QCOMPARE(learnt.at("a"), std::string("2024-03-10"));
    QCOMPARE(learnt.at("c"), std::string("2024-03-11"));
    QCOMPARE(learnt.at("e"), std::string("2024-03-12"));

    // 3 days to go with many topics: all learnt today (days - 7 is negative).
    for (const PlannerEntry& entry : calculate_study_schedule("2024-03-13", topics)) {
        if (entry.session_type == "initial")
            QCOMPARE(entry.scheduled_date, std::string("2024-03-10"));
    }
}

void SchedulerTest::planner_rejects_bad_input() {
    // An unreadable date, a date that does not exist (02-30 is rejected rather than rolled over)
    // and a zero session length each raise an error.
    QVERIFY(!kestrova::test::error_of([] {
                 calculate_study_schedule("next week", {topic(1)});
             }).empty());
    QVERIFY(!kestrova::test::error_of([] {
                 calculate_study_schedule("2024-02-30", {topic(1)});
             }).empty());
    QVERIFY(!kestrova::test::error_of([] {
                 calculate_study_schedule("2024-04-01", {topic(1)}, 2.0, 0);
             }).empty());
}

void SchedulerTest::due_cards_priority_order() {
    // Never-scheduled cards come first, then the most overdue. Among equally overdue cards lower
    // easiness comes first, then fewer repetitions, and equal keys keep their input order. A card
    // not yet due is still returned, last.
    const std::vector<Card> cards{
        card_due(1, "2024-03-09", 2.5, 3),  // 1 day late
        card_due(2, "2024-03-05", 2.5, 1),  // 5 days late
        card_due(3, std::nullopt, 2.5, 0),  // never scheduled
        card_due(4, "2024-03-09", 1.8, 5),  // 1 day late, harder
        card_due(5, "2024-03-09", 1.8, 2),  // 1 day late, harder, fewer repetitions
        card_due(6, "2024-03-12", 2.5, 0),  // not yet due
        card_due(7, "2024-03-09", 1.8, 2),  // same key as 5: keeps its place after it
    };
    std::vector<std::int64_t> order;
    for (const Card& card : get_due_cards_priority(cards)) order.push_back(card.id);
    QCOMPARE(order, (std::vector<std::int64_t>{3, 2, 5, 7, 4, 1, 6}));

    // Document listings take the same order; a date that does not read counts as none.
    std::vector<CardListing> listings;
    for (const Card& card : cards) {
        CardListing& listing = listings.emplace_back();
        listing.id = card.id;
        listing.next_review = card.next_review;
        listing.easiness_factor = card.easiness_factor;
        listing.repetitions = card.repetitions;
    }
    // "soon" does not read as a date, so listing 7 counts as never scheduled. It then goes ahead
    // of 3 because its easiness of 1.8 is lower than 2.5, the same tie-break used within the
    // one-day-late group.
    listings[6].next_review = "soon";
    order.clear();
    for (const CardListing& listing : get_due_cards_priority(listings)) {
        order.push_back(listing.id);
    }
    QCOMPARE(order, (std::vector<std::int64_t>{7, 3, 2, 5, 4, 1, 6}));
}

void SchedulerTest::days_overdue_data() {
    QTest::addColumn<std::optional<std::string>>("next_review");
    QTest::addColumn<std::optional<long>>("expected");
    QTest::newRow("today") << std::optional<std::string>("2024-03-10") << std::optional<long>(0);
    // 2024 is a leap year, so 02-29 to 03-10 is 10 days. A date in the future gives a negative
    // count.
    QTest::newRow("late") << std::optional<std::string>("2024-02-29") << std::optional<long>(10);
    QTest::newRow("ahead") << std::optional<std::string>("2024-03-16") << std::optional<long>(-6);
    // Only the date part of a timestamp is read, so the time of day does not change the count.
    QTest::newRow("timestamp") << std::optional<std::string>("2024-03-09T08:00:00.000000")
                               << std::optional<long>(1);
    QTest::newRow("none") << std::optional<std::string>() << std::optional<long>();
    // A month of 13 or a bare year gives nullopt, as a missing date does.
    QTest::newRow("not a date") << std::optional<std::string>("2024-13-45")
                                << std::optional<long>();
    QTest::newRow("short") << std::optional<std::string>("2024") << std::optional<long>();
}

void SchedulerTest::days_overdue() {
    QFETCH(std::optional<std::string>, next_review);
    QFETCH(std::optional<long>, expected);
    QCOMPARE(kestrova::days_overdue(next_review), expected);
}

void SchedulerTest::content_hash() {
    // Empty text gives an empty string rather than a digest.
    QCOMPARE(calculate_content_hash(""), std::string());
    QCOMPARE(calculate_content_hash("abc"),
             std::string("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    const std::string unicode = calculate_content_hash("Größe");
    // Non-ASCII text still hashes to 64 lowercase hex digits, and it differs from its ASCII
    // spelling, so the bytes are hashed as given without folding.
    QVERIFY(QRegularExpression("^[0-9a-f]{64}$").match(QString::fromStdString(unicode)).hasMatch());
    QVERIFY(unicode != calculate_content_hash("Grosse"));
}

KESTROVA_TEST(SchedulerTest);
#include "test_scheduler.moc"
