// Document listings and counts: the same cards and order as list_cards, word counts
// of study texts, the subject filter, and the listing index on new and older files.
#include <QTest>
#include <algorithm>
#include <map>

#include "database/db_fixture.h"
#include "support/test_registry.h"

using namespace kestrova;
using kestrova::test::TempDatabase;

namespace {

std::vector<std::int64_t> ids(const std::vector<CardListing>& listings) {
    std::vector<std::int64_t> out;
    for (const CardListing& listing : listings) out.push_back(listing.id);
    return out;
}

// The ids of list_cards' cards of the given types, in its order.
std::vector<std::int64_t> listed_ids(const std::vector<Card>& cards,
                                     const std::vector<std::string>& types) {
    std::vector<std::int64_t> out;
    for (const Card& card : cards) {
        if (std::find(types.begin(), types.end(), card.card_type) != types.end()) {
            out.push_back(card.id);
        }
    }
    return out;
}

bool has_index(TempDatabase& store, const std::string& name) {
    return store.integer("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?",
                         name) == 1;
}

}  // namespace

class ListingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void counts_documents_by_type_per_subject();
    void listing_follows_list_cards_order_data();
    void listing_follows_list_cards_order();
    void listing_carries_names_and_study_counts();
    void subject_filter_and_types();
    void word_counts_data();
    void word_counts();
    void cards_without_topic_or_subject_are_left_out();
    void file_without_the_card_indexes_gets_them_keeping_its_data();
    void listing_carries_the_schedule();
    void narrow_listing_index_is_widened_once_and_survives_an_older_build();
    void stored_word_counts_follow_their_texts();
    void kept_page_counts_follow_their_files();
};

// Worked numbers: Math's cards are study_text 2+1, pdf 1, mcq 1+2, so {3, 1, 3}; flashcard and
// concept count nowhere. Bio's one pdf gives {0, 1, 0}.
void ListingsTest::counts_documents_by_type_per_subject() {
    TempDatabase store;
    const auto math = store->create_subject("Math");
    const auto bio = store->create_subject("Bio");
    const auto empty = store->create_subject("Empty");
    const auto only_flashcards = store->create_subject("Flashcards");
    const auto algebra = store->create_topic(math, "Algebra");
    const auto geometry = store->create_topic(math, "Geometry");
    const auto cells = store->create_topic(bio, "Cells");
    store->create_topic(empty, "Nothing here");
    for (const char* type : {"study_text", "study_text", "pdf", "mcq", "flashcard", "concept"}) {
        store->create_card(algebra, "a", "x", type);
    }
    for (const char* type : {"study_text", "mcq", "mcq"}) {
        store->create_card(geometry, "g", "x", type);
    }
    store->create_card(cells, "c", "x", "pdf");
    store->create_card(store->create_topic(only_flashcards, "T"), "f", "x", "flashcard");

    const auto counts = store->count_documents_by_subject();
    // Three entries: a subject appears once it has any card, even one of no counted type. Empty
    // has a topic but no cards, so it is absent.
    QCOMPARE(counts.size(), std::size_t(3));
    QCOMPARE(counts.at(math), (DocumentCounts{3, 1, 3}));
    QCOMPARE(counts.at(bio), (DocumentCounts{0, 1, 0}));
    // Flashcards has only a flashcard, yet it still gets an all-zero entry rather than being left
    // out.
    QCOMPARE(counts.at(only_flashcards), (DocumentCounts{0, 0, 0}));
    QVERIFY(!counts.count(empty));

    // Counting by listing gives the same numbers.
    for (const auto& [subject_id, figures] : counts) {
        // Recounts each subject from list_cards filtered by subject, so the grouped counting query
        // and the plain card listing must agree type by type.
        const auto cards = store->list_cards(std::nullopt, subject_id);
        const auto of_type = [&](const char* type) {
            return std::count_if(cards.begin(), cards.end(),
                                 [&](const Card& card) { return card.card_type == type; });
        };
        // The fields are ordered study_text, pdf, mcq, matching the order used in the expected
        // values above.
        QCOMPARE(figures, (DocumentCounts{of_type("study_text"), of_type("pdf"), of_type("mcq")}));
    }
}

// Each row feeds one run of listing_follows_list_cards_order, which writes these exact texts into
// the cards table.
void ListingsTest::listing_follows_list_cards_order_data() {
    // Each card as "type|next_review|created_at" ("-" for a null review date). Forms
    // the store writes itself and older or hand-made ones, with cards of other
    // types in between.
    QTest::addColumn<QStringList>("cards");
    // Mixes null and dated reviews with creation times that differ by a second or by months, plus
    // a flashcard and an mcq that the default listing must skip.
    QTest::newRow("store's own forms") << QStringList{
        "pdf|2024-03-10|2024-01-01 10:00:00",        "flashcard|-|2024-01-01 00:00:00",
        "study_text|-|2024-02-01 09:00:00",          "pdf|2024-03-09|2024-05-01 00:00:00",
        "study_text|2024-03-10|2024-01-01 09:59:59", "mcq|2024-03-01|2024-01-01 09:00:00"};
    // The two study texts share both fields with each other and with the pdf, so only the card id
    // can separate them.
    QTest::newRow("equal texts fall back to the id") << QStringList{
        "study_text|2024-03-10|2024-01-01 10:00:00", "pdf|2024-03-10|2024-01-01 10:00:00",
        "study_text|2024-03-10|2024-01-01 10:00:00"};
    // A date written without zero padding must still place the card exactly where list_cards
    // places it.
    QTest::newRow("date without leading zeros") << QStringList{
        "study_text|2024-3-9|2024-01-01 10:00:00", "pdf|2024-03-10|2024-01-01 10:00:00"};
    // Creation times in the T form with fractional seconds, as a bare date and in the space form,
    // all under one shared review date.
    QTest::newRow("timestamp in the local form and as a bare date") << QStringList{
        "pdf|2024-03-10|2024-01-01T08:00:00.000000", "study_text|2024-03-10|2024-01-01 09:00:00",
        "pdf|2024-03-10|2024-01-02", "study_text|2024-03-10|2024-01-01 23:00:00"};
}

void ListingsTest::listing_follows_list_cards_order() {
    QFETCH(QStringList, cards);
    TempDatabase store;
    const auto subject = store->create_subject("S");
    const auto first = store->create_topic(subject, "First");
    const auto second = store->create_topic(subject, "Second");
    // Card i gets title i+1, and the topic alternates between First and Second, so insertion order
    // does not group the cards by topic.
    for (int i = 0; i < cards.size(); ++i) {
        const QStringList parts = cards[i].split('|');
        const auto id = store->create_card(i % 2 ? second : first, std::to_string(i + 1), "x",
                                           parts[0].toStdString());
        // The "-" marker becomes SQL NULL; every other value is quoted as a text literal.
        const std::string review =
            parts[1] == "-" ? std::string("NULL") : "'" + parts[1].toStdString() + "'";
        // A raw UPDATE keeps the store from normalising the values, so the listing sees exactly
        // the hand-written forms.
        store.exec("UPDATE cards SET next_review = " + review + ", created_at = '" +
                   parts[2].toStdString() + "' WHERE id = " + std::to_string(id));
    }
    const auto cards_listed = store->list_cards();
    // The default listing must equal list_cards' cards of STUDY_DOCUMENT_TYPES, in list_cards'
    // order.
    QCOMPARE(ids(store->list_documents()), listed_ids(cards_listed, STUDY_DOCUMENT_TYPES));
    const std::vector<std::string> library_types{"study_text", "mcq", "pdf"};
    // With an explicit type list, the subject-filtered listing must keep the same order, mcq cards
    // included.
    QCOMPARE(ids(store->list_documents(subject, library_types)),
             listed_ids(cards_listed, library_types));
}

void ListingsTest::listing_carries_names_and_study_counts() {
    TempDatabase store;
    const auto bio = store->create_subject("Bio");
    const auto cells = store->create_topic(bio, "Cells");
    const auto pdf = store->create_card(cells, "Slides", "JVBERi0=", "pdf");
    // Two increments give a study_count of 2. The pdf's word_count stays 0 because only study
    // texts are counted.
    store->increment_card_study_count(pdf);
    store->increment_card_study_count(pdf);

    const auto listings = store->list_documents();
    QCOMPARE(listings.size(), std::size_t(1));
    const CardListing& listing = listings[0];
    QCOMPARE(listing.id, pdf);
    QCOMPARE(listing.topic_id, cells);
    QCOMPARE(listing.title, std::string("Slides"));
    QCOMPARE(listing.card_type, std::string("pdf"));
    QCOMPARE(listing.study_count, 2);
    QCOMPARE(listing.word_count, 0);
    QCOMPARE(listing.topic_name, std::string("Cells"));
    QCOMPARE(listing.subject_name, std::string("Bio"));
    QCOMPARE(listing.subject_id, bio);
}

void ListingsTest::subject_filter_and_types() {
    TempDatabase store;
    const auto math = store->create_subject("Math");
    const auto bio = store->create_subject("Bio");
    const auto algebra = store->create_topic(math, "Algebra");
    const auto geometry = store->create_topic(math, "Geometry");
    const auto cells = store->create_topic(bio, "Cells");
    const auto text = store->create_card(algebra, "text", "x", "study_text");
    const auto pdf = store->create_card(geometry, "pdf", "x", "pdf");
    const auto mcq = store->create_card(geometry, "mcq", "x", "mcq");
    store->create_card(algebra, "flashcard", "x", "flashcard");
    const auto other = store->create_card(cells, "other", "x", "study_text");

    using Ids = std::vector<std::int64_t>;
    // The default types take the study text and the pdf but not the mcq, and skip the flashcard.
    QCOMPARE(ids(store->list_documents(math)), (Ids{text, pdf}));
    QCOMPARE(ids(store->list_documents(bio)), (Ids{other}));
    QCOMPARE(ids(store->list_documents()), (Ids{text, pdf, other}));
    // A subject id of 0 is treated as no filter, giving the same result as calling with no
    // argument.
    QCOMPARE(ids(store->list_documents(0)), (Ids{text, pdf, other}));  // 0: not given
    // An unknown subject id yields an empty listing, not an error.
    QVERIFY(store->list_documents(999).empty());
    QCOMPARE(ids(store->list_documents(math, {"mcq"})), (Ids{mcq}));
    // The order is text, pdf, mcq, the order in which the cards were created, not the order in the
    // type list.
    QCOMPARE(ids(store->list_documents(math, {"study_text", "mcq", "pdf"})), (Ids{text, pdf, mcq}));
    // An empty type list selects nothing rather than every type.
    QVERIFY(store->list_documents(std::nullopt, {}).empty());
}

void ListingsTest::word_counts_data() {
    QTest::addColumn<std::string>("content");
    QTest::addColumn<int>("words");
    QTest::newRow("empty") << std::string() << 0;
    QTest::newRow("only spaces") << std::string("   ") << 0;
    QTest::newRow("one word") << std::string("mitosis") << 1;
    QTest::newRow("multiple spaces") << std::string("  cells   divide  by mitosis ") << 4;
    // Tab, newline, CR LF, vertical tab (\x0b) and form feed (\x0c) all separate words, giving
    // six.
    QTest::newRow("tabs and line breaks") << std::string(
                                                 "one\ttwo\nthree\r\nfour\x0b"
                                                 "five\x0csix")
                                          << 6;
    QTest::newRow("accented and other scripts")
        << std::string("café naïve Übung 細胞 分裂 клетка") << 6;
    // No-break, em, ideographic, line-separator and narrow no-break spaces each split words, so a
    // to f count as six.
    QTest::newRow("no-break, em and ideographic spaces")
        << std::string("a\u00A0b\u2003c\u3000d\u2028e\u202Ff") << 6;
    QTest::newRow("zero-width space joins") << std::string("a\u200Bb") << 1;
    QTest::newRow("emoji as words") << std::string("🧬 and 🔬") << 3;
    // Invalid or truncated UTF-8 must not break counting: "ab\xff\xfe", "cd" and the cut-off
    // "\xe2\x80" count as three words.
    QTest::newRow("bytes that are not UTF-8") << std::string("ab\xff\xfe cd \xe2\x80") << 3;
}

void ListingsTest::word_counts() {
    QFETCH(std::string, content);
    QFETCH(int, words);
    TempDatabase store;
    const auto topic = store->create_topic(store->create_subject("S"), "T");
    // The same content is stored under three types. The loop below expects the count only on the
    // study text and 0 on the pdf and mcq.
    store->create_card(topic, "text", content, "study_text");
    // Only study texts are counted.
    store->create_card(topic, "pdf", content, "pdf");
    store->create_card(topic, "mcq", content, "mcq");

    const auto listings = store->list_documents(std::nullopt, {"study_text", "pdf", "mcq"});
    QCOMPARE(listings.size(), std::size_t(3));
    for (const CardListing& listing : listings) {
        QCOMPARE(listing.word_count, listing.card_type == "study_text" ? words : 0);
    }
}

void ListingsTest::cards_without_topic_or_subject_are_left_out() {
    TempDatabase store;
    const auto kept = store->create_subject("Kept");
    const auto gone = store->create_subject("Gone");
    const auto kept_topic = store->create_topic(kept, "T");
    const auto lost_topic = store->create_topic(kept, "Lost");
    store->create_card(kept_topic, "kept", "x", "study_text");
    store->create_card(lost_topic, "no topic", "x", "pdf");
    store->create_card(store->create_topic(gone, "T"), "no subject", "x", "study_text");
    // Only a file written without foreign keys can hold such rows.
    store.exec("PRAGMA foreign_keys = OFF");
    store.exec("DELETE FROM topics WHERE id = " + std::to_string(lost_topic));
    store.exec("DELETE FROM subjects WHERE id = " + std::to_string(gone));
    store.exec("PRAGMA foreign_keys = ON");

    // The cards under the deleted topic and the deleted subject drop out of both list_cards and
    // the listing, so the two still agree.
    QCOMPARE(ids(store->list_documents()), listed_ids(store->list_cards(), STUDY_DOCUMENT_TYPES));
    QCOMPARE(store->list_documents().size(), std::size_t(1));
    QVERIFY(store->list_documents(gone).empty());
    // Counting also skips the orphaned cards: only Kept remains, with its one study text.
    const auto counts = store->count_documents_by_subject();
    QCOMPARE(counts.size(), std::size_t(1));
    QCOMPARE(counts.at(kept), (DocumentCounts{1, 0, 0}));
}

void ListingsTest::file_without_the_card_indexes_gets_them_keeping_its_data() {
    TempDatabase store;
    // A fresh store starts with both indexes; they are dropped below to mimic the older file.
    QVERIFY(has_index(store, "idx_cards_listing"));
    QVERIFY(has_index(store, "idx_cards_review_state"));
    const auto topic = store->create_topic(store->create_subject("Bio"), "Cells");
    const auto text = store->create_card(topic, "Notes", "two words", "study_text");
    const auto pdf = store->create_card(topic, "Slides", "JVBERi0=", "pdf");
    // A file of the same version written before the indexes existed.
    store.exec("DROP INDEX idx_cards_listing");
    store.exec("DROP INDEX idx_cards_review_state");
    // Closing and connecting again replays the store's opening steps on the changed file.
    store->close();

    store->connect();
    QVERIFY(has_index(store, "idx_cards_listing"));
    QVERIFY(has_index(store, "idx_cards_review_state"));
    // Rebuilding the indexes must not change the schema version or add a second version row.
    QCOMPARE(store.integer("SELECT version FROM schema_version"), SCHEMA_VERSION);
    QCOMPARE(store.rows("schema_version"), 1);
    const auto listings = store->list_documents();
    QCOMPARE(ids(listings), (std::vector<std::int64_t>{text, pdf}));
    // "two words" still counts 2 after the reopen, and the pdf's content must come back unchanged.
    QCOMPARE(listings[0].word_count, 2);
    QCOMPARE(store->get_card(pdf)->content, std::string("JVBERi0="));
    QCOMPARE(store.text("PRAGMA integrity_check").value(), std::string("ok"));
}

// Listing reads counts kept beside the cards; whatever way a text was stored,
// changed or removed, the listing still shows its true count.
void ListingsTest::stored_word_counts_follow_their_texts() {
    TempDatabase store;
    const auto topic = store->create_topic(store->create_subject("Bio"), "Cells");
    const auto kept = store->create_card(topic, "Kept", "one two three", "study_text");
    const auto removed = store->create_card(topic, "Removed", "one two", "study_text");
    store->create_card(topic, "Slides", "JVBERi0=", "pdf");
    // The two study texts get rows in card_word_counts; the pdf gets none.
    QCOMPARE(store.integer("SELECT COUNT(*) FROM card_word_counts"), 2);

    // Stored by another program, which knows nothing of the counts.
    store.exec("INSERT INTO cards (topic_id, title, content, card_type) VALUES (" +
               std::to_string(topic) + ", 'Outside', 'a b c d', 'study_text')");
    // Edited by another program after its count was kept.
    store.exec("UPDATE cards SET content = 'just one' WHERE id = " + std::to_string(kept));
    // delete_card removes the card's count row along with the card.
    store->delete_card(removed);
    QCOMPARE(store.integer("SELECT COUNT(*) FROM card_word_counts WHERE card_id = ?", removed), 0);

    // Returns -1 when no listing has the title, which marks a deleted card.
    const auto words_of = [&store](const std::string& title) {
        for (const CardListing& listing : store->list_documents()) {
            if (listing.title == title) return listing.word_count;
        }
        return std::int64_t(-1);
    };
    // The stored count was 3, but the content is now "just one". The listing must notice the stale
    // row and show 2.
    QCOMPARE(words_of("Kept"), std::int64_t(2));
    // Outside has no count row at all, yet its four words are still reported.
    QCOMPARE(words_of("Outside"), std::int64_t(4));
    QCOMPARE(words_of("Removed"), std::int64_t(-1));

    // The next connect keeps the counts that were missing.
    store->close();
    store->connect();
    // After reconnecting there are rows for Kept and Outside: Removed's row is gone and Outside's
    // is added, so the total is 2 again.
    QCOMPARE(store.integer("SELECT COUNT(*) FROM card_word_counts"), 2);
    QCOMPARE(words_of("Kept"), std::int64_t(2));
    QCOMPARE(words_of("Outside"), std::int64_t(4));
}

void ListingsTest::kept_page_counts_follow_their_files() {
    TempDatabase store;
    const auto topic = store->create_topic(store->create_subject("Bio"), "Cells");
    const auto kept = store->create_card(topic, "Kept", "JVBERi0=", "pdf");
    const auto edited = store->create_card(topic, "Edited", "JVBERi0=", "pdf");
    const auto removed = store->create_card(topic, "Removed", "JVBERi0=", "pdf");
    const auto text = store->create_card(topic, "Notes", "two words", "study_text");
    store->create_card(topic, "Uncounted", "JVBERi0=", "pdf");
    // Kept, Edited and Removed take their counts. Notes is a study text, so its count is not kept,
    // and Uncounted never gets one.
    for (const auto card : {kept, edited, removed, text}) store->set_page_count(card, 12);
    // A count for a card that does not exist, or is not a PDF, is not kept.
    store->set_page_count(99'999, 3);
    // The three PDF rows remain; the count for id 99999 and the one for Notes are not stored.
    QCOMPARE(store.integer("SELECT COUNT(*) FROM card_page_counts"), 3);

    // Edited by another program after its count was kept.
    store.exec("UPDATE cards SET content = 'JVBERi0xLjc=' WHERE id = " + std::to_string(edited));
    store->delete_card(removed);
    // Deleting Removed and the raw content change to Edited both drop their rows, leaving only
    // Kept's.
    QCOMPARE(store.integer("SELECT COUNT(*) FROM card_page_counts"), 1);

    std::map<std::string, std::optional<std::int64_t>> pages;
    for (const CardListing& listing : store->list_documents()) {
        pages[listing.title] = listing.page_count;
    }
    // Four listings remain: Kept, Edited, Notes and Uncounted.
    QCOMPARE(pages.size(), std::size_t(4));
    QCOMPARE(pages.at("Kept"), std::optional<std::int64_t>(12));
    // A changed file loses its kept count, so the listing reports none instead of the stale 12.
    QCOMPARE(pages.at("Edited"), std::optional<std::int64_t>());
    QCOMPARE(pages.at("Notes"), std::optional<std::int64_t>());
    QCOMPARE(pages.at("Uncounted"), std::optional<std::int64_t>());

    // A file from before the counts were kept gets the table, its cards unchanged.
    store.exec("DROP TABLE card_page_counts");
    store->close();
    store->connect();
    // Connecting recreates the dropped table empty, and the listing still shows all four cards.
    QCOMPARE(store.integer("SELECT COUNT(*) FROM card_page_counts"), 0);
    QCOMPARE(store->list_documents().size(), std::size_t(4));
}

void ListingsTest::listing_carries_the_schedule() {
    TempDatabase store;
    const auto topic = store->create_topic(store->create_subject("Bio"), "Documents");
    const auto fresh = store->create_card(topic, "Fresh", "never graded", "study_text");
    const auto graded = store->create_card(topic, "Graded", "JVBERi0=", "pdf");
    // The listing below reads back 2.36 as the easiness factor and the fourth argument, 2, as
    // repetitions.
    store->update_card_sm2(graded, 2.36, 6, 2, "2024-03-16");
    // Clearing next_review by hand makes Fresh a card with no review date at all.
    store.exec("UPDATE cards SET next_review = NULL WHERE id = " + std::to_string(fresh));

    const auto listings = store->list_documents();
    QCOMPARE(ids(listings), (std::vector<std::int64_t>{fresh, graded}));
    // A card never graded shows the default easiness of 2.5, zero repetitions and neither review
    // date.
    QCOMPARE(listings[0].easiness_factor, 2.5);
    QCOMPARE(listings[0].repetitions, 0);
    QVERIFY(!listings[0].next_review);
    QVERIFY(!listings[0].last_review);
    QCOMPARE(listings[1].easiness_factor, 2.36);
    QCOMPARE(listings[1].repetitions, 2);
    QCOMPARE(listings[1].next_review, std::optional<std::string>("2024-03-16"));
    // last_review is filled in by update_card_sm2, although no review date for it is passed in.
    QVERIFY(listings[1].last_review);
}

void ListingsTest::narrow_listing_index_is_widened_once_and_survives_an_older_build() {
    // This definition has no last_review column; connect must replace it with the wider one.
    const std::string narrow =
        "CREATE INDEX IF NOT EXISTS idx_cards_listing ON cards "
        "(topic_id, card_type, next_review, created_at, study_count, title)";
    // Reads the stored CREATE statement of the listing index, or "" when the index is missing.
    const auto definition = [](TempDatabase& store) {
        return store.text("SELECT sql FROM sqlite_master WHERE name = 'idx_cards_listing'")
            .value_or("");
    };
    TempDatabase store;
    const auto topic = store->create_topic(store->create_subject("Bio"), "Documents");
    const auto pdf = store->create_card(topic, "Slides", "JVBERi0=", "pdf");
    store->update_card_sm2(pdf, 2.6, 1, 1, "2024-03-11");
    // A file last written by a build that listed no schedule.
    store.exec("DROP INDEX idx_cards_listing");
    store.exec(narrow);
    store->close();

    store->connect();
    // The first connect has rebuilt the narrow index in its wider form.
    QVERIFY(definition(store).find("last_review") != std::string::npos);
    // The older build opens the file again: its index statement finds the name taken,
    // and it writes its schema version back.
    store.exec(narrow);
    // Rewrites the version row with another number, as the existing comment describes.
    store.exec("DELETE FROM schema_version; INSERT INTO schema_version VALUES (4)");
    store->close();
    store->connect();

    QVERIFY(definition(store).find("last_review") != std::string::npos);
    QCOMPARE(store.rows("schema_version"), 1);
    // Connect restores a single row holding SCHEMA_VERSION, and the wide index is not rebuilt a
    // second time.
    QCOMPARE(store.integer("SELECT version FROM schema_version"), SCHEMA_VERSION);
    const auto listings = store->list_documents();
    QCOMPARE(ids(listings), (std::vector<std::int64_t>{pdf}));
    QCOMPARE(listings[0].next_review, std::optional<std::string>("2024-03-11"));
    // The reopened file keeps the card's schedule and content and passes SQLite's integrity check.
    QCOMPARE(store->get_card(pdf)->content, std::string("JVBERi0="));
    QCOMPARE(store.text("PRAGMA integrity_check").value(), std::string("ok"));
}

KESTROVA_TEST(ListingsTest);

#include "test_listings.moc"
