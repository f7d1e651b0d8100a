/*
 * Builds the analytics screen and fills it from the database facade each time it is refreshed. The
 * constructor builds and styles the header and content widgets but reads nothing; refresh, which
 * also runs on every change of the period box, turns the chosen period into a day count and passes
 * it to the summary cards, the two daily bar charts and the subject bar, then rebuilds the heatmap
 * from the per-day minutes. Subject times are kept after reading, so a theme change can redraw the
 * legend and bar in the new colours without a new query.
 */
#include "gui/views/analytics_view.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>

#include "core/clock.h"
#include "core/console.h"
#include "gui/db/gui_database.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/glass_card.h"
#include "gui/kit/widgets/themed_sheet.h"
#include "gui/views/analytics/analytics_metric_card.h"
#include "gui/views/analytics/pro_bar_chart.h"
#include "gui/views/analytics/subject_time_bar.h"
#include "gui/views/view_helpers.h"

namespace kestrova {

namespace {

// The period box lists these in order, and period_days turns the chosen text back into a day
// count, so any entry holding the digit 7 counts as seven days and one without 7 or 30 counts as
// 365.
const QStringList PERIOD_CHOICES = {QStringLiteral("LAST 7 DAYS"), QStringLiteral("LAST 30 DAYS"),
                                    QStringLiteral("ALL TIME")};

// At most this many bars per chart: a longer result shows only its final seven entries, and an
// empty result shows this many blank bars.
constexpr int CHART_DAYS = 7;
// Caps the subjects drawn in the bar and legend, and also sizes SUBJECT_COLOR_KEYS with one colour
// per slot.
constexpr int LEGEND_SUBJECTS = 4;
// The heatmap's first week is the one holding the day this many days back.
constexpr int HEATMAP_DAYS_BACK = 203;

// Bar labels are English whatever the system locale.
QString weekday_label(const std::string& day) {
    // Indexed by QDate::dayOfWeek minus one: Monday is 1 and lands on index 0, Sunday is 7 and
    // lands on index 6.
    static const std::array<QString, 7> names = {
        QStringLiteral("MON"), QStringLiteral("TUE"), QStringLiteral("WED"), QStringLiteral("THU"),
        QStringLiteral("FRI"), QStringLiteral("SAT"), QStringLiteral("SUN")};
    const QDate date = QDate::fromString(QString::fromStdString(day), Qt::ISODate);
    return date.isValid() ? names[static_cast<std::size_t>(date.dayOfWeek() - 1)]
                          : QStringLiteral("???");
}

// Subject colours of the legend and the bar, in the order of the subjects.
const std::array<QString, LEGEND_SUBJECTS> SUBJECT_COLOR_KEYS = {
    QStringLiteral("accent_cyan"), QStringLiteral("state_success"), QStringLiteral("text_dim"),
    QStringLiteral("divider")};

}  // namespace

// Matching is on the text, not the index, and the '7' test runs first; "LAST 30 DAYS" holds no 7
// so it reaches the "30" test, and "ALL TIME" falls through and is queried as 365 days.
int period_days(const QString& choice) {
    if (choice.contains(QLatin1Char('7'))) return 7;
    if (choice.contains(QLatin1String("30"))) return 30;
    return 365;
}

// Lays out the days column by column, one week per column and one weekday per row starting on
// Sunday, so each cell's key depends only on its distance from the starting Sunday.
HeatmapData heatmap_from_minutes(const MinutesByDay& minutes, QDate today) {
    // Since 203 is 29 × 7, this day has today's weekday 29 weeks earlier, so the first column is
    // the week 29 weeks before today's week.
    const QDate back = today.addDays(-HEATMAP_DAYS_BACK);
    // dayOfWeek is 7 for Sunday, so the modulo gives 0 and a Sunday stays where it is, while a
    // Wednesday (3) steps back three days.
    QDate day = back.addDays(-(back.dayOfWeek() % 7));  // the Sunday on or before
    HeatmapData cells;
    for (int column = 0; column < ProHeatmap::COLUMNS; ++column) {
        // The day advances in the loop header, so it also moves on for skipped cells and stays in
        // step with column and row.
        for (int row = 0; row < ProHeatmap::ROWS; ++row, day = day.addDays(1)) {
            // Days after today get no entry at all, so the rest of today's week is absent from the
            // map rather than zero.
            if (day > today) continue;
            HeatmapDay cell{.date = day.toString(Qt::ISODate)};
            // The lookup uses the ISO string, so the minutes map must be keyed in the same
            // yyyy-MM-dd form.
            const auto studied = minutes.find(cell.date.toStdString());
            if (studied != minutes.end()) {
                // The cast to int64 drops any fraction, and a studied day always counts as exactly
                // one session, because only minutes per day are available here.
                cell.minutes = static_cast<std::int64_t>(studied->second);
                cell.sessions = 1;
            }
            // Each column and row pair occurs once, so emplace never meets an existing key.
            cells.emplace(ProHeatmap::cell_key(column, row), cell);
        }
    }
    return cells;
}

// Both build steps must come before update_theme, which dereferences the header labels, the combo,
// the charts and the legend. The signal is connected only after addItems has filled the combo, so
// filling it does not trigger refresh. The cards keep their initial texts until refresh is first
// called.
AnalyticsView::AnalyticsView(GUIDatabase* db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("AnalyticsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(build_header());
    layout->addWidget(build_content(), 1);
    update_theme();
    connect(period_combo_, &QComboBox::currentIndexChanged, this, &AnalyticsView::refresh);
}

// The panel and its labels are stored in members so update_theme can restyle them later.
QWidget* AnalyticsView::build_header() {
    auto* panel = new QFrame(this);
    header_panel_ = panel;
    panel->setObjectName(QStringLiteral("headerPanel"));
    // Lets the panel paint the background that update_theme sets in its style sheet under the
    // headerPanel name.
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setFixedHeight(100);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(40, 0, 40, 0);

    auto* titles = new QVBoxLayout();
    titles->setAlignment(Qt::AlignVCenter);
    title_label_ = new QLabel(QStringLiteral("SYSTEM_ANALYTICS"), panel);
    title_label_->setObjectName(QStringLiteral("headerTitle"));
    subtitle_label_ = new QLabel(QStringLiteral("PERFORMANCE METRICS & HISTORICAL DATA"), panel);
    subtitle_label_->setObjectName(QStringLiteral("metricLabel"));
    titles->addWidget(title_label_);
    titles->addWidget(subtitle_label_);
    layout->addLayout(titles);
    layout->addStretch();

    // refresh reads this box's current text, not its index, to choose the period.
    period_combo_ = new QComboBox(panel);
    period_combo_->setObjectName(QStringLiteral("periodCombo"));
    period_combo_->setFixedWidth(200);
    period_combo_->addItems(PERIOD_CHOICES);
    layout->addWidget(period_combo_);
    return panel;
}

QWidget* AnalyticsView::build_content() {
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(40, 30, 40, 40);
    layout->setSpacing(25);

    auto* metrics = new QGridLayout();
    metrics->setSpacing(12);
    // These starting texts stay visible until the first refresh with a facade.
    study_time_card_ = new AnalyticsMetricCard(QStringLiteral("Total Study Time"),
                                               QStringLiteral("0.0h"), content);
    sessions_card_ =
        new AnalyticsMetricCard(QStringLiteral("Sessions"), QStringLiteral("0"), content);
    cards_reviewed_card_ =
        new AnalyticsMetricCard(QStringLiteral("Cards Reviewed"), QStringLiteral("0"), content);
    avg_score_card_ =
        new AnalyticsMetricCard(QStringLiteral("Avg Score"), QStringLiteral("0%"), content);
    streak_card_ =
        new AnalyticsMetricCard(QStringLiteral("Current Streak"), QStringLiteral("0 d"), content);
    // The cards fill columns 0 to 4 of row 0, left to right in this order.
    int column = 0;
    for (AnalyticsMetricCard* card :
         {study_time_card_, sessions_card_, cards_reviewed_card_, avg_score_card_, streak_card_}) {
        metrics->addWidget(card, 0, column++);
    }
    layout->addLayout(metrics);

    auto* activity = new GlassCard(content);
    auto* activity_layout = new QVBoxLayout(activity);
    activity_layout->setContentsMargins(20, 20, 20, 20);
    activity_layout->addWidget(section_header(QStringLiteral("Study Activity"), activity));
    activity_layout->addSpacing(15);
    heatmap_ = new ProHeatmap(activity);
    activity_layout->addWidget(heatmap_);
    layout->addWidget(activity);

    auto* charts = new QHBoxLayout();
    charts->setSpacing(25);
    // The charts start in the current theme's colours, and update_theme sets them again after a
    // theme change.
    sessions_chart_ = new ProBarChart(COLORS["accent_cyan"]);
    minutes_chart_ = new ProBarChart(COLORS["state_success"]);
    charts->addWidget(build_chart_card(QStringLiteral("Sessions per Day"), sessions_chart_));
    charts->addWidget(build_chart_card(QStringLiteral("Minutes per Day"), minutes_chart_));
    layout->addLayout(charts);

    auto* subjects = new GlassCard(content);
    auto* subjects_layout = new QVBoxLayout(subjects);
    subjects_layout->setContentsMargins(20, 20, 20, 20);
    subjects_layout->addWidget(section_header(QStringLiteral("Time by Subject"), subjects));
    subjects_layout->addSpacing(20);
    subject_bar_ = new SubjectTimeBar(subjects);
    subjects_layout->addWidget(subject_bar_);
    // The legend grid starts empty; draw_subject_times fills it with a dot and a name for each
    // subject.
    legend_ = new QGridLayout();
    subjects_layout->addLayout(legend_);
    layout->addWidget(subjects);
    layout->addStretch();

    // The returned scroll area is what the constructor places below the header with stretch 1.
    return transparent_scroll_area(content, this);
}

QWidget* AnalyticsView::build_chart_card(const QString& heading, ProBarChart* chart) {
    auto* card = new GlassCard();
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(section_header(heading, card));
    layout->addSpacing(20);
    layout->addWidget(chart);
    return card;
}

// update_theme finds these labels through the sectionHeader object name, so renaming it would
// leave the headers unstyled.
QLabel* AnalyticsView::section_header(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("sectionHeader"));
    return label;
}

// The steps share one try block: if a query throws, the later steps are skipped and the message
// goes to the console, and those widgets keep the figures they had.
void AnalyticsView::refresh() {
    if (!db_) return;
    const int days = period_days(period_combo_->currentText());
    try {
        show_summary(days);
        show_daily_charts(days);
        show_subject_times(days);
        // Today is parsed from clock::today's ISO string, so it has the same form as the keys that
        // heatmap_from_minutes looks up.
        const QDate today = QDate::fromString(QString::fromStdString(clock::today()), Qt::ISODate);
        heatmap_->set_data(heatmap_from_minutes(db_->get_activity_heatmap(), today));
    } catch (const std::exception& e) {
        console::print(console::Category::Analytics, "Error refreshing analytics: ", e.what());
    }
}

void AnalyticsView::show_summary(int days) {
    // Minutes are shown as hours to one decimal, so 90 minutes reads "1.5h"; the average score is
    // rounded to a whole percent, so 87.6 reads "88%".
    const AnalyticsSummary summary = db_->get_analytics(days);
    study_time_card_->set_value(QString::number(summary.total_minutes / 60.0, 'f', 1) +
                                QLatin1Char('h'));
    sessions_card_->set_value(QString::number(summary.total_sessions));
    cards_reviewed_card_->set_value(QString::number(summary.cards_reviewed));
    avg_score_card_->set_value(QString::number(summary.avg_score, 'f', 0) + QLatin1Char('%'));
    // The streak is the same whatever the period.
    streak_card_->set_value(QString::number(db_->get_current_streak()) + QStringLiteral(" d"));
}

void AnalyticsView::show_daily_charts(int days) {
    const std::vector<DailyEntry> entries = db_->get_daily_stats(days);
    QList<double> sessions;
    QList<double> minutes;
    QStringList labels;
    // With 30 entries the loop starts at index 23 and draws the final seven; with seven or fewer
    // it draws them all, so a chart can show fewer than seven bars.
    const auto first = entries.size() > CHART_DAYS ? entries.end() - CHART_DAYS : entries.begin();
    for (auto entry = first; entry != entries.end(); ++entry) {
        sessions.append(static_cast<double>(entry->sessions));
        minutes.append(entry->minutes);
        labels.append(weekday_label(entry->day));
    }
    // An empty result still gives seven zero bars labelled "-", so both charts keep their
    // seven-bar shape.
    if (entries.empty()) {
        sessions = minutes = QList<double>(CHART_DAYS, 0.0);
        labels = QStringList(CHART_DAYS, QStringLiteral("-"));
    }
    // Both charts get the same labels, one per entry, so their bars line up by day.
    sessions_chart_->set_values(sessions, labels);
    minutes_chart_->set_values(minutes, labels);
}

void AnalyticsView::show_subject_times(int days) {
    // Kept in a member so update_theme can redraw the legend and bar without a new query.
    subject_times_ = db_->get_time_by_subject(days);
    draw_subject_times();
}

void AnalyticsView::draw_subject_times() {
    const std::vector<SubjectTime>& subjects = subject_times_;
    double total = 0;
    // The total covers every subject, not only the four drawn, so the drawn shares add up to less
    // than 100 when there are more subjects: five subjects of 20 minutes each give four segments
    // of 20%.
    for (const SubjectTime& subject : subjects) total += subject.minutes;

    // Emptied first because this runs on every refresh and every theme change; without it each
    // call would add another row of dots and names.
    clear_layout(legend_);
    std::vector<SubjectSegment> segments;
    for (std::size_t i = 0; i < subjects.size() && i < LEGEND_SUBJECTS; ++i) {
        // A zero total gives 0% for each subject instead of a division by zero; 60, 30 and 10
        // minutes give 60%, 30% and 10%.
        const double percentage = total > 0 ? subjects[i].minutes * 100.0 / total : 0.0;
        // The colour is looked up at draw time, so a theme change recolours the slot; slot i
        // always uses the same key, accent_cyan for the first subject.
        const QString color = COLORS[SUBJECT_COLOR_KEYS[i]];
        segments.push_back({percentage, color});

        auto* dot = new QLabel();
        dot->setFixedSize(6, 6);
        dot->setStyleSheet(themed_sheet(
            QStringLiteral(
                "background-color: @dot_color; border-radius: @radius_sm; border: none;"),
            {{QStringLiteral("dot_color"), color}}));
        auto* name = new QLabel(QString::fromStdString(subjects[i].name).toUpper());
        name->setStyleSheet(themed_sheet(
            QStringLiteral("font-size: @size_body; color: @text_dim; letter-spacing: 1px;"
                           " background: transparent; border: none;")));
        // Each subject takes two columns, the dot at 2i and the name at 2i+1, so the third subject
        // fills columns 4 and 5.
        const int column = static_cast<int>(i) * 2;
        legend_->addWidget(dot, 0, column);
        legend_->addWidget(name, 0, column + 1);
    }
    subject_bar_->set_data(std::move(segments));
}

// Runs from the constructor before any data is read and again on each theme change, so every
// member it touches must already exist.
void AnalyticsView::update_theme() {
    header_panel_->setStyleSheet(themed_sheet(
        QStringLiteral("QFrame#headerPanel { background-color: @surface_1; border: none;"
                       " border-bottom: 1px solid @glass_border; }")));
    title_label_->setStyleSheet(themed_sheet(
        QStringLiteral("font-size: @size_stat_value; color: @text_main; background: transparent;"
                       " border: none;")));
    subtitle_label_->setStyleSheet(
        themed_sheet(QStringLiteral("font-size: @size_body; color: @text_dim; letter-spacing: 2px;"
                                    " background: transparent; border: none;")));
    period_combo_->setStyleSheet(themed_sheet(QStringLiteral(
        "QComboBox#periodCombo { background-color: @surface_2; color: @text_main;"
        " border: 1px solid @glass_border; border-radius: @radius_md; padding: @spacing_xs; }"
        "QComboBox#periodCombo QAbstractItemView { background-color: @surface_2;"
        " color: @text_main; selection-background-color: @divider; }")));
    const QString heading =
        themed_sheet(QStringLiteral("font-size: @size_nav; font-weight: bold; color: @text_main;"
                                    " background: transparent; border: none;"));
    // Finds every section header by its object name, the chart cards' headers included, because
    // they are all descendants of this view.
    for (QLabel* label : findChildren<QLabel*>(QStringLiteral("sectionHeader"))) {
        label->setStyleSheet(heading);
    }
    sessions_chart_->set_bar_color(COLORS["accent_cyan"]);
    minutes_chart_->set_bar_color(COLORS["state_success"]);
    // Rebuilds the subject legend and bar in the new palette from the stored subject times.
    draw_subject_times();
    update_themed_children(this);
    update();
}

// The backdrop is painted first, so the base paint and the transparent children draw over it.
void AnalyticsView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paint_backdrop(painter, this);
    QWidget::paintEvent(event);
}

}  // namespace kestrova
