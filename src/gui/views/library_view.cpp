/*
 * Runs the library screen: a grid of subject cards, plus a sidebar listing the chosen subject's
 * documents with a preview of one and its recall history. load_subjects reads subjects into tiles,
 * and build_grid turns them into cards only while visible, or later through showEvent and the
 * getters via ensure_grid. Choosing a subject lists its documents by name and selects the first.
 * Page counts, heavy thumbnails, imports and question generation run as BackgroundJobs whose
 * results return to the _on_ handlers here. The palette each grid and list was built with is kept,
 * so a theme change rebuilds only what it made stale.
 */
#include "gui/views/library_view.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <memory>

#include "core/ai/openai_key.h"
#include "core/config.h"
#include "core/console.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/action_failure.h"
#include "gui/dialogs/create_subject_dialog.h"
#include "gui/dialogs/import_document_dialog.h"
#include "gui/dialogs/message_box.h"
#include "gui/dialogs/write_failure.h"
#include "gui/documents/document_content.h"
#include "gui/kit/background_job.h"
#include "gui/kit/run_job_once.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/document_item.h"
#include "gui/kit/widgets/document_preview_widget.h"
#include "gui/kit/widgets/fitting_heading.h"
#include "gui/kit/widgets/intel_subject_card.h"
#include "gui/kit/widgets/pro_confirm_dialog.h"
#include "gui/kit/widgets/themed_sheet.h"
#include "gui/usecases/import/document_import.h"
#include "gui/usecases/library/pdf_page_counts.h"
#include "gui/views/library/document_card_generation.h"
#include "gui/views/library/generated_cards.h"
#include "gui/views/library/mcq_document_preview.h"
#include "gui/views/library/recall_history_panel.h"
#include "gui/views/library/thumbnail_drawing.h"
#include "gui/views/view_helpers.h"

Q_LOGGING_CATEGORY(lcLibrary, "kestrova.gui.library", QtInfoMsg)

namespace kestrova {

namespace {

// Up to three subject cards in a row; fewer where the panel is too narrow for them.
constexpr int GRID_MOST_COLUMNS = 3;
// Used both as the grid's spacing and in grid_columns_that_fit, so the computed column count
// matches the room the layout really takes.
constexpr int GRID_SPACING = 20;
const QString NO_SELECTION_STATUS = QStringLiteral("SELECT_ENTRY_FOR_DECRYPTION");

// Generated multiple-choice cards are listed too; generated flashcards are not.
const std::vector<std::string> LIBRARY_DOCUMENT_TYPES = {"study_text", "mcq", "pdf"};

// A document row tells its size: words of a text, pages of a PDF, "--" pages while
// they are being counted.
QString document_meta(const QString& type, std::int64_t words, std::optional<int> pages,
                      int study_count) {
    const QString meta =
        DocumentItem::meta_text(type, static_cast<int>(words), pages.value_or(0), study_count);
    // A known count of zero keeps its zero pages. Only a missing count on a PDF becomes "--", and
    // non-PDF types come back unchanged whatever pages holds.
    if (pages || type != QLatin1String("pdf")) return meta;
    QString pending = meta;
    return pending.replace(QStringLiteral("[0 PAGES]"), QStringLiteral("[-- PAGES]"));
}

// A first page this light is drawn at once; a heavier one goes to a worker so the
// screen never waits on a page built to take minutes.
const pdf::PageLimits QUICK_THUMBNAIL_LIMITS{.max_content_bytes = std::size_t{1} << 20,
                                             .max_operations = 200'000};

// The start of a stored text, enough for the preview's characters: a character
// takes at most four bytes, and a cut sequence at the end lies beyond what is shown.
QString text_start(const std::string& content) {
    // The one extra character keeps room for a sequence cut at the end. If the preview limit were
    // 500 characters, at most 2004 bytes would be decoded, and a shorter text is decoded whole.
    const std::size_t enough = 4 * (std::size_t(DocumentPreviewWidget::MAX_PREVIEW_CHARS) + 1);
    return QString::fromUtf8(content.data(),
                             static_cast<qsizetype>(std::min(content.size(), enough)));
}

QLabel* placeholder_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(themed_sheet(
        QStringLiteral("color: @text_dim; font-family: @font_family_mono; font-size: @size_small;"
                       " letter-spacing: 1px; background: transparent;")));
    return label;
}

}  // namespace

// The panels exist before update_theme styles them. load_subjects runs last; while the view is
// still hidden it only reads tiles and leaves the cards for the first show.
LibraryView::LibraryView(GUIDatabase* db, QWidget* parent)
    : QWidget(parent), DepthWidgetMixin(this), db_(db ? *db : get_gui_db()) {
    setObjectName(QStringLiteral("LibraryView"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(build_left_panel(), 1);
    layout->addWidget(build_sidebar());

    update_theme();
    apply_depth(QStringLiteral("surface"));
    load_subjects();
}

LibraryView::~LibraryView() {
    // A generation still running is given up and waited for while the status line it
    // reports to still stands; its result is dropped with the job.
    // Page counts and thumbnails stop at their next check.
    for (BackgroundJob* job : findChildren<BackgroundJob*>()) delete job;
}

QWidget* LibraryView::build_left_panel() {
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(30);

    auto* header = new QHBoxLayout();
    title_label_ = new FittingHeading(QStringLiteral("Library"), panel);
    header->addWidget(title_label_, 1);
    header->addStretch();
    search_input_ = new QLineEdit(panel);
    search_input_->setPlaceholderText(QStringLiteral("Search Intel..."));
    search_input_->setFixedHeight(40);
    search_input_->setMinimumWidth(250);
    header->addWidget(search_input_);
    header->addSpacing(15);
    new_subject_btn_ = new QPushButton(QStringLiteral("+ New Subject"), panel);
    new_subject_btn_->setFixedHeight(40);
    new_subject_btn_->setCursor(Qt::PointingHandCursor);
    header->addWidget(new_subject_btn_);
    layout->addLayout(header);

    grid_container_ = new QWidget();
    subject_grid_ = new QGridLayout(grid_container_);
    subject_grid_->setContentsMargins(0, 0, 0, 0);
    subject_grid_->setSpacing(GRID_SPACING);
    subject_grid_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    QScrollArea* grid_scroll = transparent_scroll_area(grid_container_, panel);
    grid_viewport_ = grid_scroll->viewport();
    // Watched so eventFilter can move the cards to new rows when the viewport crosses a column's
    // width.
    grid_viewport_->installEventFilter(this);
    layout->addWidget(grid_scroll, 1);

    connect(search_input_, &QLineEdit::textChanged, this, &LibraryView::_filter_subjects);
    connect(new_subject_btn_, &QPushButton::clicked, this, &LibraryView::_create_subject);
    return panel;
}

QWidget* LibraryView::build_sidebar() {
    sidebar_ = new QFrame(this);
    sidebar_->setObjectName(QStringLiteral("librarySidebar"));
    sidebar_->setFixedWidth(380);
    auto* layout = new QVBoxLayout(sidebar_);
    layout->setContentsMargins(30, 40, 30, 40);
    layout->setSpacing(25);

    preview_title_ = new QLabel(QStringLiteral("INTELLIGENCE PREVIEW"), sidebar_);
    layout->addWidget(preview_title_);
    preview_ = new DocumentPreviewWidget(sidebar_);
    layout->addWidget(preview_);
    recall_history_ = new RecallHistoryPanel(sidebar_);
    // Hidden until a document is clicked, since there is no history to show before then.
    recall_history_->hide();
    layout->addWidget(recall_history_);
    status_label_ = new QLabel(NO_SELECTION_STATUS, sidebar_);
    status_label_->setAlignment(Qt::AlignCenter);
    status_label_->setWordWrap(true);
    layout->addWidget(status_label_);

    auto* list_container = new QWidget();
    document_list_ = new QVBoxLayout(list_container);
    document_list_->setContentsMargins(0, 0, 0, 0);
    document_list_->setSpacing(12);
    document_scroll_ = transparent_scroll_area(list_container, sidebar_);
    // Watched so a width change can raise the list's minimum height to fit its first row.
    document_scroll_->viewport()->installEventFilter(this);
    document_scroll_->setAccessibleName(QStringLiteral("Documents"));
    layout->addWidget(document_scroll_, 1);

    upload_btn_ = new QPushButton(QStringLiteral("+ Upload Document"), sidebar_);
    upload_btn_->setFixedHeight(45);
    upload_btn_->setCursor(Qt::PointingHandCursor);
    // Shown by show_documents once a subject is chosen, since an import needs a subject to go
    // into.
    upload_btn_->hide();
    layout->addWidget(upload_btn_);

    connect(upload_btn_, &QPushButton::clicked, this, &LibraryView::_upload_document);
    return sidebar_;
}

// The getters build any pending grid first, so callers see cards even while the screen has not
// been shown.
QGridLayout* LibraryView::subject_grid() const {
    ensure_grid();
    return subject_grid_;
}

std::vector<IntelSubjectCard*> LibraryView::subject_cards() const {
    ensure_grid();
    std::vector<IntelSubjectCard*> cards;
    for (const SubjectEntry& entry : subject_entries_) cards.push_back(entry.card);
    return cards;
}

std::vector<DocumentItem*> LibraryView::document_items() const {
    std::vector<DocumentItem*> items;
    for (const DocumentEntry& entry : document_entries_) items.push_back(entry.item);
    return items;
}

// True only while the generation started last is still running.
bool LibraryView::is_generating() const { return generation_job_ && generation_job_->is_running(); }

BackgroundJob* LibraryView::page_count_job() const { return page_count_job_; }

// Relisting the documents also drops the current preview and selects the first document again, as
// show_documents does.
void LibraryView::refresh() {
    load_subjects();
    if (selected_subject_id_) show_documents();
}

void LibraryView::update_theme() {
    // Turns a size token into an integer by substituting it and removing "px". For example, "32px"
    // gives 32, and a value that is not a number gives 0 through toInt.
    const auto pixels = [](const QString& token) {
        return themed_sheet(token).remove(QStringLiteral("px")).toInt();
    };
    // At the narrowest windows the big title gives way down to the size of the other
    // screens' titles, so the search field and the new-subject button keep their room.
    title_label_->set_heading_style(
        themed_sheet(QStringLiteral("color: @text_main; font-family: @font_header;"
                                    " font-weight: 700; background: transparent;")),
        pixels(QStringLiteral("@size_display_2")), pixels(QStringLiteral("@size_title")));
    search_input_->setStyleSheet(themed_sheet(QStringLiteral(
        "QLineEdit { background-color: @surface_2; color: @text_main;"
        " border: 1px solid @glass_border; border-radius: @radius_md; padding: 0 12px;"
        " font-size: @size_body; }"
        "QLineEdit:focus { border: 1px solid @accent_cyan; background-color: @hover_overlay; }")));
    const QString primary = QStringLiteral(
        "QPushButton { background-color: @primary_button; color: @primary_button_text;"
        " border: none; border-radius: @radius_md; padding: 0 20px; font-weight: 600;"
        " font-size: @size_body; }"
        "QPushButton:hover { background-color: @primary_button_hover; }"
        "QPushButton:disabled { background-color: @surface_disabled; color: @text_dim; }");
    new_subject_btn_->setStyleSheet(themed_sheet(primary));
    upload_btn_->setStyleSheet(themed_sheet(primary));
    sidebar_->setStyleSheet(themed_sheet(
        QStringLiteral("QFrame#librarySidebar { background-color: @glass; border: none;"
                       " border-left: 1px solid @divider; }")));
    preview_title_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @text_secondary; font-size: @size_small; font-weight: 700;"
                       " letter-spacing: 2px; background: transparent;")));
    status_label_->setStyleSheet(themed_sheet(QStringLiteral(
        "color: @accent_cyan; font-family: @font_family_mono; font-size: @size_small;"
        " letter-spacing: 1px; background: transparent;")));
    // The cards and rows carry the colours they were built with: built again from
    // what was last read, without reading the store.
    if (grid_palette_ && *grid_palette_ != COLORS) {
        // Marked stale even while hidden, so the next show or getter rebuilds the cards with the
        // new colours.
        grid_stale_ = true;
        if (isVisible()) build_grid();
    }
    if (rows_palette_ && *rows_palette_ != COLORS) {
        // The rows are rebuilt from listed_documents_ without a store read. Rebuilding loses the
        // selection mark, so the previewed row is marked again.
        build_document_rows();
        if (previewed_card_id_) select_document(*previewed_card_id_);
    }
    // Repaints the backdrop in the new colours.
    update();
}

void LibraryView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paint_backdrop(painter, this);
    QWidget::paintEvent(event);
}

int LibraryView::grid_columns_that_fit() const {
    const int card_width = IntelSubjectCard::WIDTH + GRID_SPACING;
    // Adding one spacing to the width turns "n cards plus n-1 gaps" into a plain division. If
    // WIDTH were 300, a 960-wide viewport gives (960+20)/320 = 3, and a 939-wide one gives 2.
    const int fit = (grid_viewport_->width() + GRID_SPACING) / card_width;
    // Never fewer than one column, so a very narrow panel still shows cards, and never more than
    // three.
    return std::clamp(fit, 1, GRID_MOST_COLUMNS);
}

// Lays the cards out row by row: with three columns, index 4 goes to row 1, column 1. Nothing is
// removed first; callers clear or remove the cards before calling this.
void LibraryView::place_cards() {
    grid_columns_ = grid_columns_that_fit();
    for (std::size_t i = 0; i < subject_entries_.size(); ++i) {
        const int index = static_cast<int>(i);
        subject_grid_->addWidget(subject_entries_[i].card, index / grid_columns_,
                                 index % grid_columns_);
    }
}

// Rows are moved only when the column count would change, so a resize within one column's width
// does no layout work.
bool LibraryView::eventFilter(QObject* watched, QEvent* event) {
    // The cards move to new rows when the panel grows or shrinks past a column.
    if (watched == grid_viewport_ && event->type() == QEvent::Resize && !subject_entries_.empty() &&
        grid_columns_that_fit() != grid_columns_) {
        // Each card is taken out of the layout before place_cards puts it back at its new row and
        // column.
        for (const SubjectEntry& entry : subject_entries_) subject_grid_->removeWidget(entry.card);
        place_cards();
    }
    // A narrower list wraps the first row onto more lines.
    if (watched == document_scroll_->viewport() && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->oldSize().width() !=
            document_scroll_->viewport()->width()) {
        // Only a width change matters, since the first row's wrapped height depends on the width
        // alone.
        keep_first_row_in_sight();
    }
    // No event is consumed; each one passes on to the base filter.
    return QWidget::eventFilter(watched, event);
}

void LibraryView::showEvent(QShowEvent* event) {
    // Builds the cards that load_subjects left stale while the screen was hidden, before it first
    // paints.
    ensure_grid();
    QWidget::showEvent(event);
}

// Subjects ----------------------------------------------------------------------

void LibraryView::load_subjects() {
    // If the subjects cannot be read, the current grid stays as it was and the error is only
    // printed.
    try {
        const std::vector<SubjectSummary> subjects = db_.list_subjects();
        std::map<std::int64_t, DocumentCounts> counts;
        // A failed count is not fatal: the subjects still show, with default counts for each.
        try {
            counts = db_.count_documents_by_subject();
        } catch (const std::exception& e) {
            qCWarning(lcLibrary) << "Counting documents failed:" << e.what();
        }
        std::vector<SubjectTile> tiles;
        tiles.reserve(subjects.size());
        for (const SubjectSummary& subject : subjects) {
            const auto found = counts.find(subject.id);
            const DocumentCounts documents =
                found != counts.end() ? found->second : DocumentCounts{};
            // A subject without a colour gets an empty string, and its counts are narrowed to int
            // for the card.
            tiles.push_back({subject.id, QString::fromStdString(subject.name),
                             QString::fromStdString(subject.color.value_or("")),
                             static_cast<int>(documents.study_text),
                             static_cast<int>(documents.mcq)});
        }
        // A reload after a change elsewhere (a document studied, a card graded) often
        // finds the same subjects: a grid that would come out the same is kept rather
        // than built again. Built again, every card would be visible, so the kept ones
        // are shown too.
        if (grid_palette_ && *grid_palette_ == COLORS && tiles == shown_tiles_) {
            grid_stale_ = false;
            for (const SubjectEntry& entry : subject_entries_) entry.card->setVisible(true);
            return;
        }
        // The tiles wait in loaded_tiles_ and are copied to shown_tiles_ only when built, so the
        // comparison above is always against what the cards display.
        loaded_tiles_ = std::move(tiles);
        grid_stale_ = true;
        // A hidden screen builds its cards when it is shown: hundreds of cards cost
        // the main window's start (and each restyling) far more than reading them.
        if (isVisible()) build_grid();
    } catch (const std::exception& e) {
        console::print(console::Category::Library, "Error: ", e.what());
    }
}

// Marked const so the const getters can call it.
void LibraryView::ensure_grid() const {
    // Building the cards changes what the screen shows, not what it holds.
    if (grid_stale_) const_cast<LibraryView*>(this)->build_grid();
}

void LibraryView::build_grid() {
    grid_stale_ = false;
    clear_layout(subject_grid_);
    subject_entries_.clear();
    // Records the tiles and palette that load_subjects and update_theme compare against to skip a
    // rebuild.
    shown_tiles_ = loaded_tiles_;
    grid_palette_ = COLORS;
    const std::vector<SubjectTile>& tiles = shown_tiles_;
    if (tiles.empty()) {
        // An empty store gets one placeholder at row 0, column 0 and no cards, so filtering and
        // reflow have nothing to move.
        subject_grid_->addWidget(
            placeholder_label(QStringLiteral("NO_ENTRIES_FOUND"), grid_container_), 0, 0);
        return;
    }
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const SubjectTile& tile = tiles[i];
        auto* card = new IntelSubjectCard(tile.id, tile.name, tile.texts, tile.questions,
                                          tile.color, grid_container_);
        subject_entries_.push_back({tile.id, tile.name, card});

        connect(card, &IntelSubjectCard::clicked, this, &LibraryView::_on_subject_clicked);
        connect(card, &IntelSubjectCard::upload_clicked, this, &LibraryView::_on_subject_upload);
        // The name and colour the signal carries are dropped; _edit_subject reads the subject
        // afresh from the store.
        connect(card, &IntelSubjectCard::edit_clicked, this,
                [this](qint64 id, const QString&, const QString&) { _edit_subject(id); });
        connect(card, &IntelSubjectCard::delete_clicked, this, &LibraryView::_delete_subject);
    }
    place_cards();
}

void LibraryView::_on_subject_clicked(qint64 subject_id, const QString& name) {
    // Both id and name are set before show_documents, which lists the documents by the subject's
    // name, not its id.
    selected_subject_id_ = subject_id;
    selected_subject_name_ = name;
    show_documents();
}

void LibraryView::_create_subject() {
    CreateSubjectDialog dialog(this, false);
    if (dialog.exec() != QDialog::Accepted) return;
    const SubjectDialogData data = dialog.get_data();
    // An empty name stores nothing and gives no message.
    if (data.name.isEmpty()) return;
    try {
        db_.create_subject(data.name.toStdString(), data.color.toStdString());
        // Reloads the subjects so the new card appears; the selected subject's list is left as it
        // is.
        load_subjects();
    } catch (const std::exception& e) {
        tell_action_failed(
            this, QStringLiteral("The subject \"%1\" could not be created.").arg(data.name), e);
    }
}

void LibraryView::_edit_subject(qint64 subject_id) {
    try {
        const std::optional<Subject> subject = db_.get_subject(subject_id);
        // A subject no longer in the store ends the edit without opening a dialog.
        if (!subject) return;
        CreateSubjectDialog dialog(this, true);
        dialog.set_data(QString::fromStdString(subject->name),
                        QString::fromStdString(subject->color.value_or("")));
        if (dialog.exec() != QDialog::Accepted) return;
        const SubjectDialogData data = dialog.get_data();
        if (data.name.isEmpty()) return;
        db_.update_subject(subject_id, data.name.toStdString(), data.color.toStdString());
        load_subjects();
        // The selected subject's documents are relisted under the new name, since they are looked
        // up by name.
        if (selected_subject_id_ == subject_id) {
            selected_subject_name_ = data.name;
            show_documents();
        }
    } catch (const std::exception& e) {
        console::print(console::Category::Library, "Update error: ", e.what());
        tell_not_saved(this, QStringLiteral("The subject's new name and colour"), e);
    }
}

void LibraryView::_delete_subject(qint64 subject_id, const QString& name) {
    ProConfirmDialog dialog(
        QStringLiteral("ERASE_COMMAND"),
        QStringLiteral("ARE YOU SURE YOU WANT TO DELETE '%1'?\n\nTHIS WILL PERMANENTLY ERASE ALL "
                       "DOCUMENTS, CARDS, AND STUDY SESSIONS ASSOCIATED WITH THIS SUBJECT.")
            .arg(name.toUpper()),
        this);
    if (dialog.exec() != QDialog::Accepted) return;
    try {
        db_.delete_subject(subject_id);
        // Its PDFs' ids may be given to new cards now.
        page_counts_.clear();
        imported_thumbnails_.clear();
        // The sidebar is cleared only when the deleted subject was the one selected; otherwise its
        // list stays.
        if (selected_subject_id_ == subject_id) reset_sidebar();
        load_subjects();
    } catch (const std::exception& e) {
        console::print(console::Category::Library, "Delete subject error: ", e.what());
        tell_not_saved(this, QStringLiteral("The deletion of this subject"), e);
    }
}

void LibraryView::_filter_subjects(const QString& text) {
    ensure_grid();
    // A case-insensitive substring match on the subject's name, so "bio" matches "Biology". An
    // empty search shows every card.
    const QString needle = text.toLower();
    for (const SubjectEntry& entry : subject_entries_) {
        entry.card->setVisible(needle.isEmpty() || entry.name.toLower().contains(needle));
    }
}

// Documents ---------------------------------------------------------------------

void LibraryView::reset_sidebar() {
    selected_subject_id_.reset();
    selected_subject_name_.clear();
    clear_layout(document_list_);
    document_entries_.clear();
    listed_documents_.clear();
    // Dropping the palette stops update_theme from rebuilding an empty list.
    rows_palette_.reset();
    preview_->show_empty();
    recall_history_->hide();
    previewed_card_id_.reset();
    status_label_->setText(NO_SELECTION_STATUS);
    // Hidden because with no subject chosen an import would have nowhere to go.
    upload_btn_->hide();
    keep_first_row_in_sight();
}

void LibraryView::keep_first_row_in_sight() {
    // On a laptop screen the preview and the recall history would squeeze the list
    // to a sliver of its first row; the preview gives way instead, and the other
    // rows are reached by scrolling.
    // A row whose title and meta line wrap is as high as the list's width makes it.
    QLayoutItem* first = document_list_->itemAt(0);
    const QWidget* row = first ? first->widget() : nullptr;
    // With an empty list there is no row to keep in sight, so the minimum height goes back to 0.
    if (!row) {
        document_scroll_->setMinimumHeight(0);
        return;
    }
    const QMargins margins = document_list_->contentsMargins();
    // The row's width is the viewport's less the list's side margins. If that is not positive yet,
    // the row's size-hint height is used instead.
    const int width = document_scroll_->viewport()->width() - margins.left() - margins.right();
    const int height = row->hasHeightForWidth() && width > 0 ? row->heightForWidth(width)
                                                             : row->sizeHint().height();
    // Worked example: a row 60 high, no list margins and a 1-pixel frame give a minimum of 62.
    document_scroll_->setMinimumHeight(height + margins.top() + margins.bottom() +
                                       2 * document_scroll_->frameWidth());
}

void LibraryView::show_documents() {
    // The old list's page-count job is given up before its rows are cleared.
    if (page_count_job_) page_count_job_->abandon();
    clear_layout(document_list_);
    document_entries_.clear();
    status_label_->clear();
    upload_btn_->show();
    preview_->show_empty();
    recall_history_->hide();
    previewed_card_id_.reset();

    try {
        // The listing is kept, so the rows can be rebuilt for a theme change without reading the
        // store.
        listed_documents_ =
            db_.list_documents(selected_subject_name_.toStdString(), LIBRARY_DOCUMENT_TYPES);
        const std::vector<CardListing>& documents = listed_documents_;
        // Counts kept with the documents: those files are not opened to list them.
        for (const CardListing& document : documents) {
            // Stored counts fill page_counts_, so only PDFs with none stored go to the background
            // count below.
            if (document.page_count) page_counts_[document.id] = int(*document.page_count);
        }
        build_document_rows();
        // An empty subject stops here with the placeholder row, and with no preview and no count
        // job.
        if (documents.empty()) return;
        // The first document is selected as a click would; its preview reads the
        // card, and a PDF's page count is taken from that read.
        _on_document_clicked(documents.front().id);

        // Collected after the click, because showing the first PDF may already have counted its
        // pages, which keeps it out of this list.
        std::vector<qint64> uncounted;
        for (const CardListing& document : documents) {
            if (document.card_type == "pdf" && !page_counts_.count(document.id)) {
                uncounted.push_back(document.id);
            }
        }
        count_pages_in_background(std::move(uncounted));
    } catch (const std::exception& e) {
        // A listing failure leaves the list cleared and is only printed.
        console::print(console::Category::Library, "Preview Error: ", e.what());
    }
}

void LibraryView::build_document_rows() {
    clear_layout(document_list_);
    document_entries_.clear();
    // Records the palette these rows are built with, so update_theme can tell when they are out of
    // date.
    rows_palette_ = COLORS;
    QWidget* list_container = document_list_->parentWidget();
    if (listed_documents_.empty()) {
        document_list_->addWidget(
            placeholder_label(QStringLiteral("NO_DOCUMENTS_LOADED"), list_container));
    } else {
        for (const CardListing& document : listed_documents_) {
            add_document_row(document, list_container);
        }
        // The trailing stretch keeps the rows at the top when they do not fill the list.
        document_list_->addStretch();
    }
    keep_first_row_in_sight();
}

void LibraryView::add_document_row(const CardListing& document, QWidget* list_container) {
    const QString type = QString::fromStdString(document.card_type);
    const int study_count = static_cast<int>(document.study_count);
    std::optional<int> pages;
    // A PDF with no known count gets an empty optional here, which document_meta shows as "--"
    // pages.
    if (const auto known = page_counts_.find(document.id); known != page_counts_.end()) {
        pages = known->second;
    }
    auto* item = new DocumentItem(document.id, QString::fromStdString(document.title), type,
                                  static_cast<int>(document.word_count), pages.value_or(0),
                                  study_count, list_container);
    // Overwrites the meta text the item built for itself, because the item was given 0 pages for
    // an unknown count.
    item->meta_label()->setText(document_meta(type, document.word_count, pages, study_count));
    document_list_->addWidget(item);
    document_entries_.push_back({document.id, item, study_count});
    // Each lambda drops the title the item's signal carries; only the card id is used.
    connect(item, &DocumentItem::clicked, this,
            [this](qint64 card_id, const QString&) { _on_document_clicked(card_id); });
    connect(item, &DocumentItem::study_clicked, this,
            [this](qint64 card_id, const QString&) { Q_EMIT study_text_clicked(card_id); });
    connect(item, &DocumentItem::delete_clicked, this,
            [this](qint64 card_id, const QString&) { _delete_document(card_id); });
    connect(item, &DocumentItem::generate_clicked, this,
            [this](qint64 card_id, const QString&) { _generate_questions(card_id); });
}

void LibraryView::count_pages_in_background(std::vector<qint64> card_ids) {
    if (card_ids.empty()) return;
    // The ids are moved into the work so it owns its copy. Each PageCount it reports comes back
    // through _on_pages_counted.
    GUIDatabase* db = &db_;
    page_count_job_ = BackgroundJob::start_reporting<PageCount>(
        this,
        [db, card_ids = std::move(card_ids)](const JobStop& stop,
                                             const JobProgress<PageCount>& counted) {
            return count_library_pages(*db, card_ids, stop, counted);
        },
        [this](const PageCount& count) { _on_pages_counted(count.card_id, count.pages); },
        [this](JobResult<std::size_t>) {
            // The final result is not used, since the counts have already arrived one at a time.
            if (page_count_job_) page_count_job_->abandon();
        });
}

// A count for card 7 updates only row 7 and records 7's count. A card with no row leaves
// page_counts_ untouched.
void LibraryView::_on_pages_counted(qint64 card_id, int pages) {
    // A count for a row no longer listed is dropped: its card may be gone.
    for (const DocumentEntry& entry : document_entries_) {
        if (entry.card_id != card_id) continue;
        page_counts_[card_id] = pages;
        // Words are passed as 0 and the type is fixed to pdf, because only PDFs are ever counted.
        entry.item->meta_label()->setText(
            document_meta(QStringLiteral("pdf"), 0, pages, entry.study_count));
    }
}

// The row is marked before the store read, so it stays marked even if the card cannot be read. The
// recall history is shown in any case.
void LibraryView::_on_document_clicked(qint64 card_id) {
    select_document(card_id);
    try {
        const std::optional<Card> card = db_.get_card(card_id);
        if (card) show_preview(*card);
    } catch (const std::exception& e) {
        console::print(console::Category::Library, "Preview load error: ", e.what());
    }
    show_recall_history(card_id);
}

void LibraryView::show_recall_history(qint64 card_id) {
    try {
        recall_history_->show_history(db_.get_recall_history(card_id));
    } catch (const std::exception& e) {
        // A failed read shows an empty history rather than the previous document's, and the panel
        // is shown either way.
        recall_history_->show_empty();
        console::print(console::Category::Library, "Recall history error: ", e.what());
    }
    recall_history_->show();
}

void LibraryView::select_document(qint64 card_id) {
    for (const DocumentEntry& entry : document_entries_) {
        // Only the row with this id is marked and every other one is cleared. An id not in the
        // list clears every mark.
        entry.item->set_selected(entry.card_id == card_id);
    }
}

void LibraryView::show_preview(const Card& card) {
    // A heavy thumbnail still drawing for the previous card is given up. A late one is also
    // dropped by _on_thumbnail_drawn's id check.
    if (thumbnail_job_) thumbnail_job_->abandon();
    // Id and title are set first, so a thumbnail finishing later can be matched to this card and
    // shown under its title.
    previewed_card_id_ = card.id;
    previewed_title_ = QString::fromStdString(card.title);
    try {
        const QString title = QString::fromStdString(card.title);
        if (card.card_type == "pdf") {
            // A thumbnail drawn during import is used once and removed, so later clicks draw the
            // page afresh.
            if (auto imported = imported_thumbnails_.extract(card.id)) {
                _on_thumbnail_drawn(imported.mapped());
                return;
            }
            const QByteArray bytes = pdf_card_bytes(card.content);
            // Pages are counted here only when no count is known. A count of zero is shown but not
            // stored.
            if (!page_counts_.count(card.id)) {
                const int pages = count_pdf_pages(bytes);
                _on_pages_counted(card.id, pages);
                if (pages > 0) keep_page_count(db_, card.id, pages);
            }
            show_pdf_preview(card, bytes);
        } else if (card.card_type == "study_text") {
            preview_->show_text_preview(text_start(card.content), title);
        } else if (card.card_type == "mcq") {
            preview_->show_text_preview(mcq_document_preview(card.content), title);
        }
    } catch (const std::exception& e) {
        console::print(console::Category::Library, "Preview load error: ", e.what());
    }
}

void LibraryView::show_pdf_preview(const Card& card, const QByteArray& bytes) {
    const QString title = QString::fromStdString(card.title);
    try {
        // First a quick try under the small limits. A page over them throws PageTooLarge and falls
        // through to the worker; any other error shows the fallback with its reason.
        const QImage thumbnail =
            DocumentPreviewWidget::render_thumbnail(bytes, QUICK_THUMBNAIL_LIMITS);
        if (thumbnail.isNull()) {
            preview_->show_pdf_fallback(title);
        } else {
            preview_->show_pdf_image(thumbnail);
        }
        return;
    } catch (const pdf::PageTooLarge&) {
        // Too heavy to draw here; the worker has the full limits.
    } catch (const std::exception& e) {
        preview_->show_pdf_fallback(title, DocumentPreviewWidget::shown_reason(e));
        return;
    }
    // The pending state stays until the worker's result arrives.
    preview_->show_pdf_pending(title);
    // The bytes are captured by value, and the card id goes back in the result so the image can be
    // matched.
    thumbnail_job_ = BackgroundJob::start(
        this,
        [card_id = card.id, bytes](const JobStop& stop) {
            return draw_thumbnail(card_id, bytes, stop);
        },
        [this](JobResult<DrawnThumbnail> result) {
            if (thumbnail_job_) thumbnail_job_->abandon();
            if (result.value) _on_thumbnail_drawn(*result.value);
        });
}

void LibraryView::_on_thumbnail_drawn(const DrawnThumbnail& drawn) {
    // A thumbnail for a card no longer previewed is dropped, for example after another row was
    // clicked while it was drawing.
    if (previewed_card_id_ != drawn.card_id) return;
    // A failure reason wins: it shows the fallback with that text, and a null image without one
    // shows the plain fallback.
    if (!drawn.failure.isEmpty()) {
        preview_->show_pdf_fallback(previewed_title_, drawn.failure);
    } else if (drawn.image.isNull()) {
        preview_->show_pdf_fallback(previewed_title_);
    } else {
        preview_->show_pdf_image(drawn.image);
    }
}

void LibraryView::_on_subject_upload(qint64 subject_id, const QString& name) {
    // Selecting the subject first makes it the import target and lists its documents behind the
    // dialog.
    _on_subject_clicked(subject_id, name);
    _upload_document();
}

void LibraryView::_upload_document() {
    // Without a chosen subject there is nowhere to import to.
    if (!selected_subject_id_) return;
    ImportDialogData data;
    std::vector<std::pair<QString, QString>> refused;
    {
        // Closed before the import, so that the file it previewed is not held twice.
        ImportDocumentDialog dialog(selected_subject_name_, this);
        if (dialog.exec() != QDialog::Accepted) return;
        data = dialog.get_data();
        // Files the dialog already refused are carried forward, to be reported with those the
        // import refuses.
        refused = dialog.refused();
    }
    _import_files(std::move(data), std::move(refused));
}

void LibraryView::_import_files(ImportDialogData data,
                                std::vector<std::pair<QString, QString>> refused_earlier) {
    // Reading, encoding and storing a batch of large files takes a while: the
    // screen stays live, and a second import waits for this one.
    upload_btn_->setEnabled(false);
    // The subject name is captured now, so switching subjects during the import does not change
    // where the files go. The earlier refusals travel with the result handler.
    import_job_ = run_job_once(
        this,
        [db = &db_, subject = selected_subject_name_.toStdString(),
         data = std::move(data)](const JobStop& stop) mutable {
            return kestrova::import_documents(*db, subject, std::move(data), stop);
        },
        [this, refused = std::move(refused_earlier)](JobResult<ImportReport> result) {
            _on_import_finished(std::move(result), refused);
        });
}

void LibraryView::_on_import_finished(
    JobResult<ImportReport> result,
    const std::vector<std::pair<QString, QString>>& refused_earlier) {
    // Cleared first, so a generation finishing later can enable upload again.
    import_job_ = nullptr;
    upload_btn_->setEnabled(!is_generating());
    // With no value the whole batch failed: nothing was stored and nothing is refreshed.
    if (!result.value) {
        console::print(console::Category::Library,
                       "Batch import error: ", result.error.toStdString());
        tell_failure(this, QStringLiteral("Import Failed"),
                     QStringLiteral("Nothing was imported: ") + result.error, FailureBox::Critical);
        return;
    }
    ImportReport& stored = *result.value;
    ImportReport report;
    // The dialog's refusals come before the import's own, in the order the box lists them.
    report.refused = refused_earlier;
    report.imported = std::move(stored.imported);
    report.refused.insert(report.refused.end(), stored.refused.begin(), stored.refused.end());
    // The check opened each PDF: its page count and first page need no second look.
    imported_thumbnails_.clear();
    for (const auto& [card_id, pdf] : stored.pdfs) {
        page_counts_[card_id] = pdf.page_count;
        // A thumbnail is kept only for a PDF whose first page the check drew; the others are drawn
        // when previewed.
        if (pdf.thumbnail_drawn) {
            imported_thumbnails_[card_id] = {card_id, pdf.thumbnail, pdf.thumbnail_failure};
        }
    }
    // The list shows what went in before the box says what did not.
    load_subjects();
    if (selected_subject_id_) show_documents();
    if (report.refused.empty()) return;
    // Example: 3 imported and 2 refused (one by the dialog, one by the import) reads "Imported 3
    // of 5 files."
    const std::size_t total = report.imported.size() + report.refused.size();
    MessageBox::warning(this, QStringLiteral("Some Files Not Imported"),
                        QStringLiteral("Imported %1 of %2 files.\n\nNot imported:\n%3")
                            .arg(report.imported.size())
                            .arg(total)
                            .arg(refused_files_text(report.refused)));
}

void LibraryView::_delete_document(qint64 card_id) {
    // Only an explicit Yes deletes.
    if (MessageBox::question(this, QStringLiteral("DELETE"), QStringLiteral("CONFIRM_ERASURE?")) !=
        QMessageBox::Yes) {
        return;
    }
    try {
        db_.delete_card(card_id);
        // The card's cached count and thumbnail go with it, as they do for a deleted subject.
        page_counts_.erase(card_id);
        imported_thumbnails_.erase(card_id);
        // The list is rebuilt without the deleted row, then the subject cards are reloaded with
        // their new counts.
        show_documents();
        load_subjects();
    } catch (const std::exception& e) {
        tell_action_failed(this, QStringLiteral("The document could not be deleted."), e);
    }
}

// Generation --------------------------------------------------------------------

void LibraryView::_generate_questions(qint64 card_id) {
    // The key is checked before any question, so a missing key never starts a job.
    if (openai_api_key(load_config()).empty()) {
        MessageBox::warning(this, QStringLiteral("API Key Missing"),
                            QStringLiteral("Please add your OpenAI API Key in settings."));
        return;
    }
    if (MessageBox::question(this, QStringLiteral("GENERATE INTEL"),
                             QStringLiteral("Generate MCQ and Recall cards from this document?")) !=
        QMessageBox::Yes) {
        return;
    }
    // Upload stays disabled during generation. Each end handler enables it again only if no import
    // is running.
    upload_btn_->setEnabled(false);
    status_label_->setText(QStringLiteral("INITIATING_GENERATION_VOIGT_KAMPFF..."));

    QLabel* status = status_label_;
    // Status text from the job is posted as a queued call on the label, so it runs on the label's
    // thread rather than the job's.
    auto report_status = [status](const QString& text) {
        QMetaObject::invokeMethod(
            status, [status, text] { status->setText(text); }, Qt::QueuedConnection);
    };
    // The job frees itself once it has delivered.
    auto delivered_job = std::make_shared<QPointer<BackgroundJob>>();
    *delivered_job = BackgroundJob::start(
        this,
        [&db = db_, card_id, subject = selected_subject_name_, report_status](const JobStop& stop) {
            return generate_document_cards(db, card_id, subject, report_status, stop);
        },
        [this, delivered_job](JobResult<GeneratedQuestionSet> result) {
            // The job's pointer exists only after start returns, so it is reached through a shared
            // QPointer filled in afterwards. That pointer reads null if the job is already gone.
            if (*delivered_job) (*delivered_job)->abandon();
            if (result.value) {
                _on_generation_finished(*result.value);
            } else {
                _on_generation_error(result.error);
            }
        });
    // is_generating reads this pointer.
    generation_job_ = *delivered_job;
}

void LibraryView::_on_generation_finished(const GeneratedQuestionSet& result) {
    // Reloading the documents clears the status line, so the outcome is written after it.
    refresh();
    status_label_->setText(QStringLiteral("INTELLIGENCE_GENERATED_SUCCESSFULLY"));
    // Upload comes back only when no import holds it.
    upload_btn_->setEnabled(!import_job_);
    MessageBox::information(this, QStringLiteral("SUCCESS"),
                            QStringLiteral("Generated %1 MCQs and %2 Recall cards.")
                                .arg(storable_count(result, "mcq"))
                                .arg(storable_count(result, "recall")));
}

void LibraryView::_on_generation_error(const QString& message) {
    // The error stays in the status line until the next document listing clears it.
    status_label_->setText(QStringLiteral("ERROR: ") + message);
    upload_btn_->setEnabled(!import_job_);
    tell_failure(this, QStringLiteral("Generation Failed"), message);
}

}  // namespace kestrova
