/*
 * Builds the eye-link page: the calibration card on top, then a two-by-two grid of cards for gaze
 * sensitivity, grace period, penalties and the warning overlay. load moves the eyetrack section of
 * AppConfig into the widgets, and store moves it back. Sliders hold tenths of a second or whole
 * percents, which the two methods convert. Two helpers keep dependent figures editable only when
 * they matter: the gaze toggle controls the threshold and grace sliders, and the penalty mode
 * controls the time and score boxes. load calls both helpers after filling the widgets.
 */
#include "gui/views/settings/eye_link_tab.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "gui/kit/widgets/camera_preview_widget.h"
#include "gui/kit/widgets/glass_card.h"
#include "gui/kit/widgets/pro_toggle.h"
#include "gui/overlay/distraction_overlay.h"
#include "gui/views/settings/calibration_card.h"
#include "gui/views/settings/settings_parts.h"

namespace kestrova {

namespace {

// The lower-case data of these entries, "both", "time", "score" and "none", is what
// enable_penalty_figures compares against.
const char* const PENALTY_MODES[] = {"BOTH", "TIME", "SCORE", "NONE"};
const char* const OVERLAY_COLORS[] = {"RED", "ORANGE", "YELLOW"};

// The range is in tenths of a second. 10 to 50 means 1.0 to 5.0 s.
QSlider* tenths_slider(int minimum, int maximum, QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(minimum, maximum);
    return slider;
}

// Counts from 0 up to maximum, with a unit shown after the number.
QSpinBox* spin_box(int maximum, const QString& suffix, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(0, maximum);
    spin->setSuffix(suffix);
    return spin;
}

// The entries are stored in lower case: "BOTH" is stored as "both".
template <std::size_t N>
void fill_lower_cased(QComboBox* box, const char* const (&texts)[N]) {
    // The upper-case text is shown, and the lower-case copy is set as the item data.
    for (const char* text : texts) {
        add_choice(box, QString::fromLatin1(text), QString::fromLatin1(text).toLower());
    }
}

// The warning refuses to be fainter than this; the slider starts there.
constexpr int LOWEST_OPACITY_PERCENT =
    static_cast<int>(DistractionOverlay::LOWEST_OPACITY * 100.0 + 0.5);

// The stored opacity (0 to 1) as the slider's whole percent, held within its range.
int opacity_percent(double opacity) {
    // NaN or infinity shows full opacity instead of passing through the clamp.
    if (!std::isfinite(opacity)) return 100;
    // Rounds to the nearest percent and then bounds it. For example, 0.456 gives 46, 1.7 gives
    // 100, and 0.1 rises to LOWEST_OPACITY_PERCENT.
    return static_cast<int>(
        std::clamp(std::round(opacity * 100.0), double(LOWEST_OPACITY_PERCENT), 100.0));
}

}  // namespace

EyeLinkTab::EyeLinkTab(QWidget* parent) : SettingsTab(parent) {
    calibration_ = new CalibrationCard(this);
    cards()->addWidget(calibration_);
    auto* grid = new QGridLayout();
    grid->setSpacing(20);
    // The build_ helpers create gaze_toggle_ and the other widgets, so they must run before the
    // connect below uses gaze_toggle_.
    grid->addWidget(build_sensitivity_card(), 0, 0);
    grid->addWidget(build_grace_card(), 0, 1);
    grid->addWidget(build_penalty_card(), 1, 0);
    grid->addWidget(build_overlay_card(), 1, 1);
    cards()->addLayout(grid);
    // The threshold and the grace period mean nothing while sessions do not watch the gaze.
    connect(gaze_toggle_, &QCheckBox::toggled, this, &EyeLinkTab::enable_gaze_figures);
    cards()->addStretch();
}

QWidget* EyeLinkTab::build_sensitivity_card() {
    QVBoxLayout* inner = nullptr;
    GlassCard* card = settings_card(this, &inner);
    gaze_toggle_ = new ProToggle(card);
    inner->addLayout(toggle_row(QStringLiteral("GAZE SENSITIVITY"), gaze_toggle_, card));
    // Threshold slider from 1.0 to 5.0 s, in tenths.
    sensitivity_slider_ = tenths_slider(10, 50, card);
    inner->addWidget(sensitivity_slider_);
    inner->addWidget(help_text(QStringLiteral("Seconds of looking away that count one "
                                              "distraction (1.0 to 5.0). Off: study sessions "
                                              "do not watch your gaze."),
                               card));
    return card;
}

QWidget* EyeLinkTab::build_grace_card() {
    QVBoxLayout* inner = nullptr;
    GlassCard* card = settings_card(this, &inner);
    inner->addWidget(card_title(QStringLiteral("GRACE_PERIOD"), card));
    // Grace slider from 0.0 to 2.0 s, in tenths.
    grace_slider_ = tenths_slider(0, 20, card);
    inner->addWidget(grace_slider_);
    inner->addWidget(
        help_text(QStringLiteral("Seconds allowed before a warning starts (0.0 to 2.0)"), card));
    return card;
}

QWidget* EyeLinkTab::build_penalty_card() {
    QVBoxLayout* inner = nullptr;
    GlassCard* card = settings_card(this, &inner);
    inner->addWidget(card_title(QStringLiteral("PENALTY_PROTOCOL"), card));
    penalty_mode_box_ = new QComboBox(card);
    fill_lower_cased(penalty_mode_box_, PENALTY_MODES);
    inner->addWidget(penalty_mode_box_);
    auto* amounts = new QHBoxLayout();
    amounts->setSpacing(12);
    // Time penalty from 0 to 60 s, and score penalty from 0 to 100 %.
    penalty_time_spin_ = spin_box(60, QStringLiteral("s"), card);
    penalty_score_spin_ = spin_box(100, QStringLiteral("%"), card);
    amounts->addWidget(penalty_time_spin_);
    amounts->addWidget(penalty_score_spin_);
    inner->addLayout(amounts);
    inner->addWidget(help_text(QStringLiteral("Each distraction costs the seconds in points, "
                                              "the percentage of the session's points, or "
                                              "both. The AI score is never reduced."),
                               card));
    // A figure the chosen mode does not use cannot be edited; it keeps its value.
    connect(penalty_mode_box_, &QComboBox::currentIndexChanged, this,
            &EyeLinkTab::enable_penalty_figures);
    // Called once so the boxes match the first mode, "both". Otherwise they would wait for the
    // first index change.
    enable_penalty_figures();
    return card;
}

QWidget* EyeLinkTab::build_overlay_card() {
    QVBoxLayout* inner = nullptr;
    GlassCard* card = settings_card(this, &inner);
    inner->addWidget(card_title(QStringLiteral("WARNING_OVERLAY"), card));
    overlay_message_edit_ = new QLineEdit(card);
    inner->addWidget(overlay_message_edit_);
    overlay_color_box_ = new QComboBox(card);
    fill_lower_cased(overlay_color_box_, OVERLAY_COLORS);
    inner->addWidget(overlay_color_box_);
    flashing_toggle_ = new ProToggle(card);
    inner->addLayout(toggle_row(QStringLiteral("FLASHING_WARNING"), flashing_toggle_, card));
    show_overlay_toggle_ = new ProToggle(card);
    inner->addLayout(toggle_row(QStringLiteral("SHOW_OVERLAY"), show_overlay_toggle_, card));
    inner->addWidget(field_label(QStringLiteral("OVERLAY_OPACITY"), card));
    overlay_opacity_slider_ = new QSlider(Qt::Horizontal, card);
    // The slider cannot go below the overlay's floor, so a stored value under it shows at the
    // floor.
    overlay_opacity_slider_->setRange(LOWEST_OPACITY_PERCENT, 100);
    overlay_opacity_slider_->setToolTip(QStringLiteral("How much the warning covers the screen"));
    inner->addWidget(overlay_opacity_slider_);
    return card;
}

void EyeLinkTab::load(const AppConfig& config) {
    const EyeTrackConfig& eye = config.eyetrack;
    calibration_->camera_toggle()->setChecked(eye.camera_enabled);
    // Only an index from 0 to count - 1 is applied. Index 7 or -1 leaves the box on its previous
    // camera.
    if (eye.camera_index >= 0 && eye.camera_index < calibration_->camera_box()->count()) {
        calibration_->camera_box()->setCurrentIndex(static_cast<int>(eye.camera_index));
    }
    gaze_toggle_->setChecked(eye.enabled);
    // Whatever whole_tenths returns, QSlider bounds it to the slider's range.
    sensitivity_slider_->setValue(whole_tenths(eye.distraction_threshold_seconds));
    grace_slider_->setValue(whole_tenths(eye.grace_period_seconds));
    // The result is ignored, so an unknown mode leaves the previous selection.
    select_stored(penalty_mode_box_, QString::fromStdString(eye.penalty_mode));
    // The 64-bit seconds are bounded to 0 to 60 before narrowing to int.
    penalty_time_spin_->setValue(static_cast<int>(std::clamp<long long>(
        eye.penalty_seconds, penalty_time_spin_->minimum(), penalty_time_spin_->maximum())));
    // NaN or infinity counts as 0. The percent is then truncated and bounded: 12.9 gives 12, 150
    // gives 100, and -3 gives 0.
    const double percent = std::isfinite(eye.penalty_percent) ? eye.penalty_percent : 0.0;
    penalty_score_spin_->setValue(
        static_cast<int>(std::clamp(std::trunc(percent), double(penalty_score_spin_->minimum()),
                                    double(penalty_score_spin_->maximum()))));
    overlay_message_edit_->setText(QString::fromStdString(eye.overlay_message));
    select_stored(overlay_color_box_, QString::fromStdString(eye.overlay_color));
    flashing_toggle_->setChecked(eye.enable_flashing);
    show_overlay_toggle_->setChecked(eye.show_overlay);
    overlay_opacity_slider_->setValue(opacity_percent(eye.overlay_opacity));
    // Called directly because setChecked and select_stored emit no change signal when the value is
    // already the same, and the enabled states must still follow the loaded values.
    enable_gaze_figures(eye.enabled);
    enable_penalty_figures();
}

void EyeLinkTab::enable_gaze_figures(bool gaze_tracking) {
    sensitivity_slider_->setEnabled(gaze_tracking);
    grace_slider_->setEnabled(gaze_tracking);
}

void EyeLinkTab::enable_penalty_figures() {
    // "none", or any data other than "both", "time" or "score", disables both boxes.
    const QString mode = penalty_mode_box_->currentData().toString();
    penalty_time_spin_->setEnabled(mode == QLatin1String("both") || mode == QLatin1String("time"));
    penalty_score_spin_->setEnabled(mode == QLatin1String("both") ||
                                    mode == QLatin1String("score"));
}

// Every figure is written, including a disabled one, which keeps the value it was given.
void EyeLinkTab::store(AppConfig& config) const {
    EyeTrackConfig& eye = config.eyetrack;
    eye.camera_enabled = calibration_->camera_toggle()->isChecked();
    // The box position equals the camera number stored as each item's data.
    eye.camera_index = calibration_->camera_box()->currentIndex();
    eye.enabled = gaze_toggle_->isChecked();
    // Tenths back to seconds: 25 becomes 2.5.
    eye.distraction_threshold_seconds = sensitivity_slider_->value() / 10.0;
    eye.grace_period_seconds = grace_slider_->value() / 10.0;
    eye.penalty_mode = penalty_mode_box_->currentData().toString().toStdString();
    eye.penalty_seconds = penalty_time_spin_->value();
    // Always a whole percent, so any fraction a stored value had is lost once written.
    eye.penalty_percent = static_cast<double>(penalty_score_spin_->value());
    eye.overlay_message = overlay_message_edit_->text().toStdString();
    eye.overlay_color = overlay_color_box_->currentData().toString().toStdString();
    eye.enable_flashing = flashing_toggle_->isChecked();
    eye.show_overlay = show_overlay_toggle_->isChecked();
    // An untouched slider keeps the stored value, which may lie between two steps.
    if (overlay_opacity_slider_->value() != opacity_percent(eye.overlay_opacity)) {
        eye.overlay_opacity = overlay_opacity_slider_->value() / 100.0;
    }
}

}  // namespace kestrova
