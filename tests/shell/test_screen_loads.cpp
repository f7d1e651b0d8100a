// What the window asks of the store: the start-up loads the dashboard once, a
// theme change and a settings save read nothing, a screen shown again reads only
// after a change that concerns it or a new day. Counted through the facade.
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <map>
#include <thread>

#include "core/clock.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/document_item.h"
#include "gui/kit/widgets/intel_subject_card.h"
#include "gui/views/analytics/pro_bar_chart.h"
#include "gui/views/analytics_view.h"
#include "gui/views/dashboard_view.h"
#include "gui/views/library_view.h"
#include "gui/views/settings_view.h"
#include "shell/window_fixture.h"
#include "support/test_registry.h"

using namespace kestrova;
using test::WindowFixture;

namespace {

// Indexes by the enum's integer value, so the array's order must follow ScreenIndex. The names
// appear only in failure messages.
const char* screen_name(ScreenIndex screen) {
    static const char* const NAMES[] = {"dashboard", "library",   "study mode", "practice",
                                        "recall",    "analytics", "settings"};
    return NAMES[static_cast<int>(screen)];
}

// All seven screens, used to show each one in turn and check each one.
constexpr ScreenIndex EVERY_SCREEN[] = {ScreenIndex::Dashboard, ScreenIndex::Library,
                                        ScreenIndex::StudyMode, ScreenIndex::MCQPractice,
                                        ScreenIndex::Recall,    ScreenIndex::Analytics,
                                        ScreenIndex::Settings};

// A window over a store with a subject and a document, past its start-up load.
struct LoadedWindow : WindowFixture {
    // One subject, topic and card give every screen something to read. settle() runs last, so
    // later counts start after the start-up load.
    LoadedWindow() {
        db.create_subject("Biology");
        db.create_topic("Biology", "Documents");
        db.create_card("Biology", "Documents", "Cells", "Cells are small.", "study_text");
        window->show();
        settle();
    }
    // The start-up's deferred load has run and nothing else is pending.
    void settle() {
        // The first wait lets the deferred start-up load begin. The loop then ends only once 50 ms
        // pass with no new facade call.
        QTest::qWait(300);
        std::uint64_t calls = db.call_count();
        do {
            calls = db.call_count();
            QTest::qWait(50);
        } while (calls != db.call_count());
    }
    // The facade calls `action` costs.
    template <class Action>
    std::uint64_t calls_of(Action action) {
        // Counts only the calls made while `action` runs. Reads deferred past its return are not
        // included.
        const std::uint64_t before = db.call_count();
        action();
        return db.call_count() - before;
    }
    std::uint64_t calls_to_show(ScreenIndex screen) {
        return calls_of([&] { window->_navigate(screen); });
    }
    template <class View>
    View* view(ScreenIndex screen) {
        // Null if the screen is not a View.
        return dynamic_cast<View*>(window->screen(screen));
    }
};

}  // namespace

class ScreenLoadsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { clock::set_now(std::nullopt); }
    void start_up_loads_the_dashboard_once();
    void the_program_builds_the_first_screen_then_the_rest();
    void screens_shown_again_read_nothing();
    void a_theme_change_reads_nothing_and_restyles();
    void a_settings_save_reads_nothing();
    void a_change_reloads_the_screens_it_concerns_once_data();
    void a_change_reloads_the_screens_it_concerns_once();
    void a_new_day_reloads();
    void a_write_off_the_interface_thread_is_told_on_it();
};

// The shown numbers must add up: if a dashboard refresh costs 6 calls and the sidebar 2, the
// start-up after show must cost exactly 9.
void ScreenLoadsTest::start_up_loads_the_dashboard_once() {
    test::TempFacade store;
    store.db.create_subject("Biology");
    const std::uint64_t before = store.db.call_count();
    // Calls made while the window is built are counted apart from those after show.
    MainWindow window(&store.db, AppConfig{});
    const std::uint64_t built = store.db.call_count();
    window.show();
    QTest::qWait(400);
    const std::uint64_t started = store.db.call_count() - built;

    // Measured after the start-up, so dashboard_load is the cost of one ordinary reload.
    auto* dashboard = dynamic_cast<DashboardView*>(window.screen(ScreenIndex::Dashboard));
    std::uint64_t mark = store.db.call_count();
    dashboard->refresh();
    const std::uint64_t dashboard_load = store.db.call_count() - mark;
    mark = store.db.call_count();
    window._update_sidebar_stats();
    const std::uint64_t sidebar = store.db.call_count() - mark;
    QVERIFY(dashboard_load > 0);
    // The day's maintenance, one dashboard load and the sidebar's figures.
    QCOMPARE(started, 1 + dashboard_load + sidebar);
    // Built: the library's subjects and study mode's catalogue, nothing of the dashboard.
    QVERIFY2(built - before < dashboard_load, qPrintable(QString::number(built - before)));
}

void ScreenLoadsTest::the_program_builds_the_first_screen_then_the_rest() {
    test::TempFacade store;
    store.db.create_subject("Biology");
    const std::uint64_t before = store.db.call_count();
    // FirstOnly builds one screen at construction and reads nothing from the store.
    MainWindow window(&store.db, AppConfig{}, nullptr, MainWindow::ScreenBuilding::FirstOnly);
    QCOMPARE(window.built_screen_count(), 1);
    QCOMPARE(store.db.call_count(), before);
    // A theme chosen before the others exist reaches them as they are built.
    window.apply_theme(QStringLiteral("Daylight"));
    // One asked for before its turn is built then, at its place.
    auto* settings = dynamic_cast<SettingsView*>(window.screen(ScreenIndex::Settings));
    QVERIFY(settings);
    QCOMPARE(window.built_screen_count(), 2);

    window.show();
    // The rest are built after show. QTRY keeps processing events until all SCREEN_COUNT exist.
    QTRY_COMPARE(window.built_screen_count(), SCREEN_COUNT);
    QCOMPARE(window.current_screen(), ScreenIndex::Dashboard);
    // The settings screen built early is kept, not built again.
    QCOMPARE(window.screen(ScreenIndex::Settings), settings);
    auto* stack = qobject_cast<QStackedWidget*>(settings->parentWidget());
    QVERIFY(stack);
    QCOMPARE(stack->count(), SCREEN_COUNT);
    // Every screen, whenever it was built, sits at its own stack_position.
    for (ScreenIndex screen : EVERY_SCREEN) {
        QVERIFY2(stack->indexOf(window.screen(screen)) == stack_position(screen),
                 screen_name(screen));
    }
    auto* analytics = dynamic_cast<AnalyticsView*>(window.screen(ScreenIndex::Analytics));
    // A chart built after the theme change carries the accent_cyan colour from COLORS.
    QCOMPARE(analytics->sessions_chart()->bar_color(), COLORS["accent_cyan"]);
    // The screens built after the start open like the others, with their data.
    window._navigate(ScreenIndex::Library);
    QCOMPARE(window.current_screen(), ScreenIndex::Library);
    auto* library = dynamic_cast<LibraryView*>(window.screen(ScreenIndex::Library));
    // QTRY because the library's subjects arrive after the navigation returns.
    QTRY_COMPARE(library->subject_cards().size(), std::size_t(1));
    window.apply_theme(QStringLiteral("Obsidian"));
}

void ScreenLoadsTest::screens_shown_again_read_nothing() {
    LoadedWindow fixture;
    // The first visit may load. Only the second visit is measured.
    for (ScreenIndex screen : EVERY_SCREEN) fixture.window->_navigate(screen);
    for (ScreenIndex screen : EVERY_SCREEN) {
        QVERIFY2(fixture.calls_to_show(screen) == 0, screen_name(screen));
    }
    QTest::qWait(100);
    QCOMPARE(fixture.calls_of([] {}), 0U);
}

void ScreenLoadsTest::a_theme_change_reads_nothing_and_restyles() {
    LoadedWindow fixture;
    MainWindow& window = *fixture.window;
    for (ScreenIndex screen : EVERY_SCREEN) window._navigate(screen);
    window._navigate(ScreenIndex::Library);
    auto* library = fixture.view<LibraryView>(ScreenIndex::Library);
    QVERIFY(!library->subject_cards().empty());
    // Clicking the card opens its documents, so one document row exists before the theme changes.
    QTest::mouseClick(library->subject_cards().front(), Qt::LeftButton, {}, QPoint(100, 90));
    QCOMPARE(library->document_items().size(), std::size_t(1));
    // QPointer becomes null when its widget is deleted, which shows the old card and row are
    // replaced rather than kept.
    const QPointer<IntelSubjectCard> old_card = library->subject_cards().front();
    const QPointer<DocumentItem> old_row = library->document_items().front();

    for (const QString& theme : {QStringLiteral("Daylight"), QStringLiteral("Red Cyberpunk"),
                                 QStringLiteral("Obsidian")}) {
        // A theme change must not touch the store. The lists are rebuilt from the data already
        // read, and the row stays selected.
        QCOMPARE(fixture.calls_of([&] { window.apply_theme(theme); }), 0U);
        // Drawn again in the new colours from what was read before.
        QCOMPARE(library->subject_cards().size(), std::size_t(1));
        QCOMPARE(library->document_items().size(), std::size_t(1));
        QVERIFY(library->document_items().front()->is_selected());
        auto* analytics = fixture.view<AnalyticsView>(ScreenIndex::Analytics);
        QCOMPARE(analytics->sessions_chart()->bar_color(), COLORS["accent_cyan"]);
        QCOMPARE(analytics->minutes_chart()->bar_color(), COLORS["state_success"]);
    }
    // QTRY because the old widgets may be deleted later from the event loop.
    QTRY_VERIFY(!old_card);
    QTRY_VERIFY(!old_row);
}

void ScreenLoadsTest::a_settings_save_reads_nothing() {
    LoadedWindow fixture;
    for (ScreenIndex screen : EVERY_SCREEN) fixture.window->_navigate(screen);
    auto* settings = fixture.view<SettingsView>(ScreenIndex::Settings);
    // The signal is emitted directly, as a save would emit it.
    QCOMPARE(fixture.calls_of([&] { Q_EMIT settings->settings_changed(); }), 0U);
    for (ScreenIndex screen : EVERY_SCREEN) {
        // A save also leaves every screen's data current, so showing a screen costs nothing.
        QVERIFY2(fixture.calls_to_show(screen) == 0, screen_name(screen));
    }
}

void ScreenLoadsTest::a_change_reloads_the_screens_it_concerns_once_data() {
    // Each change code selects a case in the switch below. Screens absent from a row's list must
    // read nothing; practice and settings appear in no list.
    QTest::addColumn<int>("change");
    QTest::addColumn<QList<int>>("reloaded");
    const auto as_ints = [](std::initializer_list<ScreenIndex> screens) {
        QList<int> ints;
        for (ScreenIndex screen : screens) ints << int(screen);
        return ints;
    };
    QTest::newRow("a subject created")
        << 0
        << as_ints({ScreenIndex::Dashboard, ScreenIndex::Library, ScreenIndex::StudyMode,
                    ScreenIndex::Recall, ScreenIndex::Analytics});
    QTest::newRow("the daily goal set")
        << 1 << as_ints({ScreenIndex::Dashboard, ScreenIndex::Analytics});
    QTest::newRow("a card graded")
        << 2
        << as_ints({ScreenIndex::Dashboard, ScreenIndex::Library, ScreenIndex::StudyMode,
                    ScreenIndex::Recall, ScreenIndex::Analytics});
    QTest::newRow("a session recorded")
        << 3 << as_ints({ScreenIndex::Dashboard, ScreenIndex::Analytics});
}

void ScreenLoadsTest::a_change_reloads_the_screens_it_concerns_once() {
    QFETCH(int, change);
    QFETCH(QList<int>, reloaded);
    LoadedWindow fixture;
    GUIDatabase& db = fixture.db;
    for (ScreenIndex screen : EVERY_SCREEN) fixture.window->_navigate(screen);
    // What each screen's own load costs.
    std::map<ScreenIndex, std::uint64_t> load_cost;
    for (ScreenIndex screen : EVERY_SCREEN) {
        auto* shown = dynamic_cast<Screen*>(fixture.window->screen(screen));
        load_cost[screen] = fixture.calls_of([&] { shown->refresh(); });
    }
    // Read before the change, outside any measured span.
    const std::int64_t card = db.list_cards().front().id;
    switch (change) {
        case 0:
            db.create_subject("Chemistry");
            break;
        case 1:
            db.update_daily_xp_goal(80);
            break;
        case 2:
            db.record_recall_attempt(card, 4);
            break;
        default:
            // The default case serves change 3: one session is created and ended.
            db.end_session(db.create_session("review", 30), "", 90.0, true, 60);
            break;
    }
    for (ScreenIndex screen : EVERY_SCREEN) {
        const std::uint64_t expected = reloaded.contains(int(screen)) ? load_cost[screen] : 0;
        QVERIFY2(fixture.calls_to_show(screen) == expected, screen_name(screen));
    }
    // Once: shown again, nothing more.
    for (ScreenIndex screen : EVERY_SCREEN) {
        QVERIFY2(fixture.calls_to_show(screen) == 0, screen_name(screen));
    }
}

void ScreenLoadsTest::a_new_day_reloads() {
    // The fixed time is 10 minutes before midnight. Moving it to 00:05 the next day crosses into a
    // new day.
    clock::set_now(clock::make_local(2026, 3, 10, 23, 50));
    LoadedWindow fixture;
    for (ScreenIndex screen : EVERY_SCREEN) fixture.window->_navigate(screen);
    // Returning to the dashboard first makes the library check below a real switch of screen.
    fixture.window->_navigate(ScreenIndex::Dashboard);
    QCOMPARE(fixture.calls_to_show(ScreenIndex::Library), 0U);
    clock::set_now(clock::make_local(2026, 3, 11, 0, 5));
    // After the date change, each screen reloads on its next show. A second library show costs
    // nothing.
    QVERIFY(fixture.calls_to_show(ScreenIndex::Dashboard) > 0);
    QVERIFY(fixture.calls_to_show(ScreenIndex::Library) > 0);
    QCOMPARE(fixture.calls_to_show(ScreenIndex::Library), 0U);
    // The settings screen shows nothing of the store.
    QCOMPARE(fixture.calls_to_show(ScreenIndex::Settings), 0U);
}

void ScreenLoadsTest::a_write_off_the_interface_thread_is_told_on_it() {
    test::TempFacade store;
    QThread* told_on = nullptr;
    DataChanges told;
    QObject::connect(&store.db.changes(), &StoreChanges::changed, [&](DataChanges what) {
        told_on = QThread::currentThread();
        told = what;
    });
    // The write happens on a plain std::thread, not the interface thread.
    std::thread writer([&] { store.db.create_subject("Biology"); });
    writer.join();
    // join() has returned but no events have run yet. The handler not having run shows the notice
    // is queued to the receiver's thread, not called on the writer's.
    QVERIFY(!told_on);
    // QTRY processes events, which delivers the queued notice on the test thread.
    QTRY_VERIFY(told_on);
    QCOMPARE(told_on, QThread::currentThread());
    // Creating a subject reports the Subjects change only.
    QCOMPARE(told, DataChanges(DataChange::Subjects));
    // A read tells nothing.
    told_on = nullptr;
    store.db.list_subjects();
    // A short event wait gives any queued notice a chance to arrive.
    QTest::qWait(20);
    QVERIFY(!told_on);
}

KESTROVA_TEST(ScreenLoadsTest);
#include "test_screen_loads.moc"
