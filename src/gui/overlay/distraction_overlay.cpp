/*
 * Shows a frameless, always-on-top tool window over the primary screen with a warning message.
 * show_overlay re-reads the configuration on every call and applies its message, colours and
 * opacity. It then starts the blink timer, whose blink_step flips blink_phase_ and repaints
 * through apply_phase_colors. Colours reach the window and its two labels through one style sheet
 * keyed by their object names. Exceptions while showing or blinking are logged as warnings and go
 * no further.
 */
#include "gui/overlay/distraction_overlay.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

#include "gui/kit/styles.h"

namespace kestrova {
namespace {

// With info as the default level, log_step's debug lines stay off while warnings are shown.
Q_LOGGING_CATEGORY(lcDistractionOverlay, "kestrova.gui.overlay", QtInfoMsg)

const QString DEFAULT_MESSAGE = QStringLiteral("LOOK AT THE SCREEN!");

// The alpha goes in as an integer 0-255: QColor(255, 0, 0, 128) gives "rgba(255, 0, 0, 128)".
QString css_color(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

}  // namespace

DistractionOverlay::DistractionOverlay(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setObjectName(QStringLiteral("distraction_overlay"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A plain QWidget paints a style-sheet background only with WA_StyledBackground set.
    setAttribute(Qt::WA_StyledBackground);
    setWindowOpacity(WINDOW_OPACITY);

    message_ = new QLabel(DEFAULT_MESSAGE, this);
    message_->setObjectName(QStringLiteral("overlay_message"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    QFont message_font(QStringLiteral("Inter"), 64, QFont::Bold);
    message_font.setLetterSpacing(QFont::AbsoluteSpacing, -2);
    message_->setFont(message_font);

    subtitle_ = new QLabel(QStringLiteral("FOCUS REQUIRED"), this);
    subtitle_->setObjectName(QStringLiteral("overlay_subtitle"));
    subtitle_->setAlignment(Qt::AlignCenter);
    subtitle_->setFont(QFont(QStringLiteral("Inter"), 14, QFont::Medium));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    // The screen decides the size, however long the configured message is.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addStretch();
    layout->addWidget(message_);
    layout->addWidget(subtitle_);
    layout->addStretch();

    blink_timer_.setInterval(BLINK_INTERVAL_MS);
    connect(&blink_timer_, &QTimer::timeout, this, &DistractionOverlay::blink_step);
    // blink_phase_ starts true, so the first colours are the danger phase with the default
    // configuration.
    apply_phase_colors();
}

void DistractionOverlay::show_overlay() {
    try {
        log_step(QStringLiteral("show_overlay: start"));
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            // Without a primary screen the window keeps its previous geometry.
            setGeometry(screen->geometry());
            log_step(QStringLiteral("show_overlay: geometry set"));
        }
        // Reloaded on every showing, so changed settings take effect at the next warning.
        config_ = load_config();
        log_step(QStringLiteral("show_overlay: config loaded"));
        const auto& eyetrack = config_.eyetrack;
        message_->setText(eyetrack.overlay_message.empty()
                              ? DEFAULT_MESSAGE
                              : QString::fromStdString(eyetrack.overlay_message));
        apply_phase_colors();
        // The opacity is applied even when the warning is disabled and show() is skipped below.
        setWindowOpacity(shown_opacity(eyetrack.overlay_opacity));
        if (!eyetrack.show_overlay) {
            // A hidden warning has nothing to blink.
            blink_timer_.stop();
            log_step(QStringLiteral("show_overlay: disabled by configuration"));
            return;
        }
        if (eyetrack.enable_flashing) {
            blink_timer_.start(BLINK_INTERVAL_MS);
            log_step(QStringLiteral("show_overlay: blinking started"));
        } else {
            blink_timer_.stop();
        }
        show();
        raise();
        log_step(QStringLiteral("show_overlay: shown"));
    } catch (const std::exception& error) {
        // The warning is a courtesy; a failure here must never disturb the session.
        qCWarning(lcDistractionOverlay).noquote()
            << QStringLiteral("show_overlay: error: %1").arg(QString::fromUtf8(error.what()));
    }
}

double DistractionOverlay::shown_opacity(double configured) {
    // NaN or infinity falls back to 0.92. Otherwise the value is clamped: 0.1 becomes 0.3 and 1.5
    // becomes 1.0.
    if (!std::isfinite(configured)) return WINDOW_OPACITY;
    return std::clamp(configured, LOWEST_OPACITY, 1.0);
}

void DistractionOverlay::hide_overlay() {
    // The timer stops first, so no blink repaints the hidden window.
    blink_timer_.stop();
    hide();
}

void DistractionOverlay::blink_step() {
    try {
        // true is the danger phase and false the warning phase; each tick alternates them.
        blink_phase_ = !blink_phase_;
        apply_phase_colors();
        log_step(QStringLiteral("blink: phase %1").arg(blink_phase_ ? "danger" : "warning"));
    } catch (const std::exception& error) {
        qCWarning(lcDistractionOverlay).noquote()
            << QStringLiteral("blink: error: %1").arg(QString::fromUtf8(error.what()));
    }
}

void DistractionOverlay::apply_phase_colors() {
    if (blink_phase_) {
        background_ = palette_color(COLORS[QStringLiteral("overlay_danger")]);
        // The settings may pick another colour than the theme's red; it keeps the
        // theme's transparency.
        const QString chosen = QString::fromStdString(config_.eyetrack.overlay_color).trimmed();
        // "red" and names QColor cannot parse keep the theme's danger colour. "blue", for example,
        // gives blue at the danger colour's alpha.
        if (chosen.compare(QLatin1String("red"), Qt::CaseInsensitive) != 0 &&
            QColor::isValidColorName(chosen)) {
            QColor colour = QColor::fromString(chosen);
            colour.setAlpha(background_.alpha());
            background_ = colour;
        }
        message_color_ = QColor(Qt::white);
    } else {
        background_ = palette_color(COLORS[QStringLiteral("overlay_warning")]);
        message_color_ = palette_color(COLORS[QStringLiteral("state_warning")]);
    }
    // %2 appears twice, so the message and the subtitle always share one colour.
    setStyleSheet(QStringLiteral("#distraction_overlay { background-color: %1; }"
                                 "#overlay_message { color: %2; background: transparent; }"
                                 "#overlay_subtitle { color: %2; background: transparent; }")
                      .arg(css_color(background_), css_color(message_color_)));
}

// The steps go to the diagnostic channel (debug level of kestrova.gui.overlay, off
// unless QT_LOGGING_RULES turns it on), never into a file: a blink every 400 ms
// would otherwise grow a file wherever the program was started.
void DistractionOverlay::log_step(const QString& line) const {
    qCDebug(lcDistractionOverlay).noquote() << line;
}

}  // namespace kestrova
