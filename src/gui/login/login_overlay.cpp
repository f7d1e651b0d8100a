/*
 * Drives the lock screen. The button starts the browser sign-in through the manager's callback
 * server, and the poll timer checks that server until it holds a callback record. A background job
 * then asks the service for the token's user. On success the session is stored and the overlay
 * fades out and emits login_successful. attempt_ is raised by every reset, and each background
 * result checks it, so answers to an abandoned attempt change nothing. cover_parent keeps the
 * overlay sized to the parent, minus the uncovered bar.
 */
#include "gui/login/login_overlay.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>
#include <system_error>

#include "core/auth/browser.h"
#include "core/auth/supabase_manager.h"
#include "core/console.h"
#include "gui/kit/icons.h"
#include "gui/kit/run_job_once.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

namespace {

const QString TITLE = QStringLiteral("SYSTEM LOCKED");
const QString LOCKED_TEXT =
    QStringLiteral("Please sign in with your Kestrova account to access the command center.");
const QString SIGN_IN = QStringLiteral("SIGN IN WITH WEBSITE");
const QString OPEN_AGAIN = QStringLiteral("OPEN BROWSER AGAIN");
const QString WAITING_TEXT =
    QStringLiteral("Follow the instructions in your browser to complete the sign-in.");
const QString CONFIRMING_TEXT = QStringLiteral("Authenticating session...");
const QString GRANTED_TEXT = QStringLiteral("Access granted. Initializing...");
const QString NOT_CONFIRMED_TEXT =
    QStringLiteral("Sign-in could not be confirmed. Please try again.");
const QString CHECKING_TEXT = QStringLiteral("Checking sign-in…");

// The near-opaque dark fill (alpha 230 of 255) that paintEvent lays over everything around the
// card.
constexpr QColor VEIL(10, 10, 10, 230);

// Carries the confirmation job's outcome back to the interface. It holds the user on success and
// the error text otherwise. `unreachable` separates a service that did not answer from one that
// refused the token.
struct Confirmation {
    std::optional<AuthUser> user;
    std::string error;
    bool unreachable = false;
};

}  // namespace

LoginOverlay::LoginOverlay(QWidget* parent, SupabaseManager* manager)
    : QWidget(parent), manager_(manager ? *manager : get_supabase_manager()) {
    setObjectName(QStringLiteral("loginOverlay"));
    load_icon_font();

    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("loginCard"));
    card_->setFixedSize(450, 550);
    auto* shadow = new QGraphicsDropShadowEffect(card_);
    shadow->setBlurRadius(50);
    shadow->setColor(QColor(0, 0, 0, 150));
    shadow->setOffset(0, 10);
    card_->setGraphicsEffect(shadow);

    icon_ = new QLabel(card_);
    icon_->setObjectName(QStringLiteral("loginIcon"));
    icon_->setAlignment(Qt::AlignCenter);
    icon_->setFont(get_icon_font(64));

    title_ = new QLabel(TITLE, card_);
    title_->setObjectName(QStringLiteral("loginTitle"));
    title_->setAlignment(Qt::AlignCenter);

    subtitle_ = new QLabel(LOCKED_TEXT, card_);
    subtitle_->setObjectName(QStringLiteral("loginSubtitle"));
    subtitle_->setAlignment(Qt::AlignCenter);
    subtitle_->setWordWrap(true);

    busy_ = new QProgressBar(card_);
    busy_->setObjectName(QStringLiteral("loginBusy"));
    // A 0..0 range makes QProgressBar run as an indeterminate busy indicator.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedHeight(4);

    button_ = new QPushButton(SIGN_IN, card_);
    button_->setObjectName(QStringLiteral("loginButton"));
    button_->setFixedHeight(50);
    button_->setCursor(Qt::PointingHandCursor);
    connect(button_, &QPushButton::clicked, this, &LoginOverlay::_start_login);

    auto* card_layout = new QVBoxLayout(card_);
    card_layout->setContentsMargins(40, 40, 40, 40);
    card_layout->setSpacing(20);
    card_layout->addWidget(icon_);
    card_layout->addWidget(title_);
    card_layout->addWidget(subtitle_);
    card_layout->addStretch();
    card_layout->addWidget(busy_);
    card_layout->addWidget(button_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(card_, 0, Qt::AlignCenter);

    poll_timer_.setInterval(POLL_INTERVAL_MS);
    connect(&poll_timer_, &QTimer::timeout, this, &LoginOverlay::_check_server);

    // Construction takes the same path as any later reset: it raises attempt_, sets the locked
    // texts and applies the theme.
    reset();
    if (parent) {
        // Watching the parent lets eventFilter resize the overlay whenever the parent is resized.
        parent->installEventFilter(this);
        cover_parent();
    }
}

LoginOverlay::~LoginOverlay() = default;

void LoginOverlay::reset() {
    // Pending probes and confirmations captured the old value, so their results are ignored once
    // they arrive.
    ++attempt_;
    checking_ = false;
    poll_timer_.stop();
    if (fade_) fade_->stop();
    server_.reset();
    // Removing the opacity effect left by a fade restores full opacity; the card's shadow,
    // disabled by _complete, comes back on the next line.
    setGraphicsEffect(nullptr);
    card_->graphicsEffect()->setEnabled(true);
    title_->setText(TITLE);
    subtitle_->setText(LOCKED_TEXT);
    button_->setText(SIGN_IN);
    button_->setEnabled(true);
    button_->show();
    busy_->hide();
    set_icon(QStringLiteral("lock"), QStringLiteral("accent_blue"));
    update_theme();
}

void LoginOverlay::keep_uncovered(QWidget* bar) {
    uncovered_bar_ = bar;
    // Applied at once, so the new bar is uncovered without waiting for a resize.
    cover_parent();
}

void LoginOverlay::show_checking() {
    // reset() clears checking_, so the flag must be set after it, not before.
    reset();
    checking_ = true;
    subtitle_->setText(CHECKING_TEXT);
    button_->hide();
    busy_->show();
}

void LoginOverlay::check_service() {
    // Without an address there is nothing to reach; the console has said so.
    if (!manager_.has_client()) return;
    // The attempt captured here lets the result tell whether a reset or new attempt came in
    // between.
    const int attempt = attempt_;
    SupabaseManager* manager = &manager_;
    run_job_once(
        this, [manager](const JobStop&) { return manager->service_reachable(); },
        [this, attempt](JobResult<bool> result) {
            // A job that delivered no value counts as unreachable, so its text is shown as well.
            const bool reachable = result.value.value_or(false);
            // A session being confirmed or granted meanwhile says more than the probe.
            if (reachable || attempt != attempt_ || checking_ || !button_->isEnabled()) return;
            subtitle_->setText(unreachable_text());
        });
}

QString LoginOverlay::unreachable_text() const {
    return QStringLiteral("Cannot reach the sign-in service at %1.")
        .arg(QString::fromStdString(manager_.service_url()));
}

void LoginOverlay::_start_login() {
    // A session that came in since the last poll is handled, not replaced.
    if (server_ && server_->callback()) {
        _check_server();
        return;
    }
    button_->setText(OPEN_AGAIN);
    busy_->show();
    subtitle_->setText(WAITING_TEXT);
    // With the server still listening, only the sign-in page is reopened; the running server and
    // poll timer stay as they are.
    if (server_ && server_->is_running()) {
        open_in_browser(manager_.login_address(*server_));
        return;
    }
    try {
        // The poll timer and the probe start only once a server exists; start_login_flow reports
        // failure by throwing.
        server_ = manager_.start_login_flow();
        poll_timer_.start();
        check_service();
    } catch (const std::system_error& error) {
        // No browser: the session would go to whoever listens on the port.
        server_.reset();
        busy_->hide();
        button_->setText(SIGN_IN);
        // A busy port gets its own message naming CALLBACK_PORT; any other system error shows its
        // own text.
        if (error.code() == std::errc::address_in_use) {
            subtitle_->setText(QStringLiteral("Sign-in cannot start while another program uses "
                                              "port %1.")
                                   .arg(CALLBACK_PORT));
        } else {
            subtitle_->setText(QStringLiteral("Sign-in cannot complete: %1")
                                   .arg(QString::fromLocal8Bit(error.what())));
        }
    }
}

void LoginOverlay::_check_server() {
    // Until a server exists and holds a record, each tick does nothing and the timer keeps
    // polling.
    if (!server_) return;
    const std::optional<CallbackRecord> record = server_->callback();
    if (!record) return;
    console::print(console::Category::Auth, "[LoginOverlay] Auth data detected in server!");
    // Stopping the timer and the server first means a record is handled only once.
    poll_timer_.stop();
    server_->set_stop();
    _handle_auth_success(*record);
}

void LoginOverlay::_handle_auth_success(const CallbackRecord& record) {
    console::print(console::Category::Auth, "[LoginOverlay] Handling auth success...");
    subtitle_->setText(CONFIRMING_TEXT);
    // The disabled button marks the confirmation as running, and check_service's callback reads
    // it.
    button_->setEnabled(false);
    const int attempt = attempt_;
    SupabaseManager* manager = &manager_;
    // The token is copied into the job so the job does not refer to `record`.
    const std::string token = record.access_token;
    run_job_once(
        this,
        [manager, token](const JobStop&) {
            Confirmation result;
            try {
                result.user = manager->get_user(token);
            } catch (const ServiceUnreachable& error) {
                result.error = error.what();
                result.unreachable = true;
            } catch (const std::exception& error) {
                result.error = error.what();
            }
            return result;
        },
        [this, attempt, record](JobResult<Confirmation> delivered) {
            // A reset since the job began makes this confirmation stale: no text and no session
            // change.
            if (attempt != attempt_) return;
            // A job that delivered no value counts as unconfirmed, with the job's error text and
            // unreachable false.
            const Confirmation result = delivered.value.value_or(
                Confirmation{std::nullopt, delivered.error.toStdString(), false});
            if (!result.error.empty()) {
                console::print(console::Category::Auth,
                               "[LoginOverlay] Sign-in not confirmed: ", result.error);
            }
            if (result.unreachable) {
                // The server is dropped here because _confirmed, which would otherwise drop it, is
                // skipped.
                server_.reset();
                _show_failure(unreachable_text());
                return;
            }
            // A missing user becomes nullopt, which _confirmed reports as "could not be
            // confirmed".
            _confirmed(record, result.user ? std::optional(result.user->id) : std::nullopt);
        });
}

void LoginOverlay::_confirmed(const CallbackRecord& record,
                              const std::optional<std::string>& user_id) {
    // The callback server has closed; the next attempt needs a new one.
    server_.reset();
    // An empty id counts as unconfirmed too, so no session is stored without a user.
    if (!user_id || user_id->empty()) {
        _show_failure(NOT_CONFIRMED_TEXT);
        return;
    }
    try {
        // A failed save leaves the overlay locked with the reason shown and the button enabled.
        manager_.store_session(record.access_token, record.refresh_token, *user_id);
    } catch (const std::exception& error) {
        _show_failure(QStringLiteral("Sign-in could not be saved: %1")
                          .arg(QString::fromStdString(error.what())));
        return;
    }
    console::print(console::Category::Auth,
                   "[LoginOverlay] Updated config with user_id: ", *user_id);
    _complete();
}

void LoginOverlay::_show_failure(const QString& text) {
    // Both callers have already dropped the server, so the next click starts a fresh flow.
    subtitle_->setText(text);
    busy_->hide();
    button_->setText(SIGN_IN);
    button_->setEnabled(true);
}

void LoginOverlay::_complete() {
    subtitle_->setText(GRANTED_TEXT);
    busy_->hide();
    set_icon(QStringLiteral("check_circle"), QStringLiteral("state_success"));
    // Qt cannot paint an effect inside another one's source: the card's shadow
    // rests while the whole overlay fades.
    card_->graphicsEffect()->setEnabled(false);
    // The overlay owns the effect; reset() removes it again with setGraphicsEffect(nullptr).
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(1.0);
    setGraphicsEffect(effect);
    // fade_ is a QPointer: DeleteWhenStopped deletes the animation when it stops, and reset()
    // stops only a fade that is still running.
    fade_ = new QPropertyAnimation(effect, "opacity", this);
    fade_->setDuration(FADE_MS);
    fade_->setStartValue(1.0);
    fade_->setEndValue(0.0);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    // The overlay hides and reports success only after the fade has reached transparent.
    connect(fade_, &QPropertyAnimation::finished, this, [this] {
        hide();
        Q_EMIT login_successful();
    });
    fade_->start(QAbstractAnimation::DeleteWhenStopped);
}

void LoginOverlay::set_icon(const QString& ligature, const QString& colour_key) {
    // The icon font draws the glyph for its ligature name.
    icon_->setText(ligature);
    // The key is kept so update_theme can recolour the icon from the new palette.
    icon_colour_key_ = colour_key;
    // The colour is read from the palette now, so a theme change needs update_theme to call this
    // again.
    icon_->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(COLORS[colour_key]));
}

// Rebuilds every sheet from the current palette. The hover colour goes in through `extra`, so
// "#007acc" is used when the palette has no accent_blue_hover.
void LoginOverlay::update_theme() {
    card_->setStyleSheet(themed_sheet(QStringLiteral(
        "QFrame#loginCard { background-color: @surface_1; border: 1px solid @divider;"
        " border-radius: 20px; }")));
    title_->setStyleSheet(themed_sheet(
        QStringLiteral("font-size: 24px; font-weight: bold; letter-spacing: 2px; color: @text_main;"
                       " background: transparent; border: none;")));
    subtitle_->setStyleSheet(themed_sheet(QStringLiteral(
        "font-size: 14px; color: @text_dim; background: transparent; border: none;")));
    busy_->setStyleSheet(themed_sheet(QStringLiteral(
        "QProgressBar { background-color: @surface_2; border: none; border-radius: 2px; }"
        " QProgressBar::chunk { background-color: @accent_blue; border-radius: 2px; }")));
    button_->setStyleSheet(themed_sheet(
        QStringLiteral(
            "QPushButton { background-color: @accent_blue; color: white; font-weight: bold;"
            " font-size: 14px; border: none; border-radius: 10px; }"
            " QPushButton:hover { background-color: @hover; }"
            " QPushButton:disabled { background-color: @surface_2; }"),
        {{QStringLiteral("hover"),
          COLORS.value(QStringLiteral("accent_blue_hover"), QStringLiteral("#007acc"))}}));
    // Re-applies the current glyph so its colour follows the new palette.
    set_icon(icon_->text(), icon_colour_key_);
}

void LoginOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Only the veil is painted here; the card and its children paint themselves on top.
    painter.fillRect(rect(), VEIL);
}

void LoginOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    cover_parent();
}

bool LoginOverlay::eventFilter(QObject* watched, QEvent* event) {
    // Only the parent's resizes matter; every event still goes on to the base filter.
    if (watched == parentWidget() && event->type() == QEvent::Resize) cover_parent();
    return QWidget::eventFilter(watched, event);
}

void LoginOverlay::cover_parent() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    // The overlay starts from the parent's full rectangle. A visible bar moves its top to the
    // bar's bottom edge in parent coordinates: a bar at y 0 that is 32 px high gives a top of 32.
    QRect covered = parent->rect();
    // uncovered_bar_ is a QPointer, so a destroyed bar reads as none and the whole parent is
    // covered.
    if (uncovered_bar_ && uncovered_bar_->isVisibleTo(parent)) {
        covered.setTop(uncovered_bar_->mapTo(parent, QPoint(0, uncovered_bar_->height())).y());
    }
    // setGeometry triggers resizeEvent, which calls this again; setting only on a change ends that
    // loop.
    if (geometry() != covered) setGeometry(covered);
}

}  // namespace kestrova
