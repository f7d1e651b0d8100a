/*
 * The Study Mode selection screen: it builds a header, three stepper tiles, a camera panel and a
 * document list, and turns their state into a StudySessionConfig when a session is started. The
 * camera side runs in stages. showEvent reads the config and probes the cameras in a background
 * job, on first show or when the enabled setting has changed. fill_camera_combo then arms a 500 ms
 * timer that starts the preview, and hideEvent stops it. On the list side, selection_order_ keeps
 * rows in the order they were picked, so selected_documents returns documents in that order. A
 * start pressed during a probe waits in start_pending_ until the probe ends.
 */
#include "gui/views/study/study_selection_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "core/clock.h"
#include "core/config.h"
#include "core/console.h"
#include "core/error.h"
#include "core/learning/scheduler.h"
#include "gui/dialogs/message_box.h"
#include "gui/dialogs/write_failure.h"
#include "gui/kit/camera_frames.h"
#include "gui/kit/run_job_once.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/calibration_radar.h"
#include "gui/kit/widgets/mission_tile.h"
#include "gui/kit/widgets/themed_sheet.h"
#include "gui/views/study/asset_row_delegate.h"
#include "gui/views/study/study_tile_stepper.h"
#include "vision/camera_worker.h"

namespace kestrova {

namespace {

// Both the feed frame's minimum height and the end of the grow animation, so a fully opened
// preview fills the frame.
constexpr int PREVIEW_HEIGHT = 300;
constexpr int PREVIEW_EXPANSION_MS = 800;
constexpr int PREVIEW_DELAY_MS = 500;
// How many "Force Source" entries follow the probed cameras, with indices 0, 1 and 2 whatever the
// probe found.
constexpr int FORCED_CAMERA_COUNT = 3;
const QString LOOKING_FOR_CAMERAS = QStringLiteral("Looking for cameras…");

// The default camera_probe_; the callback lets the probe give up early once the job is asked to
// stop.
std::vector<int> probe_cameras(const JobStop& stop) {
    return CameraWorker::get_available_cameras([&stop] { return stop.requested(); });
}

// The preview label's height is pinned by equal minimum and maximum, so the caller animates both
// properties in step from 0 to PREVIEW_HEIGHT.
QPropertyAnimation* height_animation(QWidget* target, const QByteArray& property, QObject* parent) {
    auto* animation = new QPropertyAnimation(target, property, parent);
    animation->setStartValue(0);
    animation->setEndValue(PREVIEW_HEIGHT);
    animation->setDuration(PREVIEW_EXPANSION_MS);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    return animation;
}

// The picture scaled smoothly to cover `size`, the excess cut off evenly on both sides.
QPixmap covering_pixmap(const QImage& image, const QSize& size) {
    const QImage scaled =
        image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // Crops the centre of the scaled picture. A 640x480 frame for a 400x200 label scales to
    // 400x300, and the rect starts at (0, 50), cutting 50 rows off the top and the bottom.
    const QRect middle((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2,
                       size.width(), size.height());
    return QPixmap::fromImage(scaled.copy(middle));
}

}  // namespace

StudySelectionView::StudySelectionView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StudySelectionView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->setSpacing(30);
    layout->addLayout(build_header());
    layout->addLayout(build_tiles());
    auto* halves = new QHBoxLayout();
    halves->setSpacing(30);
    halves->addWidget(build_biometric_panel(), 1);
    halves->addLayout(build_vault(), 1);
    layout->addLayout(halves, 1);

    start_btn_ = new QPushButton(QStringLiteral("START STUDY SESSION"), this);
    start_btn_->setObjectName(QStringLiteral("startSessionButton"));
    start_btn_->setFixedHeight(50);
    start_btn_->setCursor(Qt::PointingHandCursor);
    layout->addWidget(start_btn_);
    connect(start_btn_, &QPushButton::clicked, this, &StudySelectionView::request_start);
    camera_probe_ = probe_cameras;

    preview_delay_.setSingleShot(true);
    preview_delay_.setInterval(PREVIEW_DELAY_MS);
    // A hidden screen never takes the camera: a session may be using it.
    connect(&preview_delay_, &QTimer::timeout, this, [this] {
        if (isVisible() && camera_enabled_) restart_preview();
    });

    // The widgets must exist before the config is applied, because the calls below reach into the
    // stepper, the check box and the camera controls.
    const AppConfig config = load_config();
    apply_default_duration(config.timer.default_duration_minutes);
    show_overlay_check_->setChecked(config.eyetrack.show_overlay);
    // Connected only after setChecked, so loading the stored value does not write it straight back
    // to the settings file.
    connect(show_overlay_check_, &QCheckBox::toggled, this, &StudySelectionView::save_show_overlay);
    // The cameras are probed when the screen is first shown: probing opens each one
    // (a webcam's light flashes) and loads the capture back-ends.
    apply_camera_setting(config.eyetrack.camera_enabled);
    update_theme();
}

QLayout* StudySelectionView::build_header() {
    auto* header = new QHBoxLayout();
    title_label_ = new QLabel(QStringLiteral("STUDY_CONFIGURATION"), this);
    header->addWidget(title_label_);
    header->addStretch();
    auto* status = new QVBoxLayout();
    status->setSpacing(2);
    status_caption_ = new QLabel(QStringLiteral("STATUS"), this);
    status_value_ = new QLabel(QStringLiteral("MISSION_READY"), this);
    status_caption_->setAlignment(Qt::AlignRight);
    status_value_->setAlignment(Qt::AlignRight);
    status->addWidget(status_caption_);
    status->addWidget(status_value_);
    header->addLayout(status);
    return header;
}

QLayout* StudySelectionView::build_tiles() {
    auto* tiles = new QHBoxLayout();
    tiles->setSpacing(20);
    tile_duration_ = new MissionTile(QStringLiteral("Duration"), QStringLiteral("30"),
                                     QStringLiteral("MIN"), this);
    tile_text_limit_ = new MissionTile(QStringLiteral("Text Limit"), QStringLiteral("10K"),
                                       QStringLiteral("CHARS"), this);
    tile_pdf_limit_ = new MissionTile(QStringLiteral("PDF Limit"), QStringLiteral("10"),
                                      QStringLiteral("PAGES"), this);
    // The steppers own the tiles' values. current_config reads them through reading(), not through
    // the tiles.
    duration_stepper_ = new StudyTileStepper(tile_duration_, DURATION_RULE, this);
    text_limit_stepper_ = new StudyTileStepper(tile_text_limit_, TEXT_LIMIT_RULE, this);
    pdf_limit_stepper_ = new StudyTileStepper(tile_pdf_limit_, PDF_LIMIT_RULE, this);
    for (MissionTile* tile : {tile_duration_, tile_text_limit_, tile_pdf_limit_}) {
        tiles->addWidget(tile, 1);
    }
    return tiles;
}

QWidget* StudySelectionView::build_biometric_panel() {
    biometric_panel_ = new QFrame(this);
    biometric_panel_->setObjectName(QStringLiteral("biometricPanel"));
    auto* panel = new QVBoxLayout(biometric_panel_);
    panel->setContentsMargins(25, 25, 25, 25);
    panel->setSpacing(12);

    auto* feed_frame = new QFrame(biometric_panel_);
    feed_frame->setObjectName(QStringLiteral("feedFrame"));
    feed_frame->setMinimumHeight(PREVIEW_HEIGHT);
    auto* feed = new QVBoxLayout(feed_frame);
    feed->setContentsMargins(0, 0, 0, 0);
    radar_ = new CalibrationRadar(feed_frame);
    feed->addWidget(radar_);
    camera_preview_ = new QLabel(feed_frame);
    camera_preview_->setAlignment(Qt::AlignCenter);
    // The picture follows the label's size, never the other way round.
    camera_preview_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The preview takes no height until its first frame arrives, when _show_preview_frame shows it
    // and starts the expansion.
    camera_preview_->setFixedHeight(0);
    camera_preview_->hide();
    feed->addWidget(camera_preview_);
    panel->addWidget(feed_frame, 1);

    // Runs the two height animations together so that the label's minimum and maximum stay equal
    // while it grows.
    expansion_ = new QParallelAnimationGroup(this);
    expansion_->addAnimation(height_animation(camera_preview_, "maximumHeight", expansion_));
    expansion_->addAnimation(height_animation(camera_preview_, "minimumHeight", expansion_));

    // Sessions always track the eyes; the box stays for the main window to read.
    eye_tracking_check_ = new QCheckBox(QStringLiteral("BIOMETRIC_TRACKING"), biometric_panel_);
    // Checked and hidden, so current_config always reports eye tracking on.
    eye_tracking_check_->setChecked(true);
    eye_tracking_check_->hide();
    panel->addWidget(eye_tracking_check_);

    auto* camera_row = new QHBoxLayout();
    camera_combo_ = new QComboBox(biometric_panel_);
    refresh_camera_btn_ = new QPushButton(QStringLiteral("↻"), biometric_panel_);
    refresh_camera_btn_->setFixedSize(30, 30);
    refresh_camera_btn_->setCursor(Qt::PointingHandCursor);
    camera_row->addWidget(camera_combo_, 1);
    camera_row->addWidget(refresh_camera_btn_);
    panel->addLayout(camera_row);

    mirror_camera_check_ = new QCheckBox(QStringLiteral("MIRROR_CAMERA_FEED"), biometric_panel_);
    mirror_camera_check_->setChecked(true);
    panel->addWidget(mirror_camera_check_);
    show_overlay_check_ = new QCheckBox(QStringLiteral("SHOW_WARNING_OVERLAY"), biometric_panel_);
    panel->addWidget(show_overlay_check_);
    camera_disabled_label_ =
        new QLabel(QStringLiteral("CAMERA_SYSTEM_DISABLED_GLOBALLY"), biometric_panel_);
    camera_disabled_label_->setAlignment(Qt::AlignCenter);
    camera_disabled_label_->setWordWrap(true);
    panel->addWidget(camera_disabled_label_);

    connect(refresh_camera_btn_, &QPushButton::clicked, this, &StudySelectionView::refresh_cameras);
    // The refills in fill_camera_combo and refresh_cameras block this signal, so only a user's
    // choice restarts the preview here. After a probe, the preview starts from preview_delay_.
    connect(camera_combo_, &QComboBox::currentIndexChanged, this, [this] {
        if (isVisible()) restart_preview();
    });
    connect(mirror_camera_check_, &QCheckBox::toggled, this, [this] {
        if (isVisible()) restart_preview();
    });
    return biometric_panel_;
}

QLayout* StudySelectionView::build_vault() {
    auto* vault = new QVBoxLayout();
    vault->setSpacing(15);
    auto* header = new QHBoxLayout();
    subject_combo_ = new QComboBox(this);
    subject_combo_->setMinimumWidth(150);
    header->addWidget(subject_combo_);
    due_filter_check_ = new QCheckBox(QStringLiteral("DUE"), this);
    due_filter_check_->setObjectName(QStringLiteral("dueFilter"));
    due_filter_check_->setToolTip(QStringLiteral("Only the documents due today"));
    header->addWidget(due_filter_check_);
    select_due_btn_ = new QPushButton(QStringLiteral("SELECT DUE"), this);
    select_due_btn_->setObjectName(QStringLiteral("selectDueButton"));
    select_due_btn_->setCursor(Qt::PointingHandCursor);
    header->addWidget(select_due_btn_);
    header->addStretch();
    vault_title_ = new QLabel(QStringLiteral("DOCUMENT_VAULT"), this);
    vault_title_->setObjectName(QStringLiteral("sectionHeader"));
    header->addWidget(vault_title_);
    asset_count_ = new QLabel(QStringLiteral("0 ASSETS LOADED"), this);
    header->addWidget(asset_count_);
    vault->addLayout(header);

    docs_list_ = new QListWidget(this);
    row_delegate_ = new AssetRowDelegate(docs_list_);
    docs_list_->setItemDelegate(row_delegate_);
    docs_list_->setSelectionMode(QAbstractItemView::MultiSelection);
    docs_list_->setSpacing(8);
    docs_list_->setFocusPolicy(Qt::NoFocus);
    docs_list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    docs_list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Each row's height comes from the card it paints; a whole library's rows are
    // measured a batch at a time between events, so a long list never holds up
    // the window.
    docs_list_->setLayoutMode(QListView::Batched);
    docs_list_->setBatchSize(50);
    docs_list_->viewport()->setAutoFillBackground(false);
    vault->addWidget(docs_list_, 1);

    // Index -1 comes from an emptied combo and is not reported as a subject.
    connect(subject_combo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) Q_EMIT subject_changed(subject_combo_->itemText(index));
    });
    // Connected to the selection model, not to the list, so that rows selected in bulk arrive as
    // one selection change.
    connect(docs_list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &StudySelectionView::track_selection);
    connect(due_filter_check_, &QCheckBox::toggled, this, &StudySelectionView::apply_due_filter);
    connect(select_due_btn_, &QPushButton::clicked, this, &StudySelectionView::select_due);
    // The delegate's click carries no widget, and the handler does not use its argument.
    connect(row_delegate_, &AssetRowDelegate::generate_clicked, this,
            [this] { _on_generate_item(nullptr); });
    return vault;
}

void StudySelectionView::set_documents(const std::vector<CardListing>& documents) {
    // The explicit clear of selection_order_ below still runs, so no stale row numbers survive
    // into the new list.
    docs_list_->clear();  // reports the lost selection first
    selection_order_.clear();
    // The list's row i is documents_[i] in this priority order, and selected_documents and the due
    // filter both rely on that.
    documents_ = get_due_cards_priority(documents);
    const std::chrono::sys_days today = clock::local_day(clock::now());
    for (const CardListing& document : documents_) {
        const AssetRowTexts texts = asset_row_texts(document, today);
        auto* item = new QListWidgetItem(texts.title);
        // The document id goes under Qt::UserRole as a qint64. The other roles carry the texts and
        // flags the row delegate paints.
        item->setData(Qt::UserRole, QVariant::fromValue<qint64>(document.id));
        item->setData(LEFT_META_ROLE, texts.left_meta);
        item->setData(RIGHT_META_ROLE, texts.right_meta);
        item->setData(STATUS_ROLE, texts.status);
        item->setData(IS_PDF_ROLE, texts.is_pdf);
        item->setData(IS_DUE_ROLE, texts.is_due);
        // What a screen reader says for the painted row.
        item->setData(
            Qt::AccessibleTextRole,
            QStringList{texts.title, texts.left_meta, texts.right_meta, texts.status}.join(
                QStringLiteral(", ")));
        docs_list_->addItem(item);
    }
    // Applied again so the new rows respect the DUE box and the count shows the new number of
    // visible rows.
    apply_due_filter();
}

bool StudySelectionView::row_is_due(int row) const {
    const QListWidgetItem* item = docs_list_->item(row);
    // A row without an item counts as not due.
    return item && item->data(IS_DUE_ROLE).toBool();
}

// Hides rows that are not due while the DUE box is checked. It deselects hidden rows through the
// selection model, so track_selection drops them and a session never gets a document the user
// cannot see. With 10 documents, 3 of them due, and the box checked, the count reads "3 ASSETS
// LOADED".
void StudySelectionView::apply_due_filter() {
    const bool due_only = due_filter_check_->isChecked();
    QItemSelection hidden_selected;
    int shown = 0;
    for (int row = 0; row < docs_list_->count(); ++row) {
        const bool hide = due_only && !row_is_due(row);
        docs_list_->setRowHidden(row, hide);
        if (!hide) ++shown;
        if (hide && docs_list_->item(row)->isSelected()) {
            const QModelIndex index = docs_list_->model()->index(row, 0);
            hidden_selected.select(index, index);
        }
    }
    if (!hidden_selected.isEmpty()) {
        docs_list_->selectionModel()->select(hidden_selected, QItemSelectionModel::Deselect);
    }
    asset_count_->setText(QStringLiteral("%1 ASSETS LOADED").arg(shown));
}

// Adds every due row to the current selection without removing rows already picked; nothing
// happens when no row is due.
void StudySelectionView::select_due() {
    QItemSelection due;
    for (int row = 0; row < docs_list_->count(); ++row) {
        if (!row_is_due(row)) continue;
        const QModelIndex index = docs_list_->model()->index(row, 0);
        due.select(index, index);
    }
    if (!due.isEmpty()) docs_list_->selectionModel()->select(due, QItemSelectionModel::Select);
}

// Removes deselected rows first, then appends newly selected rows in ascending order and skips
// rows already listed. If row 5 was picked first and "SELECT DUE" then adds rows 2 and 7, the
// order is 5, 2, 7.
void StudySelectionView::track_selection(const QItemSelection& selected,
                                         const QItemSelection& deselected) {
    for (const QModelIndex& index : deselected.indexes()) {
        std::erase(selection_order_, index.row());
    }
    std::vector<int> added;
    for (const QModelIndex& index : selected.indexes()) added.push_back(index.row());
    std::sort(added.begin(), added.end());
    for (int row : added) {
        if (std::find(selection_order_.begin(), selection_order_.end(), row) ==
            selection_order_.end()) {
            selection_order_.push_back(row);
        }
    }
    Q_EMIT selection_changed();
}

// Row numbers outside documents_ are skipped rather than read.
std::vector<CardListing> StudySelectionView::selected_documents() const {
    std::vector<CardListing> selected;
    for (int row : selection_order_) {
        if (row >= 0 && row < static_cast<int>(documents_.size()))
            selected.push_back(documents_[row]);
    }
    return selected;
}

QList<QListWidgetItem*> StudySelectionView::get_selected_items() const {
    QList<QListWidgetItem*> items;
    for (int row : selection_order_) {
        if (QListWidgetItem* item = docs_list_->item(row)) items.append(item);
    }
    return items;
}

void StudySelectionView::set_subjects(const std::vector<std::string>& names) {
    {
        // With the combo's signals blocked, the clear and refill report nothing; one
        // subject_changed for ALL_SUBJECTS follows once the combo is complete.
        const QSignalBlocker blocker(subject_combo_);
        subject_combo_->clear();
        subject_combo_->addItem(ALL_SUBJECTS);
        for (const std::string& name : names) subject_combo_->addItem(QString::fromStdString(name));
        subject_combo_->setCurrentIndex(0);
    }
    Q_EMIT subject_changed(ALL_SUBJECTS);
}

StudySessionConfig StudySelectionView::current_config() const {
    StudySessionConfig config;
    config.duration = duration_stepper_->reading().number;
    const TileReading text_limit = text_limit_stepper_->reading();
    // The text tile counts in thousands: a reading of 10 gives 10000 characters, and "all" maps to
    // ALL_TEXT_CHARS.
    config.text_limit =
        text_limit.all ? ALL_TEXT_CHARS : static_cast<std::int64_t>(text_limit.number) * 1000;
    const TileReading pdf_limit = pdf_limit_stepper_->reading();
    config.pdf_limit = pdf_limit.all ? ALL_PDF_PAGES : pdf_limit.number;
    config.eye_tracking = eye_tracking_check_->isChecked();
    const QVariant camera = camera_combo_->currentData();
    // The "Looking for cameras…" placeholder has no data and NO_CAMERAS_DETECTED carries -1, so
    // both give camera_index -1.
    config.camera_index = camera.isValid() ? camera.toInt() : -1;
    config.mirror_camera = mirror_camera_check_->isChecked();
    config.show_overlay = show_overlay_check_->isChecked();
    return config;
}

void StudySelectionView::_on_generate_item(QWidget*) {
    MessageBox::information(this, QStringLiteral("AI INTEL"),
                            QStringLiteral("To generate AI intelligence cards for this document, "
                                           "please use the 'Library' vault view."));
}

// While a probe runs, the start is held so the config carries a camera from the finished list;
// cameras_probed sends it.
void StudySelectionView::request_start() {
    if (probing_cameras()) {
        start_pending_ = true;
        return;
    }
    Q_EMIT start_session_clicked(current_config());
}

void StudySelectionView::refresh_cameras() {
    // The probe opens every camera, so the preview lets go of its own first.
    stop_preview();
    cameras_probed_ = true;
    // Records the setting the probe ran under; showEvent compares it with the current config to
    // decide whether to probe again.
    cameras_probed_enabled_ = load_config().eyetrack.camera_enabled;
    if (probing_cameras()) {
        // Two probes at once would fight over the same cameras.
        probe_again_ = true;
        return;
    }
    // With the camera disabled the combo gets only NO_CAMERAS_DETECTED. Since
    // cameras_probed_enabled_ is false, fill_camera_combo does not arm the preview timer.
    if (!cameras_probed_enabled_) {
        fill_camera_combo({});  // nothing to open, nothing to wait for
        return;
    }
    {
        // Blocked so the placeholder item does not trigger restart_preview.
        const QSignalBlocker blocker(camera_combo_);
        camera_combo_->clear();
        camera_combo_->addItem(LOOKING_FOR_CAMERAS);
        camera_combo_->setEnabled(false);
    }
    // The button stays disabled until cameras_probed, so the user cannot start a second probe from
    // it.
    refresh_camera_btn_->setEnabled(false);
    probe_ = run_job_once(this, camera_probe_,
                          [this](JobResult<std::vector<int>> result) { cameras_probed(result); });
}

void StudySelectionView::cameras_probed(const JobResult<std::vector<int>>& result) {
    probe_ = nullptr;
    refresh_camera_btn_->setEnabled(true);
    // A refresh asked for during the probe makes this result stale, so it is dropped and a new
    // probe starts. Any pending start stays pending for that probe.
    if (probe_again_) {
        probe_again_ = false;
        refresh_cameras();
        return;
    }
    // An error is shown, but the combo is still filled, with an empty list when the job returned
    // no value.
    if (!result.error.isEmpty()) show_camera_error(result.error);
    fill_camera_combo(result.value.value_or(std::vector<int>{}));
    if (start_pending_) {
        start_pending_ = false;
        // The selection may have been emptied while the list was looked for.
        if (isVisible() && start_btn_->isEnabled()) Q_EMIT start_session_clicked(current_config());
    }
}

// Probed cameras [0, 2] give CAMERA_0, CAMERA_2, a separator, then CAM_0, CAM_1 and CAM_2, so one
// index can appear twice with different labels. An empty probe leaves the combo disabled with its
// single -1 entry.
void StudySelectionView::fill_camera_combo(const std::vector<int>& cameras) {
    {
        const QSignalBlocker blocker(camera_combo_);
        camera_combo_->clear();
        if (cameras.empty()) {
            camera_combo_->addItem(QStringLiteral("NO_CAMERAS_DETECTED"), -1);
        } else {
            for (int index : cameras) {
                camera_combo_->addItem(QStringLiteral("Source: CAMERA_%1").arg(index), index);
            }
            camera_combo_->insertSeparator(camera_combo_->count());
            for (int index = 0; index < FORCED_CAMERA_COUNT; ++index) {
                camera_combo_->addItem(QStringLiteral("Force Source: CAM_%1").arg(index), index);
            }
        }
        camera_combo_->setEnabled(!cameras.empty());
    }
    // The preview starts after PREVIEW_DELAY_MS, and only if the screen is still visible and the
    // camera still enabled by then.
    if (cameras_probed_enabled_) preview_delay_.start();
}

void StudySelectionView::apply_camera_setting(bool camera_enabled) {
    // Stops any preview first, so turning the camera off releases it at once.
    camera_enabled_ = camera_enabled;
    stop_preview();
    for (QWidget* control :
         std::initializer_list<QWidget*>{radar_, camera_combo_, refresh_camera_btn_,
                                         mirror_camera_check_, show_overlay_check_}) {
        control->setVisible(camera_enabled);
    }
    // Resets the text because show_camera_error may have replaced it with an error message.
    camera_disabled_label_->setText(QStringLiteral("CAMERA_SYSTEM_DISABLED_GLOBALLY"));
    camera_disabled_label_->setVisible(!camera_enabled);
}

void StudySelectionView::show_camera_error(const QString& message) {
    console::print(console::Category::Study, message.toStdString());
    camera_disabled_label_->setText(message);
    camera_disabled_label_->setVisible(true);
}

void StudySelectionView::restart_preview() {
    // Read before stopping; the combo's data is -1 or missing when there is no camera to open, and
    // nothing is started then.
    const QVariant camera = camera_combo_->currentData();
    stop_preview();
    if (!camera.isValid() || camera.toInt() < 0) return;
    try {
        feed_.start(camera.toInt(), mirror_camera_check_->isChecked());
    } catch (const std::exception& error) {
        // A camera that fails to open shows its message in the panel instead of the preview.
        show_camera_error(QString::fromUtf8(error.what()));
    }
}

void StudySelectionView::stop_preview() {
    preview_delay_.stop();  // a start still pending would undo the stop
    feed_.stop();
    preview_pacer_.reset();
    expansion_->stop();
    camera_preview_->hide();
    camera_preview_->setFixedHeight(0);
    camera_preview_->clear();
    // The radar takes the preview's place, but only while the camera is enabled.
    radar_->setVisible(camera_enabled_);
}

void StudySelectionView::_show_preview_frame(const cv::Mat& frame) {
    const FramePacer::Clock::time_point now = FramePacer::Clock::now();
    // Frames arriving before the pacer is due are dropped before any conversion work.
    if (!preview_pacer_.due(now)) return;
    try {
        const QImage image = frame_to_image(frame);
        if (image.isNull()) throw Error("the frame is not a colour picture");
        // Only the first frame after a stop shows the label and starts the 0 to 300 px growth;
        // later frames only replace the picture.
        if (camera_preview_->isHidden()) {
            radar_->hide();
            camera_preview_->show();
            expansion_->start();
        }
        const QSize size = camera_preview_->size();
        // While the label's height is still 0, early in the expansion, the frame is not drawn but
        // still counts as drawn for the pacer.
        if (!size.isEmpty()) camera_preview_->setPixmap(covering_pixmap(image, size));
        preview_pacer_.drawn(now);
    } catch (const std::exception& error) {
        // A bad frame is logged and skipped; the preview goes on with the next one.
        console::print(console::Category::Study, "Preview frame error: ", error.what());
    }
}

// Writes only the overlay flag into the stored config. A failure is logged and reported to the
// user in a dialog.
void StudySelectionView::save_show_overlay(bool show) {
    try {
        // A settings file that cannot be read is the user's to replace, on the settings screen.
        update_config([show](AppConfig& config) { config.eyetrack.show_overlay = show; },
                      UnreadableFile::Keep);
    } catch (const std::exception& error) {
        console::print(console::Category::Study, "Error saving settings: ", error.what());
        tell_not_saved(this, QStringLiteral("The overlay setting"), error);
    }
}

// Compares with the last value applied, not with the stepper. A user who moved 30 to 45 keeps 45
// across hide and show unless the stored default changes.
void StudySelectionView::apply_default_duration(long long minutes) {
    if (default_duration_shown_ == minutes) return;
    default_duration_shown_ = minutes;
    duration_stepper_->set_number(minutes);
}

void StudySelectionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const AppConfig config = load_config();
    apply_default_duration(config.timer.default_duration_minutes);
    apply_camera_setting(config.eyetrack.camera_enabled);
    // Probes on first show, or when the camera was switched on or off elsewhere since the last
    // probe.
    if (!cameras_probed_ || config.eyetrack.camera_enabled != cameras_probed_enabled_) {
        refresh_cameras();  // first shown, or probed under the other setting
    }
    // The preview restarts with whatever the combo holds now; during a probe that is the
    // placeholder, which opens nothing.
    if (camera_enabled_) restart_preview();
    // Blocked so reloading the stored value does not save it back through save_show_overlay.
    const QSignalBlocker blocker(show_overlay_check_);
    show_overlay_check_->setChecked(config.eyetrack.show_overlay);
}

void StudySelectionView::hideEvent(QHideEvent* event) {
    // The session that hides this screen opens the camera next.
    stop_preview();
    QWidget::hideEvent(event);
}

void StudySelectionView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The backdrop is painted before the base class so the child widgets draw over it.
    paint_backdrop(painter, this, QStringLiteral("grid_color"), QStringLiteral("scanline_color"));
    QWidget::paintEvent(event);
}

void StudySelectionView::update_theme() {
    // Every label and control gets a sheet with theme tokens resolved by themed_sheet, so a theme
    // switch only needs this call again.
    title_label_->setStyleSheet(
        themed_sheet("font-family: @font_header; font-size: @size_title; font-weight: 800;"
                     " color: @text_main; letter-spacing: 2px;" +
                     LABEL_BASE));
    status_caption_->setStyleSheet(themed_sheet(
        "font-family: @font_family_mono; font-size: @size_small; color: @text_dim;" + LABEL_BASE));
    status_value_->setStyleSheet(
        themed_sheet("font-family: @font_family_mono; font-size: @size_body; font-weight: 700;"
                     " color: @accent_green;" +
                     LABEL_BASE));
    for (MissionTile* tile : {tile_duration_, tile_text_limit_, tile_pdf_limit_}) {
        tile->update_theme();
    }
    biometric_panel_->setStyleSheet(themed_sheet(QStringLiteral(
        "QFrame#biometricPanel { background-color: @glass_tile; border: 1px solid @glass_border;"
        " border-radius: @radius_xl; }"
        "QFrame#feedFrame { background: transparent; border: none; }"
        "QCheckBox { color: @text_secondary; font-family: @font_family_mono;"
        " font-size: @size_small; letter-spacing: 1px; background: transparent; }"
        "QPushButton { background-color: @surface_3; color: @text_main;"
        " border: 1px solid @glass_border; border-radius: @radius_sm; font-size: @size_header; }"
        "QPushButton:hover { background-color: @surface_hover; }")));
    camera_preview_->setStyleSheet(themed_sheet(
        QStringLiteral("background-color: @obsidian; border: none; border-radius: @radius_md;")));
    camera_disabled_label_->setStyleSheet(themed_sheet(
        "color: @overlay_danger; font-family: @font_family_mono; font-size: @size_small;"
        " font-weight: 700;" +
        LABEL_BASE));
    vault_title_->setStyleSheet(themed_sheet(
        "font-size: @size_body; font-weight: 600; color: @text_main; letter-spacing: 2px;" +
        LABEL_BASE));
    asset_count_->setStyleSheet(themed_sheet(
        "font-family: @font_family_mono; font-size: @size_small; color: @text_dim;" + LABEL_BASE));
    due_filter_check_->setStyleSheet(themed_sheet(QStringLiteral(
        "QCheckBox { color: @text_secondary; font-family: @font_family_mono;"
        " font-size: @size_small; letter-spacing: 1px; background: transparent; }"
        // The unchecked box is drawn by the sheet too, in every theme and platform:
        // its border in the caption's colour so that it reads as a box.
        "QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid @text_secondary;"
        " border-radius: 3px; background-color: @surface_1; }"
        "QCheckBox::indicator:checked { background-color: @accent_cyan;"
        " border: 1px solid @accent_cyan; }")));
    select_due_btn_->setStyleSheet(themed_sheet(QStringLiteral(
        "QPushButton#selectDueButton { background-color: @surface_3; color: @text_main;"
        " border: 1px solid @glass_border; border-radius: @radius_sm;"
        " font-family: @font_family_mono; font-size: @size_small; padding: 4px 10px; }"
        "QPushButton#selectDueButton:hover { background-color: @surface_hover; }")));
    docs_list_->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; border: none; outline: none; }"));
    start_btn_->setStyleSheet(themed_sheet(QStringLiteral(
        "QPushButton#startSessionButton { background-color: @primary_button;"
        " color: @primary_button_text; border: none; border-radius: @radius_lg;"
        " font-size: @size_header; font-weight: 700; letter-spacing: 2px; }"
        "QPushButton#startSessionButton:hover { background-color: @primary_button_hover; }"
        "QPushButton#startSessionButton:disabled { background-color: @surface_disabled;"
        " color: @text_dim; }")));
    // The delegate paints the rows itself, so it is restyled here along with the widgets.
    row_delegate_->update_theme();
    docs_list_->doItemsLayout();  // the rows' heights follow the theme's fonts
    update();
}

}  // namespace kestrova
