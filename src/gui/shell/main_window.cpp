/*
 * Builds the frameless main window: a sidebar of navigation buttons, a stack of screens, a hidden
 * session panel beside them in a splitter, and a footer status line. Screens are built lazily. The
 * stack is filled with placeholders, and the first screen is built at start-up. The rest are built
 * one per event-loop turn after the deferred initial load, or at once when opened. freshness_
 * takes the store's change signal and the current day, and load_screen refreshes a screen only
 * when freshness_ wants it to. Theme changes go through activate_theme and then style_window,
 * which pushes the COLORS values into the palette, the sheets and the nav icons.
 */
#include "gui/shell/main_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/clock.h"
#include "core/console.h"
#include "core/i18n.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/message_box.h"
#include "gui/kit/icons.h"
#include "gui/kit/styles.h"
#include "gui/kit/themed.h"
#include "gui/kit/widgets/custom_title_bar.h"
#include "gui/session/hardcore_mode.h"
#include "gui/session/session_panel.h"
#include "gui/shell/sheared_sidebar.h"
#include "gui/shell/window_fit.h"
#include "gui/study_session/study_session.h"
#include "gui/views/analytics_view.h"
#include "gui/views/dashboard_view.h"
#include "gui/views/library_view.h"
#include "gui/views/mcq_practice_view.h"
#include "gui/views/recall_view.h"
#include "gui/views/settings_view.h"
#include "gui/views/study_mode_view.h"

namespace kestrova {
namespace {

// Indexed by stack position, so NAVIGATION[i] must describe the screen that screen_at(i) names.
// The caption is a translation key, and the icon is a name for get_icon_char.
struct NavigationEntry {
    const char* caption_key;
    const char* icon;
    const char* accessible_name;  // what a screen reader says, in every language
};

// In stack order.
constexpr NavigationEntry NAVIGATION[SCREEN_COUNT] = {
    {"nav.dashboard", "dashboard", "Dashboard"}, {"nav.library", "library", "Library"},
    {"nav.study_mode", "school", "Study"},       {"nav.mcq_intel", "quiz", "Quiz"},
    {"nav.recall", "psychology", "Recall"},      {"nav.analytics", "analytics", "Analytics"},
    {"nav.settings", "settings", "Settings"},
};

QString tr_key(const I18N& i18n, const char* key) { return QString::fromStdString(i18n.t(key)); }

// Treats a stack position as the enum value itself. It is meaningful only for 0 to SCREEN_COUNT -
// 1.
ScreenIndex screen_at(int position) { return static_cast<ScreenIndex>(position); }

}  // namespace

// A null db falls back to the shared GUI database, and a missing config is loaded from disk. i18n_
// reads config_.general.language, so it relies on config_ being initialised before it.
MainWindow::MainWindow(GUIDatabase* db, std::optional<AppConfig> config, QWidget* parent,
                       ScreenBuilding building)
    : QMainWindow(parent),
      db_(db ? db : &get_gui_db()),
      config_(config ? std::move(*config) : load_config()),
      i18n_(I18N::get_instance(config_.general.language)) {
    // The window draws its own title bar. The translucent background lets the area outside
    // mainFrame's rounded border stay see-through.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);

    // The fonts must be loaded before build_ui, because the nav icons are built with
    // get_icon_font.
    load_icon_font();
    load_extra_fonts();

    setWindowTitle(QStringLiteral("kestrova v") + VERSION);
    // The theme is in force before the screens exist, so that each styles itself once
    // as it is built, and the window's sheet reaches each widget at its first polish.
    const QString theme = activate_theme(QString::fromStdString(config_.general.design));
    // The config keeps the name that activate_theme returned, so it records the theme actually in
    // force.
    config_.general.design = theme.toStdString();
    setStyleSheet(get_theme_qss(theme));
    // The order matters. fit_to_screen needs the built widget tree, and style_window touches the
    // title bar, the sidebar logo and the status widgets that build_ui creates.
    build_ui(building);
    fit_to_screen();
    connect_study_mode();
    style_window(theme);

    // Takes the first CPU sample now, so the first timer tick two seconds later can give a real
    // percentage instead of 0.
    last_cpu_ = platform::read_cpu_times();
    status_timer_.setInterval(2000);
    connect(&status_timer_, &QTimer::timeout, this, &MainWindow::_update_status_line);
    status_timer_.start();

    // Deferring the first load lets the window show before the database work runs. The sign-in
    // check follows at 200 ms, unless something sets sign_in_check_deferred_ before then.
    QTimer::singleShot(100, this, &MainWindow::_initial_load);
    if (sign_in_check_wanted()) {
        QTimer::singleShot(200, this, [this] {
            if (!sign_in_check_deferred_) _check_auth();
        });
    }
}

MainWindow::~MainWindow() = default;

void MainWindow::build_ui(ScreenBuilding building) {
    auto* central = new QWidget(this);
    central->setObjectName("centralWidget");
    auto* central_layout = new QVBoxLayout(central);
    central_layout->setContentsMargins(0, 0, 0, 0);
    central_layout->setSpacing(0);

    title_bar_ = new CustomTitleBar(this);
    central_layout->addWidget(title_bar_);

    main_frame_ = new QFrame(central);
    main_frame_->setObjectName("mainFrame");
    auto* frame_layout = new QHBoxLayout(main_frame_);
    frame_layout->setContentsMargins(0, 0, 0, 0);
    frame_layout->setSpacing(0);
    frame_layout->addWidget(build_sidebar());

    auto* content_pane = new QWidget(main_frame_);
    auto* pane_layout = new QVBoxLayout(content_pane);
    pane_layout->setContentsMargins(0, 0, 0, 0);
    pane_layout->setSpacing(0);

    splitter_ = new QSplitter(Qt::Horizontal, content_pane);
    splitter_->setObjectName("mainSplitter");
    content_ = new QFrame(splitter_);
    content_->setObjectName("content");
    auto* content_layout = new QVBoxLayout(content_);
    content_layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(content_);
    content_layout->addWidget(stack_);
    splitter_->addWidget(content_);
    session_panel_ = new SessionPanel(splitter_);
    // Starts hidden. With stretch factors 1 and 0, the content takes all extra width and the panel
    // keeps its own width.
    session_panel_->hide();
    splitter_->addWidget(session_panel_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    pane_layout->addWidget(splitter_, 1);
    pane_layout->addWidget(build_footer());

    frame_layout->addWidget(content_pane, 1);
    central_layout->addWidget(main_frame_, 1);
    setCentralWidget(central);

    // Must run after session_panel_ exists, because building the study-mode screen connects to the
    // panel's signal.
    build_screens(building);
    // Its data comes with the start-up's deferred load.
    select_screen(ScreenIndex::Dashboard);
}

QWidget* MainWindow::build_sidebar() {
    auto* sidebar = new ShearedSidebar(main_frame_);
    sidebar_ = sidebar;
    sidebar->setObjectName("sidebar");
    sidebar->setFixedWidth(280);
    auto* layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(24, 32, 24, 32);

    sidebar_logo_ = new QLabel(QStringLiteral("kestrova"), sidebar);
    sidebar_logo_->setObjectName("sidebarLogo");
    layout->addWidget(sidebar_logo_);

    // In an exclusive group, clicking a button unchecks the others. The button id is its stack
    // position.
    auto* group = new QButtonGroup(sidebar);
    group->setExclusive(true);
    for (int index = 0; index < SCREEN_COUNT; ++index) {
        auto* row = new QWidget(sidebar);
        row->setObjectName("navRow");
        auto* row_layout = new QHBoxLayout(row);
        row_layout->setContentsMargins(0, 0, 0, 0);
        row_layout->setSpacing(12);
        auto* icon = new QLabel(get_icon_char(NAVIGATION[index].icon), row);
        icon->setObjectName("navIcon");
        icon->setFixedWidth(28);
        icon->setFont(get_icon_font(18));
        auto* button = new QPushButton(tr_key(i18n_, NAVIGATION[index].caption_key), row);
        button->setObjectName("navButton");
        button->setAccessibleName(QString::fromLatin1(NAVIGATION[index].accessible_name));
        button->setFlat(true);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        group->addButton(button, index);
        // index is captured by value, so each button opens its own screen.
        connect(button, &QPushButton::clicked, this,
                [this, index] { _navigate(screen_at(index)); });
        row_layout->addWidget(icon);
        row_layout->addWidget(button, 1);
        layout->addWidget(row);
        // nav_icons_ and nav_buttons_ are indexed by stack position, like NAVIGATION;
        // select_screen and colour_nav_icons rely on that.
        nav_icons_.push_back(icon);
        nav_buttons_.push_back(button);
    }
    layout->addStretch();

    status_card_ = new QFrame(sidebar);
    status_card_->setObjectName("statusCard");
    auto* card_layout = new QVBoxLayout(status_card_);
    // These texts hold only until _update_sidebar_stats fills in the translated templates during
    // the initial load.
    streak_label_ = new QLabel(QStringLiteral("STREAK: 0 DAYS"), status_card_);
    due_label_ = new QLabel(QStringLiteral("DUE: 0 ASSETS"), status_card_);
    xp_label_ = new QLabel(QStringLiteral("SCORE: 0"), status_card_);
    for (QLabel* label : {streak_label_, due_label_, xp_label_}) {
        label->setObjectName("sysFont");
        card_layout->addWidget(label);
    }
    layout->addWidget(status_card_);
    return sidebar;
}

QWidget* MainWindow::build_footer() {
    footer_ = new QWidget(main_frame_);
    footer_->setObjectName("footerBar");
    footer_->setFixedHeight(32);
    auto* layout = new QHBoxLayout(footer_);
    layout->setContentsMargins(32, 0, 32, 0);
    layout->setSpacing(20);

    // Replaced by _update_status_line on the first tick of the two-second timer.
    status_label_ = new QLabel(
        QStringLiteral("CORE_SYSTEM: NOMINAL  |  RAM: --  |  NPU: --  |  UPLINK: STABLE"), footer_);
    status_label_->setObjectName("sysFont");
    QFont status_font = status_label_->font();
    status_font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    status_label_->setFont(status_font);
    layout->addWidget(status_label_, 1);

    auto* status_group = new QWidget(footer_);
    auto* status_layout = new QHBoxLayout(status_group);
    status_layout->setContentsMargins(0, 0, 0, 0);
    status_dot_ = new QLabel(QStringLiteral("●"), status_group);
    status_dot_->setObjectName("statusDot");
    stable_label_ = new QLabel(tr_key(i18n_, "app.stable"), status_group);
    stable_label_->setObjectName("sysFont");
    status_layout->addWidget(status_dot_);
    status_layout->addWidget(stable_label_);
    layout->addWidget(status_group);

    session_clock_group_ = new QWidget(footer_);
    session_clock_group_->setObjectName("sessionClockGroup");
    auto* clock_layout = new QHBoxLayout(session_clock_group_);
    clock_layout->setContentsMargins(0, 0, 0, 0);
    uptime_label_ = new QLabel(tr_key(i18n_, "app.uptime") + ":", session_clock_group_);
    uptime_label_->setObjectName("sysFont");
    session_clock_ = new QLabel(QStringLiteral("00:00:00"), session_clock_group_);
    session_clock_->setObjectName("sysFont");
    clock_layout->addWidget(uptime_label_);
    clock_layout->addWidget(session_clock_);
    session_clock_group_->hide();
    layout->addWidget(session_clock_group_);
    return footer_;
}

void MainWindow::build_screens(ScreenBuilding building) {
    // Created before any screen, because the study-mode screen takes it in its constructor.
    study_session_ = new StudySession(db_, this);
    // Every screen has its place in the stack from the start; one not yet built
    // holds it with an empty widget.
    screens_.assign(SCREEN_COUNT, nullptr);
    // The placeholders keep every stack index equal to its screen's position before that screen
    // exists.
    for (int position = 0; position < SCREEN_COUNT; ++position) stack_->addWidget(new QWidget);
    connect(&db_->changes(), &StoreChanges::changed, this,
            [this](DataChanges what) { freshness_.changed(what); });
    // FirstOnly builds position 0 here. build_next_screen builds the rest after the initial load.
    if (building == ScreenBuilding::FirstOnly) {
        build_screen(0);
        return;
    }
    for (std::size_t position = 0; position < SCREEN_COUNT; ++position) build_screen(position);
}

Screen* MainWindow::build_screen(std::size_t position) {
    // A screen is built at most once. screens_.at throws std::out_of_range for a position past the
    // end.
    if (Screen* built = screens_.at(position)) return built;
    QWidget* widget = nullptr;
    Screen* screen = nullptr;
    // Each view is both a QWidget and a Screen, so one pointer fills both.
    const auto take = [&](auto* view) {
        widget = view;
        screen = view;
    };
    switch (screen_at(static_cast<int>(position))) {
        case ScreenIndex::Dashboard: {
            auto* dashboard = new DashboardView(db_, stack_);
            connect_dashboard(dashboard);
            take(dashboard);
            break;
        }
        case ScreenIndex::Library: {
            auto* library = new LibraryView(db_, stack_);
            // Whichever document was picked, study mode starts from its own selection.
            connect(library, &LibraryView::study_text_clicked, this,
                    [this] { _navigate(ScreenIndex::StudyMode); });
            take(library);
            break;
        }
        case ScreenIndex::StudyMode: {
            auto* study = new StudyModeView(db_, &config_, stack_, study_session_);
            // Ending the reading early asks the user first, on the screen.
            connect(session_panel_, &SessionPanel::ready_to_recall_clicked, study,
                    &StudyModeView::_end_reading_early);
            take(study);
            break;
        }
        case ScreenIndex::MCQPractice:
            take(new MCQPracticeView(db_, &config_, stack_));
            break;
        case ScreenIndex::Recall:
            take(new RecallView(db_, stack_));
            break;
        case ScreenIndex::Analytics:
            take(new AnalyticsView(db_, stack_));
            break;
        case ScreenIndex::Settings: {
            auto* settings = new SettingsView(db_, config_, stack_);
            connect_settings(settings);
            take(settings);
            break;
        }
    }
    // Inserting before removing keeps every other screen in place. The new widget takes index
    // `at`, the placeholder shifts to at+1, and it is then taken out and deleted.
    const int at = static_cast<int>(position);
    QWidget* placeholder = stack_->widget(at);
    stack_->insertWidget(at, widget);
    stack_->removeWidget(placeholder);
    delete placeholder;
    screens_[position] = screen;
    // Registers the screen under its position. This pairs with the changed() calls from the store
    // signal and the wants_load check in load_screen.
    freshness_.add(position, screen->shows());
    // The library and study mode read the store as they are built.
    if (position == static_cast<std::size_t>(stack_position(ScreenIndex::Library)) ||
        position == static_cast<std::size_t>(stack_position(ScreenIndex::StudyMode))) {
        // Marks them as loaded today, so opening them later today does not refresh them again
        // unless freshness_ asks for it.
        freshness_.loaded(position, clock::today());
    }
    return screen;
}

int MainWindow::built_screen_count() const {
    return static_cast<int>(std::count_if(screens_.begin(), screens_.end(),
                                          [](const Screen* screen) { return screen; }));
}

// Builds the first screen still missing; a screen built on demand in the meantime is skipped. The
// chain stops once every position is filled.
void MainWindow::build_next_screen() {
    const auto missing = std::find(screens_.begin(), screens_.end(), nullptr);
    if (missing == screens_.end()) return;
    build_screen(static_cast<std::size_t>(missing - screens_.begin()));
    // A turn of the event loop between two screens, so that input and painting
    // are answered meanwhile.
    QTimer::singleShot(0, this, &MainWindow::build_next_screen);
}

void MainWindow::connect_dashboard(DashboardView* dashboard) {
    // The dashboard's shortcuts only pick the target; what they carry is not needed.
    connect(dashboard, &DashboardView::start_session_clicked, this,
            [this] { _navigate(ScreenIndex::StudyMode); });
    connect(dashboard, &DashboardView::subject_clicked, this,
            [this] { _navigate(ScreenIndex::Library); });
    connect(dashboard, &DashboardView::view_analytics_clicked, this,
            [this] { _navigate(ScreenIndex::Analytics); });
}

ScreenIndex MainWindow::current_screen() const {
    // currentIndex is -1 while the stack is empty, and max clamps that to position 0.
    return screen_at(std::max(0, stack_->currentIndex()));
}

// Builds the screen on demand, so the returned widget is never a placeholder.
QWidget* MainWindow::screen(ScreenIndex index) {
    build_screen(static_cast<std::size_t>(stack_position(index)));
    return stack_->widget(stack_position(index));
}

// The exclusive group has already checked the clicked button, so a refused navigation must check
// the shown screen's button again.
void MainWindow::_navigate(ScreenIndex index) {
    if (navigation_locked_) {
        MessageBox::warning(this, QStringLiteral("Session Active"),
                            QStringLiteral("Navigation is disabled during an active study "
                                           "session.\nPlease complete or cancel your session "
                                           "first."));
        // Keep the button of the shown screen checked.
        nav_buttons_[static_cast<size_t>(stack_position(current_screen()))]->setChecked(true);
        return;
    }
    select_screen(index);
    load_screen(static_cast<std::size_t>(stack_position(index)));
}

// Checking the buttons here covers programmatic calls as well, which do not go through a click.
void MainWindow::select_screen(ScreenIndex index) {
    const int position = stack_position(index);
    build_screen(static_cast<std::size_t>(position));
    for (int i = 0; i < SCREEN_COUNT; ++i)
        nav_buttons_[static_cast<size_t>(i)]->setChecked(i == position);
    // The icons follow the stack: coloured after it has moved to the opened screen.
    stack_->setCurrentIndex(position);
    colour_nav_icons();
}

void MainWindow::load_screen(std::size_t position) {
    Screen* shown = screens_[position];
    // Settings are reread on every opening. Only the data refresh depends on freshness_.
    shown->reread_settings();
    const std::string today = clock::today();
    // The date is passed along, so freshness_ can weigh the day as well as store changes.
    if (!freshness_.wants_load(position, today)) return;
    shown->refresh();
    freshness_.loaded(position, today);
}

void MainWindow::_refresh_all_views() {
    // Only the shown screen is reloaded; the others follow their own freshness when opened.
    load_screen(static_cast<std::size_t>(stack_position(current_screen())));
}

void MainWindow::retranslate_ui() {
    setWindowTitle(QStringLiteral("kestrova v") + VERSION);
    _update_status_line();
    for (int i = 0; i < SCREEN_COUNT; ++i) {
        nav_buttons_[static_cast<size_t>(i)]->setText(tr_key(i18n_, NAVIGATION[i].caption_key));
    }
    stable_label_->setText(tr_key(i18n_, "app.stable"));
    uptime_label_->setText(tr_key(i18n_, "app.uptime") + ":");
    // Refills the counters from the newly translated templates.
    _update_sidebar_stats();
    update_title_text();
    // Screens built later take the language as they are built.
    for (Screen* screen : screens_) {
        if (screen) screen->retranslate_ui();
    }
}

// Runs once, 100 ms after construction. It loads the shown screen, fills the sidebar counters, and
// then starts building the remaining screens one per event-loop turn.
void MainWindow::_initial_load() {
    try {
        db_->run_maintenance();
    } catch (const std::exception& error) {
        // The day's reset can wait for the next start; the library must still open.
        console::print(console::Category::App,
                       "[MainWindow] Daily maintenance failed: ", error.what());
    }
    // The other screens load when they are first opened.
    load_screen(static_cast<std::size_t>(stack_position(current_screen())));
    _update_sidebar_stats();
    build_next_screen();
}

// All three numbers are read before any label is set, so a failing query leaves all three labels
// as they were and is only logged.
void MainWindow::_update_sidebar_stats() {
    try {
        const auto fill = [this](const char* key, std::int64_t number) {
            // Every "{}" in the template is replaced. For example, a streak of 5 turns "{}" into
            // "5".
            return tr_key(i18n_, key).replace(QStringLiteral("{}"), QString::number(number));
        };
        const std::int64_t streak = db_->get_current_streak();
        const std::int64_t due = db_->get_due_cards_count();
        const std::int64_t xp = db_->get_total_xp();
        streak_label_->setText(fill("sidebar.streak", streak));
        due_label_->setText(fill("sidebar.due", due));
        xp_label_->setText(fill("sidebar.xp", xp));
    } catch (const std::exception& error) {
        console::print(console::Category::App, "Error loading sidebar stats: ", error.what());
    }
}

void MainWindow::_update_status_line() {
    try {
        const auto now = platform::read_cpu_times();
        // The percentage spans from the last good sample. A failed reading gives 0.0 and leaves
        // last_cpu_ unchanged, so the next tick measures from the older sample.
        const double cpu = (now && last_cpu_) ? platform::cpu_percent(*last_cpu_, *now) : 0.0;
        if (now) last_cpu_ = now;
        const double memory = platform::memory_percent().value_or(0.0);
        // Falls back to text_dim when the theme has no accent_blue, and to 8px when it has no
        // spacing_sm.
        const QString separator_colour = COLORS.value("accent_blue", COLORS["text_dim"]);
        const QString separator =
            QStringLiteral("<span style=\"color: %1; padding: 0 %2;\">•</span>")
                .arg(separator_colour, COLORS.value("spacing_sm", "8px"));
        const QStringList pieces{
            QStringLiteral("CORE_SYSTEM: NOMINAL"),
            QStringLiteral("CPU: %1%").arg(cpu, 0, 'f', 1),
            QStringLiteral("RAM: %1%").arg(memory, 0, 'f', 1),
            QStringLiteral("PING: 24ms"),
            sign_in_offline_ ? QStringLiteral("OFFLINE") : QStringLiteral("UPLINK: STABLE"),
        };
        // Rich text is needed for the coloured separator spans.
        status_label_->setTextFormat(Qt::RichText);
        status_label_->setText(pieces.join(separator));
    } catch (...) {
        // The status line is decoration; a failed reading leaves it as it was.
    }
}

// Follows the constructor's sequence. In addition, update_themed_children lets each Themed widget
// rebuild its own sheet.
void MainWindow::apply_theme(const QString& theme_name) {
    const QString applied = activate_theme(theme_name);
    setStyleSheet(get_theme_qss(applied));
    config_.general.design = applied.toStdString();
    // Restyling only: no screen reads the store again.
    style_window(applied);
    update_themed_children(this);
    colour_nav_icons();
}

void MainWindow::style_window(const QString& applied) {
    style_frame();
    // Only this theme gets the glow. Every other theme clears it, and setGraphicsEffect(nullptr)
    // deletes the effect that was installed before.
    if (applied == QLatin1String("Red Cyberpunk")) {
        apply_glow(sidebar_logo_, COLORS["state_danger"], 15);
        apply_glow(title_bar_->title_label(), COLORS["state_danger"], 10);
    } else {
        sidebar_logo_->setGraphicsEffect(nullptr);
        title_bar_->title_label()->setGraphicsEffect(nullptr);
    }
    if (auto* sheared = qobject_cast<ShearedSidebar*>(sidebar_)) {
        sheared->set_shear(COLORS.geometry.tilt_x, COLORS.geometry.tilt_y);
    }
    update_title_text();
}

void MainWindow::style_frame() {
    // Style-sheet colours do not reach child widgets, and a child with a sheet of its
    // own stops palette inheritance; plain text takes the theme's colour from the
    // application palette instead.
    QPalette themed = QApplication::palette();
    const QColor text = palette_color(COLORS["text_main"]);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        themed.setColor(role, text);
    }
    themed.setColor(QPalette::PlaceholderText, palette_color(COLORS["text_dim"]));
    // Boxes and file choosers have no sheet of their own: they draw on the palette's
    // fills, which must be the theme's, or the theme's text lands on Fusion's grey.
    const QColor fill = palette_color(COLORS["surface_1"]);
    for (auto role :
         {QPalette::Window, QPalette::Button, QPalette::AlternateBase, QPalette::ToolTipBase}) {
        themed.setColor(role, fill);
    }
    themed.setColor(QPalette::Base, palette_color(COLORS["obsidian"]));
    themed.setColor(QPalette::ToolTipText, text);
    QApplication::setPalette(themed);
    main_frame_->setStyleSheet(
        QStringLiteral("QFrame#mainFrame { border: 1px solid %1; border-radius: %2; "
                       "background: %3; }")
            .arg(COLORS["glass_border"], COLORS["radius_xl"], COLORS["obsidian"]));
    status_card_->setStyleSheet(
        QStringLiteral("QFrame#statusCard { background: %1; border: 1px solid %2; "
                       "border-radius: %3; } QLabel { color: %4; background: transparent; }")
            .arg(COLORS["surface_1"], COLORS["glass_border"], COLORS["radius_lg"],
                 COLORS["osint_green"]));
    splitter_->setStyleSheet(QStringLiteral("QSplitter::handle { background: transparent; }"));
    content_->setStyleSheet(QStringLiteral("QFrame#content { background: transparent; }"));
    status_label_->setStyleSheet(QStringLiteral("color: %1;").arg(COLORS["text_dim"]));
    status_dot_->setStyleSheet(QStringLiteral("color: %1;").arg(COLORS["accent_green"]));
    colour_nav_icons();
}

void MainWindow::colour_nav_icons() {
    // The icon of the shown screen takes nav_active_text; all others take text_dim.
    const int current = stack_position(current_screen());
    for (int i = 0; i < static_cast<int>(nav_icons_.size()); ++i) {
        const QString colour = i == current ? COLORS["nav_active_text"] : COLORS["text_dim"];
        nav_icons_[static_cast<size_t>(i)]->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(colour));
    }
}

void MainWindow::update_title_text() {
    const QString header = COLORS["header_title_1"];
    // A non-empty header_title_1 from the theme replaces the translated title. The result is
    // upper-cased, so the prefix reads "KESTROVA // ".
    const QString title = header.isEmpty() ? tr_key(i18n_, "header.command_center") : header;
    title_bar_->set_title((QStringLiteral("kestrova // ") + title).toUpper());
}

void MainWindow::fit_to_screen() {
    const QScreen* on = QWidget::screen();
    // Without a screen, fit_window gets an empty rectangle as the available area.
    const WindowFit fit = fit_window(WINDOW_OPENING_SIZE, on ? on->availableGeometry() : QRect());
    setMinimumSize(fit.minimum);
    setGeometry(fit.geometry);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F11) {
        if (isFullScreen()) {
            showNormal();
            if (normal_geometry_.isValid()) setGeometry(normal_geometry_);
        } else {
            // Saves the windowed geometry before going full screen. It is restored by hand after
            // showNormal, and an invalid geometry is left to showNormal alone.
            normal_geometry_ = geometry();
            showFullScreen();
        }
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // close_session can refuse. The event is then ignored and the window stays open.
    if (!close_session()) {
        event->ignore();
        return;
    }
    // Stops the status ticks before shutting down. A failure to close the database is logged, and
    // the window still closes.
    status_timer_.stop();
    try {
        db_->close();
    } catch (const std::exception& error) {
        console::print(console::Category::App,
                       "[MainWindow] Closing the database failed: ", error.what());
    }
    event->accept();
}

}  // namespace kestrova
