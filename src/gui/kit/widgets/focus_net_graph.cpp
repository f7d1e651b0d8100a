/*
 * Keeps clamped focus values and paints them as a glowing polyline over a grid, with a faint band
 * that a timer sweeps down the widget while it is shown. plot() builds a pixmap from the cached
 * grid_ plus the line and reuses it until plot_stale_ is set or the pixel size changes. grid_
 * itself is rebuilt only on a change of size, pixel ratio or theme. line_changed and advance_scan
 * allow a full repaint at most once per PLOT_REFRESH_MS; other scan steps repaint just the two
 * strips the band leaves and enters. paintEvent draws the band and the caption over the plot on
 * every paint.
 */
#include "gui/kit/widgets/focus_net_graph.h"

#include <QPainter>
#include <QPolygonF>
#include <QTimer>
#include <algorithm>

#include "gui/kit/styles.h"

namespace kestrova {

namespace {

constexpr int GRID_STEP = 25;
constexpr int SCAN_STEP = 2;
constexpr int SCAN_INTERVAL_MS = 30;
constexpr qreal VERTICAL_MARGIN = 20;
constexpr qsizetype DOT_EVERY = 5;
constexpr qint64 PLOT_REFRESH_MS = 200;
constexpr int SCAN_BAND = 2;

}  // namespace

FocusNetGraph::FocusNetGraph(QWidget* parent) : QWidget(parent) {
    // update_theme here only sets colours and drops the cached grid; the timer does not exist yet
    // and is not touched.
    update_theme();
    setMinimumHeight(150);
    scan_timer_ = new QTimer(this);
    connect(scan_timer_, &QTimer::timeout, this, &FocusNetGraph::advance_scan);
    // The timer is only set up here; showEvent starts it and hideEvent stops it.
    scan_timer_->setInterval(SCAN_INTERVAL_MS);
}

bool FocusNetGraph::scan_running() const { return scan_timer_->isActive(); }

void FocusNetGraph::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    scan_timer_->start();
}

void FocusNetGraph::hideEvent(QHideEvent* event) {
    scan_timer_->stop();
    QWidget::hideEvent(event);
}

void FocusNetGraph::update_theme() {
    line_color_ = palette_color(COLORS["state_success"]);
    background_color_ = palette_color(COLORS["surface_1"]);
    grid_color_ = palette_color(COLORS["grid_line"]);
    plot_stale_ = true;
    grid_ = QPixmap();
    update();
}

void FocusNetGraph::add_focus_value(double value) {
    values_.push_back(std::clamp(value, 0.0, 1.0));
    line_changed();
}

void FocusNetGraph::clear_data() {
    values_.clear();
    plot_stale_ = true;
    update();
}

void FocusNetGraph::line_changed() {
    plot_stale_ = true;
    // A camera adds a value per frame; the line is drawn again a few times a second
    // (the scan band's steps pick up what waits).
    if (!since_plot_.isValid() || since_plot_.elapsed() >= PLOT_REFRESH_MS) update();
}

void FocusNetGraph::advance_scan() {
    const int left = scan_position_;
    scan_position_ += SCAN_STEP;
    // The band wraps to the top once it passes the height: at height 150, 150 becomes 152, then 0.
    if (scan_position_ > height()) scan_position_ = 0;
    // The full repaint also covers the band's strips, hence the early return.
    if (plot_stale_ && (!since_plot_.isValid() || since_plot_.elapsed() >= PLOT_REFRESH_MS)) {
        update();
        return;
    }
    // Only the rows the band leaves and enters change.
    update(0, left, width(), SCAN_BAND);
    update(0, scan_position_, width(), SCAN_BAND);
}

const QPixmap& FocusNetGraph::plot() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // The cache is reused only when nothing is stale and its device-pixel size still matches, so a
    // resize forces a rebuild.
    if (!plot_stale_ && plot_.size() == pixels) return plot_;
    // update_theme empties grid_, so a theme change also fails this test and redraws the grid in
    // the new colours.
    if (grid_.size() != pixels || grid_.devicePixelRatio() != ratio) {
        grid_ = QPixmap(pixels);
        grid_.setDevicePixelRatio(ratio);
        grid_.fill(background_color_);
        QPainter grid(&grid_);
        grid.setRenderHint(QPainter::Antialiasing, true);
        const int w = width();
        const int h = height();
        grid.setPen(QPen(grid_color_, 1));
        for (int x = 0; x < w; x += GRID_STEP) grid.drawLine(QLineF(x, 0, x, h));
        for (int y = 0; y < h; y += GRID_STEP) grid.drawLine(QLineF(0, y, w, y));
    }
    // The line is painted on a copy so that grid_ stays bare for the next rebuild.
    plot_ = grid_.copy();
    QPainter painter(&plot_);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (values_.size() >= 2) paint_line(painter);
    plot_stale_ = false;
    // Restarted on each rebuild; line_changed and advance_scan measure the refresh interval from
    // here.
    since_plot_.start();
    return plot_;
}

void FocusNetGraph::paintEvent(QPaintEvent*) {
    const int w = width();
    const int h = height();
    const QPixmap& background = plot();
    QPainter painter(this);
    painter.drawPixmap(0, 0, background);
    painter.setRenderHint(QPainter::Antialiasing, true);

    QColor band = line_color_;
    // The band uses a tenth of the line colour's alpha.
    band.setAlphaF(band.alphaF() * 0.1);
    painter.fillRect(QRectF(0, scan_position_, w, SCAN_BAND), band);

    QFont caption(COLORS["font_family_mono"]);
    caption.setPointSize(8);
    painter.setFont(caption);
    painter.setPen(line_color_);
    painter.drawText(QPointF(10, h - 10), QStringLiteral("FOCUS GRAPH // SYNC_ACTIVE"));
}

void FocusNetGraph::paint_line(QPainter& painter) const {
    const qreal w = width();
    const qreal plot_height = height() - 2 * VERTICAL_MARGIN;
    const size_t n = values_.size();
    // A session adds a value per camera frame; more than about one point per pixel
    // column cannot be seen, so long series are drawn from evenly spaced samples
    // that always keep the first and the last value.
    const size_t drawn = std::min(n, std::max<size_t>(2, static_cast<size_t>(w) + 1));
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(drawn));
    for (size_t j = 0; j < drawn; ++j) {
        // Rounded index, round(j*(n-1)/(drawn-1)): j=0 gives 0 and j=drawn-1 gives n-1. With
        // n=1000 and drawn=301, j=1 gives (999+150)/300 = 3.
        const size_t i = drawn == n ? j : (j * (n - 1) + (drawn - 1) / 2) / (drawn - 1);
        // x comes from the sampled index i, so points keep their place along the full series; a
        // value of 1.0 sits at the top margin and 0.0 at the bottom.
        line << QPointF(static_cast<qreal>(i) * w / static_cast<qreal>(n - 1),
                        VERTICAL_MARGIN + (1.0 - values_[i]) * plot_height);
    }

    painter.save();
    painter.setBrush(Qt::NoBrush);
    QPen glow(line_color_, 4);
    glow.setCapStyle(Qt::RoundCap);
    painter.setOpacity(0.2);
    painter.setPen(glow);
    painter.drawPolyline(line);
    painter.setOpacity(1.0);
    painter.setPen(QPen(line_color_, 1.5));
    painter.drawPolyline(line);

    painter.setPen(Qt::NoPen);
    painter.setBrush(line_color_);
    // A dot goes on every fifth drawn point, not every fifth value.
    for (qsizetype j = 0; j < line.size(); j += DOT_EVERY) painter.drawEllipse(line[j], 1.2, 1.2);
    painter.restore();
}

}  // namespace kestrova
