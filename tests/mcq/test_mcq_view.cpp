// The practice page on a real store with real files: uploading good and bad
// question files, answering with the mouse and the keyboard, the feedback colours,
// quitting, results and review, what the history keeps, and replaying it.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <filesystem>

#include "gui/kit/widgets/stat_card.h"
#include "gui/views/mcq/results_page.h"
#include "gui/views/mcq/review_page.h"
#include "mcq_fixture.h"
#include "support/console_capture.h"
#include "support/test_registry.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Collects the captions of the option buttons that are not hidden, in button order. The options
// tests compare this list with the numbered captions expected on screen, such as "1. o1", so it
// shows both how many options appear and their labels.
QStringList shown_options(mcq::QuestionPage& page) {
    QStringList texts;
    for (QRadioButton* option : page.option_buttons()) {
        if (!option->isHidden()) texts << option->text();
    }
    return texts;
}

// A double-click as the mouse gives it: the item view sees the first press too.
void double_click_cell(QTableWidget* table, int row, int column) {
    // The item rect is in viewport coordinates, so the clicks go to the viewport, not to the
    // table. The cell must hold an item; otherwise table->item() returns null.
    const QPoint centre = table->visualItemRect(table->item(row, column)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre);
}

// Reads the fill that a widget's palette gives its background role. The feedback colours are
// compared as palette colours through this helper.
QColor fill_of(QWidget* widget) {
    // Forces any pending style polish first, so the palette reflects the current style before it
    // is read.
    widget->ensurePolished();
    return widget->palette().color(widget->backgroundRole());
}

// Returns five strings in a fixed order: score label, score bar value, correct card, incorrect
// card and total card. The tests compare the result with lists such as {"Score: 1/3 (33%)", "33",
// "1", "2", "3"}.
QStringList results_figures(MCQPracticeView& view) {
    mcq::ResultsPage* page = view.results_page();
    return {page->score_label()->text(), QString::number(page->score_bar()->value()),
            page->correct_card()->value_label()->text(),
            page->incorrect_card()->value_label()->text(),
            page->total_card()->value_label()->text()};
}

// Answers the current question with `option` by mouse and moves on.
void answer_by_mouse(McqPageFixture& f, int option) {
    // The option is a zero-based position in option_buttons(), and at() needs it to be in range.
    // Only Submit is pressed here; callers press Next themselves when they want the following
    // question.
    QTest::mouseClick(f.page().option_buttons().at(option), Qt::LeftButton);
    QTest::mouseClick(f.page().submit_button(), Qt::LeftButton);
}

// Flattens a review box into one string joined by '|', in the order findChildren() returns the
// labels. Rich-text labels go through a QTextDocument so their markup is dropped, and plain labels
// are used as they are. A result looks like "Question 1: ✅ CORRECT|Pick?|Your Answer: w|Correct
// Answer: x".
QString box_text(QWidget* box) {
    QStringList texts;
    for (QLabel* label : box->findChildren<QLabel*>()) {
        QTextDocument document;
        document.setHtml(label->text());
        texts << (label->textFormat() == Qt::RichText ? document.toPlainText() : label->text());
    }
    return texts.join(QLatin1Char('|'));
}

}  // namespace

// Each slot with a _data partner is data-driven: QtTest runs it once per row added in the _data
// slot and reads the columns with QFETCH.
class McqViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void upload_starts_a_quiz_of_the_usable_questions();
    void uploads_that_start_nothing_data();
    void uploads_that_start_nothing();
    void options_on_screen_data();
    void options_on_screen();
    void feedback_after_an_answer_data();
    void feedback_after_an_answer();
    void keyboard_plays_a_quiz_data();
    void keyboard_plays_a_quiz();
    void submit_without_an_answer_warns();
    void next_question_starts_unselected();
    void quitting_data();
    void quitting();
    void results_review_and_finish();
    void history_rows_and_replay();
    void broken_history_rows();
    void copy_format_to_clipboard();
    void theme_switch_restyles_the_question();
};

// Five entries go in. B and D are written by hand without a correct-answer list, and only the
// three built by question_json are expected to remain. This shows that entries lacking that list
// are dropped without a message.
void McqViewTest::upload_starts_a_quiz_of_the_usable_questions() {
    McqPageFixture f;
    const std::string file =
        "[" + question_json("A?", {"x", "y"}, {0}) + R"(,{"question":"B?","options":["x","y"]},)" +
        question_json("C?", {"x", "y"}, {1}) + R"(,{"question":"D?","options":["x","y"]},)" +
        question_json("E?", {"x", "y"}, {1}) + "]";
    f.upload(QStringLiteral("biology week 3.json"), QByteArray::fromStdString(file));

    // One caption and one filter mean the file chooser was opened exactly once.
    QCOMPARE(f.chooser.captions, QStringList{"Open JSON"});
    QCOMPARE(f.chooser.filters, QStringList{"JSON (*.json)"});
    QCOMPARE(f.current_page(), int(MCQPracticeView::QuestionPage));
    // The quiz takes the file name, extension included, as its title.
    QCOMPARE(f.view->quiz().title, std::string("biology week 3.json"));
    QCOMPARE(f.view->quiz().questions.size(), std::size_t(3));
    QCOMPARE(f.page().progress_label()->text(), QStringLiteral("Question 1/3"));
    // The bar is at 0 on the first question; it counts the questions before the current one.
    QCOMPARE(f.page().progress_bar()->value(), 0);
    // The view takes the focus, so number and letter keys work straight after the upload.
    QVERIFY(f.view->hasFocus());
    QVERIFY(f.boxes->requests.empty());
}

// grow_to 0 keeps the file as written. An empty error means the upload is rejected silently, with
// no message box. The first two rows are valid JSON that yields no quiz: an object instead of an
// array, and an array with no usable element.
void McqViewTest::uploads_that_start_nothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("grow_to");
    QTest::addColumn<QString>("error");

    QTest::newRow("a single object")
        << QByteArray::fromStdString(question_json("A?", {"x"}, {0})) << qint64(0) << QString();
    QTest::newRow("no usable element")
        << QByteArray(R"([{"question": 1}, 2, "three"])") << qint64(0) << QString();
    QTest::newRow("empty") << QByteArray() << qint64(0) << "The file is empty.";
    QTest::newRow("not json") << QByteArray("not json at all") << qint64(0)
                              << "The file is not valid JSON: parse error at line 1, column 2: "
                                 "syntax error while parsing value - invalid literal; last read: "
                                 "'no'";
    QTest::newRow("not utf-8") << QByteArray("[\"caf\xe9\"]") << qint64(0)
                               << "The file is not UTF-8 text.";
    // 10,000 opening brackets and then 10,000 closing ones go far beyond the 256-level depth limit
    // in the message.
    QTest::newRow("nested 10,000 levels")
        << QByteArray(10000, '[') + QByteArray(10000, ']') << qint64(0)
        << "The file is nested too deeply (more than 256 levels)";
    // The file holds only "[]" and is then grown to 50 × 1024 × 1024 = 52,428,800 bytes, shown as
    // "50.0 MB". The size message is expected rather than a parse error about the padding, so the
    // size limit is checked first.
    QTest::newRow("50 MB") << QByteArray("[]") << qint64(50) * 1024 * 1024
                           << "The file is too large (50.0 MB); question files of up to 16.0 MB "
                              "are read.";
}

void McqViewTest::uploads_that_start_nothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, grow_to);
    QFETCH(QString, error);
    McqPageFixture f;
    const QString path = write_file(f.files, QStringLiteral("bad.json"), bytes);
    // std::filesystem::resize_file pads the file with zero bytes up to the requested length.
    if (grow_to > 0) std::filesystem::resize_file(path.toStdString(), grow_to);
    f.upload_path(path);

    // A failed upload leaves the hub page shown and the quiz empty.
    QCOMPARE(f.current_page(), int(MCQPracticeView::HubPage));
    QVERIFY(f.view->quiz().questions.empty());
    if (error.isEmpty()) {
        QVERIFY(f.boxes->requests.empty());
    } else {
        QCOMPARE(f.boxes->titles(), QStringList{"Error"});
        QCOMPARE(f.boxes->requests.front().icon, QMessageBox::Critical);
        QCOMPARE(f.boxes->requests.front().text, error);
    }
    // The page is usable again: the upload button is back.
    QVERIFY(f.view->hub_page()->upload_button()->isEnabled());

    // The empty choice makes the fake chooser answer as a cancelled dialog would. After the click,
    // the view must not remain in its loading state.
    f.chooser.choose({});
    QTest::mouseClick(f.view->hub_page()->upload_button(), Qt::LeftButton);
    QVERIFY(!f.view->is_loading());
}

// key holds a Qt key code as an int. selected is the zero-based option index expected afterwards,
// or -1 for none. With six options only four are shown, so 5 selects nothing, while 4 and D both
// select index 3. With two options, any key past the second option selects nothing.
void McqViewTest::options_on_screen_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("selected");

    const QString six = QString::fromStdString(
        "[" + question_json("Six?", {"o1", "o2", "o3", "o4", "o5", "o6"}, {2}) + "]");
    const QString two =
        QString::fromStdString("[" + question_json("Two?", {"yes", "no"}, {0}) + "]");
    const QStringList four_of_six{"1. o1", "2. o2", "3. o3", "4. o4"};
    QTest::newRow("six options, key 4") << six << four_of_six << int(Qt::Key_4) << 3;
    QTest::newRow("six options, key 5 is not offered")
        << six << four_of_six << int(Qt::Key_5) << -1;
    QTest::newRow("six options, key D") << six << four_of_six << int(Qt::Key_D) << 3;
    QTest::newRow("two options, key 2")
        << two << QStringList{"1. yes", "2. no"} << int(Qt::Key_2) << 1;
    QTest::newRow("two options, key 3 does nothing")
        << two << QStringList{"1. yes", "2. no"} << int(Qt::Key_3) << -1;
    QTest::newRow("two options, key 4 does nothing")
        << two << QStringList{"1. yes", "2. no"} << int(Qt::Key_4) << -1;
    QTest::newRow("two options, key C does nothing")
        << two << QStringList{"1. yes", "2. no"} << int(Qt::Key_C) << -1;
}

void McqViewTest::options_on_screen() {
    QFETCH(QString, list);
    QFETCH(QStringList, shown);
    QFETCH(int, key);
    QFETCH(int, selected);
    McqPageFixture f;
    f.start(list.toStdString());
    QCOMPARE(shown_options(f.page()), shown);
    // The key goes to the view itself, not to an option button.
    QTest::keyClick(f.view.get(), Qt::Key(key));
    QCOMPARE(f.page().selected_option(), selected);
    // Choosing does not submit.
    QVERIFY(!f.view->quiz().current_answer());
}

// choice indexes {"w", "x", "y", "z"}, whose right answers are indices 1 and 2. Index 0 is never
// chosen, so it checks that an untouched option keeps the neutral fill.
void McqViewTest::feedback_after_an_answer_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("right");

    QTest::newRow("first of two right answers") << 1 << true;
    QTest::newRow("second of two right answers") << 2 << true;
    QTest::newRow("wrong answer") << 3 << false;
}

void McqViewTest::feedback_after_an_answer() {
    QFETCH(int, choice);
    QFETCH(bool, right);
    McqPageFixture f;
    f.start("[" + question_json("Pick?", {"w", "x", "y", "z"}, {1, 2}) + "]");
    answer_by_mouse(f, choice);

    // correct_count counts a choice as right when it is any one of the right indices.
    QCOMPARE(f.view->quiz().correct_count, right ? 1 : 0);
    const auto& options = f.page().option_buttons();
    // After Submit, every option is disabled and only the chosen one stays checked.
    for (int i = 0; i < 4; ++i) {
        QVERIFY(!options[i]->isEnabled());
        QCOMPARE(options[i]->isChecked(), i == choice);
    }
    // Both right options turn green whichever option was picked, and their text is drawn in black.
    QCOMPARE(fill_of(options[1]), palette_color(COLORS["state_success"]));
    QCOMPARE(fill_of(options[2]), palette_color(COLORS["state_success"]));
    QCOMPARE(options[1]->palette().color(options[1]->foregroundRole()), QColor(Qt::black));
    // The chosen option turns red only when it was wrong; a right choice already took its green
    // fill above.
    QCOMPARE(fill_of(options[3]), palette_color(COLORS[right ? "surface_1" : "state_danger"]));
    QCOMPARE(fill_of(options[0]), palette_color(COLORS["surface_1"]));
    QVERIFY(f.page().submit_button()->isHidden());
    QVERIFY(!f.page().next_button()->isHidden());
    // With a single question, the button after Submit leads to the results.
    QCOMPARE(f.page().next_button()->text(), QStringLiteral("See Results"));

    // An answer cannot be changed, by mouse or by key.
    QTest::mouseClick(options[0], Qt::LeftButton);
    QTest::keyClick(f.view.get(), Qt::Key_1);
    // The recorded selection is still the first choice after the later click and key press.
    QCOMPARE(f.view->quiz().current_answer()->selected, choice);

    // The review shows the first right answer.
    QTest::mouseClick(f.page().next_button(), Qt::LeftButton);
    QTest::mouseClick(f.view->results_page()->review_button(), Qt::LeftButton);
    const QList<QWidget*> boxes = f.view->review_page()->boxes();
    QCOMPARE(boxes.size(), 1);
    const QString verdict = right ? QStringLiteral("✅ CORRECT") : QStringLiteral("❌ WRONG");
    // Correct Answer names only "x", the first of the two right answers, even when "y" was the one
    // chosen.
    QCOMPARE(box_text(boxes[0]), QStringLiteral("Question 1: %1|Pick?|Your Answer: %2|Correct "
                                                "Answer: x")
                                     .arg(verdict, QStringList{"w", "x", "y", "z"}[choice]));
}

// Both rows must play the same, so the view has to act on keys even while a radio button holds the
// focus.
void McqViewTest::keyboard_plays_a_quiz_data() {
    QTest::addColumn<bool>("focus_on_an_option");
    QTest::newRow("keys to the page") << false;
    QTest::newRow("keys while an option has the focus") << true;
}

void McqViewTest::keyboard_plays_a_quiz() {
    QFETCH(bool, focus_on_an_option);
    McqPageFixture f;
    f.start(simple_questions(3));
    // The lambda runs before every key, so the focus is set on the option again each time rather
    // than only once.
    const auto target = [&]() -> QWidget* {
        if (!focus_on_an_option) return f.view.get();
        QRadioButton* option = f.page().option_buttons().at(0);
        option->setFocus();
        return option;
    };

    QTest::keyClick(target(), Qt::Key_Return);  // nothing chosen yet: the warning
    QCOMPARE(f.boxes->titles(), QStringList{"Select Answer"});
    QTest::keyClick(target(), Qt::Key_A);
    // Keypad Enter submits just as Return does.
    QTest::keyClick(target(), Qt::Key_Enter);
    QVERIFY(f.view->quiz().current_answer()->correct);
    QTest::keyClick(target(), Qt::Key_Return);  // on to question 2
    QCOMPARE(f.view->quiz().index, std::size_t(1));
    QCOMPARE(f.page().progress_label()->text(), QStringLiteral("Question 2/3"));
    // The bar is the index times 100 over the total, truncated: 1 × 100 / 3 gives 33.
    QCOMPARE(f.page().progress_bar()->value(), 33);

    // Right only moves past a question that has been answered.
    QTest::keyClick(target(), Qt::Key_Right);  // unanswered: Right does nothing
    QCOMPARE(f.view->quiz().index, std::size_t(1));
    QTest::keyClick(target(), Qt::Key_Left);  // back to the answered first question
    QCOMPARE(f.view->quiz().index, std::size_t(0));
    // A question revisited after answering shows its choice, locked.
    QVERIFY(f.page().option_buttons().at(0)->isChecked());
    QVERIFY(!f.page().option_buttons().at(0)->isEnabled());
    QTest::keyClick(target(), Qt::Key_Left);  // nothing before the first
    QCOMPARE(f.view->quiz().index, std::size_t(0));
    // Question 1 is answered, so Right moves forward to question 2 again.
    QTest::keyClick(target(), Qt::Key_Right);

    // Key 2 picks the second option and Return submits it. Right, instead of Next, then moves on
    // to question 3, where key 3 picks the third option. The results show both of these answers as
    // wrong.
    QTest::keyClick(target(), Qt::Key_2);
    QTest::keyClick(target(), Qt::Key_Return);
    QTest::keyClick(target(), Qt::Key_Right);
    QTest::keyClick(target(), Qt::Key_3);
    QTest::keyClick(target(), Qt::Key_Return);
    QCOMPARE(f.page().next_button()->text(), QStringLiteral("See Results"));
    QTest::keyClick(target(), Qt::Key_Return);

    QCOMPARE(f.current_page(), int(MCQPracticeView::ResultsPage));
    // 1 right and 2 wrong out of 3: 100 / 3 is shown as 33%.
    QCOMPARE(results_figures(*f.view), (QStringList{"Score: 1/3 (33%)", "33", "1", "2", "3"}));
    // Reaching the results writes the history row.
    QCOMPARE(f.history().size(), std::size_t(1));
    // Enter presses the focused "Finish Practice".
    QVERIFY(f.view->results_page()->finish_button()->hasFocus());
    QTest::keyClick(f.view->results_page()->finish_button(), Qt::Key_Return);
    QCOMPARE(f.current_page(), int(MCQPracticeView::HubPage));
}

// Submit with no choice only warns: nothing is recorded and Submit stays visible.
void McqViewTest::submit_without_an_answer_warns() {
    McqPageFixture f;
    f.start(simple_questions(2));
    QTest::mouseClick(f.page().submit_button(), Qt::LeftButton);
    QCOMPARE(f.boxes->requests.size(), std::size_t(1));
    QCOMPARE(f.boxes->requests[0].icon, QMessageBox::Warning);
    QCOMPARE(f.boxes->requests[0].title, QStringLiteral("Select Answer"));
    QCOMPARE(f.boxes->requests[0].text, QStringLiteral("Please select an answer."));
    QVERIFY(!f.view->quiz().current_answer());
    QVERIFY(!f.page().submit_button()->isHidden());
}

// After a question that is not the last, Next takes its arrow caption. The following question
// comes back fully reset: no choice, options enabled, neutral fills, Submit shown and Next hidden.
void McqViewTest::next_question_starts_unselected() {
    McqPageFixture f;
    f.start(simple_questions(2));
    answer_by_mouse(f, 2);
    QCOMPARE(f.page().next_button()->text(), QStringLiteral("Next Question →"));
    QTest::mouseClick(f.page().next_button(), Qt::LeftButton);
    QCOMPARE(f.page().selected_option(), -1);
    for (QRadioButton* option : f.page().option_buttons()) {
        QVERIFY(option->isEnabled());
        QCOMPARE(fill_of(option), palette_color(COLORS["surface_1"]));
    }
    QVERIFY(!f.page().submit_button()->isHidden());
    QVERIFY(f.page().next_button()->isHidden());
}

// answered is how many of the ten questions are answered before quitting; confirm is the reply to
// the Quit box. page and rows are the page expected afterwards and the number of history rows
// expected. With nothing answered, the view returns to the hub without asking, so confirm plays no
// part.
void McqViewTest::quitting_data() {
    QTest::addColumn<bool>("by_escape");
    QTest::addColumn<int>("answered");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rows");

    QTest::newRow("two of ten answered, confirmed")
        << false << 2 << true << int(MCQPracticeView::ResultsPage) << 1;
    QTest::newRow("two of ten answered, Esc, confirmed")
        << true << 2 << true << int(MCQPracticeView::ResultsPage) << 1;
    QTest::newRow("two of ten answered, declined")
        << false << 2 << false << int(MCQPracticeView::QuestionPage) << 0;
    QTest::newRow("nothing answered") << false << 0 << true << int(MCQPracticeView::HubPage) << 0;
    QTest::newRow("nothing answered, Esc")
        << true << 0 << true << int(MCQPracticeView::HubPage) << 0;
}

void McqViewTest::quitting() {
    QFETCH(bool, by_escape);
    QFETCH(int, answered);
    QFETCH(bool, confirm);
    QFETCH(int, page);
    QFETCH(int, rows);
    McqPageFixture f;
    // The message-box fake is rebuilt before the quiz starts, with !confirm as its constructor
    // argument; the rows pair this with confirmed and declined quits.
    f.boxes.reset();
    f.boxes.emplace(!confirm);
    f.start(simple_questions(10), QStringLiteral("Ten"));
    // One right (a), one wrong (b).
    for (int i = 0; i < answered; ++i) {
        // The first answer picks option 0 and any later one picks option 1.
        answer_by_mouse(f, i == 0 ? 0 : 1);
        QTest::mouseClick(f.page().next_button(), Qt::LeftButton);
    }
    // Answers so far stay in memory only.
    QCOMPARE(f.history().size(), std::size_t(0));

    if (by_escape) {
        // Escape is sent to the Quit button itself, and it must quit just as a click does.
        QTest::keyClick(f.page().quit_button(), Qt::Key_Escape);
    } else {
        QTest::mouseClick(f.page().quit_button(), Qt::LeftButton);
    }
    QCOMPARE(f.current_page(), page);
    if (answered > 0) {
        QCOMPARE(f.boxes->titles(), QStringList{"Quit"});
        QCOMPARE(f.boxes->requests[0].text,
                 QStringLiteral("Do you want to end this session and see your results?"));
    } else {
        QVERIFY(f.boxes->requests.empty());
    }
    const std::vector<McqHistory> history = f.history();
    QCOMPARE(static_cast<int>(history.size()), rows);
    if (rows == 1) {
        // Unanswered questions count as incorrect: with 1 right, 1 wrong and 8 unanswered, the
        // results show 9 incorrect and 1/10 (10%).
        QCOMPARE(results_figures(*f.view),
                 (QStringList{"Score: 1/10 (10%)", "10", "1", "9", "10"}));
        QCOMPARE(history[0].title, std::string("Ten"));
        QCOMPARE(history[0].total_questions, 10);
        QCOMPARE(history[0].correct_answers, 1);
        QCOMPARE(history[0].incorrect_answers, 9);
        // The stored list is the quiz in the order it was played.
        QCOMPARE(parse_question_list(*history[0].questions_json), f.view->quiz().questions);
    }
}

// Eight questions: 1 right, 1 wrong and 6 never answered.
void McqViewTest::results_review_and_finish() {
    McqPageFixture f;
    f.start(simple_questions(8), QStringLiteral("Eight"));
    // The first answered right, the second wrong, the rest left unanswered.
    answer_by_mouse(f, 0);
    QTest::mouseClick(f.page().next_button(), Qt::LeftButton);
    answer_by_mouse(f, 1);
    QTest::mouseClick(f.page().next_button(), Qt::LeftButton);
    // An empty start changes nothing.
    f.view->start_quiz({}, QStringLiteral("Empty"));
    QCOMPARE(f.view->quiz().title, std::string("Eight"));
    QTest::mouseClick(f.page().quit_button(), Qt::LeftButton);
    // 1/8 is 12.5%, which is shown as 12, on the label and on the bar.
    QCOMPARE(results_figures(*f.view), (QStringList{"Score: 1/8 (12%)", "12", "1", "7", "8"}));

    QTest::mouseClick(f.view->results_page()->review_button(), Qt::LeftButton);
    QCOMPARE(f.current_page(), int(MCQPracticeView::ReviewPage));
    // The review lists only the two answered questions, not all eight.
    QCOMPARE(f.view->review_page()->boxes().size(), 2);
    QVERIFY(box_text(f.view->review_page()->boxes()[0]).startsWith("Question 1: ✅ CORRECT|"));
    QVERIFY(box_text(f.view->review_page()->boxes()[1]).startsWith("Question 2: ❌ WRONG|"));
    // Escape on the Back button returns to the results, as the click further down does.
    QTest::keyClick(f.view->review_page()->back_button(), Qt::Key_Escape);
    QCOMPARE(f.current_page(), int(MCQPracticeView::ResultsPage));
    QTest::mouseClick(f.view->results_page()->review_button(), Qt::LeftButton);
    QTest::mouseClick(f.view->review_page()->back_button(), Qt::LeftButton);
    QCOMPARE(f.current_page(), int(MCQPracticeView::ResultsPage));
    // Back and forth wrote one row only.
    QCOMPARE(f.history().size(), std::size_t(1));

    // Finish clears the quiz and returns to the hub, whose table shows the saved row.
    QTest::mouseClick(f.view->results_page()->finish_button(), Qt::LeftButton);
    QCOMPARE(f.current_page(), int(MCQPracticeView::HubPage));
    QVERIFY(f.view->quiz().questions.empty());
    QTableWidget* table = f.view->hub_page()->history_table();
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Eight"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("8"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("1"));
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("7"));
    // The date column is 19 characters long, in the form "2024-03-03 08:00:00".
    QCOMPARE(table->item(0, 4)->text().size(), 19);
}

void McqViewTest::history_rows_and_replay() {
    McqPageFixture setup;
    GUIDatabase& db = *setup.facade.facade;
    // The rows are written through the facade, the second one without a question list.
    db.create_mcq_history("Old", 3, 2, 1, nlohmann::ordered_json::parse(simple_questions(3)));
    db.create_mcq_history("No list", 4, 4, 0, std::nullopt);
    db.create_mcq_history("Newest", 2, 0, 2, nlohmann::ordered_json::parse(simple_questions(2)));
    // Each date is built from the row's id, so ids 1 to 3 become 2024-03-01 to 2024-03-03.
    // "Newest", inserted last, gets the latest date.
    execute_sql(setup.facade.store,
                "UPDATE mcq_history SET created_at = '2024-03-0' || id || ' 08:00:00'");

    // A page opened now shows them newest first.
    MCQPracticeView view(setup.facade.facade.get(), &setup.config);
    view.resize(1200, 900);
    view.show();
    // Waiting until the window is exposed gives the cells real geometry for the double-click
    // positions.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTableWidget* table = view.hub_page()->history_table();
    QCOMPARE(table->rowCount(), 3);
    QStringList titles;
    for (int row = 0; row < 3; ++row) titles << table->item(row, 0)->text();
    QCOMPARE(titles, (QStringList{"Newest", "No list", "Old"}));
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("2024-03-03 08:00:00"));

    // A row without a stored list does nothing.
    double_click_cell(table, 1, 3);
    QCOMPARE(view.stack()->currentIndex(), int(MCQPracticeView::HubPage));

    // Double-click on any cell replays the row under its title.
    double_click_cell(table, 2, 3);
    QCOMPARE(view.stack()->currentIndex(), int(MCQPracticeView::QuestionPage));
    QCOMPARE(view.quiz().title, std::string("Old"));
    QCOMPARE(view.quiz().questions.size(), std::size_t(3));

    // The keyboard replays too: Enter on the chosen row.
    QTest::mouseClick(view.question_page()->quit_button(), Qt::LeftButton);
    table->setFocus();
    // The current cell decides which row Return replays.
    table->setCurrentCell(0, 0);
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(view.quiz().title, std::string("Newest"));
    QCOMPARE(view.quiz().questions.size(), std::size_t(2));
}

void McqViewTest::broken_history_rows() {
    McqPageFixture setup;
    // "Broken" holds truncated JSON. "Wrong types" holds valid JSON whose fields have the wrong
    // types.
    execute_sql(
        setup.facade.store,
        "INSERT INTO mcq_history (title, total_questions, correct_answers, incorrect_answers,"
        " questions_json) VALUES ('Broken', 1, 0, 1, '[{\"question\": '),"
        " ('Wrong types', 1, 0, 1, '[{\"question\": 1, \"options\": \"a\", \"correct\": [9]}]')");
    MCQPracticeView view(setup.facade.facade.get(), &setup.config);
    QTableWidget* table = view.hub_page()->history_table();
    QCOMPARE(table->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        table->setCurrentCell(row, 0);
        QTest::keyClick(table, Qt::Key_Return);
    }
    // Neither row starts a quiz.
    QCOMPARE(view.stack()->currentIndex(), int(MCQPracticeView::HubPage));
    // Only the truncated JSON raises an error box; the row with wrong types is ignored without
    // one.
    QCOMPARE(setup.boxes->titles(), QStringList{"Error"});
    QVERIFY2(setup.boxes->requests[0].text.startsWith(
                 "Could not restart practice: The stored question list is not valid JSON: "),
             qPrintable(setup.boxes->requests[0].text));

    // A store that fails to list is reported on the console; a result it cannot
    // keep is also told to the user.
    setup.boxes->requests.clear();
    // Console output is captured from here on.
    ConsoleCapture console;
    // With the table dropped, both listing and saving the history fail.
    execute_sql(setup.facade.store, "DROP TABLE mcq_history");
    // A view built on the broken store still opens, with an empty history table.
    MCQPracticeView failing(setup.facade.facade.get(), &setup.config);
    QCOMPARE(failing.hub_page()->history_table()->rowCount(), 0);
    QVERIFY2(console.text().starts_with("Error loading history: "), console.text().c_str());
    failing.start_quiz(parse_question_list(simple_questions(1)), QStringLiteral("One"));
    failing.question_page()->select_option(0);
    QTest::mouseClick(failing.question_page()->submit_button(), Qt::LeftButton);
    failing.question_page()->next_button()->click();
    // The results page is still shown although the row could not be saved.
    QCOMPARE(failing.stack()->currentIndex(), int(MCQPracticeView::ResultsPage));
    QVERIFY2(console.text().find("Error saving history: ") != std::string::npos,
             console.text().c_str());
    // The save failure reaches the user as a "Not Saved" box, besides the console line.
    QCOMPARE(setup.boxes->titles(), QStringList{"Not Saved"});
    QVERIFY(setup.boxes->requests[0].text.startsWith(
        "The result of this practice could not be saved.\n\n"));
}

void McqViewTest::copy_format_to_clipboard() {
    McqPageFixture f;
    // The help button copies the question-format template and confirms this in a "Copied" box.
    QTest::mouseClick(f.view->hub_page()->help_button(), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(question_format_template()));
    QCOMPARE(f.boxes->titles(), QStringList{"Copied"});
    QCOMPARE(f.boxes->requests[0].text, QStringLiteral("JSON format copied to clipboard."));
    QCOMPARE(f.view->hub_page()->help_button()->toolTip(),
             QStringLiteral("Click to copy JSON format to clipboard"));
}

void McqViewTest::theme_switch_restyles_the_question() {
    McqPageFixture f;
    f.start(simple_questions(1));
    // Picking option 1 answers wrongly, so option 0 is green and option 1 red before the switch.
    answer_by_mouse(f, 1);
    activate_theme("Daylight");
    // update_theme recolours the feedback fills and the question text that are already on screen
    // from the newly active theme.
    f.view->update_theme();
    QRadioButton* right = f.page().option_buttons().at(0);
    QRadioButton* wrong = f.page().option_buttons().at(1);
    QCOMPARE(fill_of(right), palette_color(THEMES["Daylight"]["state_success"]));
    QCOMPARE(fill_of(wrong), palette_color(THEMES["Daylight"]["state_danger"]));
    QLabel* question = f.page().question_label();
    QCOMPARE(question->palette().color(question->foregroundRole()),
             palette_color(THEMES["Daylight"]["text_main"]));
    // Switches back to Obsidian, since the active theme outlasts this test and other tests compare
    // against the active colours.
    activate_theme("Obsidian");
}

KESTROVA_TEST(McqViewTest);
#include "test_mcq_view.moc"
