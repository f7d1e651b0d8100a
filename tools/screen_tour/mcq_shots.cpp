// The multiple-choice practice page's states: the hub with its history, a question
// answered wrongly, the results, the review, the generation page and a result the
// store could not keep.
#include <sqlite3.h>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include "core/questions/practice_question.h"
#include "gui/db/gui_database.h"
#include "gui/views/mcq/generation_page.h"
#include "gui/views/mcq/hub_page.h"
#include "gui/views/mcq/question_page.h"
#include "gui/views/mcq/results_page.h"
#include "gui/views/mcq_practice_view.h"
#include "screen_tour/tour.h"

namespace kestrova::tour {

namespace {

const char* const QUIZ_TITLE = "Kinematics Quiz";

// The sample library's question file, as imported into the library.
QuestionList sample_questions(Tour& tour) {
    for (const CardListing& listing : tour.db().list_documents(std::nullopt, {"mcq"})) {
        if (listing.title != QUIZ_TITLE) continue;
        if (const std::optional<Card> card = tour.db().get_card(listing.id)) {
            return parse_question_list(card->content);
        }
    }
    throw Error(std::string("the sample library has no '") + QUIZ_TITLE + "'");
}

MCQPracticeView& practice(Tour& tour) {
    return tour.view<MCQPracticeView>(ScreenIndex::MCQPractice);
}

void expect_page(MCQPracticeView& view, MCQPracticeView::Page page, const char* what) {
    if (view.stack()->currentIndex() != page) throw Error(std::string(what) + " did not open");
}

// Answers the current question with its first right option, or a wrong one.
void answer(MCQPracticeView& view, bool right) {
    const PracticeQuestion& question = view.quiz().current();
    int option = question.correct.front();
    if (!right) option = option == 0 ? 1 : 0;
    view.question_page()->select_option(option);
    Tour::click(view.question_page()->submit_button());
}

// Another program holding the store's write lock, as a backup tool or a second copy
// of the store's browser might: writes wait out their busy time and fail.
class StoreLock {
public:
    explicit StoreLock(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &connection_, SQLITE_OPEN_READWRITE, nullptr) !=
                SQLITE_OK ||
            sqlite3_exec(connection_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            const std::string reason = sqlite3_errmsg(connection_);
            sqlite3_close(connection_);
            throw Error("cannot lock the store: " + reason);
        }
    }
    ~StoreLock() {
        sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(connection_);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    sqlite3* connection_ = nullptr;
};

// A practice played to its end while the store cannot be written: its result is
// shown and the box says it was not kept.
void finish_while_store_locked(Tour& tour) {
    MCQPracticeView& view = practice(tour);
    view.start_quiz(sample_questions(tour), QString::fromLatin1(QUIZ_TITLE));
    StoreLock lock(tour.db().db_path());
    while (view.stack()->currentIndex() == MCQPracticeView::QuestionPage) {
        answer(view, true);
        Tour::click(view.question_page()->next_button());
    }
    expect_page(view, MCQPracticeView::ResultsPage, "the results");
}

}  // namespace

std::vector<Shot> mcq_shots() {
    return {
        {QStringLiteral("mcq_hub"),
         [](Tour& tour) {
             // Two earlier sessions, then one played to its end so that the hub reloads
             // its history the way it does after every quiz.
             const QuestionList questions = sample_questions(tour);
             tour.db().create_mcq_history("Cell Biology Basics.json", 12, 9, 3,
                                          questions_to_json(questions));
             tour.db().create_mcq_history("AI Session", 5, 3, 2, questions_to_json(questions));
             tour.show(ScreenIndex::MCQPractice);
             MCQPracticeView& view = practice(tour);
             view.start_quiz(questions, QString::fromLatin1(QUIZ_TITLE));
             while (view.stack()->currentIndex() == MCQPracticeView::QuestionPage) {
                 answer(view, view.quiz().index % 2 == 0);
                 Tour::click(view.question_page()->next_button());
             }
             Tour::click(view.results_page()->finish_button());
             expect_page(view, MCQPracticeView::HubPage, "the hub");
             Tour::settle(300);
         }},
        {QStringLiteral("mcq_question"),
         [](Tour& tour) {
             MCQPracticeView& view = practice(tour);
             view.start_quiz(sample_questions(tour), QString::fromLatin1(QUIZ_TITLE));
             answer(view, true);
             Tour::click(view.question_page()->next_button());
             answer(view, true);
             Tour::click(view.question_page()->next_button());
             answer(view, false);
             expect_page(view, MCQPracticeView::QuestionPage, "the question page");
             Tour::settle(300);
         }},
        {QStringLiteral("mcq_results"),
         [](Tour& tour) {
             MCQPracticeView& view = practice(tour);
             Tour::click(view.question_page()->next_button());
             answer(view, true);
             Tour::click(view.question_page()->next_button());
             answer(view, false);
             Tour::click(view.question_page()->next_button());
             expect_page(view, MCQPracticeView::ResultsPage, "the results");
             Tour::settle(300);
         }},
        {QStringLiteral("mcq_review"),
         [](Tour& tour) {
             MCQPracticeView& view = practice(tour);
             Tour::click(view.results_page()->review_button());
             expect_page(view, MCQPracticeView::ReviewPage, "the review");
             Tour::settle(300);
         }},
        {QStringLiteral("mcq_generation"),
         [](Tour& tour) {
             MCQPracticeView& view = practice(tour);
             view.stack()->setCurrentIndex(MCQPracticeView::ResultsPage);
             Tour::click(view.results_page()->finish_button());
             Tour::click(view.hub_page()->generate_button());
             expect_page(view, MCQPracticeView::GenerationPage, "the generation page");
             view.generation_page()->text_edit()->setPlainText(QStringLiteral(
                 "Kinematics describes motion without asking what causes it. Displacement is "
                 "the change of position; velocity is the rate of change of displacement and "
                 "acceleration the rate of change of velocity.\n\nUnder constant acceleration "
                 "a body's velocity grows by the same amount every second: a stone in free "
                 "fall near the Earth gains about 9.8 m/s each second."));
             Tour::settle(300);
         }},
        {QStringLiteral("mcq_not_saved"), finish_while_store_locked},
    };
}

}  // namespace kestrova::tour
