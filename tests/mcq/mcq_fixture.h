// What the practice page tests share: question files written into a temporary
// folder, a shown page on a real store, and short ways to play a quiz.
#pragma once

#include <sqlite3.h>

#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <string>

#include "core/config.h"
#include "core/questions/practice_question.h"
#include "gui/kit/styles.h"
#include "gui/test_gui_database_fixture.h"
#include "gui/test_library_fixture.h"
#include "gui/views/mcq/hub_page.h"
#include "gui/views/mcq/question_page.h"
#include "gui/views/mcq_practice_view.h"

namespace kestrova::test {

// A JSON question with its options and right answers.
inline std::string question_json(const std::string& text,
                                 std::initializer_list<const char*> options,
                                 std::initializer_list<int> correct) {
    nlohmann::ordered_json question = {{"question", text}};
    question["options"] = nlohmann::ordered_json::array();
    for (const char* option : options) question["options"].push_back(option);
    question["correct"] = correct;
    return question.dump();
}

// "Q1?" .. "Q{n}?", each with the options a, b, c, d and the answer a.
inline std::string simple_questions(int count) {
    std::string text = "[";
    for (int i = 1; i <= count; ++i) {
        if (i > 1) text += ",";
        text += question_json("Q" + std::to_string(i) + "?", {"a", "b", "c", "d"}, {0});
    }
    return text + "]";
}

// Runs SQL on the test's own connection to the store (seeding, breaking it).
inline void execute_sql(Database& store, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(store.connection(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        qFatal("SQL failed: %s", text.c_str());
    }
}

// The page on a fresh store, shown offscreen, with message boxes answered.
struct McqPageFixture {
    explicit McqPageFixture(bool with_db = true) {
        activate_theme("Obsidian");
        view = std::make_unique<MCQPracticeView>(with_db ? facade.facade.get() : nullptr, &config);
        view->resize(1200, 900);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }

    // Uploads `bytes` as the file `name` and waits until it has been read.
    void upload(const QString& name, const QByteArray& bytes) {
        upload_path(write_file(files, name, bytes));
    }
    void upload_path(const QString& path) {
        chooser.choose({path});
        QTest::mouseClick(view->hub_page()->upload_button(), Qt::LeftButton);
        QTRY_VERIFY(!view->is_loading());
    }
    // A quiz of `json_list`, in the order played (the start shuffles it).
    void start(const std::string& json_list, const QString& title = QStringLiteral("Quiz")) {
        view->start_quiz(parse_question_list(json_list), title);
        QCOMPARE(view->stack()->currentIndex(), int(MCQPracticeView::QuestionPage));
    }
    mcq::QuestionPage& page() { return *view->question_page(); }
    int current_page() const { return view->stack()->currentIndex(); }
    std::vector<McqHistory> history() { return facade.store.list_mcq_history(); }

    FacadeFixture facade;
    AppConfig config;
    QTemporaryDir files;
    ScopedFileChooser chooser;
    // Yes to every question box; tests that answer No emplace their own.
    std::optional<ScopedMessageBoxes> boxes{std::in_place};
    std::unique_ptr<MCQPracticeView> view;
};

}  // namespace kestrova::test
