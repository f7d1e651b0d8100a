/*
 * Builds the quiz generation page: a header with a back button, two tabs (pasted text with a live
 * character counter, or a subject and a document picked from combo boxes) and a generate button.
 * Button clicks and the subject choice are passed on as the page's own signals. The owner fills
 * the boxes with set_subjects and set_documents and reads the choice back through the getters.
 * Whether generate is enabled depends on two shared flags, generating_ and over_limit_. Both
 * _update_counter and set_generating recompute it from both flags, so the result is the same
 * whichever runs last.
 */
#include "gui/views/mcq/generation_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/ai/question_generator.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova::mcq {

namespace {

// Characters as the service counts them: a character outside the basic plane once.
qsizetype character_count(const QString& text) {
    // Starts from the number of UTF-16 units and subtracts one for each low surrogate, so a
    // surrogate pair counts once. For example, "a😀" has 3 units and 1 low surrogate, which gives
    // 2.
    qsizetype count = text.size();
    for (const QChar unit : text) {
        if (unit.isLowSurrogate()) --count;
    }
    return count;
}

}  // namespace

GenerationPage::GenerationPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(20);

    auto* header = new QHBoxLayout();
    back_btn_ = new QPushButton(QStringLiteral("← Back"), this);
    back_btn_->setFixedSize(100, 30);
    back_btn_->setCursor(Qt::PointingHandCursor);
    back_btn_->setAutoDefault(true);
    title_ = new QLabel(QStringLiteral("Generate Questions"), this);
    header->addWidget(back_btn_);
    header->addSpacing(16);
    header->addWidget(title_);
    header->addStretch();
    layout->addLayout(header);

    tabs_ = new QTabWidget(this);
    auto* text_tab = new QWidget(tabs_);
    auto* text_layout = new QVBoxLayout(text_tab);
    text_layout->setContentsMargins(16, 16, 16, 16);
    text_caption_ = new QLabel(QStringLiteral("Paste text (Max 15,000 chars):"), text_tab);
    text_edit_ = new QPlainTextEdit(text_tab);
    text_edit_->setPlaceholderText(QStringLiteral("Paste study material here..."));
    // Tab moves on to the next control instead of typing a tab character.
    text_edit_->setTabChangesFocus(true);
    // This text stays until the first textChanged, because _update_counter is not called during
    // construction.
    counter_ = new QLabel(QStringLiteral("0 / 15000 chars"), text_tab);
    counter_->setAlignment(Qt::AlignRight);
    text_layout->addWidget(text_caption_);
    text_layout->addWidget(text_edit_, 1);
    text_layout->addWidget(counter_);
    tabs_->addTab(text_tab, QStringLiteral("From Text"));

    auto* library_tab = new QWidget(tabs_);
    auto* library_layout = new QVBoxLayout(library_tab);
    library_layout->setContentsMargins(16, 16, 16, 16);
    library_layout->setSpacing(12);
    subject_caption_ = new QLabel(QStringLiteral("Select Subject:"), library_tab);
    subject_box_ = new QComboBox(library_tab);
    document_box_ = new QComboBox(library_tab);
    library_layout->addWidget(subject_caption_);
    library_layout->addWidget(subject_box_);
    library_layout->addWidget(document_box_);
    library_layout->addStretch();
    tabs_->addTab(library_tab, QStringLiteral("From Library"));
    layout->addWidget(tabs_, 1);

    // set_generating puts this caption back when generation ends, so both places share the
    // constant.
    generate_btn_ = new QPushButton(GENERATE_CAPTION, this);
    generate_btn_->setFixedHeight(50);
    generate_btn_->setCursor(Qt::PointingHandCursor);
    generate_btn_->setAutoDefault(true);
    layout->addWidget(generate_btn_);

    connect(back_btn_, &QPushButton::clicked, this, &GenerationPage::back_clicked);
    connect(generate_btn_, &QPushButton::clicked, this, &GenerationPage::generate_clicked);
    connect(text_edit_, &QPlainTextEdit::textChanged, this, &GenerationPage::_update_counter);
    // set_subjects clears the box and then adds the placeholder first, so listeners also receive
    // "Select Subject..." and not only real names.
    connect(subject_box_, &QComboBox::currentTextChanged, this, &GenerationPage::subject_chosen);

    // Runs last because it styles every widget created above, and style_counter reads over_limit_.
    update_theme();
}

void GenerationPage::set_subjects(const QStringList& names) {
    subject_box_->clear();
    // The placeholder holds index 0, so no subject is preselected.
    subject_box_->addItem(SELECT_SUBJECT);
    subject_box_->addItems(names);
}

void GenerationPage::set_documents(const std::vector<std::pair<QString, std::int64_t>>& documents) {
    document_box_->clear();
    for (const auto& [title, id] : documents) {
        // The card id is stored as the item's data, as a qlonglong, and document_id reads it back.
        document_box_->addItem(title, QVariant::fromValue<qlonglong>(id));
    }
}

void GenerationPage::set_generating(bool generating) {
    generating_ = generating;
    generate_btn_->setText(generating ? QStringLiteral("Generating...") : GENERATE_CAPTION);
    // Checks both flags, so ending generation does not re-enable a button that over-long text has
    // blocked.
    generate_btn_->setEnabled(!generating && !over_limit_);
}

void GenerationPage::_update_counter() {
    const qsizetype count = character_count(text_edit_->toPlainText());
    counter_->setText(QStringLiteral("%1 / %2 chars").arg(count).arg(MAX_GENERATION_CHARS));
    // The test is strictly greater, so text of exactly MAX_GENERATION_CHARS characters can still
    // be generated.
    over_limit_ = count > static_cast<qsizetype>(MAX_GENERATION_CHARS);
    generate_btn_->setEnabled(!generating_ && !over_limit_);
    // The counter's colour follows the over_limit_ value just set, so it turns red as soon as the
    // limit is passed.
    style_counter();
}

void GenerationPage::style_counter() {
    counter_->setStyleSheet(
        themed_sheet(over_limit_ ? QStringLiteral("color: @state_danger; background: transparent;")
                                 : QStringLiteral("color: @text_dim; background: transparent;")));
}

// The tabs were added in the order of the Tab enum, so the index compares directly with FromText
// and FromLibrary.
int GenerationPage::current_tab() const { return tabs_->currentIndex(); }

QString GenerationPage::pasted_text() const { return text_edit_->toPlainText(); }

QString GenerationPage::subject_text() const { return subject_box_->currentText(); }

QString GenerationPage::document_text() const { return document_box_->currentText(); }

std::int64_t GenerationPage::document_id() const {
    const QVariant data = document_box_->currentData();
    // An empty document box has no current item, so the data is invalid and 0 is returned.
    return data.isValid() ? data.toLongLong() : 0;
}

void GenerationPage::update_theme() {
    back_btn_->setStyleSheet(themed_sheet(QStringLiteral(
        "QPushButton { background-color: @apple_secondary; color: @text_main; border: 1px solid"
        " @glass_border; border-radius: @radius_md; font-weight: bold; }"
        "QPushButton:hover, QPushButton:focus { border: 1px solid @accent_cyan; }")));
    title_->setStyleSheet(themed_sheet(QStringLiteral(
        "color: @text_main; font-size: 28px; font-weight: bold; background: transparent;")));
    tabs_->setStyleSheet(themed_sheet(QStringLiteral(
        "QTabWidget::pane { background-color: @glass_tile; border: 1px solid @glass_border;"
        " border-radius: @radius_md; }"
        "QTabBar::tab { background-color: @surface_1; color: @text_secondary; padding: 8px 18px;"
        " border: 1px solid @glass_border; border-bottom: none; }"
        "QTabBar::tab:selected { background-color: @surface_3; color: @text_main; }"
        "QLabel { color: @text_main; background: transparent; }"
        "QPlainTextEdit { background-color: @surface_1; color: @text_main; border: 1px solid"
        " @glass_border; border-radius: @radius_md; padding: 8px; }"
        "QComboBox { background-color: @surface_1; color: @text_main; border: 1px solid"
        " @glass_border; border-radius: @radius_md; padding: 6px 10px; min-height: 24px; }"
        "QComboBox QAbstractItemView { background-color: @surface_2; color: @text_main; }")));
    // The counter's sheet depends on over_limit_, so it goes through style_counter and is not
    // fixed here.
    style_counter();
    generate_btn_->setStyleSheet(themed_sheet(QStringLiteral(
        "QPushButton { background-color: @primary_button; color: @primary_button_text;"
        " border: none; border-radius: @radius_md; font-size: 15px; font-weight: bold; }"
        "QPushButton:hover, QPushButton:focus { background-color: @primary_button_hover; }"
        "QPushButton:disabled { background-color: @surface_disabled; color: @text_dim; }")));
}

}  // namespace kestrova::mcq
