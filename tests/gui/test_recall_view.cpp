// Flashcard practice on a real store: the deck tree and its counts, the order of a
// run, hint and answer texts, what each grade writes (SM-2 state and the
// "review_cards" mission), the run's counts and results, empty decks, exiting,
// failures, and restyling after a theme switch.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <set>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/stat_card.h"
#include "gui/views/recall/recall_deck_page.h"
#include "gui/views/recall/recall_practice_page.h"
#include "gui/views/recall/recall_results_page.h"
#include "gui/views/recall/recall_texts.h"
#include "gui/views/recall_view.h"
#include "support/console_capture.h"
#include "support/test_registry.h"
#include "test_gui_database_fixture.h"
#include "test_library_fixture.h"

using namespace kestrova;
using kestrova::test::ConsoleCapture;
using kestrova::test::FacadeFixture;
using kestrova::test::ScopedMessageBoxes;

namespace {

// The values double as indexes into grade_buttons(), so their order must match the buttons: Again
// at 0 through Easy at 3.
enum Grade { Again = 0, Hard = 1, Good = 2, Easy = 3 };

// Physics: Optics with two new cards; Mechanics with a learning card due today, a
// review card due since yesterday and one scheduled for tomorrow. History has no topics.
void seed_library(FacadeFixture& fixture) {
    GUIDatabase& db = *fixture.facade;
    db.create_subject("Physics");
    db.create_topic("Physics", "Optics");
    db.create_topic("Physics", "Mechanics");
    db.create_card("Physics", "Optics", "Lens", "Lenses bend light.");
    db.create_card("Physics", "Optics", "Prism", "Prisms split light.");
    const auto learning = db.create_card("Physics", "Mechanics", "Inertia", "Bodies keep moving.");
    const auto review = db.create_card("Physics", "Mechanics", "Momentum", "p = mv");
    const auto later = db.create_card("Physics", "Mechanics", "Torque", "r x F");
    // The arguments, as the grade test reads them, are easiness, interval, repetitions and next
    // review date; days_ago(-1) is tomorrow.
    fixture.store.update_card_sm2(learning, 2.5, 1, 1, clock::today());
    fixture.store.update_card_sm2(review, 2.5, 6, 2, clock::days_ago(1));
    fixture.store.update_card_sm2(later, 2.5, 1, 1, clock::days_ago(-1));
    db.create_subject("History");
}

// Finds the row by exact text at any depth, and requires exactly one match. A failing QVERIFY2 in
// this helper only returns from the helper, though the test is still marked failed.
void select_row(RecallView& view, const QString& name) {
    QTreeWidget* tree = view.deck_page()->tree();
    const auto rows = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
    QVERIFY2(rows.size() == 1, qPrintable(name));
    tree->setCurrentItem(rows.first());
}

// Picks the deck and presses "STUDY NOW".
void start_deck(RecallView& view, const QString& name) {
    select_row(view, name);
    view.deck_page()->study_button()->click();
}

// "Mechanics|0|1|1" for a row, topics indented under their subject.
QStringList tree_rows(const QTreeWidget* tree) {
    QStringList rows;
    // The iterator walks the tree depth first, so each subject is followed by its topics. It takes
    // a non-const tree, hence the const_cast; the loop only reads. Column 0 is the name and
    // columns 1 to 3 are the three counts.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        const QTreeWidgetItem* row = *it;
        const QString indent = row->parent() ? QStringLiteral("  ") : QString();
        rows << indent + QStringList{row->text(0), row->text(1), row->text(2), row->text(3)}.join(
                             QLatin1Char('|'));
    }
    return rows;
}

void grade(RecallView& view, Grade which) {
    // The grade buttons sit on the second page of the button stack, which only the reveal shows,
    // so revealing must come first.
    view.practice_page()->reveal_button()->click();
    view.practice_page()->grade_buttons().at(which)->click();
}

// Titles of the run in the order shown, graded "Good" one after the other.
QStringList run_titles(RecallView& view) {
    QStringList titles;
    // The loop ends when the last grade moves the view off the practice page; the cap of 50 stops
    // a run that never ends from looping forever.
    while (view.stack()->currentIndex() == RecallView::PracticePage && titles.size() < 50) {
        titles << view.practice_page()->title_label()->text();
        grade(view, Good);
    }
    return titles;
}

QColor drawn_text_colour(QLabel* label) {
    // ensurePolished applies any pending style sheet first, so the palette holds the colour
    // actually used for the label's foreground role.
    label->ensurePolished();
    return label->palette().color(label->foregroundRole());
}

QString results_figures(RecallView& view) {
    // Joins reviewed, correct and accuracy into one string, such as "5 4 80%".
    RecallResultsPage* page = view.results_page();
    return QStringList{page->reviewed_card()->value_label()->text(),
                       page->correct_card()->value_label()->text(),
                       page->accuracy_card()->value_label()->text()}
        .join(QLatin1Char(' '));
}

}  // namespace

class RecallViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // init and cleanup reset the theme to Obsidian around every case, so the theme-switch case
    // leaves no colours behind for the others.
    void init() { activate_theme("Obsidian"); }
    void cleanup() { activate_theme("Obsidian"); }

    void without_facade_nothing_loads();
    void refresh_fills_the_deck_tree();
    void run_order_follows_the_deck_data();
    void run_order_follows_the_deck();
    void shuffle_keeps_the_deck();
    void card_texts_data();
    void card_texts();
    void grade_writes_the_attempt_data();
    void grade_writes_the_attempt();
    void five_card_run_counts_and_results();
    void all_hard_gives_full_accuracy();
    void accuracy_data();
    void accuracy();
    void start_without_cards_data();
    void start_without_cards();
    void card_failed_today_returns_next_day();
    void exit_asks_first();
    void refresh_leaves_a_run_alone();
    void failures_are_reported();
    void theme_switch_recolours_results();
    void keyboard_alone_answers_each_card();
};

void RecallViewTest::without_facade_nothing_loads() {
    // A null facade gives refresh and update_theme nothing to load, so the tree stays empty and
    // both check boxes stay unchecked.
    RecallView view(nullptr);
    view.refresh();
    view.update_theme();
    QCOMPARE(view.deck_page()->tree()->topLevelItemCount(), 0);
    QCOMPARE(view.stack()->currentIndex(), int(RecallView::DeckPage));
    QVERIFY(!view.deck_page()->due_only_box()->isChecked());
    QVERIFY(!view.deck_page()->shuffle_box()->isChecked());
    // With no run started, the practice labels keep their built-in texts.
    QCOMPARE(view.practice_page()->progress_label()->text(), QString("Card 1 of 10"));
    QCOMPARE(view.practice_page()->hint_label()->text(), QString("Loading..."));

    // ScopedMessageBoxes collects the message boxes asked for while it lives. With no row to
    // select, starting asks for a selection with one warning, and the view stays on the deck page.
    ScopedMessageBoxes boxes;
    view.deck_page()->study_button()->click();
    QCOMPARE(boxes.requests.size(), std::size_t{1});
    QCOMPARE(boxes.requests[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes.requests[0].title, QString("Selection Required"));
    QCOMPARE(boxes.requests[0].text, QString("Please select a deck to study."));
    QCOMPARE(view.stack()->currentIndex(), int(RecallView::DeckPage));
}

void RecallViewTest::refresh_fills_the_deck_tree() {
    FacadeFixture fixture;
    seed_library(fixture);
    RecallView view(fixture.facade.get());
    QCOMPARE(view.deck_page()->tree()->topLevelItemCount(), 0);  // construction loads nothing
    view.refresh();

    QTreeWidget* tree = view.deck_page()->tree();
    // History has no cards. Physics is the sum of its topics, Mechanics 0|1|1 plus Optics 2|0|0.
    // Torque, due tomorrow, shows in none of Mechanics's counts even though it is one of its three
    // cards.
    QCOMPARE(tree_rows(tree), (QStringList{"History|0|0|0", "Physics|2|1|1", "  Mechanics|0|1|1",
                                           "  Optics|2|0|0"}));
    // The subject row is expanded, its count cells are centred, and each count column has its own
    // colour.
    QVERIFY(tree->topLevelItem(1)->isExpanded());
    QTreeWidgetItem* physics = tree->topLevelItem(1);
    QCOMPARE(physics->textAlignment(2), int(Qt::AlignCenter));
    QCOMPARE(physics->foreground(1).color(), palette_color(COLORS["accent_blue"]));
    QCOMPARE(physics->foreground(2).color(), palette_color(COLORS["state_warning"]));
    QCOMPARE(physics->foreground(3).color(), palette_color(COLORS["state_success"]));

    // A second refresh rebuilds rather than adds.
    fixture.facade->create_card("Physics", "Optics", "Mirror", "Mirrors reflect.");
    view.refresh();
    // Adding Mirror raises Optics's and Physics's first count from 2 to 3, with no duplicate rows.
    QCOMPARE(tree_rows(tree), (QStringList{"History|0|0|0", "Physics|3|1|1", "  Mechanics|0|1|1",
                                           "  Optics|3|0|0"}));
}

// Momentum, due yesterday, leads. Lens, Prism and Inertia are all due today and follow in creation
// order. Torque, due tomorrow, is last.
void RecallViewTest::run_order_follows_the_deck_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("due_only");
    QTest::addColumn<QStringList>("titles");
    // By next review (new cards are due the day they are made), then by creation.
    QTest::newRow("subject, all cards")
        << "Physics" << false << QStringList{"Momentum", "Lens", "Prism", "Inertia", "Torque"};
    // Due only drops Torque, the one card scheduled for tomorrow.
    QTest::newRow("subject, due only")
        << "Physics" << true << QStringList{"Momentum", "Lens", "Prism", "Inertia"};
    QTest::newRow("topic") << "Optics" << false << QStringList{"Lens", "Prism"};
    QTest::newRow("topic, due only") << "Mechanics" << true << QStringList{"Momentum", "Inertia"};
}

// The run starts at "Card 1 of N", N being the run length, with a score of "0/0 correct". Grading
// Good through every card must end on the results page.
void RecallViewTest::run_order_follows_the_deck() {
    QFETCH(QString, row);
    QFETCH(bool, due_only);
    QFETCH(QStringList, titles);
    FacadeFixture fixture;
    seed_library(fixture);
    RecallView view(fixture.facade.get());
    view.refresh();
    select_row(view, row);
    view.deck_page()->due_only_box()->setChecked(due_only);

    view.deck_page()->study_button()->click();
    QCOMPARE(view.stack()->currentIndex(), int(RecallView::PracticePage));
    QCOMPARE(view.practice_page()->progress_label()->text(),
             QString("Card 1 of %1").arg(titles.size()));
    QCOMPARE(view.practice_page()->score_label()->text(), QString("0/0 correct"));
    QCOMPARE(run_titles(view), titles);
    QCOMPARE(view.stack()->currentIndex(), int(RecallView::ResultsPage));
}

// Shuffle changes only the order: the sorted titles of the run must be the five Physics cards,
// each once.
void RecallViewTest::shuffle_keeps_the_deck() {
    FacadeFixture fixture;
    seed_library(fixture);
    RecallView view(fixture.facade.get());
    view.refresh();
    select_row(view, "Physics");
    view.deck_page()->shuffle_box()->setChecked(true);
    // A double-click on a row starts like "STUDY NOW".
    Q_EMIT view.deck_page()->tree()->itemDoubleClicked(view.deck_page()->tree()->currentItem(), 0);
    QCOMPARE(view.stack()->currentIndex(), int(RecallView::PracticePage));
    QStringList titles = run_titles(view);
    titles.sort();
    QCOMPARE(titles, (QStringList{"Inertia", "Lens", "Momentum", "Prism", "Torque"}));
}

// Three key points give a hint that counts them with numbered placeholders and an answer that
// lists them before the full content. With none, the hint is generic and the answer is the content
// alone, or "No content available" when the content is empty. The type label is the card type
// upper-cased.
void RecallViewTest::card_texts_data() {
    QTest::addColumn<QStringList>("key_points");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("card_type");
    QTest::addColumn<QString>("type_text");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("answer");
    QTest::newRow("three key points")
        << QStringList{"Refraction", "Reflection", "Dispersion"} << "Light bends."
        << "concept"
        << "CONCEPT"
        << "Try to recall 3 key points:\n- Point 1\n- Point 2\n- Point 3"
        << "Key Points:\n- Refraction\n- Reflection\n- Dispersion\n\nFull Content:\nLight bends.";
    QTest::newRow("no key points") << QStringList{} << "F = ma"
                                   << "flashcard"
                                   << "FLASHCARD"
                                   << "Recall the main concept"
                                   << "F = ma";
    QTest::newRow("no content") << QStringList{} << ""
                                << "concept"
                                << "CONCEPT"
                                << "Recall the main concept"
                                << "No content available";
    // Documents of the library are practised like any card; a PDF shows its stored text.
    QTest::newRow("pdf document") << QStringList{} << "JVBERi0xLjQK"
                                  << "pdf"
                                  << "PDF"
                                  << "Recall the main concept"
                                  << "JVBERi0xLjQK";
}

// The card is made in a fresh store, so it is the only card of Basics and shows first.
void RecallViewTest::card_texts() {
    QFETCH(QStringList, key_points);
    QFETCH(QString, content);
    QFETCH(QString, card_type);
    QFETCH(QString, type_text);
    QFETCH(QString, hint);
    QFETCH(QString, answer);
    FacadeFixture fixture;
    fixture.facade->create_subject("Optics");
    fixture.facade->create_topic("Optics", "Basics");
    std::vector<std::string> points;
    for (const QString& point : key_points) points.push_back(point.toStdString());
    fixture.facade->create_card("Optics", "Basics", "Snell's law", content.toStdString(),
                                card_type.toStdString(), points);
    RecallView view(fixture.facade.get());
    view.refresh();
    start_deck(view, "Basics");

    RecallPracticePage* page = view.practice_page();
    QCOMPARE(page->title_label()->text(), QString("Snell's law"));
    QCOMPARE(page->type_label()->text(), type_text);
    QCOMPARE(page->hint_label()->text(), hint);
    // Before the reveal the answer frame is hidden and the button stack shows page 0, which holds
    // the reveal button. Afterwards it shows page 1, the grades.
    QVERIFY(page->answer_frame()->isHidden());
    QCOMPARE(page->button_stack()->currentIndex(), 0);

    page->reveal_button()->click();
    QCOMPARE(page->answer_label()->text(), answer);
    QVERIFY(!page->answer_frame()->isHidden());
    QCOMPARE(page->button_stack()->currentIndex(), 1);
    QCOMPARE(page->hint_label()->text(), hint);  // the hint stays as it was
}

// Again resets repetitions to 0 with a one-day interval and keeps easiness. A passing grade makes
// the third repetition with interval 6 x 2.5 = 15, using the old easiness. Easiness follows SM-2
// with Hard, Good and Easy as qualities 3, 4 and 5: 2.5 - 0.14, 2.5 + 0 and 2.5 + 0.1. The two
// next_review strings lie 14 days apart, matching intervals 1 and 15 from the same day. Only Again
// is not counted as correct.
void RecallViewTest::grade_writes_the_attempt_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<std::int64_t>("repetitions");
    QTest::addColumn<std::int64_t>("interval");
    QTest::addColumn<double>("easiness");
    QTest::addColumn<QString>("next_review");
    QTest::addColumn<int>("correct");
    // The graded card had easiness 2.5, interval 6 and two repetitions.
    QTest::newRow("again") << int(Again) << "Again" << std::int64_t{0} << std::int64_t{1} << 2.5
                           << "2024-03-11" << 0;
    QTest::newRow("hard") << int(Hard) << "Hard" << std::int64_t{3} << std::int64_t{15} << 2.36
                          << "2024-03-25" << 1;
    QTest::newRow("good") << int(Good) << "Good" << std::int64_t{3} << std::int64_t{15} << 2.5
                          << "2024-03-25" << 1;
    QTest::newRow("easy") << int(Easy) << "Easy" << std::int64_t{3} << std::int64_t{15} << 2.6
                          << "2024-03-25" << 1;
}

void RecallViewTest::grade_writes_the_attempt() {
    QFETCH(int, button);
    QFETCH(QString, caption);
    QFETCH(std::int64_t, repetitions);
    QFETCH(std::int64_t, interval);
    QFETCH(double, easiness);
    QFETCH(QString, next_review);
    QFETCH(int, correct);
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    db.create_subject("Biology");
    db.create_topic("Biology", "Cells");
    const auto graded = db.create_card("Biology", "Cells", "Mitochondria", "Powerhouse");
    const auto next = db.create_card("Biology", "Cells", "Ribosome", "Protein factory");
    // Mitochondria was due yesterday and Ribosome today, so Mitochondria is graded first.
    fixture.store.update_card_sm2(graded, 2.5, 6, 2, clock::days_ago(1));
    fixture.store.update_card_sm2(next, 2.5, 6, 2, clock::today());
    RecallView view(&db);
    view.refresh();
    start_deck(view, "Cells");
    RecallPracticePage* page = view.practice_page();
    QCOMPARE(page->title_label()->text(), QString("Mitochondria"));
    // Typing into the answer box lets the test check later that the box is emptied for the next
    // card.
    page->answer_box()->setPlainText("something I remembered");

    page->reveal_button()->click();
    QPushButton* grade_button = page->grade_buttons().at(button);
    QCOMPARE(grade_button->text(), caption);
    // The "review_cards" mission starts at 0, and any grade, Again included, adds one.
    QCOMPARE(fixture.mission_progress("review_cards"), std::int64_t{0});
    grade_button->click();

    const std::optional<Card> stored = fixture.store.get_card(graded);
    QVERIFY(stored);
    QCOMPARE(stored->repetitions, repetitions);
    QCOMPARE(stored->interval_days, interval);
    QVERIFY2(qAbs(stored->easiness_factor - easiness) < 1e-9,
             qPrintable(QString::number(stored->easiness_factor)));
    QCOMPARE(QString::fromStdString(stored->next_review.value_or("")), next_review);
    QCOMPARE(fixture.mission_progress("review_cards"), std::int64_t{1});
    QCOMPARE(fixture.store.get_card(next)->repetitions, std::int64_t{2});  // untouched

    // On to the next card, with a fresh answer box and the answer hidden again.
    QCOMPARE(view.reviewed_count(), std::int64_t{1});
    QCOMPARE(view.correct_count(), std::int64_t{correct});
    QCOMPARE(page->title_label()->text(), QString("Ribosome"));
    QCOMPARE(page->progress_label()->text(), QString("Card 2 of 2"));
    QCOMPARE(page->score_label()->text(), QString("%1/1 correct").arg(correct));
    QVERIFY(page->answer_box()->toPlainText().isEmpty());
    QVERIFY(page->answer_frame()->isHidden());
    QCOMPARE(page->button_stack()->currentIndex(), 0);
}

// Five new cards are graded Again, Hard, Good, Easy and Hard. Each label pair is read before its
// grade, so the score lags one card behind. Only Again adds nothing to correct, giving 4 of 5 =
// 80%, which is at the success threshold.
void RecallViewTest::five_card_run_counts_and_results() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    db.create_subject("Chemistry");
    db.create_topic("Chemistry", "Elements");
    for (const char* title : {"H", "He", "Li", "Be", "B"}) {
        db.create_card("Chemistry", "Elements", title, "element");
    }
    RecallView view(&db);
    view.refresh();
    start_deck(view, "Chemistry");

    RecallPracticePage* page = view.practice_page();
    QStringList progress;
    for (Grade which : {Again, Hard, Good, Easy}) {
        progress << page->progress_label()->text() + " " + page->score_label()->text();
        grade(view, which);
    }
    progress << page->progress_label()->text() + " " + page->score_label()->text();
    QCOMPARE(progress, (QStringList{"Card 1 of 5 0/0 correct", "Card 2 of 5 0/1 correct",
                                    "Card 3 of 5 1/2 correct", "Card 4 of 5 2/3 correct",
                                    "Card 5 of 5 3/4 correct"}));
    grade(view, Hard);

    QCOMPARE(view.stack()->currentIndex(), int(RecallView::ResultsPage));
    QCOMPARE(view.results_page()->title_label()->text(), QString("Practice Complete!"));
    QCOMPARE(results_figures(view), QString("5 4 80%"));
    QCOMPARE(drawn_text_colour(view.results_page()->accuracy_card()->value_label()),
             palette_color(COLORS["state_success"]));
    // The mission counts five, one per graded card.
    QCOMPARE(fixture.mission_progress("review_cards"), std::int64_t{5});

    // "Practice Again" goes back to the decks; the tree keeps its counts until a refresh.
    view.results_page()->again_button()->click();
    QCOMPARE(view.stack()->currentIndex(), int(RecallView::DeckPage));
    QCOMPARE(tree_rows(view.deck_page()->tree()).first(), QString("Chemistry|5|0|0"));
    view.refresh();
    // After the refresh, only the card graded Again counts in the first column, since its
    // repetitions are back at 0; the four others are scheduled later and counted in none.
    QCOMPARE(tree_rows(view.deck_page()->tree()).first(), QString("Chemistry|1|0|0"));
}

// Hard counts as correct, so two Hard grades give 2 of 2 = 100%. "Done" then returns to the decks.
void RecallViewTest::all_hard_gives_full_accuracy() {
    FacadeFixture fixture;
    seed_library(fixture);
    RecallView view(fixture.facade.get());
    view.refresh();
    start_deck(view, "Optics");
    grade(view, Hard);
    grade(view, Hard);
    QCOMPARE(results_figures(view), QString("2 2 100%"));
    view.results_page()->done_button()->click();
    QCOMPARE(view.stack()->currentIndex(), int(RecallView::DeckPage));
}

// The percentage is truncated: 2/3 gives 66, not 67. 80 and above takes the success colour, 60 to
// 79 warning, and below 60 danger. Nothing reviewed gives 0% in danger rather than a division by
// zero.
void RecallViewTest::accuracy_data() {
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("reviewed");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("color_key");
    QTest::newRow("nothing reviewed") << 0 << 0 << 0 << "state_danger";
    QTest::newRow("all correct") << 5 << 5 << 100 << "state_success";
    QTest::newRow("80 exactly") << 4 << 5 << 80 << "state_success";
    QTest::newRow("79 rounded down") << 79 << 100 << 79 << "state_warning";
    QTest::newRow("two thirds cut to 66") << 2 << 3 << 66 << "state_warning";
    QTest::newRow("60 exactly") << 3 << 5 << 60 << "state_warning";
    QTest::newRow("59") << 59 << 100 << 59 << "state_danger";
    QTest::newRow("none correct") << 0 << 4 << 0 << "state_danger";
}

void RecallViewTest::accuracy() {
    QFETCH(int, correct);
    QFETCH(int, reviewed);
    QFETCH(int, percent);
    QFETCH(QString, color_key);
    // The two helpers are tested directly, without a view.
    QCOMPARE(recall_accuracy(correct, reviewed), percent);
    QCOMPARE(recall_accuracy_color_key(percent), color_key);
}

void RecallViewTest::start_without_cards_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("due_only");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // No selection gives the selection warning. History has no topics and so no cards. The Failed
    // topic's one card was graded before the view loaded, so a due-only start finds nothing.
    QTest::newRow("no row selected") << QString() << false << "Selection Required"
                                     << "Please select a deck to study.";
    QTest::newRow("subject without topics") << "History" << false << "No Cards"
                                            << "No cards available for practice.";
    QTest::newRow("nothing due") << "Failed" << true << "No Cards"
                                 << "No cards available for practice.";
}

void RecallViewTest::start_without_cards() {
    QFETCH(QString, row);
    QFETCH(bool, due_only);
    QFETCH(QString, title);
    QFETCH(QString, text);
    FacadeFixture fixture;
    seed_library(fixture);
    fixture.facade->create_topic("Physics", "Failed");
    const auto failed = fixture.facade->create_card("Physics", "Failed", "Entropy", "disorder");
    fixture.facade->record_recall_attempt(failed, 0);  // back tomorrow
    RecallView view(fixture.facade.get());
    view.refresh();
    // An empty row name leaves no row selected.
    if (!row.isEmpty()) select_row(view, row);
    view.deck_page()->due_only_box()->setChecked(due_only);

    ScopedMessageBoxes boxes;
    view.deck_page()->study_button()->click();
    QCOMPARE(boxes.titles(), QStringList{title});
    QCOMPARE(boxes.requests[0].text, text);
    QCOMPARE(view.stack()->currentIndex(), int(RecallView::DeckPage));
    // No run started, so nothing counts as reviewed.
    QCOMPARE(view.reviewed_count(), std::int64_t{0});
}

void RecallViewTest::card_failed_today_returns_next_day() {
    FacadeFixture fixture;
    seed_library(fixture);
    fixture.facade->create_topic("Physics", "Failed");
    const auto failed = fixture.facade->create_card("Physics", "Failed", "Entropy", "disorder");
    RecallView view(fixture.facade.get());
    view.refresh();
    select_row(view, "Failed");
    view.deck_page()->due_only_box()->setChecked(true);
    view.deck_page()->study_button()->click();
    // Again resets repetitions to 0 and schedules the card for the next day.
    grade(view, Again);
    QCOMPARE(fixture.store.get_card(failed)->repetitions, std::int64_t{0});

    view.refresh();
    // Back to no repetitions, so it counts as new, yet it is not due before tomorrow.
    QVERIFY(tree_rows(view.deck_page()->tree()).contains("  Failed|1|0|0"));
    select_row(view, "Failed");
    {
        ScopedMessageBoxes boxes;
        view.deck_page()->study_button()->click();
        QCOMPARE(boxes.titles(), QStringList{"No Cards"});
    }
    // The selection and the due-only box are kept from before. go_to_day(1) is all that changes
    // before the second click, which then starts a run with Entropy.
    FacadeFixture::go_to_day(1);
    view.deck_page()->study_button()->click();
    QCOMPARE(view.stack()->currentIndex(), int(RecallView::PracticePage));
    QCOMPARE(view.practice_page()->title_label()->text(), QString("Entropy"));
}

void RecallViewTest::exit_asks_first() {
    FacadeFixture fixture;
    seed_library(fixture);
    RecallView view(fixture.facade.get());
    view.refresh();
    start_deck(view, "Optics");
    {
        // This first collector answers No, so the run goes on with Lens still shown. The second,
        // built without the flag, lets the exit go through to the results: 0 0 0% in the danger
        // colour.
        ScopedMessageBoxes boxes(/*answer_no=*/true);
        view.practice_page()->exit_button()->click();
        QCOMPARE(boxes.requests.size(), std::size_t{1});
        QCOMPARE(boxes.requests[0].title, QString("Exit Practice?"));
        QCOMPARE(boxes.requests[0].text,
                 QString("Are you sure you want to exit? Your progress will be saved."));
        QCOMPARE(boxes.requests[0].buttons, QMessageBox::Yes | QMessageBox::No);
    }
    QCOMPARE(view.stack()->currentIndex(), int(RecallView::PracticePage));
    QCOMPARE(view.practice_page()->title_label()->text(), QString("Lens"));
    {
        ScopedMessageBoxes boxes;
        view.practice_page()->exit_button()->click();
    }
    QCOMPARE(view.stack()->currentIndex(), int(RecallView::ResultsPage));
    QCOMPARE(results_figures(view), QString("0 0 0%"));
    QCOMPARE(drawn_text_colour(view.results_page()->accuracy_card()->value_label()),
             palette_color(COLORS["state_danger"]));

    // A new run drops what was left of the old one.
    view.results_page()->done_button()->click();
    start_deck(view, "Mechanics");
    // Mechanics has three cards and due-only is unchecked, so the new run counts three and has two
    // left once the first is shown.
    QCOMPARE(view.practice_page()->progress_label()->text(), QString("Card 1 of 3"));
    QCOMPARE(view.cards_left(), std::size_t{2});
}

void RecallViewTest::refresh_leaves_a_run_alone() {
    FacadeFixture fixture;
    seed_library(fixture);
    RecallView view(fixture.facade.get());
    view.refresh();
    // Refreshing during a run rebuilds only the tree. The practice page stays on Prism, and
    // Optics's first count drops to 1 because Lens now has a repetition.
    start_deck(view, "Optics");
    grade(view, Easy);
    view.refresh();
    QCOMPARE(view.stack()->currentIndex(), int(RecallView::PracticePage));
    QCOMPARE(view.practice_page()->title_label()->text(), QString("Prism"));
    QCOMPARE(view.practice_page()->progress_label()->text(), QString("Card 2 of 2"));
    QVERIFY(tree_rows(view.deck_page()->tree()).contains("  Optics|1|0|0"));
}

void RecallViewTest::failures_are_reported() {
    FacadeFixture fixture;
    seed_library(fixture);
    GUIDatabase& db = *fixture.facade;
    RecallView view(&db);
    view.refresh();
    start_deck(view, "Optics");
    // Closing the database after the run's cards are loaded makes the next save fail and, later,
    // the next load.
    db.close();

    // A grade that cannot be stored still counts in the run, which goes on; the
    // user is told it was not kept.
    ConsoleCapture output;
    {
        ScopedMessageBoxes boxes;
        grade(view, Good);
        QCOMPARE(boxes.requests.size(), std::size_t{1});
        QCOMPARE(boxes.requests[0].title, QString("Not Saved"));
        QVERIFY(boxes.requests[0].text.startsWith("The grade of this card could not be saved."));
    }
    // The failed save is also written to the console with this prefix.
    QVERIFY2(QString::fromStdString(output.text()).startsWith("Error updating card: "),
             output.text().c_str());
    // The Good grade still counts as correct, and the run moves on to Prism.
    QCOMPARE(view.correct_count(), std::int64_t{1});
    QCOMPARE(view.practice_page()->title_label()->text(), QString("Prism"));

    {
        ScopedMessageBoxes boxes;
        view.practice_page()->exit_button()->click();
    }
    view.results_page()->done_button()->click();
    ScopedMessageBoxes boxes;
    // Optics is still selected. Loading it fails on the closed database with a critical "Error"
    // box, and the view stays on the deck page.
    view.deck_page()->study_button()->click();
    QCOMPARE(boxes.requests.size(), std::size_t{1});
    QCOMPARE(boxes.requests[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.requests[0].title, QString("Error"));
    QVERIFY2(boxes.requests[0].text.startsWith("Failed to load cards: "),
             qPrintable(boxes.requests[0].text));
    QCOMPARE(view.stack()->currentIndex(), int(RecallView::DeckPage));
}

void RecallViewTest::theme_switch_recolours_results() {
    RecallView view(nullptr);
    view.results_page()->show_counts(4, 3);  // 75%: warning colour
    // update_theme has to re-apply the colours after the switch; the checks read Daylight's
    // palette, so colours left from Obsidian would fail them.
    activate_theme("Daylight");
    view.update_theme();
    RecallResultsPage* page = view.results_page();
    QCOMPARE(drawn_text_colour(page->reviewed_card()->value_label()),
             palette_color(THEMES["Daylight"]["accent_blue"]));
    QCOMPARE(drawn_text_colour(page->accuracy_card()->value_label()),
             palette_color(THEMES["Daylight"]["state_warning"]));
    // The practice type label takes the theme's danger colour.
    QCOMPARE(drawn_text_colour(view.practice_page()->type_label()),
             palette_color(THEMES["Daylight"]["state_danger"]));
}

void RecallViewTest::keyboard_alone_answers_each_card() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    db.create_subject("Chemistry");
    db.create_topic("Chemistry", "Elements");
    for (const char* title : {"H", "He"}) db.create_card("Chemistry", "Elements", title, "element");
    RecallView view(&db);
    view.refresh();
    // Focus and key clicks need a shown, active window, and qWaitForWindowActive waits until the
    // window is granted that.
    view.show();
    QApplication::setActiveWindow(&view);
    QVERIFY(QTest::qWaitForWindowActive(&view));
    start_deck(view, "Chemistry");
    RecallPracticePage* page = view.practice_page();

    // Keys go where the focus is, as they come from the keyboard.
    const auto press = [](Qt::Key key) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, key);
    };
    for (const QString& card : {QStringLiteral("Card 1 of 2"), QStringLiteral("Card 2 of 2")}) {
        QCOMPARE(page->progress_label()->text(), card);
        // The answer is typed into its box: its spaces press no button.
        QTRY_VERIFY(page->answer_box()->hasFocus());
        // keyClicks sends the text to the focused widget, so the spaces land as characters in the
        // box.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a b c"));
        QCOMPARE(page->answer_box()->toPlainText(), QStringLiteral("a b c"));
        QCOMPARE(page->button_stack()->currentIndex(), 0);
        // Tab leaves the box for "Reveal Answer"; Space presses it, then a grade.
        press(Qt::Key_Tab);
        QVERIFY(page->reveal_button()->hasFocus());
        press(Qt::Key_Space);
        QCOMPARE(page->button_stack()->currentIndex(), 1);
        // QTRY_VERIFY polls until the grade button is visible after the stack switch. Focus is
        // then set on Good directly, and Space presses it.
        QTRY_VERIFY(page->grade_buttons().at(Good)->isVisible());
        page->grade_buttons().at(Good)->setFocus();
        press(Qt::Key_Space);
    }
    // Two Good grades end the run at 2 of 2 = 100%.
    QCOMPARE(view.stack()->currentIndex(), int(RecallView::ResultsPage));
    QCOMPARE(results_figures(view), QString("2 2 100%"));
}

KESTROVA_TEST(RecallViewTest);
#include "test_recall_view.moc"
