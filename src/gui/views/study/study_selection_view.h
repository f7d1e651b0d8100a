// The first page of study mode: the session's duration and limits, the camera that
// will watch the user with its live preview, the warning overlay switch, and the
// document list from which the user picks what to study before starting.
#pragma once

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "core/database/records.h"
#include "gui/kit/background_job.h"
#include "gui/kit/camera_feed.h"
#include "gui/kit/frame_pacer.h"
#include "gui/kit/themed.h"
#include "gui/views/study/study_session_config.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QItemSelection;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QParallelAnimationGroup;
class QPushButton;

namespace kestrova {

// The subject chooser's first entry: every subject's documents.
inline const QString ALL_SUBJECTS = QStringLiteral("ALL_SUBJECTS");

class AssetRowDelegate;
class CalibrationRadar;
class CameraWorker;
class MissionTile;
class StudyTileStepper;

class StudySelectionView : public QWidget, public Themed {
    Q_OBJECT
public:
    explicit StudySelectionView(QWidget* parent = nullptr);

    // One row per document, due ones first in review order, each marked with when it
    // is due; the selection is lost. The "DUE" filter stays as it was.
    void set_documents(const std::vector<CardListing>& documents);
    // Adds every due document to the selection, in list order.
    void select_due();
    // The selected rows' records in the order the user selected them.
    std::vector<CardListing> selected_documents() const;
    // The selected rows in the order the user selected them.
    QList<QListWidgetItem*> get_selected_items() const;

    // "ALL_SUBJECTS" first, then the names; sends subject_changed("ALL_SUBJECTS") once.
    void set_subjects(const std::vector<std::string>& names);

    // What the start button sends.
    StudySessionConfig current_config() const;

    // Lists the cameras that deliver a frame; runs off the interface thread and stops
    // early once its token is stopped.
    using CameraProbe = std::function<std::vector<int>(const JobStop&)>;

    // Probes the cameras again and fills the chooser when the probe ends (the "↻"
    // button). The probe opens every camera, which takes a second or more, so it runs
    // on a job; meanwhile the chooser says "Looking for cameras…" and is disabled.
    void refresh_cameras();
    // Whether a camera probe is running.
    bool probing_cameras() const { return !probe_.isNull(); }
    // Replaces the probe (tests: a probe that waits for the test's word).
    void set_camera_probe(CameraProbe probe) { camera_probe_ = std::move(probe); }
    // Blocks until the camera thread has ended.
    void stop_preview();
    // The running preview capture; nullptr when none runs.
    CameraWorker* preview_worker() const { return feed_.worker(); }

    // The notice that questions are generated in the library. `widget` is the row's
    // card; every row gets the same notice.
    void _on_generate_item(QWidget* widget);
    // One processed camera frame: the first one opens the preview.
    void _show_preview_frame(const cv::Mat& frame);

    QListWidget* docs_list() const { return docs_list_; }
    AssetRowDelegate* row_delegate() const { return row_delegate_; }
    QComboBox* subject_combo() const { return subject_combo_; }
    QCheckBox* due_filter_check() const { return due_filter_check_; }
    QPushButton* select_due_btn() const { return select_due_btn_; }
    QLabel* asset_count() const { return asset_count_; }
    QPushButton* start_btn() const { return start_btn_; }
    MissionTile* tile_duration() const { return tile_duration_; }
    MissionTile* tile_text_limit() const { return tile_text_limit_; }
    MissionTile* tile_pdf_limit() const { return tile_pdf_limit_; }
    QCheckBox* eye_tracking_check() const { return eye_tracking_check_; }
    QComboBox* camera_combo() const { return camera_combo_; }
    QPushButton* refresh_camera_btn() const { return refresh_camera_btn_; }
    QCheckBox* mirror_camera_check() const { return mirror_camera_check_; }
    QCheckBox* show_overlay_check() const { return show_overlay_check_; }
    QLabel* camera_disabled_label() const { return camera_disabled_label_; }
    QLabel* camera_preview() const { return camera_preview_; }
    CalibrationRadar* radar() const { return radar_; }

    void update_theme() override;

Q_SIGNALS:
    void start_session_clicked(const kestrova::StudySessionConfig& config);
    void subject_changed(const QString& subject);
    void selection_changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLayout* build_header();
    QLayout* build_tiles();
    QWidget* build_biometric_panel();
    QLayout* build_vault();

    void apply_camera_setting(bool camera_enabled);
    void fill_camera_combo(const std::vector<int>& cameras);
    void cameras_probed(const JobResult<std::vector<int>>& result);
    // The start button: a start pressed during the probe waits for the camera list.
    void request_start();
    void restart_preview();
    // Camera support that cannot be loaded: said where the camera controls are.
    void show_camera_error(const QString& message);
    void save_show_overlay(bool show);
    // The settings' default duration fills the tile when it changed since it last
    // did, so the user's own choice stays until the default moves.
    void apply_default_duration(long long minutes);
    void track_selection(const QItemSelection& selected, const QItemSelection& deselected);
    // Hides the rows that are not due while the filter is on; a hidden row leaves the
    // selection, so a session never takes a document the user cannot see.
    void apply_due_filter();
    bool row_is_due(int row) const;

    bool camera_enabled_ = true;
    // Whether the camera list was probed yet, and under which setting.
    bool cameras_probed_ = false;
    bool cameras_probed_enabled_ = true;
    std::optional<long long> default_duration_shown_;
    CameraProbe camera_probe_;
    QPointer<BackgroundJob> probe_;
    // Asked for while a probe ran: another probe once it ends (the setting changed or
    // "↻" was pressed), a session start once the list is there.
    bool probe_again_ = false;
    bool start_pending_ = false;
    std::vector<CardListing> documents_;
    std::vector<int> selection_order_;  // rows, first selected first

    QLabel* title_label_ = nullptr;
    QLabel* status_caption_ = nullptr;
    QLabel* status_value_ = nullptr;
    MissionTile* tile_duration_ = nullptr;
    MissionTile* tile_text_limit_ = nullptr;
    MissionTile* tile_pdf_limit_ = nullptr;
    StudyTileStepper* duration_stepper_ = nullptr;
    StudyTileStepper* text_limit_stepper_ = nullptr;
    StudyTileStepper* pdf_limit_stepper_ = nullptr;
    QFrame* biometric_panel_ = nullptr;
    CalibrationRadar* radar_ = nullptr;
    QLabel* camera_preview_ = nullptr;
    QParallelAnimationGroup* expansion_ = nullptr;
    QCheckBox* eye_tracking_check_ = nullptr;
    QComboBox* camera_combo_ = nullptr;
    QPushButton* refresh_camera_btn_ = nullptr;
    QCheckBox* mirror_camera_check_ = nullptr;
    QCheckBox* show_overlay_check_ = nullptr;
    QLabel* camera_disabled_label_ = nullptr;
    QComboBox* subject_combo_ = nullptr;
    QCheckBox* due_filter_check_ = nullptr;
    QPushButton* select_due_btn_ = nullptr;
    QLabel* vault_title_ = nullptr;
    QLabel* asset_count_ = nullptr;
    QListWidget* docs_list_ = nullptr;
    AssetRowDelegate* row_delegate_ = nullptr;
    QPushButton* start_btn_ = nullptr;
    QTimer preview_delay_;
    // The preview is drawn about ten times a second, not at the camera's rate.
    FramePacer preview_pacer_;

    // Stops a preview still running when the screen goes, so no camera thread outlives it.
    CameraFeed feed_{this, [this](const cv::Mat& frame, bool, const FaceLandmarks&) {
                         _show_preview_frame(frame);
                     }};
};

}  // namespace kestrova
