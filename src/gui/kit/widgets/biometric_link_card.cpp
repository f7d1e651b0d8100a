/*
 * Shows a live camera feed inside a card: a picture area holding either the calibration radar or
 * the latest fitted frame, under a fixed head row and above two coordinate readouts.
 * start_tracking hands the area to the radar; every path that draws a picture, and stop_tracking,
 * goes through show_picture_area, which hides the radar again. Frames given to show_camera_frame
 * are thinned by the frame pacer, and only drawn ones move the readouts. The cached drop shadow,
 * present only when the theme has a surface depth level, is reset to that level on leave.
 */
#include "gui/kit/widgets/biometric_link_card.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "gui/kit/camera_frames.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/cached_drop_shadow_effect.h"
#include "gui/kit/widgets/calibration_radar.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {
namespace {

// "012.50": two decimals, at least six characters.
QString readout_coordinate(double value) {
    return QStringLiteral("%1").arg(value, 6, 'f', 2, QLatin1Char('0'));
}

QLabel* make_readout(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("coordReadout"));
    return label;
}

}  // namespace

BiometricLinkCard::BiometricLinkCard(QWidget* parent) : QFrame(parent), DepthWidgetMixin(this) {
    setObjectName(QStringLiteral("card"));
    // Every drawn camera frame repaints the picture under the shadow: the shadow is
    // blurred once and kept rather than again at every frame.
    if (COLORS.depth.contains(QStringLiteral("surface"))) {
        // Without a surface level no effect is set and shadow_ stays nullptr, which rest_shadow
        // and update_theme both check.
        shadow_ = new CachedDropShadowEffect(this);
        rest_shadow();
        setGraphicsEffect(shadow_);
    }
    auto* layout = new QVBoxLayout(this);

    // The head row keeps the colours it is built with.
    auto* head = new QHBoxLayout();
    auto* dot = new QLabel(QStringLiteral("●"), this);
    dot->setStyleSheet(themed_sheet(QStringLiteral(
        "color: @accent_green; font-size: @size_title; background: transparent; border: none;")));
    auto* title = new QLabel(QStringLiteral("TRACKING FOCUS"), this);
    title->setObjectName(QStringLiteral("sectionHeader"));
    auto* live = new QLabel(QStringLiteral("LIVE"), this);
    live->setStyleSheet(themed_sheet(QStringLiteral(
        "font-family: @font_family_mono; color: @state_success; font-size: @size_small;"
        " background: transparent; border: none;")));
    head->addWidget(dot);
    head->addWidget(title);
    head->addStretch();
    head->addWidget(live);
    layout->addLayout(head);

    picture_area_ = new QWidget(this);
    picture_area_->setMinimumSize(280, 160);
    picture_area_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* area_layout = new QVBoxLayout(picture_area_);
    area_layout->setContentsMargins(0, 0, 0, 0);
    picture_label_ = new QLabel(picture_area_);
    picture_label_->setObjectName(QStringLiteral("biometricPicture"));
    picture_label_->setAlignment(Qt::AlignCenter);
    // The picture follows the area's size, never the other way round.
    picture_label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The radar shares the area's layout with the picture label, and only one of them is shown at
    // a time; starting hidden keeps its pulse timer idle.
    radar_ = new CalibrationRadar(picture_area_);
    radar_->setMinimumHeight(160);
    radar_->hide();
    area_layout->addWidget(picture_label_);
    area_layout->addWidget(radar_);
    layout->addWidget(picture_area_, 1);

    auto* readout_row = new QHBoxLayout();
    auto* readouts = new QVBoxLayout();
    coord_x = make_readout(QStringLiteral("COORD_X: 000.00"), this);
    coord_y = make_readout(QStringLiteral("COORD_Y: 000.00"), this);
    readouts->addWidget(coord_x);
    readouts->addWidget(coord_y);
    readout_row->addLayout(readouts);
    readout_row->addStretch();
    layout->addLayout(readout_row);

    update_theme();
}

void BiometricLinkCard::start_tracking() {
    pacer_.reset();
    // Until the first frame calls show_picture_area, the radar fills the area and, being shown,
    // runs its pulse.
    picture_label_->hide();
    radar_->show();
}

void BiometricLinkCard::stop_tracking() {
    show_picture_area();
    // The last frame is dropped so that only the text remains, coloured by the picture sheet from
    // update_theme.
    picture_label_->clear();
    picture_label_->setText(QStringLiteral("LINK_TERMINATED"));
}

void BiometricLinkCard::update_frame(const QPixmap& picture) {
    show_picture_area();
    // Scaled to the area's current size, keeping the aspect ratio: a 640×480 picture in a 320×160
    // area becomes 213×160.
    picture_label_->setPixmap(
        picture.scaled(picture_area_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void BiometricLinkCard::update_frame(const QImage& picture) {
    update_frame(QPixmap::fromImage(picture));
}

void BiometricLinkCard::update_frame(const cv::Mat& frame) {
    const QImage picture = fitted_frame_image(frame, picture_area_->size());
    // A frame that yields no picture is ignored, and the radar, if showing, stays up.
    if (picture.isNull()) return;
    show_picture_area();
    picture_label_->setPixmap(QPixmap::fromImage(picture));
}

bool BiometricLinkCard::show_camera_frame(const cv::Mat& frame, const FaceLandmarks& landmarks,
                                          Clock::time_point now) {
    // Checked before converting, so frames inside the pacing interval cost no conversion.
    if (!pacer_.due(now)) return false;
    const QImage picture = fitted_frame_image(frame, picture_area_->size());
    if (picture.isNull()) return false;
    // Recorded with the pacer only once a usable picture exists, so an unconvertible frame is not
    // counted as drawn.
    pacer_.drawn(now);
    show_picture_area();
    picture_label_->setPixmap(QPixmap::fromImage(picture));
    // Without a detected face the readouts keep their last values.
    if (landmarks.detected) {
        coord_x->setText(QStringLiteral("COORD_X: ") + readout_coordinate(landmarks.face_x));
        coord_y->setText(QStringLiteral("COORD_Y: ") + readout_coordinate(landmarks.face_y));
    }
    return true;
}

void BiometricLinkCard::show_picture_area() {
    radar_->hide();
    picture_label_->show();
}

void BiometricLinkCard::rest_shadow() {
    const ShadowLevel* surface = COLORS.depth.find(QStringLiteral("surface"));
    // Nothing to do when the card has no cached shadow or the theme has no surface level.
    if (!shadow_ || !surface) return;
    // A lift still running would go on moving the shadow after the landing.
    for (auto* lift : shadow_->findChildren<QPropertyAnimation*>()) lift->stop();
    // Changing the blur, colour or offset changes the effect's key, so the shadow is blurred again
    // at the next paint.
    shadow_->setBlurRadius(surface->blur_radius);
    shadow_->setColor(palette_color(surface->color));
    shadow_->setOffset(surface->offset);
}

void BiometricLinkCard::update_theme() {
    // The corner radius may differ from theme to theme: the outline is blurred again.
    if (shadow_) shadow_->reshape();
    setStyleSheet(themed_sheet(QStringLiteral(
        "QFrame#card { background-color: @struct_gray; border-radius: @border_radius;"
        " border: none; }")));
    // The text colour is for "LINK_TERMINATED"; a picture ignores it.
    picture_label_->setStyleSheet(themed_sheet(QStringLiteral(
        "background-color: @surface_1; border-radius: @radius_md; color: @text_secondary;")));
    // One sheet shared by both readouts.
    const QString readout_sheet = themed_sheet(
        QStringLiteral("font-family: @font_family_mono; color: @accent_blue; font-size: @size_tiny;"
                       " background-color: @screen_overlay; border: none;"));
    coord_x->setStyleSheet(readout_sheet);
    coord_y->setStyleSheet(readout_sheet);
}

void BiometricLinkCard::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    lift();
}

void BiometricLinkCard::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    // Not `land()`, which puts a new effect of Qt's own in place of the kept one.
    rest_shadow();
}

}  // namespace kestrova
