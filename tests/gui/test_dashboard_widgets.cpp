// The dashboard's own widgets: the metric tile, the mission card and the subject
// card, built directly with chosen figures.
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "gui/kit/icons.h"
#include "gui/kit/styles.h"
#include "gui/views/dashboard/intel_asset_card.h"
#include "gui/views/dashboard/metric_tile.h"
#include "gui/views/dashboard/mission_card.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

// Builds mission data with a fixed id of 7 and a reward of 30. Only progress, completion and
// automation change from row to row.
MissionCardData mission(qint64 current, qint64 target, bool completed, bool automated) {
    MissionCardData data;
    data.habit_id = 7;
    data.name = QStringLiteral("Card Crusher");
    data.description = QStringLiteral("Review 20 flashcards");
    data.icon = QStringLiteral("psychology");
    data.current_value = current;
    data.target_value = target;
    data.completed = completed;
    data.automated = automated;
    data.reward = 30;
    return data;
}

// Only the start of the chunk rule is built, and the tests check with contains, so whatever
// follows the colour does not matter.
QString chunk_rule(const QString& colour) {
    return QStringLiteral("QProgressBar::chunk { background-color: ") + colour;
}

}  // namespace

class DashboardWidgetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { activate_theme("Obsidian"); }
    void cleanup() { activate_theme("Obsidian"); }

    void metric_tile_layout();
    void metric_unit_size_data();
    void metric_unit_size();
    void metric_value_glows_only_under_red_cyberpunk();

    void mission_card_states_data();
    void mission_card_states();
    void status_button_radius_data();
    void status_button_radius();
    void mission_icon_data();
    void mission_icon();
    void manual_mission_button_emits_habit_id();

    void asset_card_shows_subject();
    void asset_card_left_press_emits_clicked();
};

// The caption is shown in capitals. The unit is 28px, the same size metric_unit_pixel_size gives
// for a 40px value.
void DashboardWidgetsTest::metric_tile_layout() {
    MetricTile tile("Current Streak", "0", "Days");
    QCOMPARE(tile.objectName(), QString("metricTile"));
    QCOMPARE(tile.caption_label()->text(), QString("CURRENT STREAK"));
    QCOMPARE(tile.caption_label()->objectName(), QString("metricLabel"));
    QCOMPARE(tile.val()->objectName(), QString("metricValue"));
    QCOMPARE(tile.unit_label()->objectName(), QString("unit_lbl"));
    QVERIFY(tile.minimumHeight() >= 100);
    QVERIFY(qobject_cast<QGraphicsDropShadowEffect*>(tile.graphicsEffect()));
    QVERIFY(tile.val()->styleSheet().contains(COLORS["metric_primary"]));
    QVERIFY(tile.unit_label()->styleSheet().contains("font-size: 28px"));
}

// Both sized rows are consistent with seven tenths of the value size, rounded down: 40 gives 28,
// and 36 gives 25.2, shown as 25. An empty size gives 0.
void DashboardWidgetsTest::metric_unit_size_data() {
    QTest::addColumn<QString>("value_size");
    QTest::addColumn<int>("unit_size");
    QTest::newRow("40px") << "40px" << 28;
    QTest::newRow("36px rounds down") << "36px" << 25;
    QTest::newRow("missing") << "" << 0;
}

void DashboardWidgetsTest::metric_unit_size() {
    QFETCH(QString, value_size);
    QFETCH(int, unit_size);
    QCOMPARE(metric_unit_pixel_size(value_size), unit_size);
}

// The value label gets a glow only under Red Cyberpunk, with a blur of 15 in the theme's glow
// colour. Switching to another theme removes it again.
void DashboardWidgetsTest::metric_value_glows_only_under_red_cyberpunk() {
    MetricTile tile("Total XP", "0", "XP");
    QVERIFY(!tile.val()->graphicsEffect());

    activate_theme("Red Cyberpunk");
    tile.update_theme();
    auto* glow = qobject_cast<QGraphicsDropShadowEffect*>(tile.val()->graphicsEffect());
    QVERIFY(glow);
    QCOMPARE(glow->color(), palette_color(COLORS["glow_primary"]));
    QCOMPARE(glow->blurRadius(), 15.0);

    activate_theme("Daylight");
    tile.update_theme();
    QVERIFY(!tile.val()->graphicsEffect());
    // After the switch to Daylight the unit is 25px, the size the 36px row gives.
    QVERIFY(tile.unit_label()->styleSheet().contains("font-size: 25px"));
}

// Missions with a target of 1 get no progress column. Other missions show "current/target" with a
// cyan bar, which turns green once completed. The status button is enabled only for an open manual
// mission.
void DashboardWidgetsTest::mission_card_states_data() {
    QTest::addColumn<qint64>("current");
    QTest::addColumn<qint64>("target");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("automated");
    QTest::addColumn<QString>("progress");  // empty: no progress column
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("single step, open manual") << qint64{0} << qint64{1} << false << false << ""
                                              << ""
                                              << "○" << true;
    QTest::newRow("single step, done manual") << qint64{1} << qint64{1} << true << false << ""
                                              << ""
                                              << "✓" << false;
    QTest::newRow("automated under way") << qint64{5} << qint64{20} << false << true << "5/20"
                                         << "accent_cyan"
                                         << "○" << false;
    QTest::newRow("automated full") << qint64{5} << qint64{5} << true << true << "5/5"
                                    << "accent_green"
                                    << "✓" << false;
    // 7 of 5 stays "7/5" in the label, but the bar value is clamped to min(7, 5) = 5, which is its
    // maximum.
    QTest::newRow("beyond the target keeps a full bar")
        << qint64{7} << qint64{5} << true << true << "7/5"
        << "accent_green"
        << "✓" << false;
}

// The status border is green for a tick and dim for an open circle, whatever the row.
void DashboardWidgetsTest::mission_card_states() {
    QFETCH(qint64, current);
    QFETCH(qint64, target);
    QFETCH(bool, completed);
    QFETCH(bool, automated);
    QFETCH(QString, progress);
    QFETCH(QString, chunk);
    QFETCH(QString, status);
    QFETCH(bool, enabled);

    MissionCard card(mission(current, target, completed, automated));
    QCOMPARE(card.objectName(), QString("chiseledCard"));
    QCOMPARE(card.reward_label()->text(), QString("+30 XP"));
    QCOMPARE(card.status_button()->text(), status);
    QCOMPARE(card.status_button()->isEnabled(), enabled);
    QCOMPARE(card.status_button()->size(), QSize(30, 30));
    const QString mark = COLORS[status == "✓" ? "accent_green" : "text_dim"];
    QVERIFY(card.status_button()->styleSheet().contains("border: 2px solid " + mark));
    // With no progress column, neither the bar nor the label exists, and no progress bar child is
    // made at all.
    if (progress.isEmpty()) {
        QVERIFY(!card.progress_bar());
        QVERIFY(!card.progress_label());
        QVERIFY(!card.findChild<QProgressBar*>());
        return;
    }
    QVERIFY(card.progress_bar());
    QCOMPARE(card.progress_label()->text(), progress);
    QCOMPARE(card.progress_bar()->maximum(), int(target));
    QCOMPARE(card.progress_bar()->value(), int(std::min(current, target)));
    QCOMPARE(card.progress_bar()->height(), 4);
    QVERIFY(!card.progress_bar()->isTextVisible());
    QVERIFY2(card.progress_bar()->styleSheet().contains(chunk_rule(COLORS[chunk])),
             qPrintable(card.progress_bar()->styleSheet()));
}

// The button is 30 by 30, so its radius stops at 15px: Obsidian's 16px is lowered to 15, while
// Cyber Forest's 8px is kept as it is.
void DashboardWidgetsTest::status_button_radius_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("radius");
    QTest::newRow("Obsidian 16px is capped") << "Obsidian"
                                             << "border-radius: 15px";
    QTest::newRow("Cyber Forest 8px") << "Cyber Forest"
                                      << "border-radius: 8px";
}

void DashboardWidgetsTest::status_button_radius() {
    QFETCH(QString, theme);
    QFETCH(QString, radius);
    activate_theme(theme);
    MissionCard card(mission(0, 1, false, false));
    QVERIFY2(card.status_button()->styleSheet().contains(radius),
             qPrintable(card.status_button()->styleSheet()));
}

// A known icon name is drawn as a glyph in the icon font. An emoji or an unknown word is shown as
// written, in the ordinary font.
void DashboardWidgetsTest::mission_icon_data() {
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("icon_font");
    QTest::newRow("icon name") << "shield" << get_icon_char("shield") << true;
    QTest::newRow("emoji") << "🔥"
                           << "🔥" << false;
    QTest::newRow("unknown word") << "lock"
                                  << "lock" << false;
}

void DashboardWidgetsTest::mission_icon() {
    QFETCH(QString, icon);
    QFETCH(QString, shown);
    QFETCH(bool, icon_font);
    // Only the row that needs the icon font is skipped when that font cannot be loaded.
    if (icon_font && !load_icon_font()) QSKIP("the icon font file is not beside the program");

    MissionCardData data = mission(0, 1, false, false);
    data.icon = icon;
    MissionCard card(data);
    QCOMPARE(card.icon_label()->text(), shown);
    QCOMPARE(card.icon_label()->font().family() == get_icon_font().family(), icon_font);
}

// The card is shown so the click reaches the button. A manual card emits its habit id, 7. An
// automated card's disabled button emits nothing.
void DashboardWidgetsTest::manual_mission_button_emits_habit_id() {
    MissionCard manual(mission(0, 1, false, false));
    manual.show();
    QSignalSpy spy(&manual, &MissionCard::check_clicked);
    QCOMPARE(manual.status_button()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(manual.status_button(), Qt::LeftButton);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toLongLong(), qint64{7});

    MissionCard automated(mission(0, 1, false, true));
    automated.show();
    QSignalSpy automated_spy(&automated, &MissionCard::check_clicked);
    QTest::mouseClick(automated.status_button(), Qt::LeftButton);
    QCOMPARE(automated_spy.size(), 0);
}

// The meta line reads "N TOPICS | M NODES". After a theme switch, update_theme puts the new
// theme's tile and text colours into the card's style sheets.
void DashboardWidgetsTest::asset_card_shows_subject() {
    IntelAssetCard card(3, "Chemistry", 2, 41);
    QCOMPARE(card.objectName(), QString("chiseled_card"));
    QCOMPARE(card.name_label()->text(), QString("Chemistry"));
    QCOMPARE(card.meta_label()->text(), QString("2 TOPICS | 41 NODES"));
    QCOMPARE(card.arrow_label()->text(), QString("→"));
    QCOMPARE(card.icon_label()->text(), get_icon_char("asset"));
    QCOMPARE(card.cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(card.focusPolicy() & Qt::TabFocus);

    activate_theme("Daylight");
    card.update_theme();
    QVERIFY(card.styleSheet().contains(THEMES["Daylight"]["glass_tile"]));
    QVERIFY(card.name_label()->styleSheet().contains(THEMES["Daylight"]["text_main"]));
}

// A right click is ignored. Only a left click emits the subject's id and name.
void DashboardWidgetsTest::asset_card_left_press_emits_clicked() {
    IntelAssetCard card(3, "Chemistry", 2, 41);
    QSignalSpy spy(&card, &IntelAssetCard::clicked);
    QTest::mouseClick(&card, Qt::RightButton);
    QCOMPARE(spy.size(), 0);
    QTest::mouseClick(&card, Qt::LeftButton);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toLongLong(), qint64{3});
    QCOMPARE(spy[0][1].toString(), QString("Chemistry"));
}

KESTROVA_TEST(DashboardWidgetsTest);
#include "test_dashboard_widgets.moc"
