// The small floating session window for the bottom-right corner: title, elapsed time
// and focus state. It owns the distraction warning and the beep timer, and its focus
// state decides when both run.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "gui/kit/themed.h"
#include "gui/overlay/distraction_overlay.h"

class QLabel;

namespace kestrova {

// "MM:SS", both parts with at least two digits ("100:05" after 100 minutes).
QString format_elapsed(int seconds);

class SessionIndicator : public QWidget, public Themed {
    Q_OBJECT

public:
    static constexpr int WIDTH = 300;
    static constexpr int HEIGHT = 60;
    static constexpr int SCREEN_MARGIN = 20;
    static constexpr int POSITION_INTERVAL_MS = 5000;
    static constexpr int TIME_INTERVAL_MS = 1000;
    static constexpr int BEEP_INTERVAL_MS = 1500;
    static constexpr int BEEP_FREQUENCY_HZ = 800;
    static constexpr int BEEP_DURATION_MS = 150;

    explicit SessionIndicator(QWidget* parent = nullptr);
    ~SessionIndicator() override;

    void show_session(const QString& subject_name = QString());
    void hide_session();
    void set_focus_state(bool is_focused);
    void update_penalty(int penalty_seconds, double score);

    // Fill, border, texts and focus badge from the active palette.
    void update_theme() override;

    // One second of the session clock.
    void tick_elapsed();
    // One beat of the beep timer: a beep on its own thread while unfocused.
    void beep_step();

    bool is_focused() const { return is_focused_; }
    bool is_beeping() const { return beep_timer_.isActive(); }
    bool is_timing() const { return time_timer_.isActive(); }
    int elapsed_seconds() const { return elapsed_seconds_; }
    const DistractionOverlay& overlay() const { return *overlay_; }

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void update_focus_display();
    QString state_key() const;
    void style_state_parts();
    void apply_window_style();
    void place_on_screen();

    int elapsed_seconds_ = 0;
    QString subject_name_;
    bool is_focused_ = true;
    std::unique_ptr<DistractionOverlay> overlay_;
    QTimer position_timer_;
    QTimer time_timer_;
    QTimer beep_timer_;
    // A palette key, so the border follows a theme switch.
    QString border_key_ = QStringLiteral("glass_border");
    QLabel* dot_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* badge_ = nullptr;
    QLabel* detail_ = nullptr;
};

}  // namespace kestrova
