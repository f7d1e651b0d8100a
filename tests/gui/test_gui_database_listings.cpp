// The facade's document listings and counts: subjects by name as list_cards takes
// them, the same cards as its list, and calls from a worker thread.
#include <QTest>
#include <algorithm>
#include <map>
#include <thread>

#include "support/test_registry.h"
#include "test_gui_database_fixture.h"

using namespace kestrova;
using kestrova::test::FacadeFixture;

namespace {

// Math: Algebra (text, pdf, flashcard), Geometry (mcq, text); Bio: Cells (pdf); Empty.
void seed_listing_library(GUIDatabase& db) {
    db.create_subject("Math");
    db.create_subject("Bio");
    db.create_subject("Empty");
    db.create_topic("Math", "Algebra");
    db.create_topic("Math", "Geometry");
    db.create_topic("Bio", "Cells");
    db.create_card("Math", "Algebra", "a-text", "x + y = z", "study_text");
    db.create_card("Math", "Algebra", "a-pdf", "JVBERi0=", "pdf");
    db.create_card("Math", "Algebra", "a-card", "Q: a\n\nA: b", "flashcard");
    db.create_card("Math", "Geometry", "g-mcq", "[]", "mcq");
    db.create_card("Math", "Geometry", "g-text", "angles", "study_text");
    db.create_card("Bio", "Cells", "c-pdf", "JVBERi0=", "pdf");
}

// Keeps the listings' own order, so the comparisons below also check ordering.
QStringList titles(const std::vector<CardListing>& listings) {
    QStringList out;
    for (const CardListing& listing : listings) out << QString::fromStdString(listing.title);
    return out;
}

// The titles of list_cards' cards of the given types, in its order.
QStringList listed_titles(const std::vector<Card>& cards, const std::vector<std::string>& types) {
    QStringList out;
    for (const Card& card : cards) {
        if (std::find(types.begin(), types.end(), card.card_type) != types.end()) {
            out << QString::fromStdString(card.title);
        }
    }
    return out;
}

}  // namespace

class GUIDatabaseListingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void documents_by_subject_name_data();
    void documents_by_subject_name();
    void documents_of_other_types();
    void counts_by_subject_id();
    void calls_from_a_worker_thread();
};

void GUIDatabaseListingsTest::documents_by_subject_name_data() {
    using Name = std::optional<std::string>;
    QTest::addColumn<Name>("subject");
    QTest::addColumn<QStringList>("expected");
    // The default selection lists study_text and pdf cards; the flashcard and mcq cards never
    // appear.
    const QStringList every{"a-text", "a-pdf", "g-text", "c-pdf"};
    QTest::newRow("a subject") << Name("Math") << QStringList{"a-text", "a-pdf", "g-text"};
    QTest::newRow("another subject") << Name("Bio") << QStringList{"c-pdf"};
    QTest::newRow("a subject without cards") << Name("Empty") << QStringList{};
    // An unknown name falls back to every subject, as list_cards does.
    QTest::newRow("a name no subject has: every subject") << Name("Nobody") << every;
    // An empty optional means no subject filter.
    QTest::newRow("no name: every subject") << Name() << every;
}

void GUIDatabaseListingsTest::documents_by_subject_name() {
    QFETCH(std::optional<std::string>, subject);
    QFETCH(QStringList, expected);
    FacadeFixture fixture;
    seed_listing_library(*fixture.facade);
    const auto listings = fixture.facade->list_documents(subject);
    QCOMPARE(titles(listings), expected);
    // Ties list_documents to list_cards: with the default types, both give the same cards in the
    // same order.
    QCOMPARE(titles(listings),
             listed_titles(fixture.facade->list_cards(subject), STUDY_DOCUMENT_TYPES));
}

void GUIDatabaseListingsTest::documents_of_other_types() {
    FacadeFixture fixture;
    seed_listing_library(*fixture.facade);
    // The order of this type list does not set the result order: the result below follows the
    // cards, not the types.
    const std::vector<std::string> library{"study_text", "mcq", "pdf"};
    const auto listings = fixture.facade->list_documents(std::string("Math"), library);
    QCOMPARE(titles(listings), (QStringList{"a-text", "a-pdf", "g-mcq", "g-text"}));
    const CardListing& text = listings[0];
    // "x + y = z" splits on whitespace into five words.
    QCOMPARE(text.word_count, 5);
    QCOMPARE(text.topic_name, std::string("Algebra"));
    QCOMPARE(text.subject_name, std::string("Math"));
    QCOMPARE(text.subject_id, fixture.facade->get_subject_by_name("Math")->id);
    // A single-type list selects only the flashcard.
    QCOMPARE(titles(fixture.facade->list_documents(std::string("Math"), {"flashcard"})),
             QStringList{"a-card"});
}

// Math's {2, 1, 1} counts its two study_text cards first and its one pdf second; Bio's single pdf
// gives {0, 1, 0}.
void GUIDatabaseListingsTest::counts_by_subject_id() {
    FacadeFixture fixture;
    seed_listing_library(*fixture.facade);
    const auto math = fixture.facade->get_subject_by_name("Math")->id;
    const auto bio = fixture.facade->get_subject_by_name("Bio")->id;
    const auto counts = fixture.facade->count_documents_by_subject();
    QCOMPARE(counts.size(), std::size_t(2));  // "Empty" has no cards
    QCOMPARE(counts.at(math), (DocumentCounts{2, 1, 1}));
    QCOMPARE(counts.at(bio), (DocumentCounts{0, 1, 0}));

    // Deleting Bio removes its entry from the map rather than leaving zero counts.
    fixture.facade->delete_subject(bio);
    QVERIFY(!fixture.facade->count_documents_by_subject().count(bio));
}

// Facade calls from a worker and from the test thread overlap, and each must return its own
// complete result.
void GUIDatabaseListingsTest::calls_from_a_worker_thread() {
    FacadeFixture fixture;
    seed_listing_library(*fixture.facade);
    std::vector<CardListing> listings;
    std::map<std::int64_t, DocumentCounts> counts;
    std::thread worker([&] {
        listings = fixture.facade->list_documents(std::string("Bio"));
        counts = fixture.facade->count_documents_by_subject();
    });
    // Runs while the worker may still be calling; with no subject it lists all four documents.
    const auto here = fixture.facade->list_documents();
    worker.join();
    QCOMPARE(titles(listings), QStringList{"c-pdf"});
    QCOMPARE(counts.size(), std::size_t(2));
    QCOMPARE(here.size(), std::size_t(4));
}

KESTROVA_TEST(GUIDatabaseListingsTest);

#include "test_gui_database_listings.moc"
