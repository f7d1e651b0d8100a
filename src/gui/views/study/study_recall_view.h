// Study Mode's recall page: the editor in which the user writes what they
// remember, the peek page that shows the documents again while the peek key is
// held, and the status labels the coordinator rewrites every second.
#pragma once

#include <QWidget>

#include "gui/kit/themed.h"

class QFrame;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QTextEdit;

namespace kestrova {

class StudyRecallView : public QWidget, public Themed {
    Q_OBJECT
public:
    explicit StudyRecallView(QWidget* parent = nullptr);

    QLabel* recall_fullscreen_label() const { return recall_fullscreen_label_; }
    QLabel* recall_timer_label() const { return recall_timer_label_; }
    QLabel* peek_penalty_label() const { return peek_penalty_label_; }
    QLabel* recall_instructions() const { return recall_instructions_; }
    QLabel* studied_docs_label() const { return studied_docs_label_; }
    // Page 0 the editor, page 1 the peek page.
    QStackedWidget* recall_stack() const { return recall_stack_; }
    QTextEdit* recall_text() const { return recall_text_; }
    QTabWidget* peek_tabs() const { return peek_tabs_; }
    QLabel* peek_hint_label() const { return peek_hint_label_; }

    void update_theme() override;

Q_SIGNALS:
    // A wheel turned anywhere over the screen while the peek page shows; the
    // coordinator scrolls the current peek tab by it.
    void peek_wheel(int angle_delta_y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* build_peek_page();
    // Watches the wheel of `widget` and of everything inside it, now and later.
    void watch_wheel(QWidget* widget);
    // Hands the wheel to the coordinator while peeking; false leaves it to Qt.
    bool take_peek_wheel(QEvent* event);

    QFrame* panel_ = nullptr;
    QLabel* title_label_ = nullptr;
    QLabel* recall_fullscreen_label_ = nullptr;
    QLabel* recall_timer_label_ = nullptr;
    QLabel* peek_penalty_label_ = nullptr;
    QLabel* recall_instructions_ = nullptr;
    QLabel* studied_docs_label_ = nullptr;
    QStackedWidget* recall_stack_ = nullptr;
    QTextEdit* recall_text_ = nullptr;
    QLabel* peek_banner_ = nullptr;
    QTabWidget* peek_tabs_ = nullptr;
    QLabel* peek_hint_label_ = nullptr;
};

}  // namespace kestrova
