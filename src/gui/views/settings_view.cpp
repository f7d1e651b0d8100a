/*
 * Shows the six settings tabs as a tab bar over a stack of scrolling pages, with reset and save
 * buttons below. config_ holds the configuration last read or written. The view also remembers the
 * design and language in effect at the last load, so that a save can tell when a restart is
 * needed. Reset calls refresh, which rereads the file and passes it to each tab's load. Save runs
 * each tab's store inside update_config, so keys no tab owns survive. The administrator password
 * takes a separate path: it is hashed on a background job and then written into the file on its
 * own.
 */
#include "gui/views/settings_view.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMetaMethod>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/console.h"
#include "core/i18n.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/action_failure.h"
#include "gui/dialogs/message_box.h"
#include "gui/kit/run_job_once.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"
#include "gui/views/settings/admin_password.h"
#include "gui/views/settings/alerts_tab.h"
#include "gui/views/settings/api_tab.h"
#include "gui/views/settings/app_restart.h"
#include "gui/views/settings/eye_link_tab.h"
#include "gui/views/settings/general_tab.h"
#include "gui/views/settings/hardcore_tab.h"
#include "gui/views/settings/password_hashing.h"
#include "gui/views/settings/security_tab.h"
#include "gui/views/settings/settings_parts.h"

namespace kestrova {

namespace {

// Indexed by tab id. This is the same order as tabs_, the pages in the stack and the button ids
// from build_tab_bar, so a new tab must take the same position in all four.
const char* const TAB_KEYS[SettingsView::TAB_COUNT] = {
    "settings.tabs.general",  "settings.tabs.eyelink", "settings.tabs.hardcore",
    "settings.tabs.security", "settings.tabs.alerts",  "settings.tabs.api",
};

// The @ names are filled in by themed_sheet in update_theme. The object-name selectors match the
// names set by settings_parts, the tabs and this view.
const QString SETTINGS_SHEET = QStringLiteral(
    "QPushButton#settingsTab { background: transparent; border: none;"
    " border-bottom: 2px solid transparent; color: @text_dim; font-family: @font_family_mono;"
    " font-size: @size_small; letter-spacing: 2px; padding: 8px 0px; }"
    "QPushButton#settingsTab:hover { color: @text_main; }"
    "QPushButton#settingsTab:checked { color: @text_main; border-bottom: 2px solid @accent_blue; }"
    "QLabel#settingsCardTitle { color: @text_main; font-size: @size_body; font-weight: 700;"
    " letter-spacing: 2px; background: transparent; border: none; }"
    "QLabel#settingsFieldLabel { color: @text_secondary; font-family: @font_family_mono;"
    " font-size: @size_small; letter-spacing: 1px; background: transparent; border: none; }"
    "QLabel#settingsHelp { color: @text_dim; font-size: @size_small; background: transparent;"
    " border: none; }"
    "QLabel#liveTag { color: @state_success; font-family: @font_family_mono;"
    " font-size: @size_small; background: transparent; border: none; }"
    "QCheckBox { color: @text_main; font-family: @font_family_mono; font-size: @size_small;"
    " background: transparent; spacing: 10px; }"
    "QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid @glass_border;"
    " border-radius: 3px; background-color: @surface_1; }"
    "QCheckBox::indicator:checked { background-color: @accent_cyan; border: 1px solid "
    "@accent_cyan; }"
    "QCheckBox#toggleSwitch::indicator { width: 36px; height: 18px; border-radius: 9px; }"
    "QSpinBox { background-color: @surface_1; color: @text_main; border: 1px solid @divider;"
    " border-radius: @radius_md; padding: 6px; font-family: @font_family_mono; }"
    "QSpinBox:focus { border: 1px solid @accent_cyan; }"
    "QSlider::groove:horizontal { height: 4px; background: @divider; border-radius: 2px; }"
    "QSlider::sub-page:horizontal { background: @accent_cyan; border-radius: 2px; }"
    "QSlider::handle:horizontal { background: @text_main; width: 14px; margin: -6px 0px;"
    " border-radius: 7px; }"
    "QPushButton#settingsAction { background-color: @surface_3; color: @text_main;"
    " border: 1px solid @glass_border; border-radius: @radius_md; padding: 8px 16px;"
    " font-family: @font_family_mono; font-size: @size_small; letter-spacing: 1px; }"
    "QPushButton#settingsAction:hover { border: 1px solid @accent_cyan; }"
    "QPushButton#logoutButton { background: transparent; color: @state_danger;"
    " border: 1px solid @state_danger; border-radius: @radius_md; padding: 10px 18px;"
    " font-family: @font_family_mono; font-size: @size_small; font-weight: 700; }"
    "QPushButton#logoutButton:hover { background-color: @state_danger; color: white; }"
    "QPushButton#resetButton { background: transparent; border: none; color: @text_dim;"
    " text-decoration: underline; font-family: @font_family_mono; font-size: @size_small; }"
    "QPushButton#resetButton:hover { color: @text_main; }"
    "QScrollArea { background: transparent; border: none; }"
    "QWidget#settingsPage { background: transparent; }");

// A tab over the screen's backdrop, scrolling when the window is too short for it.
QScrollArea* scrolling_page(SettingsTab* tab, QWidget* parent) {
    // A resizable widget stretches each tab to the viewport's width, and with the horizontal bar
    // off only vertical scrolling remains. Neither the viewport nor the tab fills its background,
    // so the backdrop from paintEvent shows through.
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    tab->setObjectName(QStringLiteral("settingsPage"));
    tab->setAutoFillBackground(false);
    scroll->setWidget(tab);
    return scroll;
}

}  // namespace

// A password still being hashed is dropped: the job, a child, awaits its thread.
SettingsView::~SettingsView() = default;

// config_ starts as the caller's copy; refresh at the end replaces it with the file's contents, so
// the tabs show what is on disk.
SettingsView::SettingsView(GUIDatabase* db, const AppConfig& config, QWidget* parent)
    : QWidget(parent), db_(db), config_(config) {
    setObjectName(QStringLiteral("SettingsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(build_tab_bar());

    pages_ = new QStackedWidget(this);
    // The tabs are made without a parent; setWidget in scrolling_page hands each one to its scroll
    // area, which the stack owns.
    general_tab_ = new GeneralTab();
    eye_link_tab_ = new EyeLinkTab();
    hardcore_tab_ = new HardcoreTab();
    security_tab_ = new SecurityTab();
    alerts_tab_ = new AlertsTab();
    api_tab_ = new ApiTab();
    tabs_ = {general_tab_, eye_link_tab_, hardcore_tab_, security_tab_, alerts_tab_, api_tab_};
    for (SettingsTab* tab : tabs_) pages_->addWidget(scrolling_page(tab, pages_));
    layout->addWidget(pages_, 1);
    // build_footer calls retranslate_ui, which also sets the general tab's captions, so it comes
    // after the tabs are made.
    layout->addWidget(build_footer());

    connect(security_tab_->password_button(), &QPushButton::clicked, this,
            &SettingsView::_configure_password);
    connect(security_tab_->logout_button(), &QPushButton::clicked, this,
            &SettingsView::_confirm_logout);
    // show_tab checks the first button as well, so the bar and the stack agree from the start.
    show_tab(GeneralPage);
    refresh();
}

QWidget* SettingsView::build_tab_bar() {
    auto* bar = new QWidget(this);
    bar->setFixedHeight(60);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(40, 10, 40, 0);
    row->setSpacing(30);
    // The exclusive group unchecks the previous button. Each button's id is its index, which
    // idClicked passes to show_tab as a page number.
    auto* group = new QButtonGroup(bar);
    group->setExclusive(true);
    for (int index = 0; index < TAB_COUNT; ++index) {
        auto* button = new QPushButton(bar);
        button->setObjectName(QStringLiteral("settingsTab"));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        group->addButton(button, index);
        row->addWidget(button);
        tab_buttons_[static_cast<std::size_t>(index)] = button;
    }
    row->addStretch();
    connect(group, &QButtonGroup::idClicked, this, &SettingsView::show_tab);
    return bar;
}

QWidget* SettingsView::build_footer() {
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(40, 20, 40, 20);
    reset_button_ = new QPushButton(footer);
    reset_button_->setObjectName(QStringLiteral("resetButton"));
    reset_button_->setCursor(Qt::PointingHandCursor);
    save_button_ = new QPushButton(footer);
    save_button_->setObjectName(QStringLiteral("primaryButton"));
    save_button_->setAccessibleName(QStringLiteral("Save settings"));
    save_button_->setCursor(Qt::PointingHandCursor);
    row->addWidget(reset_button_);
    row->addStretch();
    row->addWidget(save_button_);
    // Reset reloads the file and saves nothing.
    connect(reset_button_, &QPushButton::clicked, this, &SettingsView::refresh);
    connect(save_button_, &QPushButton::clicked, this, &SettingsView::_save_settings);
    retranslate_ui();
    return footer;
}

void SettingsView::show_tab(int index) {
    // Ids outside 0 to TAB_COUNT - 1 are ignored.
    if (index < 0 || index >= TAB_COUNT) return;
    tab_buttons_[static_cast<std::size_t>(index)]->setChecked(true);
    pages_->setCurrentIndex(index);
}

void SettingsView::refresh() {
    // Rereading discards anything edited but not saved. The loaded design and language become the
    // baseline for the restart question in _save_settings.
    config_ = load_config();
    for (SettingsTab* tab : tabs_) tab->load(config_);
    loaded_theme_ = config_.general.design;
    loaded_language_ = config_.general.language;
}

void SettingsView::update_theme() {
    setStyleSheet(themed_sheet(SETTINGS_SHEET));
    // The hardcore tab keeps its own sheet for the warning card, so it is recoloured separately
    // from this view's sheet.
    hardcore_tab_->update_theme();
    update_themed_children(this);
    update();
}

void SettingsView::retranslate_ui() {
    for (int index = 0; index < TAB_COUNT; ++index) {
        tab_buttons_[static_cast<std::size_t>(index)]->setText(translated(TAB_KEYS[index]));
    }
    if (reset_button_) reset_button_->setText(translated("settings.actions.reset"));
    if (save_button_) save_button_->setText(translated("settings.actions.save"));
    if (general_tab_) general_tab_->retranslate_ui();
}

bool SettingsView::may_replace_unreadable_file() {
    // When load_config_checked reports no file error, saving goes ahead. Otherwise the user
    // decides whether the unreadable file may be overwritten.
    if (load_config_checked().file_error.empty()) return true;
    return MessageBox::question(this, QStringLiteral("SETTINGS_FILE_UNREADABLE"),
                                QStringLiteral("The settings file could not be read. Replace it "
                                               "with the settings shown here?")) ==
           QMessageBox::Yes;
}

// Returns the configuration as written. It returns nullopt when the user declines to replace an
// unreadable file or when the write throws; config_ is then left alone and the tabs keep their
// unsaved values.
std::optional<AppConfig> SettingsView::write_settings() {
    if (!may_replace_unreadable_file()) return std::nullopt;
    try {
        // Keys this view does not own (the stored sign-in, ...) stay as the file holds them.
        const AppConfig updated = update_config(
            [this](AppConfig& config) {
                // Each tab writes only its own keys into the configuration that update_config
                // read.
                for (SettingsTab* tab : tabs_) tab->store(config);
            },
            UnreadableFile::Replace);
        config_ = updated;
        return updated;
    } catch (const std::exception& error) {
        show_save_failure(error);
        return std::nullopt;
    }
}

void SettingsView::show_save_failure(const std::exception& error) {
    tell_failure(this, QStringLiteral("SAVE_FAILED"),
                 QStringLiteral("The settings were not saved.\n\n%1\n\nYour changes are "
                                "still shown; save again once the problem is solved.")
                     .arg(QString::fromStdString(error.what())),
                 FailureBox::Critical);
}

// Without a database this does nothing; a failed update is only logged, so the save the user asked
// for still stands.
void SettingsView::store_xp_goal(long long goal) {
    if (!db_) return;
    try {
        db_->update_daily_xp_goal(goal);
    } catch (const std::exception& error) {
        // The file holds the goal; the store catches up on the next save.
        console::print(console::Category::Settings,
                       "[Settings] Daily XP goal not stored in the database: ", error.what());
    }
}

void SettingsView::_save_settings() {
    // Nothing else runs when the write was declined or failed.
    const std::optional<AppConfig> saved = write_settings();
    if (!saved) return;
    store_xp_goal(saved->gamification.daily_xp_goal);

    // loaded_language_ and loaded_theme_ hold what was in effect at the last refresh or accepted
    // change, so a switch is judged against what the running application shows.
    const bool language_switched = saved->general.language != loaded_language_;
    if (saved->general.design != loaded_theme_ || language_switched) {
        const auto answer = MessageBox::question(
            this, QStringLiteral("SYSTEM_RESTART_REQUIRED"),
            QStringLiteral("System configuration changed (Theme/Language).\n\nRestart "
                           "application now to fully apply visual and linguistic protocols?"));
        if (answer == QMessageBox::Yes) {
            // After a restart is started, this view sends no signals and writes nothing more.
            AppRestart::restart();
            return;
        }
        // Without a restart, the language is loaded in place and the baseline moves to the saved
        // values, so the next save does not ask again.
        if (language_switched) I18N::get_instance().load_language(saved->general.language);
        loaded_theme_ = saved->general.design;
        loaded_language_ = saved->general.language;
        // A declined or failed second write returns before any signal goes out.
        if (!write_settings()) return;
    }
    // settings_changed goes out after every completed save; language_changed and the new captions
    // follow only when the language differs.
    Q_EMIT settings_changed();
    if (language_switched) {
        Q_EMIT language_changed();
        retranslate_ui();
    }
}

void SettingsView::_configure_password() {
    // Only one hash job runs at a time; the button is also disabled while it runs.
    if (hash_job_) return;  // the previous password is still being hashed
    const std::optional<QString> password = AdminPasswordPrompt::ask(this);
    // A cancelled prompt or an empty entry stores nothing.
    if (!password || password->isEmpty()) return;
    security_tab_->password_button()->setEnabled(false);
    hash_job_ = run_job_once(
        this,
        [clear_text = password->toStdString()](const JobStop&) mutable {
            return hash_and_wipe_password(clear_text);
        },
        [this](JobResult<QString> result) {
            // Clearing hash_job_ and re-enabling the button let another password be set. The hash
            // is then stored, or result.error is shown.
            hash_job_ = nullptr;
            security_tab_->password_button()->setEnabled(true);
            if (result.value) {
                _store_password_hash(*result.value);
            } else {
                tell_failure(this, QStringLiteral("SECURE_AUTH"), result.error,
                             FailureBox::Critical);
            }
        });
}

// Writes only the hash through update_config, leaving every other key as the file has it. config_
// gets the same change, so it matches the file without a reload, and unsaved edits on the tabs
// stay unsaved.
void SettingsView::_store_password_hash(const QString& hash) {
    if (!may_replace_unreadable_file()) return;
    try {
        update_config(
            [&hash](AppConfig& config) {
                config.blocking.admin_password_hash = hash.toStdString();
            },
            UnreadableFile::Replace);
        config_.blocking.admin_password_hash = hash.toStdString();
    } catch (const std::exception& error) {
        show_save_failure(error);
        return;
    }
    MessageBox::information(this, QStringLiteral("SYSTEM_LINK"),
                            QStringLiteral("AUTHENTICATION_SEQUENCE_STORED"));
}

void SettingsView::_confirm_logout() {
    const auto answer =
        MessageBox::question(this, QStringLiteral("TERMINATE_SESSION"),
                             QStringLiteral("Are you sure you want to terminate your session and "
                                            "logout?"));
    // The view only signals the request; the signing out itself happens elsewhere.
    if (answer == QMessageBox::Yes) Q_EMIT logout_requested();
}

void SettingsView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The backdrop is painted first, so the children, whose backgrounds are transparent, draw over
    // it.
    paint_backdrop(painter, this);
    QWidget::paintEvent(event);
}

}  // namespace kestrova
