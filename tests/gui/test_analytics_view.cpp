// The analytics screen on a real store with a known history: the summary figures
// of each period, the last seven days' charts, the subject shares and legend, the
// thirty-week heatmap, and what it shows without data, without a facade and when
// the store fails.
#include <QComboBox>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <algorithm>

#include "core/database/statement.h"
#include "gui/kit/styles.h"
#include "gui/views/analytics/analytics_metric_card.h"
#include "gui/views/analytics/pro_bar_chart.h"
#include "gui/views/analytics/subject_time_bar.h"
#include "gui/views/analytics_view.h"
#include "support/console_capture.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "test_gui_database_fixture.h"

using namespace kestrova;
using kestrova::test::ConsoleCapture;
using kestrova::test::FacadeFixture;
using test::near;

namespace {

// Every refresh error printed on the console starts with this text.
const QString ERROR_PREFIX = "Error refreshing analytics: ";

// One session to create: days_back is counted back from day 0, seconds is its duration, a missing
// subject leaves it unassigned, and recall_attempts is the number of recall attempts recorded on
// it.
struct StudiedSession {
    int days_back;
    std::int64_t seconds;
    std::optional<std::string> subject;
    double score;
    int recall_attempts = 0;
};

// Today (day 0 of the fixture) is Sunday 2024-03-10.
const std::vector<StudiedSession> HISTORY = {
    {0, 1800, "Physics", 80, 2},  {0, 600, "Chemistry", 95},      {1, 894, std::nullopt, 86},
    {3, 1200, "Physics", 70},     {10, 3600, "Chemistry", 60, 1}, {100, 5400, std::nullopt, 90},
    {190, 600, std::nullopt, 99}, {400, 600, "Physics", 50, 1},
};

// Creates and completes each session on its day; leaves the clock on day 0.
void study(FacadeFixture& fixture, const std::vector<StudiedSession>& sessions) {
    GUIDatabase& db = *fixture.facade;
    for (const StudiedSession& session : sessions) {
        std::optional<std::int64_t> subject_id;
        if (session.subject) {
            // An existing subject is reused by name, so a subject that repeats in the history gets
            // a single id.
            auto subject = db.get_subject_by_name(*session.subject);
            subject_id = subject ? subject->id : db.create_subject(*session.subject);
        }
        // The clock is moved to the session's day before it is created, so its date falls on that
        // day.
        FacadeFixture::go_to_day(-session.days_back);
        const std::int64_t id = db.create_session("study_mode", 30, subject_id);
        // Attempts dereference the subject, so any session with attempts must have one; every such
        // row in HISTORY does.
        if (session.recall_attempts > 0) {
            // Attempts need a card; it lives in the session's own subject.
            db.create_topic(*session.subject, "Documents");
            const std::int64_t card = db.create_card(*session.subject, "Documents", "Card");
            for (int i = 0; i < session.recall_attempts; ++i) {
                fixture.store.create_recall_attempt(id, card, "free_recall", "answer");
            }
        }
        // The session is completed with its score and duration; the duration is what the minutes
        // figures count.
        db.end_session(id, "", session.score, true, session.seconds);
    }
    FacadeFixture::go_to_day(0);
}

QString figure(const AnalyticsMetricCard* card) { return card->val()->text(); }

// Row 0 of the legend alternates dots in even columns and subject names in odd ones. Dots carry no
// text, so they are reported by their width.
QStringList legend_texts(const AnalyticsView& view) {
    QStringList texts;
    QGridLayout* legend = view.legend();
    for (int column = 0; column < legend->columnCount(); ++column) {
        QLayoutItem* item = legend->itemAtPosition(0, column);
        if (!item) continue;
        auto* label = qobject_cast<QLabel*>(item->widget());
        texts << (column % 2 == 0 ? QString("dot %1").arg(label->width()) : label->text());
    }
    return texts;
}

// The last seven days end on today, a Sunday, so the daily labels run from Monday to Sunday.
const QStringList WEEK_TO_SUNDAY = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};

}  // namespace

class AnalyticsViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { activate_theme("Obsidian"); }
    void cleanup() { activate_theme("Obsidian"); }

    void screen_starts_with_its_captions();
    void summary_for_each_period_data();
    void summary_for_each_period();
    void charts_show_the_last_seven_days();
    void subject_shares_and_legend_data();
    void subject_shares_and_legend();
    void only_the_four_largest_subjects_show();
    void heatmap_from_history();
    void heatmap_grid_ends_with_today_data();
    void heatmap_grid_ends_with_today();
    void empty_store_shows_zeros();
    void without_facade_nothing_changes();
    void failing_store_is_reported_on_the_console();
    void charts_follow_the_theme();
};

void AnalyticsViewTest::screen_starts_with_its_captions() {
    // With no facade, the captions and the zero figures are shown anyway.
    AnalyticsView view(nullptr);
    const auto header = view.findChild<QFrame*>("headerPanel");
    QVERIFY(header);
    QCOMPARE(header->height(), 100);
    QCOMPARE(view.findChild<QLabel*>("headerTitle")->text(), QString("SYSTEM_ANALYTICS"));
    QVERIFY(header->findChild<QLabel*>("metricLabel"));
    QCOMPARE(header->findChild<QLabel*>("metricLabel")->text(),
             QString("PERFORMANCE METRICS & HISTORICAL DATA"));
    QComboBox* combo = view.period_combo();
    QCOMPARE(combo->objectName(), QString("periodCombo"));
    QCOMPARE(combo->width(), 200);
    QStringList choices;
    for (int i = 0; i < combo->count(); ++i) choices << combo->itemText(i);
    QCOMPARE(choices, QStringList({"LAST 7 DAYS", "LAST 30 DAYS", "ALL TIME"}));
    // Index 0, the last seven days, is selected first.
    QCOMPARE(combo->currentIndex(), 0);

    const QList<QPair<QString, QString>> cards = {{"Total Study Time", "0.0h"},
                                                  {"Sessions", "0"},
                                                  {"Cards Reviewed", "0"},
                                                  {"Avg Score", "0%"},
                                                  {"Current Streak", "0 d"}};
    const QList<AnalyticsMetricCard*> shown = {view.study_time_card(), view.sessions_card(),
                                               view.cards_reviewed_card(), view.avg_score_card(),
                                               view.streak_card()};
    for (qsizetype i = 0; i < cards.size(); ++i) {
        QCOMPARE(shown[i]->lbl()->text(), cards[i].first);
        QCOMPARE(figure(shown[i]), cards[i].second);
    }
    QStringList headings;
    for (const QLabel* label : view.findChildren<QLabel*>("sectionHeader"))
        headings << label->text();
    QCOMPARE(headings, QStringList({"Study Activity", "Sessions per Day", "Minutes per Day",
                                    "Time by Subject"}));
}

void AnalyticsViewTest::summary_for_each_period_data() {
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("sessions");
    QTest::addColumn<QString>("cards");
    QTest::addColumn<QString>("score");
    // 74.9, 134.9 and 234.9 minutes; the session 400 days back is outside every period.
    QTest::newRow("last 7 days") << 0 << "1.2h"
                                 << "4"
                                 << "2"
                                 << "83%";
    // 7 days: 1800 + 600 + 894 + 1200 = 4494 s, which is 74.9 min or 1.2h. Four sessions, 2
    // attempts, and (80 + 95 + 86 + 70) / 4 = 82.75, shown as 83%. 30 days adds 3600 s, giving
    // 2.2h, 5 sessions, 3 attempts and 391 / 5 = 78.2, shown as 78%. All time adds 5400 + 600 s,
    // giving 3.9h, 7 sessions and 580 / 7 ≈ 82.9, shown as 83%.
    QTest::newRow("last 30 days") << 1 << "2.2h"
                                  << "5"
                                  << "3"
                                  << "78%";
    QTest::newRow("all time is a year") << 2 << "3.9h"
                                        << "7"
                                        << "3"
                                        << "83%";
}

void AnalyticsViewTest::summary_for_each_period() {
    QFETCH(int, period);
    QFETCH(QString, hours);
    QFETCH(QString, sessions);
    QFETCH(QString, cards);
    QFETCH(QString, score);
    FacadeFixture fixture;
    study(fixture, HISTORY);
    // The streak card is expected to show the first count passed here, 3.
    fixture.store.update_streak(std::nullopt, 3, 5, clock::today());
    AnalyticsView view(fixture.facade.get());
    // Capture starts after construction; no refresh of a working store may print anything.
    ConsoleCapture console;
    view.refresh();
    view.period_combo()->setCurrentIndex(period);  // a new period refreshes by itself

    QCOMPARE(figure(view.study_time_card()), hours);
    QCOMPARE(figure(view.sessions_card()), sessions);
    QCOMPARE(figure(view.cards_reviewed_card()), cards);
    QCOMPARE(figure(view.avg_score_card()), score);
    QCOMPARE(figure(view.streak_card()), QString("3 d"));
    QCOMPARE(console.text(), std::string());
}

void AnalyticsViewTest::charts_show_the_last_seven_days() {
    FacadeFixture fixture;
    study(fixture, HISTORY);
    AnalyticsView view(fixture.facade.get());
    // The daily charts do not follow the period: for every choice they cover the last seven days.
    for (const int period : {0, 1, 2}) {
        view.period_combo()->setCurrentIndex(period);
        view.refresh();
        // Monday to Sunday: 3 days back is Thursday with one session of 1200 s (20 min), 1 day
        // back is Saturday with 894 s (14.9 min), and today has two sessions of 2400 s in all (40
        // min).
        QCOMPARE(view.sessions_chart()->values(), QList<double>({0, 0, 0, 1, 0, 1, 2}));
        QCOMPARE(view.sessions_chart()->labels(), WEEK_TO_SUNDAY);
        const QList<double> minutes = view.minutes_chart()->values();
        QCOMPARE(minutes.size(), 7);
        QCOMPARE(minutes[3], 20.0);
        QCOMPARE(minutes[5], 14.9);
        QCOMPARE(minutes[6], 40.0);
        QCOMPARE(minutes[0] + minutes[1] + minutes[2] + minutes[4], 0.0);
        QCOMPARE(view.minutes_chart()->labels(), WEEK_TO_SUNDAY);
    }
    QCOMPARE(view.sessions_chart()->bar_color(), COLORS["accent_cyan"]);
    QCOMPARE(view.minutes_chart()->bar_color(), COLORS["state_success"]);
}

void AnalyticsViewTest::subject_shares_and_legend_data() {
    QTest::addColumn<int>("period");
    QTest::addColumn<QList<double>>("shares");
    QTest::addColumn<QStringList>("legend");
    // Unassigned time is left out, so the shares are of subject time only: 50 + 10 = 60 min over
    // seven days, and 70 + 50 = 120 min over thirty days. The largest subject comes first and
    // colours go by rank.
    QTest::newRow("last 7 days: physics 50, chemistry 10 minutes")
        << 0 << QList<double>({50 * 100.0 / 60, 10 * 100.0 / 60})
        << QStringList({"dot 6", "PHYSICS", "dot 6", "CHEMISTRY"});
    QTest::newRow("last 30 days: chemistry 70, physics 50 minutes")
        << 1 << QList<double>({70 * 100.0 / 120, 50 * 100.0 / 120})
        << QStringList({"dot 6", "CHEMISTRY", "dot 6", "PHYSICS"});
}

void AnalyticsViewTest::subject_shares_and_legend() {
    QFETCH(int, period);
    QFETCH(QList<double>, shares);
    QFETCH(QStringList, legend);
    FacadeFixture fixture;
    study(fixture, HISTORY);
    AnalyticsView view(fixture.facade.get());
    view.refresh();
    view.period_combo()->setCurrentIndex(period);
    view.refresh();  // a second refresh replaces the legend, it does not add to it

    const std::vector<SubjectSegment>& segments = view.subject_bar()->segments();
    QCOMPARE(segments.size(), std::size_t(shares.size()));
    const QStringList colors = {COLORS["accent_cyan"], COLORS["state_success"]};
    for (std::size_t i = 0; i < segments.size(); ++i) {
        QCOMPARE(segments[i].percentage, shares[qsizetype(i)]);
        QCOMPARE(segments[i].color, colors[qsizetype(i)]);
    }
    // Two subjects give four legend items, a dot and a name for each.
    QCOMPARE(view.legend()->count(), 4);
    QCOMPARE(legend_texts(view), legend);
}

void AnalyticsViewTest::only_the_four_largest_subjects_show() {
    FacadeFixture fixture;
    // In minutes: Art 10, Biology 40, Drama 5, Chemistry 30 and Economics 15, which is 100 in all,
    // so each share equals its minutes.
    study(fixture, {{0, 600, "Art", 80},
                    {0, 2400, "Biology", 80},
                    {0, 300, "Drama", 80},
                    {0, 1800, "Chemistry", 80},
                    {0, 900, "Economics", 80}});
    AnalyticsView view(fixture.facade.get());
    view.refresh();
    const std::vector<SubjectSegment>& segments = view.subject_bar()->segments();
    QCOMPARE(segments.size(), std::size_t(4));
    // 100 minutes in all; Drama's 5 are left out, so the bar stops at 95%.
    const QList<double> shares = {40, 30, 15, 10};
    const QStringList colors = {COLORS["accent_cyan"], COLORS["state_success"], COLORS["text_dim"],
                                COLORS["divider"]};
    for (std::size_t i = 0; i < segments.size(); ++i) {
        QCOMPARE(segments[i].percentage, shares[qsizetype(i)]);
        QCOMPARE(segments[i].color, colors[qsizetype(i)]);
    }
    QCOMPARE(legend_texts(view), QStringList({"dot 6", "BIOLOGY", "dot 6", "CHEMISTRY", "dot 6",
                                              "ECONOMICS", "dot 6", "ART"}));
}

void AnalyticsViewTest::heatmap_from_history() {
    FacadeFixture fixture;
    study(fixture, HISTORY);
    AnalyticsView view(fixture.facade.get());
    // The view is shown at a real size so the heatmap has a width for cell_rect and painting.
    view.resize(1200, 900);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.refresh();

    // The first column starts on Sunday 2023-08-20, 203 days back; today is the
    // first cell of the last column.
    const HeatmapData& cells = view.heatmap()->data();
    // 29 full weeks of 7 days plus today alone in column 29 gives 29·7 + 1 = 204 cells.
    QCOMPARE(cells.size(), std::size_t(204));
    struct Expected {
        QString key;
        HeatmapDay day;
    };
    // Keys are day_<column>_<row>, with day n of the grid at column n / 7, row n % 7. For example,
    // day_14_5 is grid day 103, and 203 − 103 = 100 days back.
    const QList<Expected> expected = {
        {"day_0_0", {0, 0, "2023-08-20"}},
        {"day_1_6", {0, 0, "2023-09-02"}},    // 190 days back: outside the facade's 180
        {"day_14_5", {90, 1, "2023-12-01"}},  // 100 days back
        {"day_28_4", {20, 1, "2024-03-07"}},
        {"day_28_5", {0, 0, "2024-03-08"}},
        {"day_28_6", {14, 1, "2024-03-09"}},  // 14.9 minutes
        {"day_29_0", {40, 1, "2024-03-10"}},  // two sessions count as one
    };
    for (const Expected& cell : expected) {
        QVERIFY2(cells.count(cell.key) == 1, qPrintable(cell.key));
        QCOMPARE(cells.at(cell.key), cell.day);
    }
    QVERIFY(cells.count("day_29_1") == 0);

    ProHeatmap* heatmap = view.heatmap();
    const QImage image = heatmap->grab().toImage();
    const auto pixel = [&](int column, int row) {
        return image.pixelColor(heatmap->cell_rect(column, row).center().toPoint());
    };
    // 14 min is level 1, 20 is level 2, 40 is level 3 and 90 is level 4. The zero day at 1,6 is
    // painted empty, while 29,1 has no record and is not painted as empty.
    QVERIFY(near(pixel(28, 6), palette_color(COLORS["heatmap_1"])));
    QVERIFY(near(pixel(28, 4), palette_color(COLORS["heatmap_2"])));
    QVERIFY(near(pixel(29, 0), palette_color(COLORS["heatmap_3"])));
    QVERIFY(near(pixel(14, 5), palette_color(COLORS["heatmap_4"])));
    QVERIFY(near(pixel(1, 6), palette_color(COLORS["heatmap_empty"])));
    QVERIFY(!near(pixel(29, 1), palette_color(COLORS["heatmap_empty"])));
}

void AnalyticsViewTest::heatmap_grid_ends_with_today_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("first_day");
    QTest::addColumn<QString>("today_key");
    QTest::addColumn<int>("cells");
    // Rows run Sunday to Saturday and today is in column 29, so the cell count is 203 plus today's
    // row plus 1: Sunday (row 0) gives 204, Saturday (row 6) gives 210 and Wednesday (row 3) gives
    // 207.
    QTest::newRow("on a Sunday, today alone in the last column")
        << QDate(2024, 3, 10) << "2023-08-20"
        << "day_29_0" << 204;
    QTest::newRow("on a Saturday, today is the last cell") << QDate(2024, 3, 16) << "2023-08-20"
                                                           << "day_29_6" << 210;
    QTest::newRow("on a Wednesday") << QDate(2024, 3, 13) << "2023-08-20"
                                    << "day_29_3" << 207;
    // 2024-01-02 is a Tuesday (row 2), so the grid starts 205 days earlier, on 2023-06-11, and
    // holds 206 cells.
    QTest::newRow("across a year end") << QDate(2024, 1, 2) << "2023-06-11"
                                       << "day_29_2" << 206;
}

void AnalyticsViewTest::heatmap_grid_ends_with_today() {
    QFETCH(QDate, today);
    QFETCH(QString, first_day);
    QFETCH(QString, today_key);
    QFETCH(int, cells);
    const HeatmapData data =
        heatmap_from_minutes({{today.toString(Qt::ISODate).toStdString(), 61.5}}, today);
    QCOMPARE(int(data.size()), cells);
    QCOMPARE(data.at("day_0_0").date, first_day);
    // 61.5 minutes is stored as 61, and a day with minutes counts as one session.
    QCOMPARE(data.at(today_key), (HeatmapDay{61, 1, today.toString(Qt::ISODate)}));
    // Walking the grid column by column, each cell is the next day.
    QDate day = QDate::fromString(first_day, Qt::ISODate);
    for (int column = 0; column < ProHeatmap::COLUMNS; ++column) {
        for (int row = 0; row < ProHeatmap::ROWS; ++row, day = day.addDays(1)) {
            const auto cell = data.find(ProHeatmap::cell_key(column, row));
            // Days after today have no cell at all; days up to today always have one.
            QCOMPARE(cell != data.end(), day <= today);
            if (cell != data.end()) QCOMPARE(cell->second.date, day.toString(Qt::ISODate));
        }
    }
}

// Even an empty store yields the full 204-cell heatmap, every cell with zero minutes and zero
// sessions.
void AnalyticsViewTest::empty_store_shows_zeros() {
    FacadeFixture fixture;
    AnalyticsView view(fixture.facade.get());
    ConsoleCapture console;
    for (const int period : {0, 1, 2}) {
        view.period_combo()->setCurrentIndex(period);
        view.refresh();
        QCOMPARE(figure(view.study_time_card()), QString("0.0h"));
        QCOMPARE(figure(view.sessions_card()), QString("0"));
        QCOMPARE(figure(view.cards_reviewed_card()), QString("0"));
        QCOMPARE(figure(view.avg_score_card()), QString("0%"));
        QCOMPARE(figure(view.streak_card()), QString("0 d"));
        QCOMPARE(view.sessions_chart()->values(), QList<double>(7, 0.0));
        QCOMPARE(view.minutes_chart()->values(), QList<double>(7, 0.0));
        QCOMPARE(view.minutes_chart()->labels(), WEEK_TO_SUNDAY);
        QVERIFY(view.subject_bar()->segments().empty());
        QCOMPARE(view.legend()->count(), 0);
        QCOMPARE(view.heatmap()->data().size(), std::size_t(204));
        for (const auto& [key, day] : view.heatmap()->data()) {
            QVERIFY2(day.minutes == 0 && day.sessions == 0, qPrintable(key));
        }
    }
    QCOMPARE(console.text(), std::string());
}

// Without a facade, neither refresh nor a period change touches anything: the chart keeps its
// seven zeros without labels, and the heatmap stays without cells.
void AnalyticsViewTest::without_facade_nothing_changes() {
    AnalyticsView view(nullptr);
    ConsoleCapture console;
    view.refresh();
    view.period_combo()->setCurrentIndex(2);
    QCOMPARE(figure(view.study_time_card()), QString("0.0h"));
    QCOMPARE(figure(view.streak_card()), QString("0 d"));
    QCOMPARE(view.sessions_chart()->values(), QList<double>(7, 0.0));
    QVERIFY(view.sessions_chart()->labels().isEmpty());
    QVERIFY(view.heatmap()->data().empty());
    QVERIFY(view.subject_bar()->segments().empty());
    QCOMPARE(console.text(), std::string());
}

void AnalyticsViewTest::failing_store_is_reported_on_the_console() {
    FacadeFixture fixture;
    study(fixture, HISTORY);
    AnalyticsView view(fixture.facade.get());
    // The subjects are read after the figures and the daily charts.
    sql::Statement(fixture.store.connection(), "ALTER TABLE subjects RENAME TO subjects_gone")
        .run();
    {
        ConsoleCapture console;
        view.refresh();
        QVERIFY2(QString::fromStdString(console.text()).startsWith(ERROR_PREFIX + "no such table"),
                 console.text().c_str());
    }
    QCOMPARE(figure(view.sessions_card()), QString("4"));
    QCOMPARE(view.sessions_chart()->values(), QList<double>({0, 0, 0, 1, 0, 1, 2}));
    QVERIFY(view.subject_bar()->segments().empty());
    QVERIFY(view.heatmap()->data().empty());

    // With the facade closed, the refresh triggered by the period change prints exactly one error
    // line. The sessions figure keeps the seven-day value 4 instead of the thirty-day 5.
    fixture.facade->close();
    ConsoleCapture console;
    view.period_combo()->setCurrentIndex(1);
    const std::string printed = console.text();
    QVERIFY2(QString::fromStdString(printed).startsWith(ERROR_PREFIX), printed.c_str());
    QCOMPARE(int(std::count(printed.begin(), printed.end(), '\n')), 1);
    QCOMPARE(figure(view.sessions_card()), QString("4"));
}

void AnalyticsViewTest::charts_follow_the_theme() {
    FacadeFixture fixture;
    study(fixture, HISTORY);
    AnalyticsView view(fixture.facade.get());
    view.refresh();
    activate_theme("Daylight");
    // Checks that the theme really changes this colour, so the colour checks below can tell the
    // two themes apart.
    QVERIFY(COLORS["accent_cyan"] != THEMES["Obsidian"]["accent_cyan"]);
    // update_theme restyles the header and cards right away; the bar colours are picked up by the
    // next refresh.
    view.update_theme();
    QVERIFY(view.findChild<QFrame*>("headerPanel")->styleSheet().contains(COLORS["surface_1"]));
    QVERIFY(view.study_time_card()->val()->styleSheet().contains(COLORS["metric_primary"]));
    view.refresh();
    QCOMPARE(view.sessions_chart()->bar_color(), COLORS["accent_cyan"]);
    QCOMPARE(view.minutes_chart()->bar_color(), COLORS["state_success"]);
    QCOMPARE(view.subject_bar()->segments().front().color, COLORS["accent_cyan"]);
}

KESTROVA_TEST(AnalyticsViewTest);
#include "test_analytics_view.moc"
