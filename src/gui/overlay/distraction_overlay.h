// The full-screen warning that covers the primary screen while the user looks away:
// a blinking tinted window above every other window that never takes the keyboard.
#pragma once

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "core/config.h"

class QLabel;

namespace kestrova {

class DistractionOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr int BLINK_INTERVAL_MS = 400;
    // Until the first showing reads the configured opacity.
    static constexpr double WINDOW_OPACITY = 0.92;
    // A fainter warning than this would no longer be seen.
    static constexpr double LOWEST_OPACITY = 0.3;

    // The window's opacity for a configured value: held within LOWEST_OPACITY and 1.
    static double shown_opacity(double configured);

    explicit DistractionOverlay(QWidget* parent = nullptr);

    // Reloads the configuration, covers the primary screen and starts blinking as
    // configured; stays hidden when the configuration forbids the warning.
    void show_overlay();
    void hide_overlay();

    // One blink: flips the phase and repaints in the phase's colours.
    void blink_step();

    bool blink_phase() const { return blink_phase_; }
    bool is_blinking() const { return blink_timer_.isActive(); }
    const AppConfig& config() const { return config_; }
    QColor background_color() const { return background_; }
    QColor message_color() const { return message_color_; }

private:
    void apply_phase_colors();
    void log_step(const QString& line) const;

    AppConfig config_;
    QTimer blink_timer_;
    bool blink_phase_ = true;
    QColor background_;
    QColor message_color_;
    QLabel* message_ = nullptr;
    QLabel* subtitle_ = nullptr;
};

}  // namespace kestrova
