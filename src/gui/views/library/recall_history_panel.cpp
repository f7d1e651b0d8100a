#include "gui/views/library/recall_history_panel.h"

#include <QLabel>
#include <QListWidget>
#include <QStringList>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/clock.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"
#include "gui/views/library/score_line.h"

namespace kestrova {

namespace {

// Low enough that the document list below keeps a whole row on a 1280 × 720 screen.
constexpr int PANEL_HEIGHT = 150;

// The store keeps an attempt's time in UTC; the user reads their own calendar day.
// (The time library's own conversion costs tens of microseconds an entry, too much
// for a history of a thousand.)
QString local_date(const std::string& utc_timestamp) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (std::sscanf(utc_timestamp.c_str(), "%4d-%2u-%2u %2d:%2d:%2d", &year, &month, &day, &hour,
                    &minute, &second) != 6) {
        return QString::fromStdString(utc_timestamp.substr(0, 10));
    }
    const std::chrono::year_month_day parsed{std::chrono::year(year), std::chrono::month(month),
                                             std::chrono::day(day)};
    if (!parsed.ok()) return QString::fromStdString(utc_timestamp.substr(0, 10));
    const auto moment = std::chrono::sys_days(parsed) + std::chrono::hours(hour) +
                        std::chrono::minutes(minute) + std::chrono::seconds(second);
    return QString::fromStdString(
        clock::local_date(std::chrono::time_point_cast<clock::TimePoint::duration>(moment)));
}

}  // namespace

RecallHistoryPanel::RecallHistoryPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("recallHistory"));
    setFixedHeight(PANEL_HEIGHT);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    title_ = new QLabel(QStringLiteral("RECALL_HISTORY"), this);
    layout->addWidget(title_);
    score_line_ = new ScoreLine(this);
    layout->addWidget(score_line_);
    empty_ = new QLabel(QStringLiteral("NO_RECALL_ATTEMPTS"), this);
    empty_->setAlignment(Qt::AlignCenter);
    layout->addWidget(empty_);
    entries_ = new QListWidget(this);
    entries_->setObjectName(QStringLiteral("recallHistoryEntries"));
    entries_->setSelectionMode(QAbstractItemView::NoSelection);
    entries_->setFocusPolicy(Qt::NoFocus);
    // Every entry is two lines, the missed points cut to the width with the whole list
    // in the entry's tooltip: rows of one height cost nothing to lay out, however long
    // the history.
    entries_->setWordWrap(false);
    entries_->setTextElideMode(Qt::ElideRight);
    entries_->setUniformItemSizes(true);
    entries_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    entries_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout->addWidget(entries_, 1);
    show_empty();
    update_theme();
}

QString RecallHistoryPanel::entry_text(const RecallHistoryEntry& entry) {
    QString head = local_date(entry.created_at) + QStringLiteral("  ");
    if (entry.score && std::isfinite(*entry.score)) {
        head += QStringLiteral("%1%").arg(std::llround(*entry.score));
    } else {
        head += QStringLiteral("NOT SCORED");
    }
    QStringList missed;
    for (const std::string& point : entry.key_points_missed) {
        missed.append(QString::fromStdString(point));
    }
    return head + QLatin1Char('\n') +
           (missed.isEmpty() ? QStringLiteral("NOTHING MISSED")
                             : QStringLiteral("MISSED: ") + missed.join(QStringLiteral("; ")));
}

void RecallHistoryPanel::show_history(const std::vector<RecallHistoryEntry>& history) {
    entries_->clear();
    std::vector<double> scores;
    scores.reserve(history.size());
    // The line runs oldest to newest; unscored attempts leave no point.
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        if (it->score) scores.push_back(*it->score);
    }
    for (const RecallHistoryEntry& entry : history) {
        const QString text = entry_text(entry);
        auto* item = new QListWidgetItem(text);
        item->setToolTip(text);
        entries_->addItem(item);
    }
    score_line_->set_scores(std::move(scores));
    empty_->setVisible(history.empty());
    entries_->setVisible(!history.empty());
}

void RecallHistoryPanel::show_empty() { show_history({}); }

void RecallHistoryPanel::update_theme() {
    title_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @text_secondary; font-size: @size_small; font-weight: 700;"
                       " letter-spacing: 2px; background: transparent;")));
    empty_->setStyleSheet(
        themed_sheet("color: @text_dim; font-family: @font_family_mono;"
                     " font-size: @size_small;" +
                     LABEL_BASE));
    entries_->setStyleSheet(themed_sheet(QStringLiteral(
        "QListWidget#recallHistoryEntries { background: transparent; border: none;"
        " color: @text_main; font-family: @font_family_mono; font-size: @size_small; }"
        "QListWidget#recallHistoryEntries::item { border-bottom: 1px solid @divider;"
        " padding: 4px 0; }")));
    score_line_->update_theme();
}

}  // namespace kestrova
