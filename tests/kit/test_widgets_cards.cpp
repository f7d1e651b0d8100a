/*
 * Tests the card-style widgets: mission tiles, glass, stat, asset and subject cards, and the
 * toggle switch. Input is simulated with QTest key and mouse clicks, and hover by sending enter
 * and leave events straight to a widget, after which its shadow effect is read to see whether the
 * card lifted. Checks go through public accessors, object names, emitted signals and the texts of
 * labels found among a widget's children. init saves the global palette and activates Obsidian and
 * cleanup restores it, since several tests switch themes.
 */
#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "gui/kit/icons.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/asset_item_card.h"
#include "gui/kit/widgets/glass_card.h"
#include "gui/kit/widgets/intel_subject_card.h"
#include "gui/kit/widgets/mission_tile.h"
#include "gui/kit/widgets/pro_toggle.h"
#include "gui/kit/widgets/stat_card.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"

using namespace kestrova;
using test::shadow_of;

namespace {

void hover(QWidget* widget) {
    // Sent directly, the event reaches the widget with no real pointer and no shown window; the
    // three points are the local, scene and global positions.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(widget, &enter);
}

void unhover(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

QStringList label_texts(const QWidget* widget) {
    QStringList texts;
    // findChildren searches recursively, so labels inside nested child widgets are collected too.
    for (const QLabel* label : widget->findChildren<QLabel*>()) texts << label->text();
    return texts;
}

}  // namespace

class WidgetCardsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void mission_tile_normalises_what_is_typed_data();
    void mission_tile_normalises_what_is_typed();
    void mission_tile_normalises_on_focus_loss();
    void mission_tile_leaves_its_steppers_to_the_owner();
    void mission_tile_at_its_smallest_keeps_the_number_clear();
    void mission_tile_lifts_under_the_pointer();
    void glass_cards_follow_theme_switches();
    void asset_item_card_shows_kind_and_asks_for_questions();
    void intel_subject_card_note_takes_the_theme_text_colour();
    void intel_subject_card_reports_clicks_with_subject();
    void intel_subject_card_menu_edits_and_deletes();
    void intel_subject_card_stripe_takes_only_colours();
    void stat_card_recolours_value_keeping_its_size();
    void toggle_is_a_plain_check_box();

private:
    Palette saved_colors_;
};

void WidgetCardsTest::init() {
    saved_colors_ = COLORS;
    activate_theme("Obsidian");
}

void WidgetCardsTest::cleanup() { COLORS = saved_colors_; }

// Typed text is upper-cased, the unit in any case and repeated is stripped along with blanks and a
// thousands k: "12k chars" with unit CHARS becomes "12". Empty or unit-only input becomes "0", and
// "all" in any case becomes "ALL".
void WidgetCardsTest::mission_tile_normalises_what_is_typed_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("thousands with unit") << "CHARS"
                                         << "12k chars"
                                         << "12";
    QTest::newRow("unit given in lower case") << "chars"
                                              << "12K Chars"
                                              << "12";
    QTest::newRow("emptied") << "CHARS"
                             << ""
                             << "0";
    QTest::newRow("only blanks") << "MIN"
                                 << "   "
                                 << "0";
    QTest::newRow("only the unit") << "MIN"
                                   << "min"
                                   << "0";
    QTest::newRow("all stays") << "CHARS"
                               << "ALL"
                               << "ALL";
    QTest::newRow("all is upper-cased") << "PAGES"
                                        << "all"
                                        << "ALL";
    QTest::newRow("unit twice") << "MIN"
                                << "45 min min"
                                << "45";
    QTest::newRow("no unit") << ""
                             << " 30k "
                             << "30";
}

void WidgetCardsTest::mission_tile_normalises_what_is_typed() {
    QFETCH(QString, unit);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // The starting value 5000 is cleared so only the typed text counts, and Return commits it.
    MissionTile tile("Reading limit", "5000", unit);
    tile.val_edit()->clear();
    QTest::keyClicks(tile.val_edit(), typed);
    QTest::keyClick(tile.val_edit(), Qt::Key_Return);
    QCOMPARE(tile.value(), expected);
}

// Normalising must also happen when the field loses focus, not only on Return.
void WidgetCardsTest::mission_tile_normalises_on_focus_loss() {
    QWidget window;
    auto* tile = new MissionTile("Duration", "25", "min", &window);
    auto* elsewhere = new QLineEdit(&window);
    elsewhere->move(0, 200);
    window.show();
    window.activateWindow();
    // Focus moves only take effect in an active window, so the test waits for activation first.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    tile->val_edit()->setFocus();
    tile->val_edit()->selectAll();
    QTest::keyClicks(tile->val_edit(), " 40 min ");
    elsewhere->setFocus();
    // The focus change is delivered through the event loop, so the comparison is retried.
    QTRY_COMPARE(tile->value(), QString("40"));
}

// The tile wires no behaviour to its steppers: clicking plus leaves the value alone, and set_value
// is how the owner changes it.
void WidgetCardsTest::mission_tile_leaves_its_steppers_to_the_owner() {
    MissionTile tile("Duration", "25", "min");
    QCOMPARE(tile.objectName(), QString("glassTile"));
    // The label and the unit are shown upper-cased.
    QCOMPARE(tile.findChild<QLabel*>("tileLabel")->text(), QString("DURATION"));
    QVERIFY(label_texts(&tile).contains("MIN"));
    QCOMPARE(tile.val_edit()->objectName(), QString("tileValueInput"));
    QCOMPARE(tile.minus_btn()->text(), QString("-"));
    QCOMPARE(tile.plus_btn()->text(), QString("+"));
    QCOMPARE(tile.minus_btn()->size(), QSize(40, 40));
    QTest::mouseClick(tile.plus_btn(), Qt::LeftButton);
    QCOMPARE(tile.value(), QString("25"));
    tile.set_value("30");
    QCOMPARE(tile.value(), QString("30"));
}

// A short window gives the tile no more than its minimum: the number must still sit
// above the stepper buttons, at full height, in every theme's font.
void WidgetCardsTest::mission_tile_at_its_smallest_keeps_the_number_clear() {
    // Every theme is checked because each can bring a different font and therefore a different
    // minimum height.
    for (const QString& theme : THEMES.keys()) {
        activate_theme(theme);
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        auto* tile = new MissionTile("Duration", "30", "min", &column);
        layout->addWidget(tile);
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));
        // Resizing the column to its minimum height squeezes the tile to its own minimum.
        column.resize(400, column.minimumSizeHint().height());
        // Processing events lets the layout apply the new size before geometries are read.
        QApplication::processEvents();
        QVERIFY2(tile->height() >= 120, qPrintable(theme));
        const QRect number = tile->val_edit()->geometry();
        // The field's bottom edge must lie above the minus button's top, and the field must be at
        // least one font line tall.
        QVERIFY2(number.bottom() < tile->minus_btn()->geometry().top(), qPrintable(theme));
        QVERIFY2(number.height() >= QFontMetrics(tile->val_edit()->font()).height(),
                 qPrintable(theme));
    }
    activate_theme("Obsidian");
}

// Hovering animates the shadow from the surface level to the floating one, while leaving restores
// the resting values at once, so those checks need no waiting.
void WidgetCardsTest::mission_tile_lifts_under_the_pointer() {
    MissionTile tile("Duration", "25", "min");
    QCOMPARE(shadow_of(&tile)->blurRadius(), 10.0);
    hover(&tile);
    QTRY_COMPARE(shadow_of(&tile)->blurRadius(), 25.0);
    QTRY_COMPARE(shadow_of(&tile)->offset(), QPointF(12, 12));
    unhover(&tile);
    QCOMPARE(shadow_of(&tile)->blurRadius(), 10.0);
    QCOMPARE(shadow_of(&tile)->offset(), QPointF(4, 4));
}

// Each widget bakes the glass_tile colour of the palette active at the time into its style sheet;
// update_theme rebuilds it, after which no trace of the Obsidian value may remain.
void WidgetCardsTest::glass_cards_follow_theme_switches() {
    GlassCard glass;
    StatCard stat("Accuracy", "80%");
    MissionTile tile("Duration", "25", "min");
    const QString obsidian_tile = COLORS["glass_tile"];
    QVERIFY(glass.styleSheet().contains(obsidian_tile));

    activate_theme("Daylight");
    const QString daylight_tile = COLORS["glass_tile"];
    // Equal values would make the checks below prove nothing.
    QVERIFY(daylight_tile != obsidian_tile);
    glass.update_theme();
    stat.update_theme();
    tile.update_theme();
    for (const QWidget* widget : {static_cast<QWidget*>(&glass), static_cast<QWidget*>(&stat),
                                  static_cast<QWidget*>(&tile)}) {
        QVERIFY2(widget->styleSheet().contains(daylight_tile), qPrintable(widget->objectName()));
        QVERIFY2(!widget->styleSheet().contains(obsidian_tile), qPrintable(widget->objectName()));
    }
}

// The final argument false switches from the file icon to the edit icon; size, word count and
// status are upper-cased while the title keeps its case.
void WidgetCardsTest::asset_item_card_shows_kind_and_asks_for_questions() {
    AssetItemCard pdf_card("Cell Biology", "12 pages", "4.2k words", "ready");
    AssetItemCard text_card("Essay", "text", "900 words", "new", false);
    QCOMPARE(pdf_card.objectName(), QString("glassCard"));
    QVERIFY(label_texts(&pdf_card).contains(get_icon_char("file")));
    QVERIFY(label_texts(&text_card).contains(get_icon_char("edit")));
    const QStringList texts = label_texts(&pdf_card);
    for (const char* expected : {"Cell Biology", "12 PAGES", "4.2K WORDS", "READY", "○"}) {
        QVERIFY2(texts.contains(QString(expected)), expected);
    }
    QCOMPARE(pdf_card.findChild<QLabel*>("t_lbl")->text(), QString("Cell Biology"));
    QCOMPARE(pdf_card.gen_btn()->toolTip(), QString("Generate Questions with AI"));
    QCOMPARE(pdf_card.gen_btn()->text(), QString("psychology"));

    // Clicking the generate button emits generate_clicked exactly once.
    QSignalSpy generate(&pdf_card, &AssetItemCard::generate_clicked);
    QTest::mouseClick(pdf_card.gen_btn(), Qt::LeftButton);
    QCOMPARE(generate.count(), 1);
}

// The card's small "modified" note is the theme's text colour, faded: the white of
// the dark themes would vanish on Daylight's white card.
void WidgetCardsTest::intel_subject_card_note_takes_the_theme_text_colour() {
    for (const QString& theme : THEMES.keys()) {
        activate_theme(theme);
        IntelSubjectCard card(7, "Biology", 3, 12);
        QLabel* note = nullptr;
        for (QLabel* label : card.findChildren<QLabel*>()) {
            if (label->text() == "MODIFIED:\nRECENT") note = label;
        }
        QVERIFY(note);
        note->ensurePolished();
        // The colour the label draws with, read after polishing has applied its style sheet.
        const QColor shown = note->palette().color(QPalette::WindowText);
        // The note must share text_main's RGB yet have alpha below 255, so it is faded rather than
        // a fixed white.
        QVERIFY2(shown.rgb() == palette_color(COLORS["text_main"]).rgb(), qPrintable(theme));
        QVERIFY2(shown.alpha() < 255, qPrintable(theme));
    }
    activate_theme("Obsidian");
}

// A left click anywhere on the card reports its id and name, and the card lifts under hover like
// the tiles.
void WidgetCardsTest::intel_subject_card_reports_clicks_with_subject() {
    IntelSubjectCard card(7, "Biology", 3, 12);
    QCOMPARE(card.objectName(), QString("intelCard"));
    QCOMPARE(card.size(), QSize(200, 180));
    QVERIFY(label_texts(&card).contains("TEXTS_FOUND: 3\nQUESTIONS: 12"));
    QVERIFY(label_texts(&card).contains("MODIFIED:\nRECENT"));
    QSignalSpy clicked(&card, &IntelSubjectCard::clicked);
    QSignalSpy upload(&card, &IntelSubjectCard::upload_clicked);

    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(100, 90));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked[0][0].toLongLong(), 7);
    QCOMPARE(clicked[0][1].toString(), QString("Biology"));
    // A right click emits nothing.
    QTest::mouseClick(&card, Qt::RightButton, {}, QPoint(100, 90));
    QCOMPARE(clicked.count(), 1);

    QCOMPARE(card.upload_btn()->text(), QString("+ UPLOAD"));
    QTest::mouseClick(card.upload_btn(), Qt::LeftButton);
    QCOMPARE(upload.count(), 1);
    QCOMPARE(upload[0][0].toLongLong(), 7);
    QCOMPARE(upload[0][1].toString(), QString("Biology"));
    QCOMPARE(clicked.count(), 1);  // the button keeps its click to itself

    hover(&card);
    QTRY_COMPARE(shadow_of(&card)->blurRadius(), 25.0);
    unhover(&card);
    QCOMPARE(shadow_of(&card)->blurRadius(), 10.0);
}

// Edit carries id, name and stripe colour and delete carries id and name; a card built without a
// colour reports the palette's accent_blue.
void WidgetCardsTest::intel_subject_card_menu_edits_and_deletes() {
    IntelSubjectCard coloured(3, "Chemistry", 0, 0, "#3498db");
    IntelSubjectCard plain(4, "History", 0, 0);
    QSignalSpy edit(&coloured, &IntelSubjectCard::edit_clicked);
    QSignalSpy remove(&coloured, &IntelSubjectCard::delete_clicked);
    QSignalSpy plain_edit(&plain, &IntelSubjectCard::edit_clicked);

    QTest::mouseClick(coloured.menu_btn(), Qt::LeftButton);
    // Retried until the menu is actually shown after the button click.
    QTRY_VERIFY(coloured.menu()->isVisible());
    const QList<QAction*> actions = coloured.menu()->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->text(), QString("Edit"));
    QCOMPARE(actions[1]->text(), QString("Delete"));
    actions[0]->trigger();
    actions[1]->trigger();
    QCOMPARE(edit.count(), 1);
    QCOMPARE(edit[0], (QList<QVariant>{qint64(3), QString("Chemistry"), QString("#3498db")}));
    QCOMPARE(remove.count(), 1);
    QCOMPARE(remove[0], (QList<QVariant>{qint64(3), QString("Chemistry")}));

    plain.menu()->actions()[0]->trigger();
    // The uncoloured card reports the active palette's accent_blue as its colour.
    QCOMPARE(plain_edit[0][2].toString(), COLORS["accent_blue"]);
}

void WidgetCardsTest::intel_subject_card_stripe_takes_only_colours() {
    // A stored colour that is not a colour must not reach the style sheet.
    const auto stripe_sheet = [](const IntelSubjectCard& card) {
        for (const QFrame* frame : card.findChildren<QFrame*>()) {
            // The stripe is found by its 30 by 3 size.
            if (frame->size() == QSize(30, 3)) return frame->styleSheet();
        }
        return QString();
    };
    IntelSubjectCard good(1, "Chemistry", 0, 0, "#3498db");
    // Text that would close the rule and open a new one must be replaced by accent_blue, so no
    // part of it reaches the sheet.
    IntelSubjectCard hostile(2, "Hacked", 0, 0, "red; } QFrame { background: white");
    QVERIFY(stripe_sheet(good).contains("#3498db"));
    QVERIFY(stripe_sheet(hostile).contains(COLORS["accent_blue"]));
    QVERIFY(!stripe_sheet(hostile).contains("white"));
}

// set_color overrides the value's colour and update_theme restores the colour given at
// construction, while the 24 pixel bold font survives both.
void WidgetCardsTest::stat_card_recolours_value_keeping_its_size() {
    StatCard card("Correct", "8", "#30D158");
    QCOMPARE(card.objectName(), QString("card"));
    QCOMPARE(card.findChild<QLabel*>("sectionHeader")->text(), QString("CORRECT"));
    QLabel* value = card.value_label();
    QCOMPARE(value->objectName(), QString("statValue"));
    card.set_value("9");
    QCOMPARE(value->text(), QString("9"));

    // Polishing applies the new style sheet before the palette and font are read.
    card.set_color("#FF5F57");
    value->ensurePolished();
    QCOMPARE(value->palette().color(QPalette::WindowText), QColor("#FF5F57"));
    QCOMPARE(value->font().pixelSize(), 24);
    QVERIFY(value->font().bold());

    card.update_theme();
    value->ensurePolished();
    QCOMPARE(value->palette().color(QPalette::WindowText), QColor("#30D158"));
    QCOMPARE(value->font().pixelSize(), 24);
}

// The switch keeps a fixed 40 by 24 size and a pointing-hand cursor, and a click inside it toggles
// it once, as any QCheckBox would.
void WidgetCardsTest::toggle_is_a_plain_check_box() {
    ProToggle toggle;
    QCOMPARE(toggle.objectName(), QString("toggleSwitch"));
    QCOMPARE(toggle.size(), QSize(40, 24));
    QCOMPARE(toggle.cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy toggled(&toggle, &QCheckBox::toggled);
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(8, 12));
    QCOMPARE(toggled.count(), 1);
    QVERIFY(toggle.isChecked());
}

KESTROVA_TEST(WidgetCardsTest);
#include "test_widgets_cards.moc"
