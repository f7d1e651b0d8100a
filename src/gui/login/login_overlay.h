// The lock screen laid over the main window until the user has signed in through
// the browser: it starts the callback server, waits for the session, has the
// service confirm it, stores it, fades out and reports success. It leaves the
// window's title bar uncovered, so the window can still be moved and closed.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "core/auth/callback_server.h"
#include "gui/kit/themed.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QPropertyAnimation;

namespace kestrova {

class SupabaseManager;

class LoginOverlay : public QWidget, public Themed {
    Q_OBJECT

public:
    static constexpr int POLL_INTERVAL_MS = 500;
    static constexpr int FADE_MS = 1000;

    // `manager` defaults to the shared sign-in service.
    explicit LoginOverlay(QWidget* parent, SupabaseManager* manager = nullptr);
    ~LoginOverlay() override;

    // Back to the locked state: first texts and icon, full opacity, no callback
    // server (the next click starts one).
    void reset();

    // Covers the parent only below `bar` (the window's title bar).
    void keep_uncovered(QWidget* bar);

    // While the stored session is being checked: "Checking sign-in…", no button.
    void show_checking();
    bool checking() const { return checking_; }

    // Asks in the background whether the service answers at all, and says so on
    // the card when it does not.
    void check_service();

    // The button: starts the sign-in, or opens the sign-in page again.
    void _start_login();
    // The poll timer's slot: handles a session once the callback server holds one.
    void _check_server();

    QLabel* icon_label() const { return icon_; }
    QLabel* title_label() const { return title_; }
    QLabel* subtitle_label() const { return subtitle_; }
    QPushButton* sign_in_button() const { return button_; }
    QProgressBar* busy_indicator() const { return busy_; }
    QFrame* card() const { return card_; }
    const QTimer& poll_timer() const { return poll_timer_; }
    CallbackServer* callback_server() const { return server_.get(); }

public Q_SLOTS:
    void update_theme() override;

Q_SIGNALS:
    void login_successful();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _handle_auth_success(const CallbackRecord& record);
    void _confirmed(const CallbackRecord& record, const std::optional<std::string>& user_id);
    void _show_failure(const QString& text);
    void _complete();
    void set_icon(const QString& ligature, const QString& colour_key);
    void cover_parent();
    QString unreachable_text() const;

    SupabaseManager& manager_;
    std::shared_ptr<CallbackServer> server_;
    QTimer poll_timer_;
    // Counts sign-in attempts so a confirmation that arrives after a reset is dropped.
    int attempt_ = 0;
    bool checking_ = false;
    QPointer<QWidget> uncovered_bar_;
    QString icon_colour_key_;
    QFrame* card_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QPushButton* button_ = nullptr;
    QPointer<QPropertyAnimation> fade_;
};

}  // namespace kestrova
