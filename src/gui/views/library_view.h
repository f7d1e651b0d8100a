// The library screen: the subjects as a grid of cards (create, rename, recolour,
// delete, search), the documents of the chosen subject with a preview, document
// import, and question generation from a document on a worker thread.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/ai/question_generator.h"
#include "gui/kit/background_job.h"
#include "gui/kit/depth_widget_mixin.h"
#include "gui/kit/styles.h"
#include "gui/usecases/import/document_import.h"
#include "gui/views/library/thumbnail_drawing.h"
#include "gui/views/screen.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace kestrova {

class FittingHeading;

class DocumentItem;
class DocumentPreviewWidget;
class BackgroundJob;
class GUIDatabase;
class IntelSubjectCard;
class RecallHistoryPanel;
struct Card;
struct CardListing;

class LibraryView : public QWidget, public DepthWidgetMixin, public Screen {
    Q_OBJECT
public:
    // Without a facade the shared one is used. Loads the subjects at once.
    explicit LibraryView(GUIDatabase* db = nullptr, QWidget* parent = nullptr);
    ~LibraryView() override;

    // Reloads the subject grid and, when a subject is selected, its documents.
    void refresh() override;
    DataChanges shows() const override {
        return DataChanges(DataChange::Subjects) | DataChange::Cards;
    }
    void update_theme() override;

    std::optional<qint64> selected_subject_id() const { return selected_subject_id_; }
    const QString& selected_subject_name() const { return selected_subject_name_; }

    QLineEdit* search_input() const { return search_input_; }
    QPushButton* new_subject_btn() const { return new_subject_btn_; }
    QPushButton* upload_btn() const { return upload_btn_; }
    QLabel* status_label() const { return status_label_; }
    DocumentPreviewWidget* preview() const { return preview_; }
    // The previewed document's recalls; hidden while no document is previewed.
    RecallHistoryPanel* recall_history() const { return recall_history_; }
    // The grid is built when first needed: on show, or when asked for here.
    QGridLayout* subject_grid() const;
    std::vector<IntelSubjectCard*> subject_cards() const;
    std::vector<DocumentItem*> document_items() const;
    // The scrolling list of the selected subject's documents.
    QScrollArea* document_scroll() const { return document_scroll_; }
    // The latest generation worker, while it exists.
    // While a document's cards are being generated.
    bool is_generating() const;
    // The job counting the listed PDFs' pages while it runs, null otherwise.
    BackgroundJob* page_count_job() const;
    // The job storing the files of an import while it runs, null otherwise.
    BackgroundJob* import_job() const { return import_job_; }

Q_SIGNALS:
    void study_text_clicked(qint64 card_id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SubjectEntry {
        qint64 id;
        QString name;
        IntelSubjectCard* card;
    };
    // What a subject card shows; the grid is rebuilt only when this changes.
    struct SubjectTile {
        qint64 id;
        QString name;
        QString color;
        int texts;
        int questions;
        friend bool operator==(const SubjectTile&, const SubjectTile&) = default;
    };
    struct DocumentEntry {
        qint64 card_id;
        DocumentItem* item;
        int study_count;
    };

    QWidget* build_left_panel();
    QWidget* build_sidebar();

    void load_subjects();
    void build_grid();
    int grid_columns_that_fit() const;
    // Puts the cards into the grid row by row, as many in a row as fit.
    void place_cards();
    void ensure_grid() const;
    void _on_subject_clicked(qint64 subject_id, const QString& name);
    void show_documents();
    // The rows of the documents last listed, in the theme's colours.
    void build_document_rows();
    void reset_sidebar();
    void keep_first_row_in_sight();
    void _on_document_clicked(qint64 card_id);
    void show_recall_history(qint64 card_id);
    void select_document(qint64 card_id);
    void show_preview(const Card& card);
    void add_document_row(const CardListing& document, QWidget* list_container);
    void count_pages_in_background(std::vector<qint64> card_ids);
    void _on_pages_counted(qint64 card_id, int pages);
    void show_pdf_preview(const Card& card, const QByteArray& bytes);
    void _on_thumbnail_drawn(const DrawnThumbnail& drawn);
    void _create_subject();
    void _edit_subject(qint64 subject_id);
    void _delete_subject(qint64 subject_id, const QString& name);
    void _on_subject_upload(qint64 subject_id, const QString& name);
    void _upload_document();
    // `refused_earlier`: files the dialog already refused, for the same summary.
    void _import_files(ImportDialogData data,
                       std::vector<std::pair<QString, QString>> refused_earlier = {});
    void _on_import_finished(JobResult<ImportReport> result,
                             const std::vector<std::pair<QString, QString>>& refused_earlier);
    void _delete_document(qint64 card_id);
    void _generate_questions(qint64 card_id);
    void _on_generation_finished(const GeneratedQuestionSet& result);
    void _on_generation_error(const QString& message);
    void _filter_subjects(const QString& text);

    GUIDatabase& db_;
    std::optional<qint64> selected_subject_id_;
    QString selected_subject_name_;

    FittingHeading* title_label_ = nullptr;
    QLineEdit* search_input_ = nullptr;
    QPushButton* new_subject_btn_ = nullptr;
    QWidget* grid_container_ = nullptr;
    QGridLayout* subject_grid_ = nullptr;
    QWidget* grid_viewport_ = nullptr;
    int grid_columns_ = 0;
    std::vector<SubjectEntry> subject_entries_;
    std::vector<SubjectTile> loaded_tiles_;  // as last read
    std::vector<SubjectTile> shown_tiles_;   // as the grid shows them
    std::optional<Palette> grid_palette_;    // the palette the grid was built with
    bool grid_stale_ = false;                // read, not built yet

    QWidget* sidebar_ = nullptr;
    QLabel* preview_title_ = nullptr;
    DocumentPreviewWidget* preview_ = nullptr;
    RecallHistoryPanel* recall_history_ = nullptr;
    QLabel* status_label_ = nullptr;
    QVBoxLayout* document_list_ = nullptr;
    QScrollArea* document_scroll_ = nullptr;
    std::vector<DocumentEntry> document_entries_;
    std::vector<CardListing> listed_documents_;  // as last read
    std::optional<Palette> rows_palette_;        // the palette the rows were built with
    QPushButton* upload_btn_ = nullptr;

    // Pages per PDF card id. A card's content never changes, and an id is given again
    // only after the newest card was deleted, which this screen does (and forgets the
    // count then).
    std::unordered_map<qint64, int> page_counts_;
    // First pages drawn by the import's check, each shown once in place of drawing
    // the stored document again.
    std::unordered_map<qint64, DrawnThumbnail> imported_thumbnails_;
    QPointer<BackgroundJob> generation_job_;
    QPointer<BackgroundJob> page_count_job_;
    QPointer<BackgroundJob> import_job_;
    // Draws a heavy first page; the card it draws for, to drop a late result.
    QPointer<BackgroundJob> thumbnail_job_;
    std::optional<qint64> previewed_card_id_;
    QString previewed_title_;
};

}  // namespace kestrova
