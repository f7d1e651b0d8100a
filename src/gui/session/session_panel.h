// The right-hand panel of a running study session: the hidden focus tracker,
// the camera card, the focus score with its event log, the focus graph and the
// session buttons of the current phase.
#pragma once

#include <QWidget>

#include "gui/kit/themed.h"

class QPushButton;
class QStackedWidget;

namespace kestrova {

class BiometricLinkCard;
class FocusNetGraph;
class FocusScoreCard;

class SessionPanel : public QWidget, public Themed {
    Q_OBJECT
public:
    static constexpr int WIDTH = 320;
    static constexpr int MAX_LOG_LINES = 10;

    explicit SessionPanel(QWidget* parent = nullptr);

    // Page 0 for "reading", 1 for "recall", 2 for every other phase.
    void show_phase(const QString& phase);
    // "Finish session" waits while the recall is being scored.
    void set_scoring(bool scoring);
    // The newest line goes on top; the log keeps MAX_LOG_LINES.
    void add_log_line(const QString& html_line);
    void set_log(const QString& html);

    void update_theme() override;

    BiometricLinkCard* camera_card() const { return camera_card_; }
    FocusScoreCard* focus_card() const { return focus_card_; }
    FocusNetGraph* focus_graph() const { return focus_graph_; }
    QStackedWidget* control_stack() const { return control_stack_; }
    QPushButton* ready_btn() const { return ready_btn_; }
    QPushButton* cancel_reading_btn() const { return cancel_reading_btn_; }
    QPushButton* finish_btn() const { return finish_btn_; }
    QPushButton* cancel_recall_btn() const { return cancel_recall_btn_; }
    QPushButton* abort_btn() const { return abort_btn_; }

Q_SIGNALS:
    void ready_to_recall_clicked();
    void finish_clicked();
    void cancel_clicked();
    void abort_clicked();

private:
    QWidget* control_page(QPushButton* primary, QPushButton* secondary);

    BiometricLinkCard* camera_card_;
    FocusScoreCard* focus_card_;
    FocusNetGraph* focus_graph_;
    QStackedWidget* control_stack_;
    QPushButton* ready_btn_;
    QPushButton* cancel_reading_btn_;
    QPushButton* finish_btn_;
    QPushButton* cancel_recall_btn_;
    QPushButton* abort_btn_;
};

}  // namespace kestrova
