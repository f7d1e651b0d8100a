// Study Mode's results page, the end of every session: the score as a counter
// that races up to its value and lands with a shake, the reading time, focus and
// points tiles, the three analysis sections and the way back to selection. The
// coordinator fills every value; the page owns only the score animation.
#pragma once

#include <QString>
#include <QWidget>

#include "gui/kit/themed.h"

class QLabel;
class QPushButton;
class QTimer;

namespace kestrova {

class ChiseledModule;
class ModularTile;

class StudyResultsView : public QWidget, public Themed {
    Q_OBJECT
public:
    static constexpr int SCORE_STEPS = 70;
    static constexpr int SCORE_STEP_MS = 20;
    // How long the landed score stays enlarged before it settles.
    static constexpr int LANDING_FLASH_MS = 200;

    explicit StudyResultsView(QWidget* parent = nullptr);

    // Counts the score label up to `target_score` in 70 steps of 20 ms on an
    // out-quartic curve, then lands it. Replaces an animation still running.
    void animate_score(int target_score);
    // "SCORE: 0%" in the danger colour at once, ending any animation.
    void show_zero_score();

    QLabel* score_label() const { return score_label_; }
    ModularTile* reading_time_card() const { return reading_time_card_; }
    ModularTile* focus_card() const { return focus_card_; }
    ModularTile* points_card() const { return points_card_; }
    ChiseledModule* recalled_module() const { return recalled_module_; }
    ChiseledModule* missed_module() const { return missed_module_; }
    ChiseledModule* feedback_module() const { return feedback_module_; }
    QPushButton* continue_btn() const { return continue_btn_; }

    int animation_step() const { return animation_step_; }
    // True while the score counts or its landing flash shows.
    bool is_animating() const;

    // One step of the count; the timer calls it, tests call it to skip real time.
    void _tick();

    void update_theme() override;

Q_SIGNALS:
    void done_clicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* build_score_tile();
    QWidget* build_sections();
    void land();
    void settle();
    // Restyles the score label and remembers the look for theme switches.
    void style_score(const QString& color_key, const QString& size_key, int weight);
    void apply_score_style();

    QLabel* title_label_ = nullptr;
    QWidget* score_tile_ = nullptr;
    QLabel* score_caption_ = nullptr;
    QLabel* score_label_ = nullptr;
    ModularTile* reading_time_card_ = nullptr;
    ModularTile* focus_card_ = nullptr;
    ModularTile* points_card_ = nullptr;
    ChiseledModule* recalled_module_ = nullptr;
    ChiseledModule* missed_module_ = nullptr;
    ChiseledModule* feedback_module_ = nullptr;
    QPushButton* continue_btn_ = nullptr;

    QTimer* count_timer_ = nullptr;
    QTimer* landing_timer_ = nullptr;
    int target_score_ = 0;
    int animation_step_ = 0;
    QString score_color_key_ = QStringLiteral("state_success");
    QString score_size_key_ = QStringLiteral("size_display_1");
    int score_weight_ = 700;
};

}  // namespace kestrova
