// The start screen: the day's figures (streak, XP against the daily goal, total XP,
// cards due), the button into Study Mode, the daily missions with the ticking off
// of manual ones, and up to four subjects that open in the library.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "gui/views/screen.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kestrova {

class GUIDatabase;
class IntelAssetCard;
class MetricTile;
class MissionCard;

class DashboardView : public QWidget, public Screen {
    Q_OBJECT
public:
    // Without a facade the view keeps its initial figures and shows no cards.
    explicit DashboardView(GUIDatabase* db, QWidget* parent = nullptr);

    MetricTile* streak_tile() const { return streak_tile_; }
    MetricTile* daily_xp_tile() const { return daily_xp_tile_; }
    MetricTile* total_xp_tile() const { return total_xp_tile_; }
    MetricTile* pending_tile() const { return pending_tile_; }
    QPushButton* start_button() const { return start_btn_; }
    QLabel* mission_heading() const { return mission_heading_; }
    QLabel* asset_heading() const { return asset_heading_; }
    QPushButton* directory_button() const { return directory_btn_; }
    QGridLayout* asset_grid() const { return asset_grid_; }
    const std::vector<MissionCard*>& mission_cards() const { return mission_cards_; }
    const std::vector<IntelAssetCard*>& asset_cards() const { return asset_cards_; }

public Q_SLOTS:
    // Reloads every figure and rebuilds the mission list and the asset grid.
    void refresh() override;
    void update_theme() override;

Q_SIGNALS:
    void start_session_clicked();
    void subject_clicked(int subject_id, const QString& name);
    void view_analytics_clicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* build_content();
    void rebuild_missions();
    void rebuild_assets();
    void _complete_mission(qint64 habit_id);

    GUIDatabase* db_;
    QWidget* content_ = nullptr;
    MetricTile* streak_tile_ = nullptr;
    MetricTile* daily_xp_tile_ = nullptr;
    MetricTile* total_xp_tile_ = nullptr;
    MetricTile* pending_tile_ = nullptr;
    QPushButton* start_btn_ = nullptr;
    QLabel* mission_heading_ = nullptr;
    QLabel* asset_heading_ = nullptr;
    QPushButton* directory_btn_ = nullptr;
    QVBoxLayout* mission_list_ = nullptr;
    QGridLayout* asset_grid_ = nullptr;
    std::vector<MissionCard*> mission_cards_;
    std::vector<IntelAssetCard*> asset_cards_;
};

}  // namespace kestrova
