#include "screen_tour/sample_library.h"

#include <QDate>
#include <map>
#include <random>

#include "core/clock.h"
#include "gui/db/gui_database.h"
#include "gui/documents/document_content.h"
#include "gui/usecases/import/document_import.h"
#include "screen_tour/sample_pdf.h"
#include "screen_tour/sample_texts.h"

namespace kestrova::tour {
namespace {

constexpr int HISTORY_DAYS = 56;
// The last days before today that all reach the goal; the day before them is left
// without study so the streak starts there.
constexpr int STREAK_DAYS = 8;
constexpr int DAILY_XP_GOAL = 80;

struct Grade {
    std::int64_t card_id;
    int quality;
};

struct PlannedSession {
    std::int64_t subject_id;
    QString subject_name;
    int start_hour;
    int minutes;
    double score;
};

// Pins "now" to a time of the local day `days_back` days before today.
class DayClock {
public:
    DayClock() : today_(QDate::currentDate()) {}

    void pin(int days_back, int hour, int minute = 0) const {
        const QDate day = today_.addDays(-days_back);
        clock::set_now(clock::make_local(day.year(), day.month(), day.day(), hour, minute));
    }

private:
    QDate today_;
};

std::string text(const QString& value) { return value.toStdString(); }

std::vector<std::string> strings(const QStringList& values) {
    std::vector<std::string> out;
    for (const QString& value : values) out.push_back(value.toStdString());
    return out;
}

// The card content of a document, in the form the library's import stores.
std::string document_content(const SampleSubject& subject, const SampleDocument& document) {
    if (document.card_type == QLatin1String("pdf")) {
        return pdf_card_content(write_sample_pdf(document.title, document.parts, subject.color));
    }
    return text(document.parts.join(QStringLiteral("\n\n")));
}

// Stores the subjects, documents and flashcards; returns each past day's grades.
std::map<int, std::vector<Grade>> store_library(GUIDatabase& db,
                                                std::map<QString, std::int64_t>& subject_ids) {
    std::map<int, std::vector<Grade>> grades_by_day;
    for (const SampleSubject& subject : sample_subjects()) {
        subject_ids[subject.name] =
            db.create_subject(text(subject.name), text(subject.color), subject.priority);
        db.create_topic(text(subject.name), DOCUMENTS_TOPIC);
        for (const SampleDocument& document : subject.documents) {
            const std::int64_t id =
                db.create_card(text(subject.name), DOCUMENTS_TOPIC, text(document.title),
                               document_content(subject, document), text(document.card_type));
            for (int i = 0; i < document.times_studied; ++i) db.increment_card_study_count(id);
        }
        if (subject.flashcard_topic.isEmpty()) continue;
        db.create_topic(text(subject.name), text(subject.flashcard_topic));
        for (const SampleFlashcard& card : subject.flashcards) {
            const QString content =
                QStringLiteral("Q: %1\n\nA: %2").arg(card.question, card.answer);
            std::optional<std::vector<std::string>> key_points;
            if (!card.key_points.isEmpty()) key_points = strings(card.key_points);
            const std::int64_t id =
                db.create_card(text(subject.name), text(subject.flashcard_topic),
                               text(card.question), text(content), "flashcard", key_points);
            for (const auto& [days_back, quality] : card.grades) {
                grades_by_day[days_back].push_back({id, quality});
            }
        }
    }
    return grades_by_day;
}

// The sessions of one day. Streak days hold enough focus minutes and a high enough
// score to pay the two focus missions (90 XP); today stops half-way through them.
std::vector<PlannedSession> plan_day(int days_back, std::mt19937& random,
                                     const std::map<QString, std::int64_t>& subject_ids) {
    const auto& subjects = sample_subjects();
    std::vector<int> weights;
    for (const SampleSubject& subject : subjects) weights.push_back(subject.study_weight);
    std::discrete_distribution<size_t> pick_subject(weights.begin(), weights.end());
    const auto session = [&](int start_hour, int minutes, double score) {
        const SampleSubject& subject = subjects[pick_subject(random)];
        return PlannedSession{subject_ids.at(subject.name), subject.name, start_hour, minutes,
                              score};
    };
    std::uniform_int_distribution<int> minutes(15, 50);
    std::uniform_int_distribution<int> score(58, 98);

    if (days_back == 0) return {session(9, 30, 94)};
    if (days_back <= STREAK_DAYS) {
        return {session(9, 20 + days_back * 2, score(random)), session(16, 30, 92)};
    }
    if (days_back == STREAK_DAYS + 1) return {};
    if (std::bernoulli_distribution(0.35)(random)) return {};
    std::vector<PlannedSession> day{session(10, minutes(random), score(random))};
    if (std::bernoulli_distribution(0.4)(random)) {
        day.push_back(session(17, minutes(random), score(random)));
    }
    return day;
}

void run_session(GUIDatabase& db, const DayClock& day_clock, int days_back,
                 const PlannedSession& planned) {
    day_clock.pin(days_back, planned.start_hour);
    const std::int64_t id =
        db.create_session("study_mode", planned.minutes, planned.subject_id, true);
    day_clock.pin(days_back, planned.start_hour, planned.minutes);
    const std::string recall = "Notes from memory on " + text(planned.subject_name) + ".";
    db.end_session(id, recall, planned.score, true, planned.minutes * 60);
}

// A document read in study mode on a past day: its score and what the recall missed.
struct PastReading {
    const char* title;
    int days_back;
    double score;
    std::vector<std::string> missed;
};

// "The Cell Membrane" read again and again, so the library has a history to show and
// study mode a document that comes back later; "Cellular Respiration" read once, long
// enough ago to be overdue.
const std::vector<PastReading>& past_readings() {
    static const std::vector<PastReading> readings = {
        {"The Cell Membrane", 24, 48, {"cholesterol keeps the layer fluid", "channel proteins"}},
        {"The Cell Membrane", 23, 66, {"channel proteins"}},
        {"The Cell Membrane", 17, 81, {}},
        {"The Cell Membrane", 11, 74, {"active transport uses ATP"}},
        {"The Cell Membrane", 3, 88, {}},
        {"Cellular Respiration", 9, 90, {}},
    };
    return readings;
}

// A reading ends as study mode ends it, without focus minutes of its own, so the day's
// missions stay those of its planned sessions.
void read_document(GUIDatabase& db, std::int64_t subject_id, std::int64_t card_id,
                   const PastReading& reading) {
    StudySessionOutcome outcome;
    outcome.session_id = db.create_session("study", 20, subject_id, true);
    outcome.score = reading.score;
    outcome.studied_card_ids = {card_id};
    outcome.recall_text = "Notes from memory on " + std::string(reading.title) + ".";
    outcome.missed = reading.missed;
    db.finish_study_session(outcome);
}

void complete_manual_mission(GUIDatabase& db, const std::string& name) {
    for (const Habit& habit : db.list_habits()) {
        if (habit.name == name && !habit.is_automated) db.complete_manual_habit(habit.id);
    }
}

}  // namespace

void fill_sample_library(GUIDatabase& db) {
    const DayClock day_clock;
    std::mt19937 random(20240311);  // the same history on every run

    day_clock.pin(HISTORY_DAYS + 1, 9);
    db.update_daily_xp_goal(DAILY_XP_GOAL);
    std::map<QString, std::int64_t> subject_ids;
    const auto grades_by_day = store_library(db, subject_ids);

    for (int days_back = HISTORY_DAYS; days_back >= 0; --days_back) {
        day_clock.pin(days_back, 7, 30);
        db.run_maintenance();
        if (const auto grades = grades_by_day.find(days_back); grades != grades_by_day.end()) {
            day_clock.pin(days_back, 8);
            for (const Grade& grade : grades->second) {
                db.record_recall_attempt(grade.card_id, grade.quality);
            }
        }
        for (const PlannedSession& planned : plan_day(days_back, random, subject_ids)) {
            run_session(db, day_clock, days_back, planned);
        }
        for (const PastReading& reading : past_readings()) {
            if (reading.days_back != days_back) continue;
            day_clock.pin(days_back, 20);
            const std::int64_t subject_id = subject_ids.at(sample_subjects().front().name);
            for (const CardListing& document :
                 db.list_documents(text(sample_subjects().front().name))) {
                if (document.title == reading.title) {
                    read_document(db, subject_id, document.id, reading);
                }
            }
        }
    }
    day_clock.pin(0, 12);
    complete_manual_mission(db, "Distraction Shield");
    day_clock.pin(0, 17);
}

}  // namespace kestrova::tour
