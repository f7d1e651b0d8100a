/*
 * Builds the dashboard inside a transparent scroll area and fills it from the database facade on
 * refresh: four metric tiles, a focus-session button, a list of mission cards and a grid of up to
 * four subject cards. refresh sets the tile values and then rebuilds the mission and subject cards
 * from scratch, parenting them to content_. A mission card's check click writes the completion
 * through the facade and refreshes the whole view only when the write succeeds. Clicks on the
 * session button and on subject cards are passed on as this view's own signals.
 */
#include "gui/views/dashboard_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/console.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/write_failure.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"
#include "gui/views/dashboard/intel_asset_card.h"
#include "gui/views/dashboard/metric_tile.h"
#include "gui/views/dashboard/mission_card.h"
#include "gui/views/view_helpers.h"

namespace kestrova {

namespace {

// Only the first four subjects in the facade's list get a card, laid out two per row.
constexpr std::size_t MAX_ASSET_CARDS = 4;
constexpr int ASSET_COLUMNS = 2;

// One sheet serves both section headings.
const QString HEADING_SHEET = QStringLiteral(
    "font-size: @size_stat_label; font-weight: 300; color: @text_main;"
    " letter-spacing: @spacing_2xs; border: none; background: transparent;");

// Shortens the many conversions of the facade records' std::string fields to QString.
QString qstr(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

DashboardView::DashboardView(GUIDatabase* db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("DashboardView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Horizontal scrolling is off, so the content is always fitted to the view's width.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area, its viewport and the content are all kept transparent, so the backdrop
    // painted in paintEvent shows behind the tiles.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    scroll->viewport()->setAutoFillBackground(false);
    QWidget* content = build_content();
    content->setAutoFillBackground(false);
    content->setObjectName(QStringLiteral("dashboardContent"));
    content->setStyleSheet(QStringLiteral("QWidget#dashboardContent { background: transparent; }"));
    scroll->setWidget(content);
    layout->addWidget(scroll);

    // Only styles are applied here; the tiles show their starting texts and no cards exist until
    // refresh runs.
    update_theme();
}

QWidget* DashboardView::build_content() {
    auto* content = new QWidget();
    // Kept so that cards rebuilt later can be parented to the content widget.
    content_ = content;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(60, 40, 60, 40);
    layout->setSpacing(40);

    auto* metrics = new QGridLayout();
    metrics->setSpacing(20);
    streak_tile_ = new MetricTile(QStringLiteral("Current Streak"), QStringLiteral("0"),
                                  QStringLiteral("Days"), content);
    daily_xp_tile_ = new MetricTile(QStringLiteral("Daily XP"), QStringLiteral("0 / 100"),
                                    QStringLiteral("XP"), content);
    total_xp_tile_ = new MetricTile(QStringLiteral("Total XP"), QStringLiteral("0"),
                                    QStringLiteral("XP"), content);
    pending_tile_ = new MetricTile(QStringLiteral("Pending Intel"), QStringLiteral("0"),
                                   QStringLiteral("Files"), content);
    int column = 0;
    // The tiles fill row 0 from left to right in this order.
    for (MetricTile* tile : {streak_tile_, daily_xp_tile_, total_xp_tile_, pending_tile_}) {
        metrics->addWidget(tile, 0, column++);
    }
    layout->addLayout(metrics);

    auto* start_box = new QVBoxLayout();
    start_box->setContentsMargins(40, 20, 40, 20);
    start_btn_ = new QPushButton(QStringLiteral("INITIATE FOCUS SESSION"), content);
    start_btn_->setObjectName(QStringLiteral("initiateButton"));
    start_btn_->setCursor(Qt::PointingHandCursor);
    start_btn_->setMinimumHeight(60);
    start_box->addWidget(start_btn_);
    layout->addLayout(start_box);
    // The button only forwards its click as start_session_clicked; starting the session is left to
    // whatever connects to that signal.
    connect(start_btn_, &QPushButton::clicked, this, &DashboardView::start_session_clicked);

    mission_heading_ =
        new QLabel(QStringLiteral("DAILY MISSION CONTROL // ACTIVE_STATUS"), content);
    layout->addWidget(mission_heading_);
    // rebuild_missions stacks the mission cards in this layout.
    mission_list_ = new QVBoxLayout();
    mission_list_->setSpacing(10);
    layout->addLayout(mission_list_);

    auto* asset_header = new QHBoxLayout();
    asset_heading_ = new QLabel(QStringLiteral("ACTIVE INTEL ASSETS"), content);
    asset_header->addWidget(asset_heading_);
    asset_header->addStretch();
    directory_btn_ = new QPushButton(QStringLiteral("VIEW DIRECTORY"), content);
    directory_btn_->setFlat(true);
    directory_btn_->setCursor(Qt::PointingHandCursor);
    asset_header->addWidget(directory_btn_);
    layout->addLayout(asset_header);

    // rebuild_assets places the subject cards in this grid.
    asset_grid_ = new QGridLayout();
    asset_grid_->setSpacing(15);
    layout->addLayout(asset_grid_);
    layout->addStretch();
    return content;
}

void DashboardView::refresh() {
    // Without a facade nothing is read, and no mission or subject card is ever created.
    if (!db_) return;
    try {
        streak_tile_->val()->setText(QString::number(db_->get_current_streak()));
        const std::int64_t daily_xp = db_->get_daily_xp();
        const std::int64_t daily_goal = db_->get_daily_xp_goal();
        // Daily XP is shown against the goal, so 40 and 100 give "40 / 100".
        daily_xp_tile_->val()->setText(QStringLiteral("%1 / %2").arg(daily_xp).arg(daily_goal));
        total_xp_tile_->val()->setText(group_thousands(db_->get_total_xp()));
        pending_tile_->val()->setText(QString::number(db_->count_due_documents()));
        // All reads share one try block: a throwing query skips the steps after it, so tiles
        // already set show new values while the later ones keep their old text.
        rebuild_missions();
        rebuild_assets();
    } catch (const std::exception& e) {
        console::print(console::Category::Dashboard, "Dashboard Refresh Error: ", e.what());
    }
}

void DashboardView::rebuild_missions() {
    // The layout is emptied and the pointer list cleared before new cards are made, so each
    // refresh replaces the cards instead of adding more.
    clear_layout(mission_list_);
    mission_cards_.clear();
    for (const Habit& habit : db_->list_habits()) {
        MissionCardData mission;
        mission.habit_id = habit.id;
        mission.name = qstr(habit.name);
        mission.description = qstr(habit.description);
        mission.icon = qstr(habit.icon);
        mission.current_value = habit.current_value;
        mission.target_value = habit.target_value;
        mission.completed = habit.completed;
        mission.automated = habit.is_automated;
        mission.reward = habit.xp_reward;
        auto* card = new MissionCard(mission, content_);
        // Cards are created only here, after refresh has checked db_, so _complete_mission always
        // has a facade to call.
        connect(card, &MissionCard::check_clicked, this, &DashboardView::_complete_mission);
        mission_list_->addWidget(card);
        mission_cards_.push_back(card);
    }
}

void DashboardView::rebuild_assets() {
    clear_layout(asset_grid_);
    asset_cards_.clear();
    const std::vector<SubjectSummary> subjects = db_->list_subjects();
    // Subjects are taken in the facade's order, so with six subjects only the first four are
    // shown.
    for (std::size_t i = 0; i < subjects.size() && i < MAX_ASSET_CARDS; ++i) {
        const SubjectSummary& subject = subjects[i];
        auto* card = new IntelAssetCard(subject.id, qstr(subject.name), subject.topics_count,
                                        subject.cards_count, content_);
        connect(card, &IntelAssetCard::clicked, this, [this](qint64 id, const QString& name) {
            // The 64-bit id is narrowed to int for subject_clicked.
            Q_EMIT subject_clicked(static_cast<int>(id), name);
        });
        const int index = static_cast<int>(i);
        // The row is index / 2 and the column index % 2, so indices 0 to 3 go to (0,0), (0,1),
        // (1,0) and (1,1).
        asset_grid_->addWidget(card, index / ASSET_COLUMNS, index % ASSET_COLUMNS);
        asset_cards_.push_back(card);
    }
}

void DashboardView::_complete_mission(qint64 habit_id) {
    try {
        // The write comes first; on failure the error is logged and shown to the user, and the
        // return skips the refresh, so the cards stay as they were.
        db_->complete_manual_habit(habit_id);
    } catch (const std::exception& e) {
        console::print(console::Category::Dashboard, "Mission Completion Error: ", e.what());
        tell_not_saved(this, QStringLiteral("The completed mission"), e);
        return;
    }
    // On success the whole view is read again, so the tiles and the rebuilt cards show the stored
    // result rather than a local change.
    refresh();
}

// Styles only the session button, the two headings and the directory button; the tiles and cards
// are not restyled here.
void DashboardView::update_theme() {
    start_btn_->setStyleSheet(themed_sheet(QStringLiteral(
        "QPushButton#initiateButton { background-color: @primary_button;"
        " color: @primary_button_text;"
        " border: none; border-radius: @radius_lg; font-size: @size_body; font-weight: 700;"
        " letter-spacing: @spacing_xs; text-transform: uppercase;"
        " padding-bottom: @spacing_xs; }"
        "QPushButton#initiateButton:hover { background-color: @primary_button_hover;"
        " padding-bottom: @spacing_sm; padding-top: @spacing_2xs; }"
        "QPushButton#initiateButton:pressed { background-color: @surface_3; color: @text_main;"
        " padding-top: @spacing_sm; padding-bottom: 0px; }")));
    mission_heading_->setStyleSheet(themed_sheet(HEADING_SHEET));
    asset_heading_->setStyleSheet(themed_sheet(HEADING_SHEET));
    directory_btn_->setStyleSheet(
        themed_sheet(QStringLiteral("font-size: @size_small; color: @text_dim; border: none;"
                                    " background: transparent;")));
    update();
}

void DashboardView::paintEvent(QPaintEvent* event) {
    // The backdrop is painted first, so the scroll area and its transparent content draw over it.
    QPainter painter(this);
    paint_backdrop(painter, this);
    QWidget::paintEvent(event);
}

}  // namespace kestrova
