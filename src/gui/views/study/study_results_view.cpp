/*
 * Shows a session's results: a score label that counts up to its target, three summary tiles and
 * three text modules, and a button that emits done_clicked. The score animation chains two timers.
 * count_timer_ calls _tick at each step with an eased value, and the last step calls land, which
 * shows the exact target in a larger, heavier style and starts the single-shot landing_timer_. Its
 * timeout calls settle, which gives the colour of the result. Each stage records its colour, size
 * and weight keys, so update_theme can reapply the current stage with a new palette.
 */
#include "gui/views/study/study_results_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "gui/kit/juice_manager.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"
#include "gui/views/study/chiseled_module.h"
#include "gui/views/study/modular_tile.h"
#include "gui/views/view_helpers.h"

namespace kestrova {

namespace {

QString score_text(int score) { return QStringLiteral("SCORE: %1%").arg(score); }

// The count and the landing use different thresholds: 85 counts through the
// warning colour yet lands in success.
QString counting_color_key(int shown) {
    // Example: a target of 45 counts in text_dim up to 29 and in the warning colour from 30, then
    // settles in danger.
    if (shown < 30) return QStringLiteral("text_dim");
    if (shown < 60) return QStringLiteral("state_warning");
    if (shown < 90) return QStringLiteral("state_success");
    return QStringLiteral("accent_cyan");
}

QString landing_color_key(int target) {
    if (target >= 95) return QStringLiteral("accent_cyan");
    if (target >= 80) return QStringLiteral("state_success");
    if (target >= 50) return QStringLiteral("state_warning");
    return QStringLiteral("state_danger");
}

}  // namespace

StudyResultsView::StudyResultsView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("studyResultsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 20, 40, 40);
    layout->setSpacing(30);

    title_label_ = new QLabel(QStringLiteral("Performance_Analytics"), this);
    layout->addWidget(title_label_);
    layout->addWidget(build_score_tile());

    auto* tiles = new QHBoxLayout();
    tiles->setSpacing(20);
    reading_time_card_ = new ModularTile(QStringLiteral("READ_TIME"), QStringLiteral("0m"),
                                         QStringLiteral("state_success"), this);
    focus_card_ = new ModularTile(QStringLiteral("FOCUS_EFFICIENCY"), QStringLiteral("0%"),
                                  QStringLiteral("state_success"), this);
    points_card_ = new ModularTile(QStringLiteral("DATA_POINTS"), QStringLiteral("0"),
                                   QStringLiteral("state_success"), this);
    tiles->addWidget(reading_time_card_);
    tiles->addWidget(focus_card_);
    tiles->addWidget(points_card_);
    layout->addLayout(tiles);

    // Stretch 1 gives the module list all spare height, which keeps the button at the bottom.
    layout->addWidget(build_sections(), 1);

    continue_btn_ = new QPushButton(QStringLiteral("CONTINUE"), this);
    continue_btn_->setObjectName(QStringLiteral("primaryButton"));
    continue_btn_->setMinimumSize(320, 48);
    continue_btn_->setCursor(Qt::PointingHandCursor);
    layout->addWidget(continue_btn_, 0, Qt::AlignHCenter);
    connect(continue_btn_, &QPushButton::clicked, this, &StudyResultsView::done_clicked);

    // Both timers are made once and reused by every animation; animate_score restarts them rather
    // than making new ones.
    count_timer_ = new QTimer(this);
    count_timer_->setInterval(SCORE_STEP_MS);
    connect(count_timer_, &QTimer::timeout, this, &StudyResultsView::_tick);
    landing_timer_ = new QTimer(this);
    landing_timer_->setSingleShot(true);
    landing_timer_->setInterval(LANDING_FLASH_MS);
    // settle runs once per landing, LANDING_FLASH_MS after land.
    connect(landing_timer_, &QTimer::timeout, this, &StudyResultsView::settle);

    update_theme();
}

QWidget* StudyResultsView::build_score_tile() {
    auto* tile = new QFrame(this);
    tile->setObjectName(QStringLiteral("scoreTile"));
    score_tile_ = tile;
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(0, 60, 0, 60);
    layout->setAlignment(Qt::AlignCenter);
    score_caption_ = new QLabel(QStringLiteral("Final System Evaluation"), tile);
    score_caption_->setAlignment(Qt::AlignCenter);
    // Starts at zero so the label has text before any animation.
    score_label_ = new QLabel(score_text(0), tile);
    score_label_->setAlignment(Qt::AlignCenter);
    score_label_->setAccessibleName(QStringLiteral("Recall score"));
    layout->addWidget(score_caption_, 0, Qt::AlignHCenter);
    layout->addWidget(score_label_, 0, Qt::AlignHCenter);
    return tile;
}

QWidget* StudyResultsView::build_sections() {
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(15);
    recalled_module_ =
        new ChiseledModule(QStringLiteral("KNOWLEDGE_RETRIEVED"), QStringLiteral("osint_green"),
                           QStringLiteral("READY"), content);
    missed_module_ =
        new ChiseledModule(QStringLiteral("KNOWLEDGE_OUTLIERS"), QStringLiteral("state_danger"),
                           QStringLiteral("SCANNED"), content);
    feedback_module_ =
        new ChiseledModule(QStringLiteral("AI_SYNTHESIS_FEEDBACK"), QStringLiteral("state_info"),
                           QStringLiteral("GENERATED"), content);
    layout->addWidget(recalled_module_);
    layout->addWidget(missed_module_);
    layout->addWidget(feedback_module_);
    layout->addStretch();
    return transparent_scroll_area(content, this);
}

void StudyResultsView::animate_score(int target_score) {
    // A landing left from an earlier run is stopped, so its settle cannot recolour the new count.
    // The label keeps its old text until the first tick.
    landing_timer_->stop();
    target_score_ = target_score;
    animation_step_ = 0;
    // start on a running timer restarts it, so a call in the middle of a count begins again from
    // step 0.
    count_timer_->start();
}

void StudyResultsView::show_zero_score() {
    // Both timers stop, so no pending tick or settle can overwrite the zero.
    count_timer_->stop();
    landing_timer_->stop();
    score_label_->setText(score_text(0));
    style_score(QStringLiteral("state_danger"), QStringLiteral("size_display_1"), 700);
}

bool StudyResultsView::is_animating() const {
    // Stays true through the flash as well, until settle has run.
    return count_timer_->isActive() || landing_timer_->isActive();
}

void StudyResultsView::_tick() {
    // A timeout already queued when the timer was stopped is ignored.
    if (!count_timer_->isActive()) return;
    ++animation_step_;
    // The final step draws no eased value; land writes the exact target instead.
    if (animation_step_ >= SCORE_STEPS) {
        count_timer_->stop();
        land();
        return;
    }
    const double progress = static_cast<double>(animation_step_) / SCORE_STEPS;
    // Quartic ease-out, fast at first and slow near the end. Halfway through the steps, eased is 1
    // - 0.5^4 = 0.9375, so a target of 80 shows 75 after truncation.
    const double eased = 1.0 - std::pow(1.0 - progress, 4);
    // Truncation keeps every counted value at or below a non-negative target, so only land shows
    // the target itself.
    const int shown = static_cast<int>(target_score_ * eased);
    score_label_->setText(score_text(shown));
    style_score(counting_color_key(shown), QStringLiteral("size_display_1"), 700);
}

void StudyResultsView::land() {
    score_label_->setText(score_text(target_score_));
    JuiceManager::get_instance().impact_shake(score_label_);
    // The flash: neutral colour, larger size and weight 900, held until the landing timer fires.
    style_score(QStringLiteral("text_main"), QStringLiteral("size_display_2"), 900);
    landing_timer_->start();
}

void StudyResultsView::settle() {
    style_score(landing_color_key(target_score_), QStringLiteral("size_display_1"), 700);
}

void StudyResultsView::style_score(const QString& color_key, const QString& size_key, int weight) {
    // The keys are stored so apply_score_style can rebuild the sheet later, as update_theme does.
    score_color_key_ = color_key;
    score_size_key_ = size_key;
    score_weight_ = weight;
    apply_score_style();
}

void StudyResultsView::apply_score_style() {
    // The three score tokens come from the extra map, so one template serves every stage; the size
    // key is looked up in COLORS just like the colour key.
    score_label_->setStyleSheet(
        themed_sheet(QStringLiteral("color: @score_color; font-family: @font_family_mono;"
                                    " font-size: @score_size; font-weight: @score_weight;"
                                    " background: transparent; border: none;"),
                     {{QStringLiteral("score_color"), COLORS[score_color_key_]},
                      {QStringLiteral("score_size"), COLORS[score_size_key_]},
                      {QStringLiteral("score_weight"), QString::number(score_weight_)}}));
}

void StudyResultsView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paint_backdrop(painter, this, QStringLiteral("grid_color"), QStringLiteral("scanline_color"));
    QWidget::paintEvent(event);
}

void StudyResultsView::update_theme() {
    title_label_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @text_main; font-family: @font_family_main; font-size: @size_header;"
                       " font-weight: 100; background: transparent; border: none;")));
    score_tile_->setStyleSheet(themed_sheet(
        QStringLiteral("QFrame#scoreTile { background-color: @glass_tile; border: none;"
                       " border-radius: @radius_lg; }")));
    score_caption_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @silver; font-family: @font_family_mono; font-size: @size_small;"
                       " background: transparent; border: none;")));
    // Reapplies whatever stage the score is in, rather than resetting it.
    apply_score_style();
    // The tiles and modules restyle themselves from the same palette.
    for (ModularTile* tile : {reading_time_card_, focus_card_, points_card_}) tile->update_theme();
    for (ChiseledModule* module : {recalled_module_, missed_module_, feedback_module_}) {
        module->update_theme();
    }
    continue_btn_->setStyleSheet(themed_sheet(QStringLiteral(
        "QPushButton#primaryButton { background-color: @primary_button;"
        " color: @primary_button_text; font-family: @font_family_main; font-weight: 700;"
        " border: none; border-radius: @border_radius; padding: @spacing_md;"
        " letter-spacing: 4px; }"
        "QPushButton#primaryButton:hover { background-color: @primary_button_hover; }")));
    update();
}

}  // namespace kestrova
