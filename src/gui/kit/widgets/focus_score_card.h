// The live focus score of a study session: the percentage, the interruption count
// and a short event log. A high score wears a pulsing cyan aura; a low one rolls
// like a slot machine that keeps landing on the real figure now and then.
#pragma once

#include <QFrame>
#include <QPixmap>
#include <functional>

#include "gui/kit/themed.h"

class QLabel;
class QPropertyAnimation;
class QTimer;

namespace kestrova {

class FocusScoreCard : public QFrame, public Themed {
    Q_OBJECT
    Q_PROPERTY(qreal aura_opacity READ aura_opacity WRITE set_aura_opacity)
public:
    // Draws evenly from [0, 1).
    using RandomSource = std::function<double()>;

    explicit FocusScoreCard(QWidget* parent = nullptr);

    // The score in percent: 90 and above wears the aura, below 50 rolls.
    void set_score(double score);

    qreal aura_opacity() const { return aura_opacity_; }
    void set_aura_opacity(qreal opacity);

    double target_score() const { return target_score_; }
    QPropertyAnimation* aura_animation() const { return aura_animation_; }
    QTimer* roll_timer() const { return roll_timer_; }

    // One step of the roll; the roll timer calls it every 50 ms.
    void roll_tick();

    // Replaces the draws of the roll (a fixed sequence, in tests).
    void set_random_source(RandomSource source) { random_ = std::move(source); }

    void update_theme() override;

    QLabel* val;    // the score
    QLabel* i_val;  // the interruption count, two digits, written by the owner
    QLabel* log;    // the event log, written by the owner

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    const QPixmap& aura_picture();

    qreal aura_opacity_ = 0.0;
    int painted_aura_step_ = 0;
    // The outline of the painted step, kept until the step, size or colour changes.
    QPixmap aura_picture_;
    int aura_picture_step_ = -1;
    QRgb aura_picture_colour_ = 0;
    double target_score_ = 98.4;
    QPropertyAnimation* aura_animation_;
    QTimer* roll_timer_;
    RandomSource random_;
};

}  // namespace kestrova
