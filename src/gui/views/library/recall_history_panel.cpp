#include "gui/views/library/recall_history_panel.h"

#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QStringList>
#include <QVBoxLayout>
#include <cmath>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"
#include "gui/views/library/score_line.h"

namespace kestrova {

namespace {

constexpr int PANEL_HEIGHT = 190;

// The store keeps an attempt's time in UTC; the user reads their own calendar day.
QString local_date(const std::string& utc_timestamp) {
    const QString text = QString::fromStdString(utc_timestamp);
    QDateTime moment = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!moment.isValid()) return text.left(10);
    moment.setTimeSpec(Qt::UTC);
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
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
    entries_->setWordWrap(true);
    entries_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    entries_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A long history is measured a batch at a time, so opening it never waits on
    // the rows far below.
    entries_->setLayoutMode(QListView::Batched);
    entries_->setBatchSize(50);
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
    for (const RecallHistoryEntry& entry : history) entries_->addItem(entry_text(entry));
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
