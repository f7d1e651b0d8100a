// The theme reaches every widget: the ones built before the configured theme is
// applied, and the ones a page colours itself, after a switch.
#include <QLabel>
#include <QTest>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/focus_net_graph.h"
#include "gui/kit/widgets/stat_card.h"
#include "gui/overlay/session_indicator.h"
#include "gui/views/mcq/results_page.h"
#include "gui/views/mcq_practice_view.h"
#include "gui/views/recall/recall_results_page.h"
#include "gui/views/recall_view.h"
#include "shell/window_fixture.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

QColor value_colour(StatCard* card) {
    card->value_label()->ensurePolished();
    return card->value_label()->palette().color(QPalette::WindowText);
}

QColor token(const QString& theme, const QString& key) {
    return palette_color(THEMES.at(theme).tokens[key]);
}

}  // namespace

class ThemeReachTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void session_widgets_start_in_the_configured_theme();
    void results_cards_follow_a_switch();
};

// The session panel's graph and the floating indicator are built before the
// window applies the stored theme; a Daylight user must never see Obsidian there.
void ThemeReachTest::session_widgets_start_in_the_configured_theme() {
    test::TempFacade store;
    AppConfig config;
    config.general.design = "Daylight";
    MainWindow window(&store.db, config);

    auto* graph = window.findChild<FocusNetGraph*>();
    QVERIFY(graph);
    graph->resize(200, 150);
    const QImage drawn = graph->grab().toImage();
    // Between two grid lines: the graph's own fill.
    QCOMPARE(drawn.pixelColor(12, 12).rgb(), token("Daylight", "surface_1").rgb());

    const QString indicator = window.session_indicator()->styleSheet();
    QVERIFY2(indicator.contains(THEMES.at("Daylight").tokens["glass_border"]),
             qPrintable(indicator));
    QVERIFY2(!indicator.contains(THEMES.at("Obsidian").tokens["glass_border"]),
             qPrintable(indicator));
}

// The pages colour their cards by what the figures mean; the cards' own theme
// update must not bring back the colours of the theme they were built in.
void ThemeReachTest::results_cards_follow_a_switch() {
    test::WindowFixture fixture;
    MainWindow& window = *fixture.window;
    auto* recall = qobject_cast<RecallView*>(window.screen(ScreenIndex::Recall))->results_page();
    recall->show_counts(10, 3);  // 30 %: a poor score
    auto* mcq =
        qobject_cast<MCQPracticeView*>(window.screen(ScreenIndex::MCQPractice))->results_page();
    mcq->show_score(4, 5);

    for (const QString theme : {"Daylight", "Pinky Pie"}) {
        window.apply_theme(theme);
        const std::pair<StatCard*, QString> cards[] = {
            {recall->reviewed_card(), "accent_blue"},  {recall->correct_card(), "state_success"},
            {recall->accuracy_card(), "state_danger"}, {mcq->correct_card(), "state_success"},
            {mcq->incorrect_card(), "state_danger"},   {mcq->total_card(), "accent_blue"},
        };
        for (const auto& [card, key] : cards) {
            QVERIFY2(value_colour(card).rgb() == token(theme, key).rgb(),
                     qPrintable(QStringLiteral("%1: %2 card").arg(theme, key)));
        }
    }
}

KESTROVA_TEST(ThemeReachTest);
#include "test_theme_reach.moc"
