// Daily study minutes over thirty weeks as a grid of rounded squares: a column per
// week (oldest first), a row per weekday (Sunday first), darker for longer study.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <map>

namespace kestrova {

struct HeatmapDay {
    std::int64_t minutes = 0;  // whole minutes
    std::int64_t sessions = 0;
    QString date;  // ISO date

    friend bool operator==(const HeatmapDay&, const HeatmapDay&) = default;
};

// Cell key "day_{column}_{row}" -> the day shown there; cells after today are absent.
using HeatmapData = std::map<QString, HeatmapDay>;

class ProHeatmap : public QWidget {
    Q_OBJECT
public:
    static constexpr int ROWS = 7;
    static constexpr int COLUMNS = 30;
    static constexpr int GAP = 4;
    static constexpr int LABEL_MARGIN = 35;

    explicit ProHeatmap(QWidget* parent = nullptr);

    void set_data(HeatmapData data);
    const HeatmapData& data() const { return data_; }

    static QString cell_key(int column, int row);
    // The palette key of the fill for a day of `minutes`.
    static QString level_key(std::int64_t minutes);

    // Side of one cell for the current width, shared by painting and hovering.
    qreal cell_size() const;
    QRectF cell_rect(int column, int row) const;
    // The rich tooltip text of the cell under `pos`; empty where there is none.
    QString tooltip_at(QPointF pos) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    HeatmapData data_;
};

}  // namespace kestrova
