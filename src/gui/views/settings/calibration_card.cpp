/*
 * Builds the calibration card: a heading with the title, the global camera toggle and a live tag,
 * and a body with the radar beside a column holding the camera box, the preview and the test
 * button. The preview's tracking updates are wired straight into the radar. The test button
 * switches the preview on and off. No separate running flag exists; the state is read from whether
 * the preview holds a camera worker. Nothing in this file reacts to the camera toggle; it is only
 * exposed for others to read and set.
 */
#include "gui/views/settings/calibration_card.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/kit/widgets/calibration_radar.h"
#include "gui/kit/widgets/camera_preview_widget.h"
#include "gui/kit/widgets/pro_toggle.h"
#include "gui/views/settings/settings_parts.h"

namespace kestrova {

namespace {

// Fixed number of camera choices. Each one's data is its index, so CAMERA_2 carries 2.
constexpr int CAMERA_COUNT = 4;
// The button shows START_TEST while idle and STOP_TEST while a preview runs. toggle_test swaps
// them.
const QString START_TEST = QStringLiteral("INITIALIZE_TEST");
const QString STOP_TEST = QStringLiteral("TERMINATE_TEST");

}  // namespace

CalibrationCard::CalibrationCard(QWidget* parent) : GlassCard(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    auto* heading = new QHBoxLayout();
    heading->addWidget(card_title(QStringLiteral("EYE_LINK CALIBRATION"), this));
    heading->addStretch();
    heading->addWidget(field_label(QStringLiteral("GLOBAL_CAMERA_ENABLE"), this));
    camera_toggle_ = new ProToggle(this);
    camera_toggle_->setToolTip(QStringLiteral("Completely disable camera and camera previews"));
    heading->addWidget(camera_toggle_);
    live_tag_ = new QLabel(QStringLiteral("● LIVE_FEED"), this);
    live_tag_->setObjectName(QStringLiteral("liveTag"));
    heading->addWidget(live_tag_);
    layout->addLayout(heading);

    auto* body = new QHBoxLayout();
    body->setSpacing(20);
    radar_ = new CalibrationRadar(this);
    body->addWidget(radar_, 1);
    auto* column = new QVBoxLayout();
    column->setSpacing(12);
    camera_box_ = new QComboBox(this);
    for (int index = 0; index < CAMERA_COUNT; ++index) {
        // The int data is what toggle_test passes to start_preview.
        add_choice(camera_box_, QStringLiteral("CAMERA_%1").arg(index), index);
    }
    column->addWidget(camera_box_);
    preview_ = new CameraPreviewWidget(this);
    column->addWidget(preview_);
    test_button_ = new QPushButton(START_TEST, this);
    test_button_->setObjectName(QString::fromLatin1(ACTION_BUTTON));
    test_button_->setCursor(Qt::PointingHandCursor);
    column->addWidget(test_button_);
    column->addStretch();
    body->addLayout(column);
    layout->addLayout(body, 1);

    // The radar follows whatever tracking the preview reports. The card itself does not process
    // it.
    connect(preview_, &CameraPreviewWidget::tracking_update, radar_,
            &CalibrationRadar::update_tracking);
    connect(test_button_, &QPushButton::clicked, this, &CalibrationCard::toggle_test);
}

// Running means the preview currently holds a camera worker, so the state stays correct even if
// the preview is stopped elsewhere.
bool CalibrationCard::test_running() const { return preview_->camera_worker() != nullptr; }

void CalibrationCard::toggle_test() {
    // The label is changed right after each start or stop, so it matches test_running at the next
    // click.
    if (test_running()) {
        preview_->stop_preview();
        test_button_->setText(START_TEST);
    } else {
        // The camera the user picked is the one worth testing.
        preview_->start_preview(camera_box_->currentData().toInt());
        test_button_->setText(STOP_TEST);
    }
}

}  // namespace kestrova
