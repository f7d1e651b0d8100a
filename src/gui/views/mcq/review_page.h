// The answered questions of a finished quiz, one box each, bordered green when the
// answer was right and red when it was wrong.
#pragma once

#include <QWidget>

#include "core/questions/quiz_run.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace kestrova::mcq {

class ReviewPage : public QWidget {
    Q_OBJECT
public:
    explicit ReviewPage(QWidget* parent = nullptr);

    // Empties the list and adds a box for every answered question, in quiz order.
    void show_run(const QuizRun& run);

    QPushButton* back_button() const { return back_btn_; }
    QScrollArea* scroll_area() const { return scroll_; }
    // The boxes, top to bottom.
    QList<QWidget*> boxes() const;

    void update_theme();

Q_SIGNALS:
    void back_clicked();

private:
    QLabel* title_;
    QPushButton* back_btn_;
    QScrollArea* scroll_;
    QWidget* list_;
    QVBoxLayout* list_layout_;
};

}  // namespace kestrova::mcq
