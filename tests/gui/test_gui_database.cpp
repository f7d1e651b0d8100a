// The facade's calling model and its catalogue by name.
#include <QTest>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "core/error.h"
#include "gui/db/database_thread.h"
#include "gui/kit/styles.h"
#include "support/test_registry.h"
#include "test_gui_database_fixture.h"

using namespace kestrova;
using kestrova::test::FacadeFixture;

namespace {

// Turns a C string into an optional name, with a null pointer giving an empty optional, so data
// rows can write "no name" as nullptr.
std::optional<std::string> name_or_none(const char* name) {
    return name ? std::optional<std::string>(name) : std::nullopt;
}

// Sorts the titles so the comparison does not depend on the order in which list_cards returns its
// cards.
std::vector<std::string> sorted_titles(const std::vector<Card>& cards) {
    std::vector<std::string> titles;
    for (const Card& card : cards) titles.push_back(card.title);
    std::sort(titles.begin(), titles.end());
    return titles;
}

// The same for recall cards, so one expected list serves list_cards and both recall selections.
std::vector<std::string> sorted_titles(const std::vector<RecallCard>& cards) {
    std::vector<std::string> titles;
    for (const RecallCard& card : cards) titles.push_back(card.title);
    std::sort(titles.begin(), titles.end());
    return titles;
}

// Runs `call` on a thread of its own and hands back the text of what it threw.
template <class Call>
std::string error_from_worker(Call call) {
    // Stays "(nothing thrown)" if the call returns normally; only Error is caught, and its text
    // overwrites this.
    std::string message = "(nothing thrown)";
    std::thread worker([&] {
        try {
            call();
        } catch (const Error& e) {
            message = e.what();
        }
    });
    // Joining before the return makes the worker's write to message visible to the caller.
    worker.join();
    return message;
}

// Math: Algebra (a1, a2), Geometry (g1); Bio: Cells (c1); Empty subject.
void seed_library(GUIDatabase& db) {
    // "Empty" gets no topics, so it shows zero counts and an empty card selection.
    db.create_subject("Math");
    db.create_subject("Bio");
    db.create_subject("Empty");
    // Geometry is created before Algebra, so listings that put Algebra first order topics by name,
    // not by creation.
    db.create_topic("Math", "Geometry");
    db.create_topic("Math", "Algebra");
    db.create_topic("Bio", "Cells");
    db.create_card("Math", "Algebra", "a1");
    db.create_card("Math", "Algebra", "a2");
    db.create_card("Math", "Geometry", "g1");
    db.create_card("Bio", "Cells", "c1");
}

}  // namespace

class GUIDatabaseTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void worker_call_waits_for_running_unit();
    void errors_reach_caller_on_any_thread_data();
    void errors_reach_caller_on_any_thread();
    void close_keeps_thread_for_reconnect();
    void shared_facade_is_connected_once();

    void card_selection_by_names_data();
    void card_selection_by_names();
    void create_card_needs_subject_and_topic_data();
    void create_card_needs_subject_and_topic();
    void create_topic_by_subject_name();
    void subject_and_topic_summaries();
};

// A facade call from another thread must wait behind a unit already running on DatabaseThread, not
// run beside it: the unit spins until queued() reports the worker's call, then logs first.
void GUIDatabaseTest::worker_call_waits_for_running_unit() {
    FacadeFixture fixture;
    // One subject, so the worker's list_subjects result has exactly one known entry.
    fixture.facade->create_subject("Physics");

    // Both threads append to finished, so the log is guarded by a mutex.
    std::mutex log_mutex;
    std::vector<std::string> finished;
    auto log = [&](const std::string& entry) {
        std::lock_guard lock(log_mutex);
        finished.push_back(entry);
    };

    std::vector<SubjectSummary> worker_result;
    std::thread worker;
    DatabaseThread& thread = DatabaseThread::instance();
    // The interface thread's unit starts the worker and stays busy until the
    // worker's own call is queued behind it.
    const int first_result = thread.run([&] {
        worker = std::thread([&] {
            worker_result = fixture.facade->list_subjects();
            log("worker");
        });
        while (thread.queued() == 0) std::this_thread::yield();
        // Logged only after the worker's call is queued; had that call run at once, "worker" could
        // come first.
        log("interface");
        return 7;
    });
    // Joined after run returns: joining inside the unit would block forever, since the worker's
    // call waits behind that unit.
    worker.join();

    QCOMPARE(first_result, 7);
    QCOMPARE(finished, (std::vector<std::string>{"interface", "worker"}));
    QCOMPARE(worker_result.size(), std::size_t{1});
    QCOMPARE(worker_result[0].name, std::string("Physics"));
}

void GUIDatabaseTest::errors_reach_caller_on_any_thread_data() {
    QTest::addColumn<bool>("from_worker");
    QTest::newRow("interface thread") << false;
    QTest::newRow("worker thread") << true;
}

// The same three errors must reach the caller with their text whether the call is made on the test
// thread or on a worker.
void GUIDatabaseTest::errors_reach_caller_on_any_thread() {
    QFETCH(bool, from_worker);
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    // Both branches return std::string, so the generic lambda's return type deduces consistently.
    auto message_of = [&](auto call) {
        if (from_worker) return error_from_worker(call);
        try {
            call();
        } catch (const Error& e) {
            return std::string(e.what());
        }
        return std::string("(nothing thrown)");
    };

    // The facade's own error, a store error, and the store's not-connected error.
    QCOMPARE(message_of([&] { db.create_topic("Nope", "Any"); }),
             std::string("Subject 'Nope' not found"));
    db.create_subject("Math");
    db.create_topic("Math", "Algebra");
    // Subject id 999 has no row, so the store's foreign key check fails; only the substring is
    // checked, since the wording comes from SQLite.
    const std::string store_error = message_of([&] { db.create_session("study", 5, 999); });
    QVERIFY2(store_error.find("FOREIGN KEY") != std::string::npos, store_error.c_str());
    // After close, facade calls fail with the store's not-connected error instead of reaching the
    // database.
    db.close();
    QCOMPARE(message_of([&] { db.list_subjects(); }),
             std::string("Database not connected. Call connect() first."));
}

// close must leave the facade able to reconnect to the same file, with the data written before
// still there.
void GUIDatabaseTest::close_keeps_thread_for_reconnect() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    db.create_subject("Kept");
    db.close();
    // A second close on a closed facade must not throw.
    db.close();
    db.connect();
    QCOMPARE(db.list_subjects().size(), std::size_t{1});
    QCOMPARE(db.db_path(), fixture.path().string());
}

// get_gui_db hands back one shared facade on the default path, already connected, since it lists
// habits without any connect call here.
void GUIDatabaseTest::shared_facade_is_connected_once() {
    GUIDatabase& shared = get_gui_db();
    QCOMPARE(&get_gui_db(), &shared);
    QCOMPARE(shared.db_path(), get_db_path().string());
    QVERIFY(shared.list_habits().size() >= 3);
}

void GUIDatabaseTest::card_selection_by_names_data() {
    QTest::addColumn<std::optional<std::string>>("subject");
    QTest::addColumn<std::optional<std::string>>("topic");
    QTest::addColumn<QStringList>("titles");
    // All four seeded titles, sorted; unknown names below fall back to this whole list.
    const QStringList all{"a1", "a2", "c1", "g1"};
    QTest::newRow("no names") << name_or_none(nullptr) << name_or_none(nullptr) << all;
    QTest::newRow("subject") << name_or_none("Math") << name_or_none(nullptr)
                             << QStringList{"a1", "a2", "g1"};
    QTest::newRow("subject and topic")
        << name_or_none("Math") << name_or_none("Algebra") << QStringList{"a1", "a2"};
    // Cells belongs to Bio, so the topic is ignored and the selection falls back to all of Math.
    QTest::newRow("topic of another subject")
        << name_or_none("Math") << name_or_none("Cells") << QStringList{"a1", "a2", "g1"};
    // An unknown subject selects every card rather than none.
    QTest::newRow("unknown subject") << name_or_none("Nope") << name_or_none(nullptr) << all;
    QTest::newRow("unknown subject, known topic")
        << name_or_none("Nope") << name_or_none("Algebra") << all;
    QTest::newRow("topic without subject")
        << name_or_none(nullptr) << name_or_none("Algebra") << all;
    // A known subject with no cards gives an empty selection, unlike an unknown one.
    QTest::newRow("subject without cards")
        << name_or_none("Empty") << name_or_none(nullptr) << QStringList{};
}

void GUIDatabaseTest::card_selection_by_names() {
    QFETCH(std::optional<std::string>, subject);
    QFETCH(std::optional<std::string>, topic);
    QFETCH(QStringList, titles);
    std::vector<std::string> expected;
    // Converts the Qt data column to std::string to match sorted_titles.
    for (const QString& title : titles) expected.push_back(title.toStdString());

    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    seed_library(db);
    // Every card is new and due today, so all selections agree.
    QCOMPARE(sorted_titles(db.list_cards(subject, topic)), expected);
    // With the third argument true or false the recall selection yields the same titles here,
    // because every card is fresh.
    QCOMPARE(sorted_titles(db.get_cards_for_recall(subject, topic, true)), expected);
    QCOMPARE(sorted_titles(db.get_cards_for_recall(subject, topic, false)), expected);
    // get_due_cards_count takes only a subject, so rows that name a topic are not compared against
    // it.
    if (!topic) {
        QCOMPARE(db.get_due_cards_count(subject), static_cast<std::int64_t>(expected.size()));
    }
}

void GUIDatabaseTest::create_card_needs_subject_and_topic_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing subject") << "Nope"
                                     << "Algebra"
                                     << "Subject 'Nope' not found";
    QTest::newRow("missing topic") << "Math"
                                   << "Calculus"
                                   << "Topic 'Calculus' not found in 'Math'";
    // Algebra exists only under Math, so topics are looked up within the named subject.
    QTest::newRow("topic of another subject") << "Bio"
                                              << "Algebra"
                                              << "Topic 'Algebra' not found in 'Bio'";
}

void GUIDatabaseTest::create_card_needs_subject_and_topic() {
    QFETCH(QString, subject);
    QFETCH(QString, topic);
    QFETCH(QString, error);
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    seed_library(db);

    try {
        db.create_card(subject.toStdString(), topic.toStdString(), "new card", "text");
        // Reached only if create_card returned instead of throwing.
        QFAIL("create_card succeeded");
    } catch (const Error& e) {
        QCOMPARE(QString::fromStdString(e.what()), error);
    }
    // The seed's 4 cards, 3 subjects and 3 topics are unchanged, so a failed create_card creates
    // nothing, not even a missing subject or topic.
    QCOMPARE(db.list_cards().size(), std::size_t{4});
    QCOMPARE(db.list_subjects().size(), std::size_t{3});
    QCOMPARE(fixture.store.list_topics().size(), std::size_t{3});
}

// create_topic returns the existing id for a repeated name under the same subject, a new id under
// another subject, and throws for an unknown subject.
void GUIDatabaseTest::create_topic_by_subject_name() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    db.create_subject("Math");
    db.create_subject("Bio");
    const std::int64_t first = db.create_topic("Math", "Algebra");
    QCOMPARE(db.create_topic("Math", "Algebra"), first);
    QVERIFY(db.create_topic("Bio", "Algebra") != first);
    QCOMPARE(db.get_topic(first)->subject_name, std::string("Math"));
    QVERIFY_THROWS_EXCEPTION(Error, db.create_topic("Chemistry", "Algebra"));
    // Two topics: the duplicate added no row, and the failed call added none either.
    QCOMPARE(fixture.store.list_topics().size(), std::size_t{2});
}

void GUIDatabaseTest::subject_and_topic_summaries() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    seed_library(db);
    // Priority 5 puts this subject ahead of the default-priority ones.
    db.create_subject("Urgent", std::string("#123456"), 5);

    const std::vector<SubjectSummary> subjects = db.list_subjects();
    QCOMPARE(subjects.size(), std::size_t{4});
    // Priority first, then name.
    QCOMPARE(subjects[0].name, std::string("Urgent"));
    QCOMPARE(subjects[0].color, std::optional<std::string>("#123456"));
    QCOMPARE(subjects[0].priority, std::int64_t{5});
    // The others keep the default priority and fall back to name order: Bio, Empty, Math.
    QCOMPARE(subjects[1].name, std::string("Bio"));
    QCOMPARE(subjects[2].name, std::string("Empty"));
    QCOMPARE(subjects[3].name, std::string("Math"));
    // Math, the first subject created without a colour, was given the first entry of
    // SUBJECT_COLORS.
    QCOMPARE(subjects[3].color,
             std::optional<std::string>(SUBJECT_COLORS.front().color.toStdString()));
    // Math holds Algebra and Geometry with a1, a2 and g1.
    QCOMPARE(subjects[3].topics_count, std::int64_t{2});
    QCOMPARE(subjects[3].cards_count, std::int64_t{3});
    QCOMPARE(subjects[2].topics_count, std::int64_t{0});
    QCOMPARE(subjects[2].cards_count, std::int64_t{0});

    // A topic without cards, to check a zero count and name order among three topics.
    db.create_topic("Math", "Calculus");
    const std::vector<TopicSummary> topics = db.list_topics("Math");
    QCOMPARE(topics.size(), std::size_t{3});
    QCOMPARE(topics[0].name, std::string("Algebra"));
    QCOMPARE(topics[0].cards_count, std::int64_t{2});
    QCOMPARE(topics[1].name, std::string("Calculus"));
    QCOMPARE(topics[1].cards_count, std::int64_t{0});
    QCOMPARE(topics[2].name, std::string("Geometry"));
    QCOMPARE(topics[2].cards_count, std::int64_t{1});
    QCOMPARE(topics[2].subject_id, subjects[3].id);
    // An unknown subject gives an empty topic list, unlike list_cards, which falls back to every
    // card.
    QVERIFY(db.list_topics("Nope").empty());

    // Deleting a subject takes its topics and cards along.
    db.delete_subject(subjects[3].id);
    // Only Bio's card c1 survives the deletion of Math.
    QCOMPARE(sorted_titles(db.list_cards()), std::vector<std::string>{"c1"});
    QVERIFY(!db.get_subject(subjects[3].id));
    QVERIFY(db.get_subject_by_name("Bio"));
}

KESTROVA_TEST(GUIDatabaseTest);
#include "test_gui_database.moc"
