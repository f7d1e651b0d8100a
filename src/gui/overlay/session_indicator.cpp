/*
 * Builds and drives a small frameless, always-on-top session window. The constructor lays out a
 * dot, title, badge and detail label, styles them, and wires three timers: one re-places the
 * window at the primary screen's lower-right corner every five seconds, one counts elapsed
 * seconds, and one fires beep_step. show_session resets the clock and focus state and starts
 * timing. set_focus_state acts only on a real change, starting or stopping both the beep timer and
 * the distraction overlay, and hide_session stops everything and forces the focused state back.
 * Each beep plays on its own BeepWorker child thread, which the destructor waits for.
 */
#include "gui/overlay/session_indicator.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "gui/kit/styles.h"
#include "gui/overlay/beep_worker.h"

namespace kestrova {
namespace {

// Pads to at least two digits, so 5 gives "05" while 123 stays "123".
QString two_digits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// A palette colour at 15 % opacity as style-sheet text.
QString faint(const QString& color_text) {
    // An alpha of 38 out of 255 is about 15 %; a colour of (10, 20, 30) becomes "rgba(10, 20, 30,
    // 38)".
    const QColor color = palette_color(color_text);
    return QStringLiteral("rgba(%1, %2, %3, 38)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue());
}

}  // namespace

QString format_elapsed(int seconds) {
    // Minutes are never folded into hours: 3725 seconds gives 62 minutes and 5 seconds, "62:05".
    return two_digits(seconds / 60) + QLatin1Char(':') + two_digits(seconds % 60);
}

SessionIndicator::SessionIndicator(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      overlay_(std::make_unique<DistractionOverlay>()) {
    setObjectName(QStringLiteral("session_indicator"));
    // Showing the indicator leaves keyboard focus with the study window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without this a plain QWidget ignores the style sheet's background and border for
    // #session_indicator.
    setAttribute(Qt::WA_StyledBackground);
    // A fixed size keeps the corner arithmetic in place_on_screen stable.
    setFixedSize(WIDTH, HEIGHT);

    dot_ = new QLabel(this);
    dot_->setObjectName(QStringLiteral("indicator_dot"));
    dot_->setFixedSize(8, 8);
    title_ = new QLabel(QStringLiteral("Study Session"), this);
    title_->setObjectName(QStringLiteral("indicator_title"));
    badge_ = new QLabel(QStringLiteral("FOCUSED"), this);
    badge_->setObjectName(QStringLiteral("indicator_badge"));
    detail_ = new QLabel(QStringLiteral("00:00 elapsed"), this);
    detail_->setObjectName(QStringLiteral("indicator_detail"));

    auto* top_row = new QHBoxLayout;
    top_row->setSpacing(12);
    top_row->addWidget(title_);
    top_row->addWidget(badge_);
    top_row->addStretch();
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addLayout(top_row);
    column->addWidget(detail_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(dot_, 0, Qt::AlignVCenter);
    layout->addLayout(column, 1);

    // Until show_session runs update_focus_display, the border uses the initial "glass_border" key
    // rather than a state colour.
    update_theme();

    position_timer_.setInterval(POSITION_INTERVAL_MS);
    connect(&position_timer_, &QTimer::timeout, this, &SessionIndicator::place_on_screen);
    // Only this timer runs from construction on, even while hidden, so a change in screen geometry
    // is followed within five seconds.
    position_timer_.start();
    // The time and beep timers only get their interval here; show_session and set_focus_state
    // start them.
    time_timer_.setInterval(TIME_INTERVAL_MS);
    connect(&time_timer_, &QTimer::timeout, this, &SessionIndicator::tick_elapsed);
    beep_timer_.setInterval(BEEP_INTERVAL_MS);
    connect(&beep_timer_, &QTimer::timeout, this, &SessionIndicator::beep_step);
}

SessionIndicator::~SessionIndicator() {
    // A beep still playing is a running thread; destroying it would abort the program.
    for (BeepWorker* worker : findChildren<BeepWorker*>()) worker->wait();
}

void SessionIndicator::show_session(const QString& subject_name) {
    subject_name_ = subject_name;
    elapsed_seconds_ = 0;
    is_focused_ = true;
    title_->setText(subject_name.isEmpty() ? QStringLiteral("Study Session")
                                           : QStringLiteral("Studying: %1").arg(subject_name));
    detail_->setText(QStringLiteral("00:00 elapsed"));
    // Switches the border from the initial key to the state colour and resets the badge text.
    update_focus_display();
    place_on_screen();
    // start() restarts a running timer, so a second show_session also restarts the one-second
    // phase.
    time_timer_.start(TIME_INTERVAL_MS);
    show();
    raise();
}

void SessionIndicator::hide_session() {
    time_timer_.stop();
    beep_timer_.stop();
    overlay_->hide_overlay();
    hide();
    // With the warning and the beeps gone the state must agree, or the next session's
    // first look away would not count as a change and bring no warning.
    if (!is_focused_) {
        is_focused_ = true;
        update_focus_display();
    }
}

void SessionIndicator::set_focus_state(bool is_focused) {
    // A repeated state returns early, so the overlay and beeps are not restarted; this is why
    // hide_session resets is_focused_.
    if (is_focused == is_focused_) return;
    is_focused_ = is_focused;
    update_focus_display();
    if (is_focused) {
        beep_timer_.stop();
        overlay_->hide_overlay();
    } else {
        // The first beep comes one interval (1.5 s) after focus is lost, not at once.
        beep_timer_.start(BEEP_INTERVAL_MS);
        overlay_->show_overlay();
    }
}

void SessionIndicator::update_penalty(int penalty_seconds, double score) {
    // lround rounds halves away from zero: a score of 87.5 shows as "88".
    const QString rounded = QString::number(std::lround(score));
    // With 125 s elapsed, a 30 s penalty and a score of 87.5 this reads "02:05 | +30s penalty |
    // 88%"; the next tick_elapsed replaces it with the plain "MM:SS elapsed" form.
    detail_->setText(
        penalty_seconds > 0
            ? QStringLiteral("%1 | +%2s penalty | %3%")
                  .arg(format_elapsed(elapsed_seconds_))
                  .arg(penalty_seconds)
                  .arg(rounded)
            : QStringLiteral("%1 | %2%").arg(format_elapsed(elapsed_seconds_), rounded));
}

void SessionIndicator::tick_elapsed() {
    ++elapsed_seconds_;
    detail_->setText(QStringLiteral("%1 elapsed").arg(format_elapsed(elapsed_seconds_)));
}

void SessionIndicator::beep_step() {
    // Covers a timeout already queued when focus came back.
    if (is_focused_) return;
    // Parenting to this lets the destructor's findChildren reach the worker; deleteLater on
    // finished frees it once the thread ends.
    auto* worker = new BeepWorker(BEEP_FREQUENCY_HZ, BEEP_DURATION_MS, this);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void SessionIndicator::mousePressEvent(QMouseEvent* event) {
    Q_EMIT clicked();
    QWidget::mousePressEvent(event);
}

void SessionIndicator::update_theme() {
    style_state_parts();
    apply_window_style();
}

void SessionIndicator::update_focus_display() {
    border_key_ = state_key();
    update_theme();
    // Painted now: the interface thread may be too busy to get round to it soon.
    repaint();
}

QString SessionIndicator::state_key() const {
    return is_focused_ ? QStringLiteral("state_success") : QStringLiteral("state_danger");
}

void SessionIndicator::style_state_parts() {
    const QString color = COLORS[state_key()];
    badge_->setText(is_focused_ ? QStringLiteral("FOCUSED") : QStringLiteral("NOT FOCUSED"));
    badge_->setStyleSheet(
        QStringLiteral("color: %1; background-color: %2; font-size: %3;"
                       " font-weight: 600; letter-spacing: 1px;"
                       " padding: 1px 6px; border-radius: 4px;")
            .arg(color, faint(color),
                 COLORS.value(QStringLiteral("size_small"), QStringLiteral("10px"))));
    dot_->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 4px;").arg(color));
}

void SessionIndicator::apply_window_style() {
    // The ID selectors match the object names set in the constructor, so this one sheet on the
    // window reaches the title and detail labels.
    setStyleSheet(
        QStringLiteral("#session_indicator { background-color: %1; border: 1px solid %2;"
                       " border-radius: 12px; }"
                       "#indicator_title { color: %3; font-size: %4; font-weight: 600; }"
                       "#indicator_detail { color: %5; font-family: '%6'; font-size: %7; }")
            .arg(COLORS[QStringLiteral("surface_2")], COLORS[border_key_],
                 COLORS[QStringLiteral("text_main")],
                 COLORS.value(QStringLiteral("size_body"), QStringLiteral("12px")),
                 COLORS[QStringLiteral("text_dim")],
                 COLORS.value(QStringLiteral("font_family_mono"), QStringLiteral("monospace")),
                 COLORS.value(QStringLiteral("size_small"), QStringLiteral("10px"))));
}

void SessionIndicator::place_on_screen() {
    // Always the primary screen, whichever screen the window is on.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // QRect::right() is left + width − 1, hence the +1. For an available area of 1920×1040 at the
    // origin, x = 1920 − 20 − 300 = 1600 and y = 1040 − 20 − 60 = 960, leaving 20 px to each edge.
    move(area.right() + 1 - SCREEN_MARGIN - width(), area.bottom() + 1 - SCREEN_MARGIN - height());
}

}  // namespace kestrova
