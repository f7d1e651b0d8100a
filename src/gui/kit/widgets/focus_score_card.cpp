#include "gui/kit/widgets/focus_score_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "gui/kit/juice_manager.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

namespace {

constexpr double AURA_THRESHOLD = 90.0;
constexpr double ROLL_THRESHOLD = 50.0;
constexpr double TRUE_SCORE_CHANCE = 0.1;
constexpr int ROLL_INTERVAL_MS = 50;
constexpr int AURA_STEPS = 40;
// The outline and its rounded corners lie within this band along the edge.
constexpr int AURA_BAND = 20;

// The band's four sides: the top and bottom the full width, the sides between them.
std::array<QRect, 4> aura_sides(const QRect& all) {
    const int band = std::min({AURA_BAND, all.width() / 2, all.height() / 2});
    const int side_height = all.height() - 2 * band;
    return {QRect(all.left(), all.top(), all.width(), band),
            QRect(all.left(), all.bottom() - band + 1, all.width(), band),
            QRect(all.left(), all.top() + band, band, side_height),
            QRect(all.right() - band + 1, all.top() + band, band, side_height)};
}

// The glowing outline on a transparent picture: a bright stroke and fainter ones over
// it that soften the edge.
QPixmap aura_outline(QSize size, qreal ratio, QColor color, qreal opacity) {
    QPixmap picture((QSizeF(size) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    const QRectF outline = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1);
    color.setAlphaF(static_cast<float>(opacity));
    painter.setPen(QPen(color, 3));
    painter.drawRoundedRect(outline, 16, 16);
    for (const qreal fade : {0.8, 0.6, 0.4, 0.2}) {
        color.setAlphaF(static_cast<float>(opacity * fade));
        painter.setPen(QPen(color, 2));
        painter.drawRoundedRect(outline, 16, 16);
    }
    return picture;
}

QString percent_text(double score) { return QString::number(score, 'f', 1) + '%'; }

QLabel* section_header(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("sectionHeader"));
    return label;
}

}  // namespace

FocusScoreCard::FocusScoreCard(QWidget* parent)
    : QFrame(parent), random_([] { return QRandomGenerator::global()->generateDouble(); }) {
    setObjectName(QStringLiteral("card"));

    auto* layout = new QVBoxLayout(this);
    auto* top_row = new QHBoxLayout();
    auto* score_column = new QVBoxLayout();
    score_column->addWidget(section_header(QStringLiteral("FOCUS SCORE"), this));
    val = new QLabel(QStringLiteral("98.4%"), this);
    val->setObjectName(QStringLiteral("statValue"));
    score_column->addWidget(val);
    top_row->addLayout(score_column);
    top_row->addStretch();

    auto* count_column = new QVBoxLayout();
    auto* count_header = section_header(QStringLiteral("INTERRUPTION"), this);
    count_header->setAlignment(Qt::AlignRight);
    count_column->addWidget(count_header);
    i_val = new QLabel(QStringLiteral("02"), this);
    i_val->setAlignment(Qt::AlignRight);
    count_column->addWidget(i_val);
    top_row->addLayout(count_column);
    layout->addLayout(top_row);

    log = new QLabel(QStringLiteral("20:55:01 FOCUS_LOCKED_IN\n20:55:12 COOKING_OPTIMAL"), this);
    log->setMinimumHeight(40);
    log->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    log->setWordWrap(true);
    layout->addWidget(log);

    aura_animation_ = new QPropertyAnimation(this, "aura_opacity", this);
    aura_animation_->setStartValue(0.1);
    aura_animation_->setEndValue(0.4);
    aura_animation_->setDuration(1500);
    aura_animation_->setLoopCount(-1);

    roll_timer_ = new QTimer(this);
    connect(roll_timer_, &QTimer::timeout, this, &FocusScoreCard::roll_tick);

    update_theme();
}

void FocusScoreCard::set_aura_opacity(qreal opacity) {
    aura_opacity_ = opacity;
    // The pulse is drawn in steps a person can tell apart, not at the animation's rate;
    // only the outline's band changes. Each side is repainted on its own: a clip of one
    // rectangle, which Qt fills in one go, where the frame-shaped band would be filled
    // row by row over Qt's thread pool, under the card and every child in the band.
    const int step = static_cast<int>(std::lround(opacity * AURA_STEPS));
    if (step == painted_aura_step_) return;
    painted_aura_step_ = step;
    if (!isVisible()) return;
    for (const QRect& side : aura_sides(rect())) repaint(side);
}

void FocusScoreCard::set_score(double score) {
    target_score_ = score;
    if (score >= AURA_THRESHOLD) {
        if (aura_animation_->state() != QAbstractAnimation::Running) aura_animation_->start();
    } else {
        aura_animation_->stop();
        set_aura_opacity(0.0);
    }
    if (score < ROLL_THRESHOLD) {
        roll_timer_->start(ROLL_INTERVAL_MS);
    } else {
        roll_timer_->stop();
        val->setText(percent_text(score));
    }
}

void FocusScoreCard::roll_tick() {
    val->setText(QString::asprintf("%04.1f%%", random_() * 100.0));
    if (random_() < TRUE_SCORE_CHANCE) val->setText(percent_text(target_score_));
}

void FocusScoreCard::update_theme() {
    setStyleSheet(
        themed_sheet(QStringLiteral("QFrame#card { background-color: @struct_gray; border-radius: "
                                    "@radius_xl; border: none; }")));
    // The score is the card's headline: the stat cards' value look, so that it does
    // not fall back to the plain label style of the window.
    val->setStyleSheet(themed_sheet(
        QStringLiteral("font-size: @size_title; color: @text_main; font-weight: 700;")));
    i_val->setStyleSheet(themed_sheet(
        QStringLiteral("font-size: @size_title; color: @accent_blue; font-weight: 600;")));
    log->setStyleSheet(themed_sheet(QStringLiteral(
        "font-family: @font_family_mono; color: @metallic; font-size: @size_small;"
        " background-color: @divider; padding: @spacing_md; border-radius: @radius_sm;"
        " border: none;")));
}

const QPixmap& FocusScoreCard::aura_picture() {
    const qreal ratio = devicePixelRatioF();
    const QRgb colour = palette_color(COLORS["accent_cyan"]).rgba();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (aura_picture_step_ != painted_aura_step_ || aura_picture_colour_ != colour ||
        aura_picture_.size() != pixels || aura_picture_.devicePixelRatio() != ratio) {
        const qreal opacity = std::min(static_cast<qreal>(painted_aura_step_) / AURA_STEPS, 1.0);
        aura_picture_ = aura_outline(size(), ratio, QColor::fromRgba(colour), opacity);
        aura_picture_step_ = painted_aura_step_;
        aura_picture_colour_ = colour;
    }
    return aura_picture_;
}

void FocusScoreCard::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (painted_aura_step_ <= 0) return;
    // The outline is drawn once per step and copied: its antialiased rounded strokes
    // cost far more than a copy, and only the repainted sides are copied.
    const QPixmap& outline = aura_picture();
    QPainter painter(this);
    const qreal ratio = outline.devicePixelRatio();
    for (const QRect& part : event->region()) {
        const QRectF source(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio);
        painter.drawPixmap(QRectF(part), outline, source);
    }
}

void FocusScoreCard::enterEvent(QEnterEvent* event) {
    JuiceManager::get_instance().glow_pulse(this);
    QFrame::enterEvent(event);
}

}  // namespace kestrova
