/*
 * Builds one mission card from a copy of MissionCardData kept in the card, and reports a click on
 * its status button as check_clicked with the mission's habit id. The constructor fixes the layout
 * once: a progress column only when the target is above one, and a clickable status button only
 * for a manual mission not yet completed. update_theme then colours the bar and the mark from the
 * same stored data, so a changed mission needs a new card.
 */
#include "gui/views/dashboard/mission_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "gui/kit/icons.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

namespace {

// Width and height of the round status button; half of it, 15, is the cap on its corner radius.
constexpr int STATUS_BUTTON_SIZE = 30;

// Qt draws no rounding at all when a radius exceeds half the button, which would
// make the round status mark square; a larger theme radius is capped at half.
QString status_button_radius() {
    QString radius = COLORS["radius_xl"];
    radius.remove(QStringLiteral("px"));
    // A theme radius of "20px" becomes min(20, 15) = 15, and "8px" stays 8; text that is not a
    // plain number reads as 0, which gives square corners.
    const int pixels = std::min(radius.toInt(), STATUS_BUTTON_SIZE / 2);
    return QStringLiteral("%1px").arg(pixels);
}

// The bar's range is int; a stored figure beyond it must not wrap around.
int bar_figure(qint64 value) {
    // Negative figures become 0, and figures above INT_MAX become INT_MAX.
    return static_cast<int>(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

}  // namespace

MissionCard::MissionCard(const MissionCardData& mission, QWidget* parent)
    : QFrame(parent), DepthWidgetMixin(this), mission_(mission) {
    setObjectName(QStringLiteral("chiseledCard"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(15, 12, 15, 12);

    icon_label_ = new QLabel(this);
    // An icon name found in the icon table is drawn as a glyph of the icon font; any other text,
    // such as an emoji, is shown as it is.
    if (ICONS.contains(mission.icon)) {
        icon_label_->setText(get_icon_char(mission.icon));
        icon_label_->setFont(get_icon_font(20));
    } else {
        icon_label_->setText(mission.icon);
    }
    layout->addWidget(icon_label_);

    auto* info = new QVBoxLayout();
    name_label_ = new QLabel(mission.name, this);
    description_label_ = new QLabel(mission.description, this);
    // The reward 50 reads "+50 XP".
    reward_label_ = new QLabel(QStringLiteral("+%1 XP").arg(mission.reward), this);
    info->addWidget(name_label_);
    info->addWidget(description_label_);
    info->addWidget(reward_label_);
    layout->addLayout(info, 1);

    // A single-step mission is either done or not: a bar would say nothing more.
    if (mission.target_value > 1) layout->addLayout(build_progress_column());

    status_btn_ =
        new QPushButton(mission.completed ? QStringLiteral("✓") : QStringLiteral("○"), this);
    status_btn_->setFixedSize(STATUS_BUTTON_SIZE, STATUS_BUTTON_SIZE);
    // Enabled only for a manual mission that is not completed; an automated mission's button is
    // never enabled or connected, and a completed one stays disabled.
    status_btn_->setEnabled(!mission.automated && !mission.completed);
    if (!mission.automated) {
        status_btn_->setCursor(Qt::PointingHandCursor);
        // The lambda reads the stored copy, so it sends the habit id of the data given at
        // construction.
        connect(status_btn_, &QPushButton::clicked, this,
                [this] { Q_EMIT check_clicked(mission_.habit_id); });
    }
    layout->addWidget(status_btn_);

    apply_depth(QStringLiteral("surface"));
    update_theme();
}

QLayout* MissionCard::build_progress_column() {
    auto* column = new QVBoxLayout();
    column->setAlignment(Qt::AlignVCenter);
    progress_bar_ = new QProgressBar(this);
    progress_bar_->setFixedHeight(4);
    // Both ends go through bar_figure, so a target beyond the int range does not wrap.
    progress_bar_->setRange(0, bar_figure(mission_.target_value));
    // A value outside the range would be ignored and leave the bar empty.
    progress_bar_->setValue(bar_figure(std::min(mission_.current_value, mission_.target_value)));
    progress_bar_->setTextVisible(false);
    // The label shows the raw figures, so 7 of 5 reads "7/5" while the bar stops at full.
    progress_label_ = new QLabel(
        QStringLiteral("%1/%2").arg(mission_.current_value).arg(mission_.target_value), this);
    column->addWidget(progress_bar_);
    column->addWidget(progress_label_);
    return column;
}

void MissionCard::update_theme() {
    setStyleSheet(themed_sheet(
        QStringLiteral("QFrame#chiseledCard { background-color: @glass_tile;"
                       " border: 1px solid @glass_border; border-radius: @radius_lg; }")));
    icon_label_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @text_dim; font-size: @size_title; background-color: @divider;"
                       " padding: @spacing_xs; border-radius: @radius_md; border: none;")));
    name_label_->setStyleSheet(
        themed_sheet(QStringLiteral("font-weight: 600; color: @text_main; font-size: @size_body;") +
                     LABEL_BASE));
    description_label_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @text_secondary; font-size: @size_stat_label;") + LABEL_BASE));
    reward_label_->setStyleSheet(
        themed_sheet(QStringLiteral("color: @accent_cyan; font-family: @font_family_mono;"
                                    " font-size: @size_small; font-weight: bold;") +
                     LABEL_BASE));
    // A single-step mission has no bar and no label, so both pointers stay null.
    if (progress_bar_) {
        // The bar counts as full when it reaches its maximum: 3 of 3 turns the chunk green, while
        // 2 of 3 keeps it cyan.
        const bool full = progress_bar_->value() >= progress_bar_->maximum();
        progress_bar_->setStyleSheet(themed_sheet(
            QStringLiteral("QProgressBar { background-color: @divider; border: none;"
                           " border-radius: @radius_sm; }"
                           "QProgressBar::chunk { background-color: @chunk;"
                           " border-radius: @radius_sm; }"),
            {{QStringLiteral("chunk"), COLORS[full ? "accent_green" : "accent_cyan"]}}));
        progress_label_->setStyleSheet(
            themed_sheet(QStringLiteral("font-family: @font_family_mono; font-size: @size_small;"
                                        " color: @text_secondary;") +
                         LABEL_BASE));
    }
    status_btn_->setStyleSheet(themed_sheet(
        QStringLiteral(
            "QPushButton { border: 2px solid @mark; color: @mark; background: transparent;"
            " border-radius: @radius; font-weight: bold; font-size: @size_nav; }"
            "QPushButton:hover { border-color: @text_main; color: @text_main; }"),
        {{QStringLiteral("mark"), COLORS[mission_.completed ? "accent_green" : "text_dim"]},
         {QStringLiteral("radius"), status_button_radius()}}));
}

void MissionCard::enterEvent(QEnterEvent* event) {
    // lift on entry pairs with land on leave, and both handlers then pass the event on to QFrame.
    lift();
    QFrame::enterEvent(event);
}

void MissionCard::leaveEvent(QEvent* event) {
    land();
    QFrame::leaveEvent(event);
}

}  // namespace kestrova
