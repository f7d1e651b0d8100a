/*
 * Tests the focus score card: its starting labels and figures, and how set_score switches between
 * the pulsing aura (scores of 90 and up) and the random roll of the shown figure (scores below
 * 50). It also checks the figures the roll shows and how the aura outline is painted and
 * repainted. Random draws are replaced through set_random_source with draws(), which hands out
 * planned values in order. Painted results are compared with designed_aura, a reference stroked
 * here with QPainter over a plain grab of the card. init and cleanup put each test on the Obsidian
 * theme and restore the global palette afterwards.
 */
#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <deque>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/focus_score_card.h"
#include "support/paint_recorder.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

// Hands out the given draws in order, then fails the test if asked for more.
FocusScoreCard::RandomSource draws(std::deque<double> values) {
    // The deque is captured by value and the lambda is mutable, so each returned source owns its
    // own queue and pops from it. Once the planned draws run out, it records a failure and returns
    // 0.5 so the card can carry on.
    return [values]() mutable {
        if (values.empty()) {
            QTest::qFail("more random draws than the test planned", __FILE__, __LINE__);
            return 0.5;
        }
        const double value = values.front();
        values.pop_front();
        return value;
    };
}

// Collects the text of every QLabel child with the given object name, in findChildren order. The
// header check below compares against a list in that order.
QStringList texts_of(const QWidget* widget, const QString& object_name) {
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>(object_name)) texts << label->text();
    return texts;
}

// How strongly a pixel leans towards the aura colour over the card fill.
int cyan_strength(const QColor& pixel) { return pixel.blue() + pixel.green() - 2 * pixel.red(); }

// The aura as designed, stroked over the plain card: a 3 px outline and four fainter
// 2 px ones over it.
QImage designed_aura(QImage card, qreal opacity) {
    // Paints onto the copy passed in by value, so the caller's plain image is left unchanged.
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The outline runs one pixel in from each edge and has 16 px corner radii.
    const QRectF outline = QRectF(card.rect()).adjusted(1, 1, -1, -1);
    QColor colour = palette_color(COLORS["accent_cyan"]);
    colour.setAlphaF(static_cast<float>(opacity));
    painter.setPen(QPen(colour, 3));
    painter.drawRoundedRect(outline, 16, 16);
    // At an opacity of 0.4 the four fainter strokes have alphas of 0.32, 0.24, 0.16 and 0.08.
    for (const qreal fade : {0.8, 0.6, 0.4, 0.2}) {
        colour.setAlphaF(static_cast<float>(opacity * fade));
        painter.setPen(QPen(colour, 2));
        painter.drawRoundedRect(outline, 16, 16);
    }
    return card;
}

}  // namespace

class FocusScoreCardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void shows_initial_figures_and_log();
    void set_score_picks_aura_and_roll_data();
    void set_score_picks_aura_and_roll();
    void aura_runs_between_its_bounds_forever();
    void repeated_high_score_keeps_the_running_aura();
    void falling_score_stops_aura_and_roll();
    void roll_shows_padded_random_values_data();
    void roll_shows_padded_random_values();
    void roll_with_real_draws_shows_percentages();
    void aura_outline_is_painted_only_while_visible();
    void pointer_over_the_card_starts_a_glow_pulse();
    void aura_looks_as_designed_data();
    void aura_looks_as_designed();
    void aura_step_repaints_the_band_side_by_side();

private:
    Palette saved_colors_;
};

// The palette is saved so cleanup can undo the theme switch.
void FocusScoreCardTest::init() {
    saved_colors_ = COLORS;
    activate_theme("Obsidian");
}

void FocusScoreCardTest::cleanup() { COLORS = saved_colors_; }

// A freshly built card has fixed starting figures and log, an aura opacity of zero and a stopped
// roll.
void FocusScoreCardTest::shows_initial_figures_and_log() {
    FocusScoreCard card;
    QCOMPARE(card.objectName(), QStringLiteral("card"));
    QCOMPARE(texts_of(&card, "sectionHeader"),
             QStringList({QStringLiteral("FOCUS SCORE"), QStringLiteral("INTERRUPTION")}));
    QCOMPARE(card.val->objectName(), QStringLiteral("statValue"));
    QCOMPARE(card.val->text(), QStringLiteral("98.4%"));
    QCOMPARE(card.i_val->text(), QStringLiteral("02"));
    // The score has a look of its own, as large as the count beside it.
    card.ensurePolished();
    // Polishing applies the style sheets, so the fonts and palette read below are the styled ones
    // rather than the defaults.
    card.val->ensurePolished();
    card.i_val->ensurePolished();
    QCOMPARE(card.val->font().pixelSize(), card.i_val->font().pixelSize());
    QCOMPARE(card.val->palette().color(QPalette::WindowText), palette_color(COLORS["text_main"]));
    QCOMPARE(card.log->text(),
             QStringLiteral("20:55:01 FOCUS_LOCKED_IN\n20:55:12 COOKING_OPTIMAL"));
    QVERIFY(card.log->wordWrap());
    QVERIFY(card.log->minimumHeight() >= 40);
    QCOMPARE(card.target_score(), 98.4);
    QCOMPARE(card.aura_opacity(), 0.0);
    QVERIFY(!card.roll_timer()->isActive());
}

void FocusScoreCardTest::set_score_picks_aura_and_roll_data() {
    QTest::addColumn<double>("score");
    QTest::addColumn<bool>("aura");
    QTest::addColumn<bool>("roll");
    QTest::addColumn<QString>("shown");  // empty: the roll decides
    QTest::newRow("high") << 95.0 << true << false << "95.0%";
    // The rows at 90 and 50 pin the thresholds. 90 already lights the aura and 89.9 does not. 50
    // still shows the figure, and only scores below it start the roll.
    QTest::newRow("aura threshold") << 90.0 << true << false << "90.0%";
    QTest::newRow("just below aura") << 89.9 << false << false << "89.9%";
    QTest::newRow("middle") << 70.0 << false << false << "70.0%";
    QTest::newRow("roll threshold") << 50.0 << false << false << "50.0%";
    QTest::newRow("low") << 30.0 << false << true << "";
    QTest::newRow("zero") << 0.0 << false << true << "";
}

// Only a rolling card is expected to tick, every 50 ms, and a card without an aura must have an
// opacity of 0.
void FocusScoreCardTest::set_score_picks_aura_and_roll() {
    QFETCH(double, score);
    QFETCH(bool, aura);
    QFETCH(bool, roll);
    QFETCH(QString, shown);
    FocusScoreCard card;
    card.set_score(score);

    QCOMPARE(card.target_score(), score);
    QCOMPARE(card.aura_animation()->state() == QAbstractAnimation::Running, aura);
    if (!aura) QCOMPARE(card.aura_opacity(), 0.0);
    QCOMPARE(card.roll_timer()->isActive(), roll);
    if (roll) QCOMPARE(card.roll_timer()->interval(), 50);
    if (!shown.isEmpty()) QCOMPARE(card.val->text(), shown);
}

void FocusScoreCardTest::aura_runs_between_its_bounds_forever() {
    FocusScoreCard card;
    card.set_score(95);
    QPropertyAnimation* aura = card.aura_animation();
    QCOMPARE(aura->targetObject(), &card);
    QCOMPARE(aura->propertyName(), QByteArray("aura_opacity"));
    QCOMPARE(aura->startValue().toDouble(), 0.1);
    QCOMPARE(aura->endValue().toDouble(), 0.4);
    QCOMPARE(aura->duration(), 1500);
    QCOMPARE(aura->loopCount(), -1);

    // Driven to half way the property follows, through the animatable property.
    aura->setCurrentTime(750);
    // 750 ms is half of the 1500 ms loop, so under the default linear easing the opacity is 0.1 +
    // 0.5 × (0.4 − 0.1) = 0.25.
    QCOMPARE(card.aura_opacity(), 0.25);
    QCOMPARE(card.property("aura_opacity").toDouble(), 0.25);
}

void FocusScoreCardTest::repeated_high_score_keeps_the_running_aura() {
    FocusScoreCard card;
    card.set_score(95);
    QPropertyAnimation* aura = card.aura_animation();
    // With 1500 ms loops, 2200 ms is loop index 1, 700 ms in.
    aura->setCurrentTime(2200);  // into the second loop

    // Further high scores, whether equal or different, must leave the same animation running where
    // it was.
    card.set_score(95);
    card.set_score(99);
    QCOMPARE(card.aura_animation(), aura);
    QCOMPARE(aura->state(), QAbstractAnimation::Running);
    // A restart would have gone back to the start of the first loop.
    QCOMPARE(aura->currentLoop(), 1);
    QCOMPARE(aura->currentTime(), 2200);
}

void FocusScoreCardTest::falling_score_stops_aura_and_roll() {
    FocusScoreCard card;
    card.set_score(95);
    card.aura_animation()->setCurrentTime(500);
    QVERIFY(card.aura_opacity() > 0.0);

    // A drop to 30 stops the aura, sets its opacity to 0 and starts the roll, all in one call.
    card.set_score(30);
    QCOMPARE(card.aura_animation()->state(), QAbstractAnimation::Stopped);
    QCOMPARE(card.aura_opacity(), 0.0);
    QVERIFY(card.roll_timer()->isActive());

    // A middle score stops the roll and shows the figure itself with one decimal.
    card.set_score(70);
    QVERIFY(!card.roll_timer()->isActive());
    QCOMPARE(card.val->text(), QStringLiteral("70.0%"));
    QCOMPARE(card.aura_opacity(), 0.0);

    // Back up high the aura starts again from its beginning.
    card.set_score(92.5);
    // Starting again means a current time of 0, unlike the repeated high score above.
    QCOMPARE(card.aura_animation()->state(), QAbstractAnimation::Running);
    QCOMPARE(card.aura_animation()->currentTime(), 0);
    QCOMPARE(card.val->text(), QStringLiteral("92.5%"));
}

void FocusScoreCardTest::roll_shows_padded_random_values_data() {
    QTest::addColumn<double>("value_draw");
    QTest::addColumn<double>("chance_draw");
    QTest::addColumn<QString>("shown");
    // 0.073 gives 7.3, padded to two integer digits as "07.3%". 0.4567 rounds to 45.7, and 0.9999
    // rounds up to "100.0%". Chance draws of 0.05 and 0.0 show the true 30.0%, while 0.1 and above
    // do not.
    QTest::newRow("small value padded") << 0.073 << 0.5 << "07.3%";
    QTest::newRow("zero") << 0.0 << 0.99 << "00.0%";
    QTest::newRow("two digits") << 0.4567 << 0.1 << "45.7%";
    QTest::newRow("near the top") << 0.9999 << 0.3 << "100.0%";
    QTest::newRow("lands on the true score") << 0.8 << 0.05 << "30.0%";
    QTest::newRow("lowest chance draw lands") << 0.8 << 0.0 << "30.0%";
}

void FocusScoreCardTest::roll_shows_padded_random_values() {
    QFETCH(double, value_draw);
    QFETCH(double, chance_draw);
    QFETCH(QString, shown);
    FocusScoreCard card;
    // Exactly two draws are planned, so a roll_tick that asks for a third fails the test.
    card.set_random_source(draws({value_draw, chance_draw}));
    card.set_score(30);
    card.roll_tick();
    QCOMPARE(card.val->text(), shown);
}

void FocusScoreCardTest::roll_with_real_draws_shows_percentages() {
    FocusScoreCard card;
    card.set_score(12.5);
    // Each text must be two digits, a point and one digit, or exactly "100.0%".
    static const QRegularExpression rolled(QStringLiteral("^(\\d\\d\\.\\d|100\\.0)%$"));
    QSet<QString> seen;
    // set_score also starts the roll timer, but no event loop runs here, so only these 400
    // hand-driven ticks change the text.
    for (int tick = 0; tick < 400; ++tick) {
        card.roll_tick();
        QVERIFY2(rolled.match(card.val->text()).hasMatch(), qPrintable(card.val->text()));
        seen << card.val->text();
    }
    // The roll keeps changing and keeps landing on the true score now and then
    // (a miss in 400 ticks has a chance below 1e-18).
    QVERIFY(seen.size() > 100);
    QVERIFY(seen.contains(QStringLiteral("12.5%")));
}

void FocusScoreCardTest::aura_outline_is_painted_only_while_visible() {
    FocusScoreCard card;
    card.resize(320, 160);
    // A point on the left edge, where the outline runs, is compared with one well inside at (160,
    // 130) that must not change.
    const QPoint edge(1, 80);
    const QImage plain = card.grab().toImage();

    card.set_aura_opacity(0.4);
    const QImage glowing = card.grab().toImage();
    // The outline must raise the edge pixel's lean towards cyan by more than 40.
    QVERIFY(cyan_strength(glowing.pixelColor(edge)) > cyan_strength(plain.pixelColor(edge)) + 40);
    // The inside of the card is untouched.
    QCOMPARE(glowing.pixelColor(160, 130), plain.pixelColor(160, 130));
}

void FocusScoreCardTest::pointer_over_the_card_starts_a_glow_pulse() {
    FocusScoreCard card;
    // The card has no effect before the pointer enters, and afterwards it has a drop shadow in the
    // accent colour.
    QVERIFY(!card.graphicsEffect());
    // The local, scene and global positions are all (5, 5), inside the card.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&card, &enter);
    auto* glow = qobject_cast<QGraphicsDropShadowEffect*>(card.graphicsEffect());
    QVERIFY(glow);
    QCOMPARE(glow->color(), palette_color(COLORS["accent_cyan"]));
}

void FocusScoreCardTest::aura_looks_as_designed_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("opacity");
    QTest::newRow("faintest") << QSize(320, 160) << 0.1;
    QTest::newRow("brightest") << QSize(320, 160) << 0.4;
    QTest::newRow("tall card") << QSize(260, 420) << 0.25;
    QTest::newRow("full opacity") << QSize(300, 200) << 1.0;
}

void FocusScoreCardTest::aura_looks_as_designed() {
    QFETCH(QSize, size);
    QFETCH(qreal, opacity);
    FocusScoreCard card;
    card.resize(size);
    // The plain grab is converted to premultiplied ARGB before designed_aura strokes over it. Each
    // channel of the card's own glow may then differ from that reference by at most 2.
    const QImage plain = card.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    card.set_aura_opacity(opacity);
    const QImage glowing = card.grab().toImage();
    const int difference = test::largest_channel_difference(glowing, designed_aura(plain, opacity));
    QVERIFY2(difference <= 2, qPrintable(QString::number(difference)));
    // A new size: the outline follows the card.
    card.set_aura_opacity(0.0);
    card.resize(size + QSize(40, 30));
    const QImage plain_larger =
        card.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    card.set_aura_opacity(opacity);
    QVERIFY(test::largest_channel_difference(card.grab().toImage(),
                                             designed_aura(plain_larger, opacity)) <= 2);
}

void FocusScoreCardTest::aura_step_repaints_the_band_side_by_side() {
    // Inside a window, as on the session's panel.
    QWidget window;
    window.resize(400, 300);
    // The window is the card's parent and deletes it. The reference only names it.
    auto& card = *new FocusScoreCard(&window);
    card.setGeometry(40, 30, 320, 240);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);  // the first showing's paints
    // Records the regions of the paints the card receives from this point on.
    const test::PaintRecorder painted(&card);
    card.set_aura_opacity(0.3);
    card.set_aura_opacity(0.301);  // the same step: nothing to repaint
    QCoreApplication::processEvents();
    QRegion covered;
    for (const QRegion& region : painted.regions) {
        // One rectangle each: Qt fills it in one go, not row by row over its threads.
        QCOMPARE(region.rectCount(), 1);
        covered += region;
    }
    // Exactly four paints, each a single rectangle, must together cover a 20 px band along the
    // edges and nothing inside it. For this 320×240 card, that band is everything outside the
    // 280×200 rectangle at (20, 20).
    QCOMPARE(painted.regions.size(), 4);
    const QRect inner = card.rect().adjusted(20, 20, -20, -20);
    QCOMPARE(covered, QRegion(card.rect()).subtracted(inner));
}

KESTROVA_TEST(FocusScoreCardTest);
#include "test_focus_score_card.moc"
