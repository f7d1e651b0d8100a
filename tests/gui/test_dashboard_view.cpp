// The dashboard on a real store: the day's figures, the missions with manual
// completion, the subject cards and their grid, the signals to the main window,
// failures on the console, and restyling after a theme switch.
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "gui/kit/styles.h"
#include "gui/views/dashboard/intel_asset_card.h"
#include "gui/views/dashboard/metric_tile.h"
#include "gui/views/dashboard/mission_card.h"
#include "gui/views/dashboard_view.h"
#include "gui/views/view_helpers.h"
#include "support/console_capture.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "test_gui_database_fixture.h"
#include "test_library_fixture.h"

using namespace kestrova;
using kestrova::test::ConsoleCapture;
using kestrova::test::FacadeFixture;
using test::contrast;

namespace {

// Reads the four metric tiles in screen order (streak, daily XP, total XP, pending intel), so one
// comparison checks every figure at once.
QStringList figures(const DashboardView& view) {
    return {view.streak_tile()->val()->text(), view.daily_xp_tile()->val()->text(),
            view.total_xp_tile()->val()->text(), view.pending_tile()->val()->text()};
}

// Searches the current cards by their shown name and returns the first match, or null when none
// matches. Tests look a card up again after each refresh because a refresh builds new card
// objects.
MissionCard* mission_named(const DashboardView& view, const QString& name) {
    for (MissionCard* card : view.mission_cards()) {
        if (card->name_label()->text() == name) return card;
    }
    return nullptr;
}

// Cards taken out by a refresh are deleted once control is back in the event loop.
void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// ensurePolished applies the style sheet to the palette first; reading the palette before that can
// give the colour from before the sheet was applied.
QColor drawn_text_colour(QLabel* label) {
    label->ensurePolished();
    return label->palette().color(label->foregroundRole());
}

}  // namespace

class DashboardViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every test starts and ends on Obsidian, so a test that switches themes does not leave its
    // theme active for the next one.
    void init() { activate_theme("Obsidian"); }
    void cleanup() { activate_theme("Obsidian"); }

    void without_facade_shows_initial_figures();
    void group_thousands_data();
    void group_thousands();
    void refresh_shows_the_days_figures();
    void refresh_replaces_cards_and_keeps_tiles();
    void missions_follow_the_store();
    void five_subjects_give_a_two_by_two_grid();
    void asset_card_click_opens_subject();
    void start_button_starts_session();
    void manual_mission_completes_through_its_button();
    void failures_go_to_the_console();
    void theme_switch_restyles_headings();
    void start_button_is_readable_in_every_theme_data();
    void start_button_is_readable_in_every_theme();
};

// With a null facade, refresh leaves the defaults in place: zeros everywhere, a daily goal of 100,
// and no mission or asset cards.
void DashboardViewTest::without_facade_shows_initial_figures() {
    DashboardView view(nullptr);
    view.refresh();
    QCOMPARE(figures(view), (QStringList{"0", "0 / 100", "0", "0"}));
    const QStringList captions = {view.streak_tile()->caption_label()->text(),
                                  view.daily_xp_tile()->caption_label()->text(),
                                  view.total_xp_tile()->caption_label()->text(),
                                  view.pending_tile()->caption_label()->text()};
    QCOMPARE(captions, (QStringList{"CURRENT STREAK", "DAILY XP", "TOTAL XP", "PENDING INTEL"}));
    const QStringList units = {
        view.streak_tile()->unit_label()->text(), view.daily_xp_tile()->unit_label()->text(),
        view.total_xp_tile()->unit_label()->text(), view.pending_tile()->unit_label()->text()};
    QCOMPARE(units, (QStringList{"Days", "XP", "XP", "Files"}));
    QVERIFY(view.mission_cards().empty());
    QVERIFY(view.asset_cards().empty());
    QCOMPARE(view.findChildren<MissionCard*>().size(), 0);

    QCOMPARE(view.start_button()->text(), QString("INITIATE FOCUS SESSION"));
    QCOMPARE(view.start_button()->objectName(), QString("initiateButton"));
    QCOMPARE(view.mission_heading()->text(), QString("DAILY MISSION CONTROL // ACTIVE_STATUS"));
    QCOMPARE(view.asset_heading()->text(), QString("ACTIVE INTEL ASSETS"));
    QCOMPARE(view.directory_button()->text(), QString("VIEW DIRECTORY"));
}

// Commas go every three digits counted from the right, and a minus sign stays in front of the
// first group; values under 1000 get no comma.
void DashboardViewTest::group_thousands_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64{0} << "0";
    QTest::newRow("three digits") << qint64{999} << "999";
    QTest::newRow("four digits") << qint64{1000} << "1,000";
    QTest::newRow("millions") << qint64{1200000} << "1,200,000";
    QTest::newRow("negative") << qint64{-1234567} << "-1,234,567";
}

void DashboardViewTest::group_thousands() {
    QFETCH(qint64, value);
    QFETCH(QString, text);
    QCOMPARE(kestrova::group_thousands(value), text);
}

// The expected figures trace as follows. The streak is the 4 given to update_streak. Daily XP is
// the 30 from Card Crusher plus the 1,199,970 added directly, so 1,200,000 earned against a goal
// of 250. The daily tile shows it without grouping, while the total tile groups it. Pending is 2:
// the "Lenses" text and the "Prisms" pdf are due, "Mirrors" is not yet due, and the three plain
// cards are not documents.
void DashboardViewTest::refresh_shows_the_days_figures() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    db.create_subject("Physics");
    db.create_topic("Physics", "Optics");
    // Pending intel counts the documents due for reading, not every due card.
    for (int i = 0; i < 3; ++i) db.create_card("Physics", "Optics", "card " + std::to_string(i));
    db.create_card("Physics", "Optics", "Lenses", "Light bends.", "study_text");
    db.create_card("Physics", "Optics", "Prisms", "JVBERi0=", "pdf");
    const std::int64_t read =
        db.create_card("Physics", "Optics", "Mirrors", "Light returns.", "study_text");
    // Moves the "Mirrors" review date six days ahead, so it is not due and drops out of the
    // pending count.
    fixture.store.update_card_sm2(read, 2.5, 6, 2, clock::days_ago(-6));
    db.update_daily_xp_goal(250);
    db.update_habit_progress("review_cards", 20);  // completes "Card Crusher": 30 XP
    fixture.store.add_xp(1'199'970);
    fixture.store.update_streak(std::nullopt, 4, 6, clock::today());

    DashboardView view(&db);
    view.refresh();
    QCOMPARE(figures(view), (QStringList{"4", "1200000 / 250", "1,200,000", "2"}));
}

// Four metric tiles exist from construction. A refresh must keep those same tile objects and
// replace only the mission and asset cards.
void DashboardViewTest::refresh_replaces_cards_and_keeps_tiles() {
    FacadeFixture fixture;
    fixture.facade->create_subject("Physics");
    DashboardView view(fixture.facade.get());
    const QList<MetricTile*> tiles = view.findChildren<MetricTile*>();
    QCOMPARE(tiles.size(), 4);

    view.refresh();
    QPointer<MissionCard> old_mission = view.mission_cards().front();
    QPointer<IntelAssetCard> old_asset = view.asset_cards().front();
    view.refresh();
    // Old cards are removed through deferred deletion, so the QPointers only turn null after the
    // posted deletes run. Without this call, the checks below would still see the old cards alive.
    settle();
    QVERIFY(old_mission.isNull());
    QVERIFY(old_asset.isNull());
    // The view's own list and its child widgets must agree, which shows that no replaced card is
    // still parented to the view.
    QCOMPARE(view.findChildren<MissionCard*>().size(),
             static_cast<qsizetype>(view.mission_cards().size()));
    QCOMPARE(view.findChildren<IntelAssetCard*>().size(), 1);
    QCOMPARE(view.findChildren<MetricTile*>(), tiles);
}

// Cards appear in the same order as list_habits, and each shows that habit's name, description and
// "+N XP" reward.
void DashboardViewTest::missions_follow_the_store() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    db.update_habit_progress("review_cards", 7);
    DashboardView view(&db);
    view.refresh();

    const std::vector<Habit> habits = db.list_habits();
    QCOMPARE(view.mission_cards().size(), habits.size());
    for (std::size_t i = 0; i < habits.size(); ++i) {
        const MissionCard* card = view.mission_cards()[i];
        QCOMPARE(card->name_label()->text(), QString::fromStdString(habits[i].name));
        QCOMPARE(card->description_label()->text(), QString::fromStdString(habits[i].description));
        QCOMPARE(card->reward_label()->text(), QString("+%1 XP").arg(habits[i].xp_reward));
        // Automated missions move only through study; only open manual ones can be ticked.
        QCOMPARE(card->status_button()->isEnabled(), !habits[i].is_automated);
    }
    // With 7 of 20 reviews recorded, Card Crusher gets a progress row showing "7/20" and a bar at
    // 7. Peak Focus gets no bar at all.
    const MissionCard* crusher = mission_named(view, "Card Crusher");
    QVERIFY(crusher && crusher->progress_bar());
    QCOMPARE(crusher->progress_label()->text(), QString("7/20"));
    QCOMPARE(crusher->progress_bar()->value(), 7);
    QVERIFY(!mission_named(view, "Peak Focus")->progress_bar());
}

// Five subjects exist but only four cards are made. They follow list_subjects order, not creation
// order. Card i goes to row i/2, column i%2; for example, the fourth card (i = 3) lands at row 1,
// column 1.
void DashboardViewTest::five_subjects_give_a_two_by_two_grid() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    for (const char* name : {"Echo", "Bravo", "Delta", "Alpha", "Charlie"}) db.create_subject(name);
    db.create_topic("Alpha", "One");
    db.create_topic("Alpha", "Two");
    db.create_card("Alpha", "One", "a card");

    DashboardView view(&db);
    view.refresh();
    const std::vector<SubjectSummary> subjects = db.list_subjects();
    QCOMPARE(view.asset_cards().size(), std::size_t{4});
    for (int i = 0; i < 4; ++i) {
        IntelAssetCard* card = view.asset_cards()[static_cast<std::size_t>(i)];
        QCOMPARE(card->name(), QString::fromStdString(subjects[static_cast<std::size_t>(i)].name));
        QCOMPARE(view.asset_grid()->itemAtPosition(i / 2, i % 2)->widget(), card);
    }
    QCOMPARE(view.asset_grid()->rowCount(), 2);
    QCOMPARE(view.asset_grid()->columnCount(), 2);
    // The first card reports two topics and one card, which are Alpha's figures, so Alpha is the
    // first subject list_subjects returns.
    QCOMPARE(view.asset_cards().front()->meta_label()->text(), QString("2 TOPICS | 1 NODES"));
}

// The view is sized and shown so the simulated click lands on a visible card. The signal carries
// the subject's id and name.
void DashboardViewTest::asset_card_click_opens_subject() {
    FacadeFixture fixture;
    const std::int64_t id = fixture.facade->create_subject("Biology");
    DashboardView view(fixture.facade.get());
    view.resize(1200, 900);
    view.show();
    view.refresh();
    QSignalSpy spy(&view, &DashboardView::subject_clicked);

    QTest::mouseClick(view.asset_cards().front(), Qt::LeftButton);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toLongLong(), id);
    QCOMPARE(spy[0][1].toString(), QString("Biology"));
}

// The start button needs no store. Its click is passed straight on as start_session_clicked.
void DashboardViewTest::start_button_starts_session() {
    DashboardView view(nullptr);
    view.resize(1200, 900);
    view.show();
    QSignalSpy spy(&view, &DashboardView::start_session_clicked);
    QTest::mouseClick(view.start_button(), Qt::LeftButton);
    QCOMPARE(spy.size(), 1);
}

// Ticking a manual mission writes it to the store as completed, with its current value raised to
// the target, and then rebuilds the cards.
void DashboardViewTest::manual_mission_completes_through_its_button() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    DashboardView view(&db);
    view.resize(1200, 900);
    view.show();
    view.refresh();
    MissionCard* shield = mission_named(view, "Distraction Shield");
    QVERIFY(shield);
    // The id is read now because the old card is deleted once settle runs. After that, shield is
    // only compared by address.
    const qint64 habit_id = shield->habit_id();
    QCOMPARE(shield->status_button()->text(), QString("○"));

    QTest::mouseClick(shield->status_button(), Qt::LeftButton);
    settle();
    bool stored = false;
    for (const Habit& habit : db.list_habits()) {
        if (habit.id == habit_id)
            stored = habit.completed && habit.current_value == habit.target_value;
    }
    QVERIFY(stored);
    MissionCard* done = mission_named(view, "Distraction Shield");
    // A different object proves the cards were rebuilt. The new card shows the tick and cannot be
    // clicked again.
    QVERIFY(done && done != shield);
    QCOMPARE(done->status_button()->text(), QString("✓"));
    QVERIFY(!done->status_button()->isEnabled());
    QCOMPARE(db.get_total_xp(), std::int64_t{0});  // ticking off pays nothing
}

// Once the store is closed, a refresh prints a prefixed error and leaves the last shown widgets
// untouched.
void DashboardViewTest::failures_go_to_the_console() {
    // ... and a change that could not be kept is also told in the window.
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    DashboardView view(&db);
    view.refresh();
    MissionCard* shield = mission_named(view, "Distraction Shield");
    db.close();

    // Each phase gets its own capture, so each prefix check sees only the output of its own step.
    ConsoleCapture refresh_output;
    view.refresh();
    QVERIFY2(QString::fromStdString(refresh_output.text()).startsWith("Dashboard Refresh Error: "),
             refresh_output.text().c_str());
    // The tiles still hold their initial values because the refresh failed before writing any
    // figures.
    QCOMPARE(figures(view), (QStringList{"0", "0 / 100", "0", "0"}));
    QVERIFY(view.mission_cards().size() > 0);  // nothing was rebuilt

    ConsoleCapture completion_output;
    {
        // Message boxes are recorded instead of shown, so the failure dialog cannot block the
        // test. Exactly one "Not Saved" box is expected.
        test::ScopedMessageBoxes boxes;
        // The signal is emitted directly because the view is never shown. The card is still alive
        // because the failed refresh did not rebuild anything.
        Q_EMIT shield->check_clicked(shield->habit_id());
        QCOMPARE(boxes.requests.size(), std::size_t{1});
        QCOMPARE(boxes.requests[0].title, QString("Not Saved"));
    }
    QVERIFY2(
        QString::fromStdString(completion_output.text()).startsWith("Mission Completion Error: "),
        completion_output.text().c_str());
}

// activate_theme alone does not restyle an existing view; the new colours only appear after
// update_theme.
void DashboardViewTest::theme_switch_restyles_headings() {
    DashboardView view(nullptr);
    const QColor obsidian_text = palette_color(THEMES["Obsidian"]["text_main"]);
    const QColor daylight_text = palette_color(THEMES["Daylight"]["text_main"]);
    QCOMPARE(drawn_text_colour(view.mission_heading()), obsidian_text);

    activate_theme("Daylight");
    view.update_theme();
    QCOMPARE(drawn_text_colour(view.mission_heading()), daylight_text);
    QCOMPARE(drawn_text_colour(view.asset_heading()), daylight_text);
    QVERIFY(view.start_button()->styleSheet().contains(THEMES["Daylight"]["primary_button"]));
}

// One row per theme key in THEMES, so every theme in the table is checked.
void DashboardViewTest::start_button_is_readable_in_every_theme_data() {
    QTest::addColumn<QString>("theme");
    for (const QString& theme : THEMES.keys()) QTest::newRow(qPrintable(theme)) << theme;
}

// The colours are read after polishing, so they are the ones the style sheet sets for this theme.
void DashboardViewTest::start_button_is_readable_in_every_theme() {
    QFETCH(QString, theme);
    activate_theme(theme);
    DashboardView view(nullptr);
    view.update_theme();
    QPushButton* button = view.start_button();
    button->ensurePolished();
    const QColor text = button->palette().color(QPalette::ButtonText);
    const QColor background = button->palette().color(QPalette::Button);
    // Large bold caption: 3:1 is the readable minimum.
    QVERIFY2(contrast(text, background) >= 3.0,
             qPrintable(QStringLiteral("%1 on %2").arg(text.name(), background.name())));
}

KESTROVA_TEST(DashboardViewTest);
#include "test_dashboard_view.moc"
