// The analytics screen: five summary figures for a chosen period, daily study
// minutes over thirty weeks, sessions and minutes of the last seven days, and the
// share of study time per subject. It only reads the store.
#pragma once

#include <QDate>
#include <QString>
#include <QWidget>
#include <vector>

#include "gui/db/facade_records.h"
#include "gui/views/analytics/pro_heatmap.h"
#include "gui/views/screen.h"

class QComboBox;
class QGridLayout;
class QLabel;

namespace kestrova {

class AnalyticsMetricCard;
class GUIDatabase;
class ProBarChart;
class SubjectTimeBar;

// Days a period choice covers: 7 or 30 when its text says so, otherwise 365.
int period_days(const QString& choice);

// The heatmap's thirty weeks ending with the week of `today`, each day up to today
// with its whole minutes from `minutes` and one session when it was studied.
HeatmapData heatmap_from_minutes(const MinutesByDay& minutes, QDate today);

class AnalyticsView : public QWidget, public Screen {
    Q_OBJECT
public:
    // Without a facade the view keeps its initial figures and empty charts.
    explicit AnalyticsView(GUIDatabase* db, QWidget* parent = nullptr);

    void refresh() override;
    void update_theme() override;

    QComboBox* period_combo() const { return period_combo_; }
    AnalyticsMetricCard* study_time_card() const { return study_time_card_; }
    AnalyticsMetricCard* sessions_card() const { return sessions_card_; }
    AnalyticsMetricCard* cards_reviewed_card() const { return cards_reviewed_card_; }
    AnalyticsMetricCard* avg_score_card() const { return avg_score_card_; }
    AnalyticsMetricCard* streak_card() const { return streak_card_; }
    ProHeatmap* heatmap() const { return heatmap_; }
    ProBarChart* sessions_chart() const { return sessions_chart_; }
    ProBarChart* minutes_chart() const { return minutes_chart_; }
    SubjectTimeBar* subject_bar() const { return subject_bar_; }
    QGridLayout* legend() const { return legend_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* build_header();
    QWidget* build_content();
    QWidget* build_chart_card(const QString& heading, ProBarChart* chart);
    QLabel* section_header(const QString& text, QWidget* parent);

    void show_summary(int days);
    void show_daily_charts(int days);
    void show_subject_times(int days);
    // The legend and the bar of the subject times last read, in the theme's colours.
    void draw_subject_times();

    GUIDatabase* db_;
    QWidget* header_panel_ = nullptr;
    QLabel* title_label_ = nullptr;
    QLabel* subtitle_label_ = nullptr;
    QComboBox* period_combo_ = nullptr;
    AnalyticsMetricCard* study_time_card_ = nullptr;
    AnalyticsMetricCard* sessions_card_ = nullptr;
    AnalyticsMetricCard* cards_reviewed_card_ = nullptr;
    AnalyticsMetricCard* avg_score_card_ = nullptr;
    AnalyticsMetricCard* streak_card_ = nullptr;
    ProHeatmap* heatmap_ = nullptr;
    ProBarChart* sessions_chart_ = nullptr;
    ProBarChart* minutes_chart_ = nullptr;
    SubjectTimeBar* subject_bar_ = nullptr;
    QGridLayout* legend_ = nullptr;
    std::vector<SubjectTime> subject_times_;  // as last read
};

}  // namespace kestrova
