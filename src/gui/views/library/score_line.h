// A small line of recall scores over time, oldest at the left, 0 to 100 % from
// bottom to top: how a document's readings went at a glance.
#pragma once

#include <QWidget>
#include <vector>

#include "gui/kit/themed.h"

namespace kestrova {

class ScoreLine : public QWidget, public Themed {
    Q_OBJECT
public:
    explicit ScoreLine(QWidget* parent = nullptr);

    // Scores in percent, oldest first; values outside 0-100 are drawn at the edge.
    void set_scores(std::vector<double> scores);
    const std::vector<double>& scores() const { return scores_; }

    void update_theme() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> scores_;
};

}  // namespace kestrova
