// Multiple-choice practice: quizzes from an uploaded question file, from questions
// the AI service generates from a text, or replayed from the history. One question
// at a time with immediate feedback, then results, a review of the answers, and one
// history row per finished quiz. A quiz left through the navigation stays where it
// was and writes nothing until it ends.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/database/records.h"
#include "core/questions/quiz_run.h"
#include "gui/views/screen.h"

class QKeyEvent;
class QStackedWidget;

namespace kestrova {

struct AppConfig;
class BackgroundJob;
class GUIDatabase;

namespace mcq {
class GenerationPage;
class HubPage;
class QuestionPage;
class ResultsPage;
class ReviewPage;
}  // namespace mcq

class MCQPracticeView : public QWidget, public Screen {
    Q_OBJECT
public:
    enum Page {
        HubPage = 0,
        QuestionPage = 1,
        ResultsPage = 2,
        ReviewPage = 3,
        GenerationPage = 4
    };

    // Without a facade nothing is loaded or logged; without a configuration the
    // generator finds its key in the environment.
    MCQPracticeView(GUIDatabase* db, AppConfig* config, QWidget* parent = nullptr);
    ~MCQPracticeView() override;

    // A new quiz of `questions` in a random order, replacing any other; an empty
    // title becomes "Pasted Text Session". Nothing starts without questions.
    void start_quiz(QuestionList questions, const QString& title = QString());

    const QuizRun& quiz() const { return quiz_; }
    // True while an uploaded file is being read.
    bool is_loading() const;
    // The generation running now, or nothing.
    // While questions are being generated, a second press does nothing.
    bool is_generating() const;

    QStackedWidget* stack() const { return stack_; }
    mcq::HubPage* hub_page() const { return hub_page_; }
    mcq::QuestionPage* question_page() const { return question_page_; }
    mcq::ResultsPage* results_page() const { return results_page_; }
    mcq::ReviewPage* review_page() const { return review_page_; }
    mcq::GenerationPage* generation_page() const { return generation_page_; }

    // Nothing to reload: the history is read when the screen is built and after each
    // quiz, and no other screen writes it.
    void refresh() override {}
    DataChanges shows() const override { return {}; }

public Q_SLOTS:
    void update_theme() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handle_key(QKeyEvent* event);
    void _copy_format();
    void _upload();
    void _loading_done();
    void _show_question();
    void _submit();
    void _next();
    void _previous();
    void _quit();
    void _show_results();
    void _review();
    void _finish();
    void _load_history();
    void _replay(int row);
    void _show_generation();
    void _load_documents(const QString& subject);
    void _generate();
    void _on_generated(const nlohmann::ordered_json& result);
    void _on_generation_error(const QString& message);
    // The job has delivered: it is freed once its thread has ended.
    void finish_generation_job();

    GUIDatabase* db_;
    AppConfig* config_;
    QuizRun quiz_;
    bool results_logged_ = false;
    std::vector<McqHistory> history_;
    QString pending_title_;
    QPointer<BackgroundJob> file_job_;
    QPointer<BackgroundJob> generation_job_;

    QStackedWidget* stack_;
    mcq::HubPage* hub_page_;
    mcq::QuestionPage* question_page_;
    mcq::ResultsPage* results_page_;
    mcq::ReviewPage* review_page_;
    mcq::GenerationPage* generation_page_;
};

}  // namespace kestrova
