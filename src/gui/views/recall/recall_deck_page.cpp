/*
 * Shows decks as a two-level tree, with one row per subject and child rows per topic, each
 * carrying New, Learn and Due counts. Every row stores its kind, subject and topic in item data
 * roles on column 0, so selected_deck rebuilds a DeckSelection without reading the display text.
 * Double-clicking a row and pressing the study button both emit start_requested, and due_only and
 * shuffle report the two checkboxes. The count colours live on the items, so update_theme repaints
 * them along with the widget sheets.
 */
#include "gui/views/recall/recall_deck_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/db/facade_records.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

namespace {

// All three roles are stored on column 0 of each row.
constexpr int KIND_ROLE = Qt::UserRole;
constexpr int SUBJECT_ROLE = Qt::UserRole + 1;
constexpr int TOPIC_ROLE = Qt::UserRole + 2;
// The width in pixels of each fixed count column; only the deck name column stretches.
constexpr int COUNT_COLUMN_WIDTH = 80;

// The three count columns and the palette key each is drawn in.
const QString COUNT_COLOR_KEYS[] = {QStringLiteral("accent_blue"), QStringLiteral("state_warning"),
                                    QStringLiteral("state_success")};

// Columns 1 to 3 show new, learn and due, in the colour at the same index of COUNT_COLOR_KEYS.
// Negative values are shown as 0, so a count of -2 reads "0".
void set_counts(QTreeWidgetItem* row, const DeckCounts& counts) {
    const std::int64_t values[] = {counts.new_, counts.learn, counts.due};
    for (int i = 0; i < 3; ++i) {
        const int column = i + 1;
        row->setText(column, QString::number(values[i] > 0 ? values[i] : 0));
        row->setTextAlignment(column, Qt::AlignCenter);
        row->setForeground(column, palette_color(COLORS[COUNT_COLOR_KEYS[i]]));
    }
}

}  // namespace

RecallDeckPage::RecallDeckPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);

    title_ = new QLabel(QStringLiteral("Recall Practice"), this);
    subtitle_ = new QLabel(QStringLiteral("Select a deck to begin your daily review"), this);
    layout->addWidget(title_);
    layout->addWidget(subtitle_);

    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(4);
    tree_->setHeaderLabels({QStringLiteral("Deck"), QStringLiteral("New"), QStringLiteral("Learn"),
                            QStringLiteral("Due")});
    tree_->setIndentation(20);
    tree_->setAnimated(true);
    // The tree never takes keyboard focus, so decks are chosen with the mouse.
    tree_->setFocusPolicy(Qt::NoFocus);
    QHeaderView* header = tree_->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, COUNT_COLUMN_WIDTH);
    }
    layout->addWidget(tree_, 1);
    // The double-clicked item is not passed on; receivers get the row through selected_deck.
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, &RecallDeckPage::start_requested);

    auto* controls = new QHBoxLayout();
    due_only_box_ = new QCheckBox(QStringLiteral("Due only"), this);
    shuffle_box_ = new QCheckBox(QStringLiteral("Shuffle"), this);
    controls->addWidget(due_only_box_);
    controls->addWidget(shuffle_box_);
    controls->addStretch();
    study_btn_ = new QPushButton(QStringLiteral("STUDY NOW"), this);
    study_btn_->setObjectName(QStringLiteral("studyNowButton"));
    study_btn_->setMinimumSize(160, 45);
    study_btn_->setCursor(Qt::PointingHandCursor);
    controls->addWidget(study_btn_);
    layout->addLayout(controls);
    connect(study_btn_, &QPushButton::clicked, this, &RecallDeckPage::start_requested);
}

// The tree is rebuilt from scratch, so any previous selection is lost. Every subject row is
// expanded, so its topics show at once.
void RecallDeckPage::set_decks(const std::vector<DeckSummary>& decks) {
    tree_->clear();
    for (const DeckSummary& deck : decks) {
        const QString subject = QString::fromStdString(deck.name);
        auto* subject_row = new QTreeWidgetItem(tree_, {subject});
        subject_row->setData(0, KIND_ROLE, QStringLiteral("subject"));
        // Subject rows store their own name under SUBJECT_ROLE too, so selected_deck reads the
        // subject the same way for either kind of row.
        subject_row->setData(0, SUBJECT_ROLE, subject);
        set_counts(subject_row, deck);
        for (const TopicDeck& topic : deck.topics) {
            const QString topic_name = QString::fromStdString(topic.name);
            auto* topic_row = new QTreeWidgetItem(subject_row, {topic_name});
            topic_row->setData(0, KIND_ROLE, QStringLiteral("topic"));
            topic_row->setData(0, SUBJECT_ROLE, subject);
            topic_row->setData(0, TOPIC_ROLE, topic_name);
            set_counts(topic_row, topic);
        }
        subject_row->setExpanded(true);
    }
}

// Returns nothing when no row is selected. A topic is filled in only for topic rows, so a subject
// row selects the whole subject.
std::optional<DeckSelection> RecallDeckPage::selected_deck() const {
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    const QTreeWidgetItem* row = selected.first();
    DeckSelection deck{row->data(0, SUBJECT_ROLE).toString(), std::nullopt};
    if (row->data(0, KIND_ROLE).toString() == QStringLiteral("topic")) {
        deck.topic_name = row->data(0, TOPIC_ROLE).toString();
    }
    return deck;
}

bool RecallDeckPage::due_only() const { return due_only_box_->isChecked(); }

bool RecallDeckPage::shuffle() const { return shuffle_box_->isChecked(); }

void RecallDeckPage::update_theme() {
    title_->setStyleSheet(
        themed_sheet(QStringLiteral("color: @text_main; font-size: @size_header; font-weight: bold;"
                                    " background: transparent;")));
    subtitle_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @text_secondary; font-size: @size_body; background: transparent;")));
    tree_->setStyleSheet(themed_sheet(QStringLiteral(
        "QTreeWidget { background-color: @glass_tile; color: @text_main;"
        " border: 1px solid @glass_border; border-radius: @radius_md; font-size: @size_body; }"
        "QTreeWidget::item { padding: @spacing_xs; }"
        "QTreeWidget::item:selected { background-color: @surface_hover; color: @text_main; }"
        "QHeaderView::section { background-color: @surface_2; color: @text_secondary;"
        " border: none; padding: @spacing_xs; }")));
    const QString box_sheet = themed_sheet(
        QStringLiteral("color: @text_secondary; font-size: @size_body; background: transparent;"));
    due_only_box_->setStyleSheet(box_sheet);
    shuffle_box_->setStyleSheet(box_sheet);
    study_btn_->setStyleSheet(themed_sheet(QStringLiteral(
        "QPushButton#studyNowButton { background-color: @primary_button;"
        " color: @primary_button_text; border: none; border-radius: @radius_md;"
        " font-family: @font_family_mono; font-weight: bold; font-size: @size_body; }"
        "QPushButton#studyNowButton:hover { background-color: @primary_button_hover; }")));
    // Count colours are item data, not style: repaint them from the new palette.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        for (int i = 0; i < 3; ++i) {
            (*it)->setForeground(i + 1, palette_color(COLORS[COUNT_COLOR_KEYS[i]]));
        }
    }
}

}  // namespace kestrova
