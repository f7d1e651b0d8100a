/*
 * Builds a tile with an upper-cased caption, an editable value with its unit beside it, and
 * minus/plus stepper buttons that the tile leaves unconnected. When editing finishes, the typed
 * text is reduced to the bare figure. Theming styles the tile's parts by object name and then fits
 * the value and unit heights to their fonts. An event filter on those two widgets repeats the fit
 * whenever a font change or polish arrives. A 120 px floor on the minimum size hint keeps short
 * windows from squeezing the value row. Hovering lifts the tile and leaving lands it.
 */
#include "gui/kit/widgets/mission_tile.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

namespace {

// Room around the number's glyphs inside the editor.
constexpr int VALUE_SLACK_PX = 4;
// Lifts the unit to the number's baseline.
constexpr int UNIT_PADDING_PX = 8;
// The lowest height minimumSizeHint reports, even when the layout asks for less.
constexpr int TILE_MIN_HEIGHT_PX = 120;

// The object name ties each button to the #stepperBtn rules in update_theme's sheet.
QPushButton* make_stepper(const QString& symbol, QWidget* parent) {
    auto* button = new QPushButton(symbol, parent);
    button->setObjectName(QStringLiteral("stepperBtn"));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

MissionTile::MissionTile(const QString& caption, const QString& value, const QString& unit,
                         QWidget* parent)
    : QFrame(parent), DepthWidgetMixin(this), unit_(unit.toUpper()) {
    setObjectName(QStringLiteral("glassTile"));
    apply_depth(QStringLiteral("surface"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);

    caption_label_ = new QLabel(caption.toUpper(), this);
    caption_label_->setObjectName(QStringLiteral("tileLabel"));
    layout->addWidget(caption_label_);

    auto* value_row = new QHBoxLayout();
    value_row->setSpacing(10);
    val_edit_ = new QLineEdit(value, this);
    val_edit_->setObjectName(QStringLiteral("tileValueInput"));
    val_edit_->setFrame(false);
    unit_label_ = new QLabel(unit_, this);
    value_row->addWidget(val_edit_);
    value_row->addWidget(unit_label_, 0, Qt::AlignBottom);
    value_row->addStretch();
    layout->addLayout(value_row);

    auto* stepper_row = new QHBoxLayout();
    stepper_row->setSpacing(10);
    minus_btn_ = make_stepper(QStringLiteral("-"), this);
    plus_btn_ = make_stepper(QStringLiteral("+"), this);
    stepper_row->addWidget(minus_btn_);
    stepper_row->addWidget(plus_btn_);
    stepper_row->addStretch();
    layout->addLayout(stepper_row);

    // editingFinished fires on Return or when focus leaves. The setText inside normalise_value
    // does not fire it again, so there is no loop.
    connect(val_edit_, &QLineEdit::editingFinished, this, &MissionTile::normalise_value);
    // The filters are installed before update_theme, so polish events that come later are seen.
    val_edit_->installEventFilter(this);
    unit_label_->installEventFilter(this);
    update_theme();
}

void MissionTile::set_value(const QString& value) { val_edit_->setText(value); }

QString MissionTile::value() const { return val_edit_->text(); }

QSize MissionTile::minimumSizeHint() const {
    // A fixed minimum height would override the layout's own and let a short window
    // squeeze the number under the stepper buttons; the floor goes on the hint instead.
    const QSize laid_out = QFrame::minimumSizeHint();
    // A layout minimum of 90 px reports 120; one of 150 px reports 150. The width is left as the
    // layout gives it.
    return {laid_out.width(), std::max(laid_out.height(), TILE_MIN_HEIGHT_PX)};
}

// "12k chars" in a CHARS tile becomes "12K CHARS", then "12K " after the unit is removed, "12 "
// after the K, and "12" after trimming. Every K is removed wherever it stands. Text that ends up
// empty becomes "0".
void MissionTile::normalise_value() {
    QString text = val_edit_->text().toUpper();
    if (!unit_.isEmpty()) text.remove(unit_);
    text.remove(QLatin1Char('K'));
    text = text.trimmed();
    val_edit_->setText(text.isEmpty() ? QStringLiteral("0") : text);
}

void MissionTile::update_theme() {
    // The value colour comes from metric_primary or else text_main, and the size from
    // size_stat_value or else 36px. The sheet reaches them as @value_color and @value_size.
    const QHash<QString, QString> fallbacks = {
        {QStringLiteral("value_color"), COLORS.value("metric_primary", COLORS["text_main"])},
        {QStringLiteral("value_size"), COLORS.value("size_stat_value", "36px")},
    };
    setStyleSheet(themed_sheet(
        QStringLiteral(
            "QFrame#glassTile { background-color: @glass_tile; border-radius: @radius_xl;"
            " border: 1px solid @glass_border; }"
            "QLineEdit#tileValueInput { background: transparent; color: @value_color;"
            " font-size: @value_size; font-weight: 900; border: none;"
            " selection-background-color: @accent_cyan; selection-color: @obsidian; }"
            "QLabel#tileLabel { color: @text_secondary; letter-spacing: 1px; font-weight: 600;"
            " background: transparent; border: none; }"
            "QPushButton#stepperBtn { background-color: @surface_3; border: 1px solid "
            "@glass_border;"
            " border-radius: @radius_md; color: @text_main; font-size: @size_title;"
            " font-weight: bold; padding-bottom: 2px; }"
            "QPushButton#stepperBtn:hover { background-color: @accent_cyan; color: @obsidian;"
            " border: 1px solid @accent_cyan; }"
            "QPushButton#stepperBtn:pressed { background-color: @accent_cyan; padding-top: 2px;"
            " padding-bottom: 0px; }"),
        fallbacks));
    // The unit's bottom padding is UNIT_PADDING_PX. fit_heights adds the same amount, so the
    // padded unit is not clipped.
    unit_label_->setStyleSheet(themed_sheet(
        QStringLiteral("font-family: @font_family_mono; font-size: @size_nav; color: @text_dim;"
                       " font-weight: 700; padding-bottom: @unit_padding; background: transparent;"
                       " border: none;"),
        {{QStringLiteral("unit_padding"), QStringLiteral("%1px").arg(UNIT_PADDING_PX)}}));
    // Fits immediately with whatever fonts are set now. The event filter refits once the sheets'
    // fonts actually apply.
    fit_heights();
}

void MissionTile::fit_heights() {
    // A value font 48 px high gives the editor a minimum of 52 px; a unit font 16 px high gives
    // the label 24 px.
    val_edit_->setMinimumHeight(QFontMetrics(val_edit_->font()).height() + VALUE_SLACK_PX);
    unit_label_->setMinimumHeight(QFontMetrics(unit_label_->font()).height() + UNIT_PADDING_PX);
}

bool MissionTile::eventFilter(QObject* watched, QEvent* event) {
    // The fonts come from the sheets when the widgets are polished, which may be
    // long after the theme was set; the layouts would otherwise keep the heights of
    // the default font and cut the number's glyphs in half.
    if ((watched == val_edit_ || watched == unit_label_) &&
        (event->type() == QEvent::FontChange || event->type() == QEvent::Polish)) {
        fit_heights();
    }
    // Always defers to the base filter, so no event on the watched widgets is swallowed here.
    return QFrame::eventFilter(watched, event);
}

// Pairs with leaveEvent through the depth mixin.
void MissionTile::enterEvent(QEnterEvent* event) {
    lift();
    QFrame::enterEvent(event);
}

void MissionTile::leaveEvent(QEvent* event) {
    land();
    QFrame::leaveEvent(event);
}

}  // namespace kestrova
