// The library's section on the selected document's recalls: a line of its scores
// over time and, newest first, each attempt's date, score and what it missed.
#pragma once

#include <QFrame>
#include <vector>

#include "core/database/records.h"
#include "gui/kit/themed.h"

class QLabel;
class QListWidget;

namespace kestrova {

class ScoreLine;

class RecallHistoryPanel : public QFrame, public Themed {
    Q_OBJECT
public:
    explicit RecallHistoryPanel(QWidget* parent = nullptr);

    // The attempts as the store lists them, newest first.
    void show_history(const std::vector<RecallHistoryEntry>& history);
    // No document chosen, or none that can be read.
    void show_empty();

    // "{date}  {score}%" over "MISSED: a; b" ("NOTHING MISSED"); the date is local.
    static QString entry_text(const RecallHistoryEntry& entry);

    QLabel* title_label() const { return title_; }
    QLabel* empty_label() const { return empty_; }
    QListWidget* entries() const { return entries_; }
    ScoreLine* score_line() const { return score_line_; }

    void update_theme() override;

private:
    QLabel* title_ = nullptr;
    ScoreLine* score_line_ = nullptr;
    QLabel* empty_ = nullptr;
    QListWidget* entries_ = nullptr;
};

}  // namespace kestrova
