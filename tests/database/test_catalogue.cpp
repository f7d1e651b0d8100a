// Subjects, topics and cards: ordering, lookups, filters, the stored forms of
// key points, and what a failing write leaves behind.
#include <QTest>

#include "database/db_fixture.h"
#include "support/test_registry.h"

using namespace kestrova;
using kestrova::test::error_of;
using kestrova::test::PinnedClock;
using kestrova::test::TempDatabase;

namespace {

// Collects the card titles in the order the store returned them, so a test can compare both the
// contents and the order of a listing against one expected vector.
std::vector<std::string> titles(const std::vector<Card>& cards) {
    std::vector<std::string> out;
    for (const Card& card : cards) out.push_back(card.title);
    return out;
}

// Same as titles, but as a QStringList, because the data-driven rows keep their expected lists in
// that type and QCOMPARE needs both sides to be the same type.
QStringList qtitles(const std::vector<Card>& cards) {
    QStringList out;
    for (const Card& card : cards) out << QString::fromStdString(card.title);
    return out;
}

// Two subjects, three topics, cards of several types and review dates:
//   Math/Algebra:   a1 (concept, due today), a2 (flashcard, due tomorrow)
//   Math/Geometry:  g1 (mcq, overdue)
//   Physics/Motion: m1 (flashcard, never scheduled)
struct Library {
    // Ids from create_subject and create_topic, zero until build_library fills them; the card ids
    // are not kept because the tests compare cards by title.
    std::int64_t math = 0, physics = 0, algebra = 0, geometry = 0, motion = 0;
};

// Cards are made through the API first and their review dates overwritten afterwards with raw SQL.
// a1 keeps the date create_card gave it, which is the creation day. Under the pinned 2024-03-10
// clock of list_cards_filters that makes it due today; a2 moves to the next day, g1 to nine days
// earlier, and m1 loses its date.
Library build_library(TempDatabase& store) {
    Library lib;
    lib.math = store->create_subject("Math");
    lib.physics = store->create_subject("Physics");
    lib.algebra = store->create_topic(lib.math, "Algebra");
    lib.geometry = store->create_topic(lib.math, "Geometry");
    lib.motion = store->create_topic(lib.physics, "Motion");
    store->create_card(lib.algebra, "a1", "x");
    const auto a2 = store->create_card(lib.algebra, "a2", "x", "flashcard");
    const auto g1 = store->create_card(lib.geometry, "g1", "x", "mcq");
    const auto m1 = store->create_card(lib.motion, "m1", "x", "flashcard");
    // Ids are integers, so concatenating them into the SQL text needs no quoting.
    store.exec("UPDATE cards SET next_review = '2024-03-11' WHERE id = " + std::to_string(a2));
    store.exec("UPDATE cards SET next_review = '2024-03-01' WHERE id = " + std::to_string(g1));
    store.exec("UPDATE cards SET next_review = NULL WHERE id = " + std::to_string(m1));
    return lib;
}

}  // namespace

// QtTest runs each private slot as one test. Each test builds its own TempDatabase, so no store is
// shared between tests. A slot ending in _data supplies the rows for the slot of the same name
// without that suffix.
class CatalogueTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void subjects_order_by_priority_then_name();
    void subject_lookups_and_updates();
    void topics_are_unique_per_subject();
    void topics_list_in_name_order_with_subject_name();
    void new_card_has_fresh_review_state();
    void key_points_are_stored_as_json_lists();
    // Supplies the filter rows that list_cards_filters runs once each.
    void list_cards_filters_data();
    void list_cards_filters();
    // Supplies the stored date texts that list_cards_order_follows_the_stored_texts runs once
    // each.
    void list_cards_order_follows_the_stored_texts_data();
    void list_cards_order_follows_the_stored_texts();
    void list_cards_skips_cards_without_a_subject();
    void sm2_update_stamps_last_review();
    void hash_lookup_returns_stored_columns();
    void study_count_increments();
    void content_round_trips_unchanged();
    void key_points_that_are_not_json_fail_the_read();
    void failed_insert_leaves_nothing();
    void deleting_a_subject_removes_everything_below_it();
    void deleting_a_topic_or_card_reports_whether_it_existed();
};

// Higher priority comes first: z-high (5), then c-mid (2). The two subjects created without a
// priority tie, so the name decides, and a-low comes before b-low although b-low was created
// first.
void CatalogueTest::subjects_order_by_priority_then_name() {
    TempDatabase store;
    store->create_subject("b-low");
    store->create_subject("a-low");
    // Arguments are name, colour and priority; c-mid passes nullopt for the colour to give only a
    // priority.
    store->create_subject("z-high", "#ff0000", 5);
    store->create_subject("c-mid", std::nullopt, 2);
    std::vector<std::string> names;
    for (const Subject& subject : store->list_subjects()) names.push_back(subject.name);
    QCOMPARE(names, (std::vector<std::string>{"z-high", "c-mid", "a-low", "b-low"}));
}

// Subject names are not unique: both "Same" rows are created, and the name lookup returns the
// first one with its own colour and priority, not the later one.
void CatalogueTest::subject_lookups_and_updates() {
    TempDatabase store;
    const auto first = store->create_subject("Same", "#111111", 1);
    store->create_subject("Same", "#222222");
    const Subject found = store->get_subject_by_name("Same").value();
    QCOMPARE(found.id, first);
    QCOMPARE(found.color.value(), std::string("#111111"));
    QCOMPARE(found.priority, 1);
    QVERIFY(!store->get_subject_by_name("Other"));
    QVERIFY(!store->get_subject(999));

    // Passing nullopt as the colour clears the stored colour rather than keeping the old one, as
    // the check on renamed.color shows.
    QVERIFY(store->update_subject(first, "Renamed", std::nullopt));
    const Subject renamed = store->get_subject(first).value();
    QCOMPARE(renamed.name, std::string("Renamed"));
    QVERIFY(!renamed.color);

    // Updating an id that does not exist reports success but adds no row. The subject count stays
    // the same and no "Ghost" appears.
    const auto before = store->list_subjects().size();
    QVERIFY(store->update_subject(999, "Ghost", "#000000"));  // true, and nothing changes
    QCOMPARE(store->list_subjects().size(), before);
    QVERIFY(!store->get_subject_by_name("Ghost"));
}

// Creating a topic whose (subject, name) pair already exists returns the existing id instead of
// failing or inserting a second row. The same name under another subject is a separate topic with
// its own id.
void CatalogueTest::topics_are_unique_per_subject() {
    TempDatabase store;
    const auto math = store->create_subject("Math");
    const auto physics = store->create_subject("Physics");
    const auto algebra = store->create_topic(math, "Algebra");
    QCOMPARE(store->create_topic(math, "Algebra"), algebra);
    QCOMPARE(store.rows("topics"), 1);
    const auto other = store->create_topic(physics, "Algebra");
    QVERIFY(other != algebra);
    QCOMPARE(store->get_topic_by_name(physics, "Algebra")->id, other);
    QVERIFY(!store->get_topic_by_name(physics, "Missing"));
    QVERIFY(!store->get_topic(999));
}

// With a subject, topics come in name order (Birds before Mammals, though Mammals was created
// first). Without one, they are ordered by subject name, then topic name, so Art comes before
// Zoology.
void CatalogueTest::topics_list_in_name_order_with_subject_name() {
    TempDatabase store;
    const auto zoo = store->create_subject("Zoology");
    const auto art = store->create_subject("Art");
    store->create_topic(zoo, "Mammals");
    store->create_topic(zoo, "Birds");
    store->create_topic(art, "Paint");

    std::vector<std::string> of_zoo;
    for (const Topic& topic : store->list_topics(zoo)) {
        QCOMPARE(topic.subject_name, std::string("Zoology"));
        of_zoo.push_back(topic.name);
    }
    QCOMPARE(of_zoo, (std::vector<std::string>{"Birds", "Mammals"}));

    std::vector<std::string> all;
    for (const Topic& topic : store->list_topics())
        all.push_back(topic.subject_name + "/" + topic.name);
    QCOMPARE(all, (std::vector<std::string>{"Art/Paint", "Zoology/Birds", "Zoology/Mammals"}));
}

// The clock is pinned before the store exists, so the card's first review date is the pinned local
// day. A new card is due on the day it is made, with the starting SM-2 values and no review, hash
// or study history.
void CatalogueTest::new_card_has_fresh_review_state() {
    PinnedClock clock(2024, 3, 10, 9, 30);
    TempDatabase store;
    const auto subject = store->create_subject("Math");
    const auto topic = store->create_topic(subject, "Algebra");
    const Card card = store->get_card(store->create_card(topic, "Title", "Body")).value();
    QCOMPARE(card.card_type, std::string("concept"));
    QCOMPARE(card.easiness_factor, 2.5);
    QCOMPARE(card.interval_days, 0);
    QCOMPARE(card.repetitions, 0);
    QCOMPARE(card.next_review.value(), std::string("2024-03-10"));
    QVERIFY(!card.last_review);
    QVERIFY(!card.content_hash);
    QCOMPARE(card.study_count, 0);
    QVERIFY(card.key_points.empty());
    QCOMPARE(card.topic_name, std::string("Algebra"));
    QCOMPARE(card.subject_name, std::string("Math"));
    QCOMPARE(card.subject_id, subject);
    QCOMPARE(card.created_at.size(), size_t(19));  // YYYY-MM-DD HH:MM:SS
    QVERIFY(!store->get_card(999));
}

// Three stored forms. With no key-points argument, and with an explicitly empty vector,
// create_card stores NULL (store.text returns nullopt for both). A non-empty list is stored as
// compact JSON with its quotes escaped and reads back as the same strings.
void CatalogueTest::key_points_are_stored_as_json_lists() {
    TempDatabase store;
    const auto topic = store->create_topic(store->create_subject("S"), "T");
    const auto none = store->create_card(topic, "none", "");
    const auto empty =
        store->create_card(topic, "empty", "", "flashcard", std::vector<std::string>{});
    const auto two = store->create_card(topic, "two", "", "flashcard",
                                        std::vector<std::string>{"Zellkern \"nucleus\"", "ATP"});
    const std::string query = "SELECT key_points FROM cards WHERE id = ?";
    QVERIFY(!store.text(query, none));
    QVERIFY(!store.text(query, empty));
    // Compact JSON: no spaces after the comma, and the inner double quotes escaped.
    QCOMPARE(store.text(query, two).value(), std::string(R"(["Zellkern \"nucleus\"","ATP"])"));
    QCOMPARE(store->get_card(two)->key_points,
             (std::vector<std::string>{"Zellkern \"nucleus\"", "ATP"}));

    // Unlike create_card, update_card_key_points with an empty list writes the text [] rather than
    // NULL; both read back as an empty list.
    store->update_card_key_points(two, {});
    QCOMPARE(store.text(query, two).value(), std::string("[]"));
    QVERIFY(store->get_card(two)->key_points.empty());

    // An empty string is not valid JSON, yet it reads as no key points. This is the case
    // key_points_that_are_not_json_fail_the_read does not cover.
    store.exec("UPDATE cards SET key_points = '' WHERE id = " + std::to_string(none));
    QVERIFY(store->get_card(none)->key_points.empty());
}

// The columns hold names rather than ids, because the ids exist only after build_library runs
// inside the test. An empty name means no filter, and "zero" stands for id 0.
void CatalogueTest::list_cards_filters_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("card_type");
    QTest::addColumn<bool>("due_only");
    QTest::addColumn<QStringList>("expected");

    // Order: never scheduled first, then by review date, then by creation.
    QTest::newRow("everything") << ""
                                << ""
                                << "" << false << QStringList{"m1", "g1", "a1", "a2"};
    // Due means a review date on or before the pinned day, or none at all. m1 (null), g1 (03-01)
    // and a1 (03-10) stay; a2 (03-11) drops out.
    QTest::newRow("due only") << ""
                              << ""
                              << "" << true << QStringList{"m1", "g1", "a1"};
    // Filtering by math keeps both of its topics, Algebra and Geometry, and drops Physics' m1.
    QTest::newRow("subject") << ""
                             << "math"
                             << "" << false << QStringList{"g1", "a1", "a2"};
    // When a topic is given, the subject filter is ignored. Algebra's cards come back even though
    // physics holds neither of them.
    QTest::newRow("topic wins over subject") << "algebra"
                                             << "physics"
                                             << "" << false << QStringList{"a1", "a2"};
    QTest::newRow("topic, due") << "algebra"
                                << ""
                                << "" << true << QStringList{"a1"};
    // Type filtering keeps the order rule: m1 (no review date) comes before a2 (03-11).
    QTest::newRow("type") << ""
                          << ""
                          << "flashcard" << false << QStringList{"m1", "a2"};
    QTest::newRow("subject and type") << ""
                                      << "math"
                                      << "flashcard" << false << QStringList{"a2"};
    // An id of 0 for topic and subject acts like no filter at all and yields the same four cards
    // as "everything".
    QTest::newRow("id 0 means no filter") << "zero"
                                          << "zero"
                                          << "" << false << QStringList{"m1", "g1", "a1", "a2"};
    // An unknown card type gives an empty list, not an error.
    QTest::newRow("type nobody has") << ""
                                     << ""
                                     << "pdf" << false << QStringList{};
}

void CatalogueTest::list_cards_filters() {
    QFETCH(QString, topic);
    QFETCH(QString, subject);
    QFETCH(QString, card_type);
    QFETCH(bool, due_only);
    QFETCH(QStringList, expected);

    // The clock must be pinned before build_library, so that a1's creation-day review date equals
    // the day the due filter compares against.
    PinnedClock clock(2024, 3, 10);
    TempDatabase store;
    const Library lib = build_library(store);
    // Only the names used by the data rows are mapped. ids.at throws for any other name, so a
    // misspelt row fails instead of silently meaning no filter.
    const std::map<QString, std::int64_t> ids = {
        {"math", lib.math}, {"physics", lib.physics}, {"algebra", lib.algebra}, {"zero", 0}};
    // Turns a row's name into the optional id list_cards takes; an empty name becomes nullopt,
    // meaning no filter on that level.
    const auto id_of = [&](const QString& name) -> std::optional<std::int64_t> {
        if (name.isEmpty()) return std::nullopt;
        return ids.at(name);
    };
    const std::optional<std::string> type =
        card_type.isEmpty() ? std::nullopt : std::optional(card_type.toStdString());
    // The argument order is topic, subject, type, due_only.
    QCOMPARE(qtitles(store->list_cards(id_of(topic), id_of(subject), type, due_only)), expected);
}

// Worked example for the first row. Card 2 has no date and comes first, then card 3 (03-09). Cards
// 4 and 1 share 03-10, and card 4's creation text "09:59:59" sorts before "10:00:00", which gives
// 2, 3, 4, 1.
void CatalogueTest::list_cards_order_follows_the_stored_texts_data() {
    // Each card as "next_review|created_at" ("-" for a null review date), in the
    // order listed. Texts the store writes itself and older or hand-made forms must
    // give the order of comparing the texts.
    QTest::addColumn<QStringList>("cards");
    // Expected titles, which are the 1-based positions of the cards in the row.
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("store's own forms")
        << QStringList{"2024-03-10|2024-01-01 10:00:00", "-|2024-02-01 09:00:00",
                       "2024-03-09|2024-05-01 00:00:00", "2024-03-10|2024-01-01 09:59:59"}
        << QStringList{"2", "3", "4", "1"};
    // With identical review and creation texts, the card created first (the lower id) comes first.
    QTest::newRow("equal texts fall back to the id")
        << QStringList{"2024-03-10|2024-01-01 10:00:00", "2024-03-10|2024-01-01 10:00:00"}
        << QStringList{"1", "2"};
    // As text, "2024-03-10" sorts before "2024-3-9" because the sixth character '0' is lower than
    // '3'. Card 2 therefore comes first, although 3-9 is the earlier date.
    QTest::newRow("date without leading zeros")
        << QStringList{"2024-3-9|2024-01-01 10:00:00", "2024-03-10|2024-01-01 10:00:00"}
        << QStringList{"2", "1"};
    // Both share a date, and the creation texts differ at the eleventh character: a space sorts
    // before 'T'. Card 2 (09:00) therefore precedes card 1 (08:00), against the order in time.
    QTest::newRow("timestamp in the local form")
        << QStringList{"2024-03-10|2024-01-01T08:00:00.000000", "2024-03-10|2024-01-01 09:00:00"}
        << QStringList{"2", "1"};
    // Here text order and time agree: "2024-01-01 23:00:00" sorts before "2024-01-02".
    QTest::newRow("timestamp as a bare date")
        << QStringList{"2024-03-10|2024-01-02", "2024-03-10|2024-01-01 23:00:00"}
        << QStringList{"2", "1"};
}

// Each card's title is its 1-based position, so the expected lists can name cards by position. The
// store's own review and creation values are then overwritten with the row's texts.
void CatalogueTest::list_cards_order_follows_the_stored_texts() {
    QFETCH(QStringList, cards);
    QFETCH(QStringList, expected);
    TempDatabase store;
    const auto topic = store->create_topic(store->create_subject("S"), "T");
    for (int i = 0; i < cards.size(); ++i) {
        const QStringList parts = cards[i].split('|');
        // The title is the position as text ("1", "2", ...), which is what qtitles returns for
        // comparison.
        const auto id = store->create_card(topic, std::to_string(i + 1), "x");
        const std::string review =
            parts[0] == "-" ? std::string("NULL") : "'" + parts[0].toStdString() + "'";
        store.exec("UPDATE cards SET next_review = " + review + ", created_at = '" +
                   parts[1].toStdString() + "' WHERE id = " + std::to_string(id));
    }
    QCOMPARE(qtitles(store->list_cards()), expected);
}

// The orphan card keeps its topic row but loses its subject. It must not appear in the full
// listing, nor when listing by its own topic, nor by the deleted subject's id.
void CatalogueTest::list_cards_skips_cards_without_a_subject() {
    TempDatabase store;
    const auto kept = store->create_subject("Kept");
    const auto gone = store->create_subject("Gone");
    store->create_card(store->create_topic(kept, "T"), "kept", "x");
    const auto orphan_topic = store->create_topic(gone, "T");
    store->create_card(orphan_topic, "orphan", "x");
    // Only a file written without foreign keys can hold such rows.
    store.exec("PRAGMA foreign_keys = OFF");
    // With foreign keys off, this delete does not cascade to the subject's topic and card, which
    // is what leaves the orphan behind.
    store.exec("DELETE FROM subjects WHERE id = " + std::to_string(gone));
    // Turned back on so that later statements on this connection enforce foreign keys again.
    store.exec("PRAGMA foreign_keys = ON");
    QCOMPARE(titles(store->list_cards()), std::vector<std::string>{"kept"});
    QVERIFY(titles(store->list_cards(orphan_topic)).empty());
    QVERIFY(titles(store->list_cards(std::nullopt, gone)).empty());
}

// update_card_sm2 takes easiness, interval, repetitions and the next review date. It stamps
// last_review from the pinned clock in the form with a 'T' and six fractional digits, unlike
// created_at's space-separated form.
void CatalogueTest::sm2_update_stamps_last_review() {
    PinnedClock clock(2024, 3, 10, 14, 5);
    TempDatabase store;
    const auto topic = store->create_topic(store->create_subject("S"), "T");
    const auto id = store->create_card(topic, "c", "x");
    store->update_card_sm2(id, 2.6, 6, 2, "2024-03-16");
    const Card card = store->get_card(id).value();
    QCOMPARE(card.easiness_factor, 2.6);
    QCOMPARE(card.interval_days, 6);
    QCOMPARE(card.repetitions, 2);
    QCOMPARE(card.next_review.value(), std::string("2024-03-16"));
    QCOMPARE(card.last_review.value(), std::string("2024-03-10T14:05:00.000000"));
}

// Both cards get the same hash, the second one first. The lookup still returns `first`, so the
// order of the hash updates does not decide which row is found. CardRow holds key_points as the
// stored JSON text, not as a parsed list.
void CatalogueTest::hash_lookup_returns_stored_columns() {
    TempDatabase store;
    const auto topic = store->create_topic(store->create_subject("S"), "T");
    const auto first =
        store->create_card(topic, "first", "same", "flashcard", std::vector<std::string>{"p"});
    const auto second = store->create_card(topic, "second", "same");
    store->update_card_hash(second, "abc");
    store->update_card_hash(first, "abc");
    const CardRow row = store->get_card_by_hash("abc").value();
    QCOMPARE(row.id, first);
    QCOMPARE(row.key_points.value(), std::string(R"(["p"])"));
    QCOMPARE(row.content_hash.value(), std::string("abc"));
    QVERIFY(!store->get_card_by_hash("nothing"));
}

// Each increment returns the new count. On a deleted card it returns 0 instead of throwing.
void CatalogueTest::study_count_increments() {
    TempDatabase store;
    const auto topic = store->create_topic(store->create_subject("S"), "T");
    const auto id = store->create_card(topic, "c", "x");
    QCOMPARE(store->increment_card_study_count(id), 1);
    QCOMPARE(store->increment_card_study_count(id), 2);
    QCOMPARE(store->get_card(id)->study_count, 2);
    QVERIFY(store->delete_card(id));
    QCOMPARE(store->increment_card_study_count(id), 0);
}

// Card content must come back byte for byte: blank lines, a 3000-character text cycling through A
// to Z, and multi-byte UTF-8 including a character outside the Basic Multilingual Plane. All three
// cards share the title "t", which the store allows.
void CatalogueTest::content_round_trips_unchanged() {
    TempDatabase store;
    const auto topic = store->create_topic(store->create_subject("S"), "Documents");
    const std::string flashcard = "Q: What is ATP?\n\nA: The cell's energy currency";
    std::string binary_text;
    // i % 26 cycles the letters: i = 27 gives 'B'.
    for (int i = 0; i < 3000; ++i) binary_text += static_cast<char>('A' + i % 26);
    const std::string unicode = "Größe — 日本語 — \U0001F9E0\nline two";
    for (const std::string& content : {flashcard, binary_text, unicode}) {
        const auto id = store->create_card(topic, "t", content, "study_text");
        QCOMPARE(store->get_card(id)->content, content);
    }
}

// Text that is not JSON, and JSON that is an object rather than a list, both make the read throw.
// list_cards throws too instead of skipping the bad card.
void CatalogueTest::key_points_that_are_not_json_fail_the_read() {
    TempDatabase store;
    const auto topic = store->create_topic(store->create_subject("S"), "T");
    const auto id = store->create_card(topic, "c", "x");
    store.exec("UPDATE cards SET key_points = 'not json' WHERE id = " + std::to_string(id));
    // Only a non-empty error text is required, not a particular message.
    QVERIFY(!error_of([&] { store->get_card(id); }).empty());
    QVERIFY(!error_of([&] { store->list_cards(); }).empty());
    store.exec("UPDATE cards SET key_points = '{\"a\": 1}' WHERE id = " + std::to_string(id));
    QVERIFY(!error_of([&] { store->get_card(id); }).empty());
}

// A card or topic whose parent does not exist fails with SQLite's own foreign-key message. Neither
// attempt leaves a row behind, and the following real insert works normally.
void CatalogueTest::failed_insert_leaves_nothing() {
    TempDatabase store;
    const auto topic = store->create_topic(store->create_subject("S"), "T");
    QCOMPARE(error_of([&] { store->create_card(999, "orphan", "x"); }),
             std::string("FOREIGN KEY constraint failed"));
    QCOMPARE(error_of([&] { store->create_topic(999, "orphan"); }),
             std::string("FOREIGN KEY constraint failed"));
    store->create_card(topic, "real", "x");
    QCOMPARE(titles(store->list_cards()), std::vector<std::string>{"real"});
    QCOMPARE(store.rows("cards"), 1);
    QCOMPARE(store.rows("topics"), 1);
    // Nothing is left open for the next operation to commit.
    QCOMPARE(sqlite3_get_autocommit(store.raw()), 1);
}

// Rows hang off the doomed subject in every table that refers to it, directly or through its
// topic, card or sessions. Deleting the subject must remove them all, leave the subject-less
// streak rows alone, and leave the other subject's data intact.
void CatalogueTest::deleting_a_subject_removes_everything_below_it() {
    TempDatabase store;
    const auto keep = store->create_subject("Keep");
    const auto keep_topic = store->create_topic(keep, "T");
    store->create_card(keep_topic, "kept", "x");

    const auto gone = store->create_subject("Gone");
    const auto topic = store->create_topic(gone, "T");
    const auto card = store->create_card(topic, "c", "x");
    const auto by_subject = store->create_session("study", 30, gone);
    // This session refers to the subject only through its topic, and it is still running, so an
    // active_session row points at it too.
    const auto by_topic = store->create_session("study", 30, std::nullopt, topic);  // running
    store->create_recall_attempt(by_subject, card, "free", "text");
    store->log_eye_tracking_event(by_topic, "distraction");
    store->create_schedule(clock::now(), 30, "study", gone);
    // Called only so that a streak row for this subject exists before the delete.
    store->get_streak(gone);
    // Gives the card a part_study_stats row, which must go with the card.
    store->update_part_stats(card, 0, 3, 50.0);

    QVERIFY(store->delete_subject(gone));
    // A second delete of the same subject reports that nothing existed.
    QVERIFY(!store->delete_subject(gone));
    QCOMPARE(store.rows("topics"), 1);
    QCOMPARE(store.rows("cards"), 1);
    QCOMPARE(store.rows("sessions"), 0);
    for (const char* table : {"active_session", "recall_attempts", "eye_tracking_events",
                              "schedule", "part_study_stats"}) {
        QVERIFY2(store.rows(table) == 0, table);
    }
    // Only subject-bound streaks are counted, since a row with a NULL subject_id may exist and
    // must survive.
    QCOMPARE(store.integer("SELECT COUNT(*) FROM streaks WHERE subject_id IS NOT NULL"), 0);
    QVERIFY(store->get_subject(keep).has_value());
    QCOMPARE(titles(store->list_cards()), std::vector<std::string>{"kept"});
}

// Deleting a topic takes its cards with it: the card is gone afterwards, and deleting it again
// reports false. Repeating the topic delete also reports false, and the parent subject stays.
void CatalogueTest::deleting_a_topic_or_card_reports_whether_it_existed() {
    TempDatabase store;
    const auto subject = store->create_subject("S");
    const auto topic = store->create_topic(subject, "T");
    const auto card = store->create_card(topic, "c", "x");
    QVERIFY(store->delete_topic(topic));
    QVERIFY(!store->get_card(card));
    QVERIFY(!store->delete_topic(topic));
    QVERIFY(!store->delete_card(card));
    QVERIFY(store->get_subject(subject).has_value());
}

// The moc file after this is generated from the Q_OBJECT class above, and must be included here
// because the class is declared in this .cpp file.
KESTROVA_TEST(CatalogueTest);
#include "test_catalogue.moc"
