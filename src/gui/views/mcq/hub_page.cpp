/*
 * Builds the practice hub page: a title row with a help button, two large action buttons, and a
 * five-column table of past sessions. Each button click and each row activation is only re-emitted
 * as a signal of the page, which acts on nothing itself. set_history refills the table wholesale,
 * so the index in row_activated is an index into the vector last passed there. update_theme
 * restyles every widget and runs once at the end of construction.
 */
#include "gui/views/mcq/hub_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova::mcq {

namespace {

// Longest prefix of a session's created_at shown in the table; anything after the 19th character
// is dropped.
constexpr int CREATED_AT_CHARS = 19;

// Makes one tall action tile with caption and detail in one label, separated by a blank line. Its
// height is fixed at 200 and its width is free, so the tiles share the row.
QPushButton* action_button(const QString& caption, const QString& detail, QWidget* parent) {
    auto* button = new QPushButton(caption + QStringLiteral("\n\n") + detail, parent);
    button->setFixedHeight(200);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Enter presses a focused button as Space does.
    button->setAutoDefault(true);
    return button;
}

QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    // Cells are read-only twice over: through this flag and through the table's NoEditTriggers.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

}  // namespace

HubPage::HubPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(60, 60, 60, 60);
    layout->setSpacing(30);

    auto* title_row = new QHBoxLayout();
    title_ = new QLabel(QStringLiteral("MCQ Practice Hub"), this);
    help_btn_ = new QPushButton(QStringLiteral("?"), this);
    help_btn_->setFixedSize(32, 32);
    help_btn_->setToolTip(QStringLiteral("Click to copy JSON format to clipboard"));
    help_btn_->setCursor(Qt::PointingHandCursor);
    help_btn_->setAutoDefault(true);
    title_row->addWidget(title_);
    title_row->addStretch();
    title_row->addWidget(help_btn_);
    layout->addLayout(title_row);

    subtitle_ = new QLabel(QStringLiteral("Import questions or generate new ones using AI."), this);
    layout->addWidget(subtitle_);

    auto* actions = new QHBoxLayout();
    actions->setSpacing(30);
    upload_btn_ =
        action_button(QStringLiteral("Upload Questions"), QStringLiteral("Load .json file"), this);
    generate_btn_ = action_button(QStringLiteral("Generate Questions"),
                                  QStringLiteral("Create from text/library"), this);
    actions->addWidget(upload_btn_);
    actions->addWidget(generate_btn_);
    layout->addLayout(actions);

    auto* history = new QVBoxLayout();
    history->setSpacing(8);
    history_header_ = new QLabel(QStringLiteral("SESSION_HISTORY"), this);
    history_hint_ =
        new QLabel(QStringLiteral("Recent Sessions (Double-click to re-practice):"), this);
    history->addWidget(history_header_);
    history->addWidget(history_hint_);

    // The table starts empty and set_history sets the row count. Column 0 stretches to take spare
    // width, while the four numeric and time columns fit their content.
    table_ = new QTableWidget(0, 5, this);
    table_->setHorizontalHeaderLabels({QStringLiteral("SOURCE_TITLE"), QStringLiteral("TOTAL"),
                                       QStringLiteral("CORRECT"), QStringLiteral("WRONG"),
                                       QStringLiteral("TIMESTAMP")});
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 5; ++column) {
        table_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    table_->verticalHeader()->setVisible(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter adds Enter as a second way to activate a row, beside the double-click wired
    // below.
    table_->installEventFilter(this);
    // Stretch factor 1 here and on the outer layout gives the table all the height left over by
    // the fixed-height tiles.
    history->addWidget(table_, 1);
    layout->addLayout(history, 1);

    connect(help_btn_, &QPushButton::clicked, this, &HubPage::help_clicked);
    connect(upload_btn_, &QPushButton::clicked, this, &HubPage::upload_clicked);
    connect(generate_btn_, &QPushButton::clicked, this, &HubPage::generate_clicked);
    connect(table_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { Q_EMIT row_activated(row); });

    update_theme();
}

void HubPage::set_history(const std::vector<McqHistory>& rows) {
    // Clearing to zero first deletes every old item before the new rows are sized; an empty vector
    // leaves an empty table.
    table_->setRowCount(0);
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const McqHistory& entry = rows[static_cast<std::size_t>(row)];
        table_->setItem(row, 0, cell(QString::fromStdString(entry.title)));
        table_->setItem(row, 1, cell(QString::number(entry.total_questions)));
        table_->setItem(row, 2, cell(QString::number(entry.correct_answers)));
        table_->setItem(row, 3, cell(QString::number(entry.incorrect_answers)));
        // substr from position 0 never throws, and a shorter string is kept whole.
        table_->setItem(row, 4,
                        cell(QString::fromStdString(entry.created_at.substr(0, CREATED_AT_CHARS))));
    }
}

bool HubPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // currentRow is -1 when no row is current, so Enter then falls through to the default
        // handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && table_->currentRow() >= 0) {
            Q_EMIT row_activated(table_->currentRow());
            // Returning true consumes the key so it goes no further.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Every style sheet is rebuilt through themed_sheet on each call, so calling this again after a
// theme change restyles the page.
void HubPage::update_theme() {
    title_->setStyleSheet(themed_sheet(QStringLiteral(
        "color: @text_main; font-size: 32px; font-weight: bold; background: transparent;")));
    subtitle_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @text_secondary; font-size: 14px; background: transparent;")));
    // Hover and focus share a style so keyboard focus is as visible as the mouse.
    help_btn_->setStyleSheet(themed_sheet(QStringLiteral(
        "QPushButton { background-color: @surface_2; color: @text_main; border: 1px solid"
        " @glass_border; border-radius: 16px; font-weight: bold; }"
        "QPushButton:hover, QPushButton:focus { background-color: @accent_cyan;"
        " color: @obsidian; }")));
    // One sheet, built once, serves both tiles.
    const QString action_sheet = themed_sheet(QStringLiteral(
        "QPushButton { background-color: @glass_tile; color: @text_main; border: 1px solid"
        " @glass_border; border-radius: @radius_xl; font-size: 18px; font-weight: bold; }"
        "QPushButton:hover, QPushButton:focus { border: 1px solid @accent_cyan;"
        " background-color: @hover_overlay; }"
        "QPushButton:pressed { background-color: @surface_3; }"));
    upload_btn_->setStyleSheet(action_sheet);
    generate_btn_->setStyleSheet(action_sheet);
    history_header_->setStyleSheet(themed_sheet(QStringLiteral(
        "color: @accent_cyan; font-family: @font_family_mono; font-size: @size_stat_label;"
        " font-weight: bold; letter-spacing: 2px; background: transparent;")));
    history_hint_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @text_dim; font-size: @size_body; background: transparent;")));
    table_->setStyleSheet(themed_sheet(QStringLiteral(
        "QTableWidget { background-color: @glass_tile; color: @text_main; border: 1px solid"
        " @glass_border; border-radius: @radius_md; gridline-color: @divider; }"
        "QTableWidget::item:selected { background-color: @hover_overlay; color: @text_main; }"
        "QHeaderView::section { background-color: @surface_1; color: @text_secondary;"
        " border: none; padding: 6px; font-family: @font_family_mono;"
        " font-size: @size_small; letter-spacing: 1px; }")));
}

}  // namespace kestrova::mcq
