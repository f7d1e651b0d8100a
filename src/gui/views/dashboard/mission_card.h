// One daily mission on the dashboard: its icon, name, description and reward, a
// progress bar for missions of more than one step, and a status button with which
// the user ticks off a manual mission.
#pragma once

#include <QFrame>

#include "gui/kit/depth_widget_mixin.h"
#include "gui/kit/themed.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kestrova {

struct MissionCardData {
    qint64 habit_id = 0;
    QString name;
    QString description;
    QString icon;  // an icon name of the icon table, or any text such as an emoji
    qint64 current_value = 0;
    qint64 target_value = 1;
    bool completed = false;
    bool automated = false;
    qint64 reward = 0;
};

class MissionCard : public QFrame, public DepthWidgetMixin, public Themed {
    Q_OBJECT
public:
    explicit MissionCard(const MissionCardData& mission, QWidget* parent = nullptr);

    qint64 habit_id() const { return mission_.habit_id; }
    QLabel* icon_label() const { return icon_label_; }
    QLabel* name_label() const { return name_label_; }
    QLabel* description_label() const { return description_label_; }
    QLabel* reward_label() const { return reward_label_; }
    // Both absent for a mission of a single step.
    QProgressBar* progress_bar() const { return progress_bar_; }
    QLabel* progress_label() const { return progress_label_; }
    QPushButton* status_button() const { return status_btn_; }

    void update_theme() override;

Q_SIGNALS:
    void check_clicked(qint64 habit_id);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QLayout* build_progress_column();

    MissionCardData mission_;
    QLabel* icon_label_;
    QLabel* name_label_;
    QLabel* description_label_;
    QLabel* reward_label_;
    QProgressBar* progress_bar_ = nullptr;
    QLabel* progress_label_ = nullptr;
    QPushButton* status_btn_;
};

}  // namespace kestrova
