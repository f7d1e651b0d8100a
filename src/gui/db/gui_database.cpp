// The facade's life cycle and its catalogue: subjects, topics and cards by name.
#include "gui/db/gui_database.h"

#include <mutex>

#include "core/config.h"
#include "core/database/catalogue_figures.h"
#include "core/database/database.h"
#include "core/error.h"
#include "core/learning/maintenance.h"
#include "gui/db/name_resolution.h"
#include "gui/kit/styles.h"

namespace kestrova {

// The store is built on the calling thread and is not connected yet. db_path_ is read back from
// the Database after construction, so it holds the path the store reports rather than the raw
// argument.
GUIDatabase::GUIDatabase(std::optional<std::filesystem::path> db_path)
    : db_(std::make_unique<Database>(db_path ? *db_path : get_db_path())) {
    db_path_ = db_->db_path().string();
}

// run blocks until the unit has finished, so db_ is already empty when the members are destroyed.
// This call also adds one to call_count.
GUIDatabase::~GUIDatabase() {
    // The connection belongs to the database thread, so it is closed there.
    run([this](Database&) { db_.reset(); });
}

// The mutex serialises first use, so threads that call at the same time cannot create two facades.
GUIDatabase& get_gui_db() {
    static std::mutex creating;
    // Never destroyed: the main window closes it, and the database thread may still
    // be busy while static objects are torn down.
    static GUIDatabase* shared = nullptr;
    std::lock_guard lock(creating);
    if (!shared) {
        // The unique_ptr owns the facade until connect returns. If connect throws, the facade is
        // destroyed (its destructor resets the store on the database thread) and shared stays
        // null, so the next call tries again.
        auto created = std::make_unique<GUIDatabase>();
        created->connect();
        shared = created.release();
    }
    return *shared;
}

// Life cycle ---------------------------------------------------------------------

void GUIDatabase::connect() {
    // This goes through run rather than write, so connecting tells no change. The same holds for
    // close.
    run([](Database& db) { db.connect(); });
}

void GUIDatabase::close() {
    // Only the connection is closed. db_ keeps its Database, so a later connect can reuse it.
    run([](Database& db) { db.close(); });
}

void GUIDatabase::run_maintenance() {
    // write tells only after the unit returns. If maintenance throws, the error reaches the caller
    // and nothing is told.
    write(DataChanges(DataChange::Sessions) | DataChange::Progress,
          [](Database& db) { perform_daily_maintenance(db); });
}

// Subjects -------------------------------------------------------------------------

std::vector<SubjectSummary> GUIDatabase::list_subjects() {
    // The subject list and the counts are read in one unit, and units run one after another. No
    // write can therefore land between the two reads.
    return run([](Database& db) {
        const std::vector<Subject> subjects = db.list_subjects();
        const auto counts = figures::subject_counts(db);
        std::vector<SubjectSummary> summaries;
        summaries.reserve(subjects.size());
        for (const Subject& subject : subjects) {
            SubjectSummary summary;
            summary.id = subject.id;
            summary.name = subject.name;
            summary.color = subject.color;
            summary.priority = subject.priority;
            // A subject missing from the counts keeps zero topics and zero cards; a new, empty
            // subject is one example.
            if (const auto found = counts.find(subject.id); found != counts.end()) {
                summary.topics_count = found->second.topics;
                summary.cards_count = found->second.cards;
            }
            summaries.push_back(std::move(summary));
        }
        return summaries;
    });
}

std::optional<Subject> GUIDatabase::get_subject(std::int64_t subject_id) {
    // Capturing by reference is sound because run does not return until the unit has run on the
    // database thread.
    return run([&](Database& db) { return db.get_subject(subject_id); });
}

std::optional<Subject> GUIDatabase::get_subject_by_name(const std::string& name) {
    return run([&](Database& db) { return db.get_subject_by_name(name); });
}

std::int64_t GUIDatabase::create_subject(const std::string& name,
                                         const std::optional<std::string>& color,
                                         std::int64_t priority) {
    // The colour is chosen on the caller's thread, before the unit runs. With no colour given, the
    // subject gets the palette's first entry.
    const std::string chosen = color ? *color : SUBJECT_COLORS.front().color.toStdString();
    return write(DataChange::Subjects,
                 [&](Database& db) { return db.create_subject(name, chosen, priority); });
}

bool GUIDatabase::update_subject(std::int64_t subject_id, const std::string& name,
                                 const std::optional<std::string>& color) {
    // Both changes are told whenever the unit returns, even when update_subject returns false.
    return write(DataChanges(DataChange::Subjects) | DataChange::Cards,
                 [&](Database& db) { return db.update_subject(subject_id, name, color); });
}

void GUIDatabase::delete_subject(std::int64_t subject_id) {
    write(ALL_DATA_CHANGES, [&](Database& db) { db.delete_subject(subject_id); });
}

// Topics -------------------------------------------------------------------------

std::vector<TopicSummary> GUIDatabase::list_topics(const std::string& subject_name) {
    return run([&](Database& db) {
        std::vector<TopicSummary> summaries;
        const std::optional<Subject> subject = db.get_subject_by_name(subject_name);
        // An unknown subject name returns the empty list before any topic or count is read.
        if (!subject) return summaries;
        const auto counts = figures::topic_card_counts(db, subject->id);
        for (const Topic& topic : db.list_topics(subject->id)) {
            const auto found = counts.find(topic.id);
            // A topic with no entry in the counts is listed with zero cards.
            summaries.push_back({topic.id, topic.name, topic.subject_id,
                                 found != counts.end() ? found->second : 0});
        }
        return summaries;
    });
}

std::optional<Topic> GUIDatabase::get_topic(std::int64_t topic_id) {
    return run([&](Database& db) { return db.get_topic(topic_id); });
}

std::int64_t GUIDatabase::create_topic(const std::string& subject_name,
                                       const std::string& topic_name) {
    return write(DataChange::Subjects, [&](Database& db) {
        const std::optional<Subject> subject = db.get_subject_by_name(subject_name);
        // The Error is thrown inside the unit. DatabaseThread rethrows it to the caller, and write
        // then skips telling Subjects.
        if (!subject) throw Error("Subject '" + subject_name + "' not found");
        return db.create_topic(subject->id, topic_name);
    });
}

void GUIDatabase::delete_topic(std::int64_t topic_id) {
    write(DataChanges(DataChange::Subjects) | DataChange::Cards,
          [&](Database& db) { db.delete_topic(topic_id); });
}

// Cards ----------------------------------------------------------------------------

std::vector<Card> GUIDatabase::list_cards(const std::optional<std::string>& subject_name,
                                          const std::optional<std::string>& topic_name) {
    return run([&](Database& db) {
        // The names are resolved and the cards listed in the same unit, so the resolved ids cannot
        // go stale in between.
        const CardSelection selection = resolve_card_selection(db, subject_name, topic_name);
        return db.list_cards(selection.topic_id, selection.subject_id);
    });
}

void GUIDatabase::set_page_count(std::int64_t card_id, std::int64_t pages) {
    run([&](Database& db) { db.set_page_count(card_id, pages); });
}

std::optional<Card> GUIDatabase::get_card(std::int64_t card_id) {
    return run([&](Database& db) { return db.get_card(card_id); });
}

std::vector<CardListing> GUIDatabase::list_documents(const std::optional<std::string>& subject_name,
                                                     const std::vector<std::string>& card_types) {
    return run([&](Database& db) {
        // Only the subject is resolved; documents are never filtered by topic.
        const CardSelection selection = resolve_card_selection(db, subject_name, std::nullopt);
        return db.list_documents(selection.subject_id, card_types);
    });
}

std::int64_t GUIDatabase::count_due_documents() {
    return run([](Database& db) { return figures::due_document_count(db); });
}

std::map<std::int64_t, DocumentCounts> GUIDatabase::count_documents_by_subject() {
    return run([](Database& db) { return db.count_documents_by_subject(); });
}

std::int64_t GUIDatabase::create_card(const std::string& subject_name,
                                      const std::string& topic_name, const std::string& title,
                                      const std::string& content, const std::string& card_type,
                                      const std::optional<std::vector<std::string>>& key_points) {
    // Subjects is told as well, because list_subjects carries each subject's card count.
    return write(DataChanges(DataChange::Subjects) | DataChange::Cards, [&](Database& db) {
        const std::optional<Subject> subject = db.get_subject_by_name(subject_name);
        // The subject is checked before the topic. The topic is then looked up only within that
        // subject, so a topic of the same name under another subject does not match.
        if (!subject) throw Error("Subject '" + subject_name + "' not found");
        const std::optional<Topic> topic = db.get_topic_by_name(subject->id, topic_name);
        if (!topic) {
            throw Error("Topic '" + topic_name + "' not found in '" + subject_name + "'");
        }
        return db.create_card(topic->id, title, content, card_type, key_points);
    });
}

void GUIDatabase::delete_card(std::int64_t card_id) {
    write(DataChanges(DataChange::Subjects) | DataChange::Cards,
          [&](Database& db) { db.delete_card(card_id); });
}

}  // namespace kestrova
