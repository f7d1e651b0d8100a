// The library screen: the subjects as a grid of cards (create, rename, recolour,
// delete, search), the documents of the chosen subject with a preview, document
// import, and question generation from a document on a worker thread.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/ai/question_generator.h"
#include "gui/kit/depth_widget_mixin.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kestrova {

class DocumentItem;
class DocumentPreviewWidget;
class GenerationWorker;
class GUIDatabase;
class IntelSubjectCard;
struct Card;
struct ImportDialogData;

class LibraryView : public QWidget, public DepthWidgetMixin {
    Q_OBJECT
public:
    // Without a facade the shared one is used. Loads the subjects at once.
    explicit LibraryView(GUIDatabase* db = nullptr, QWidget* parent = nullptr);
    ~LibraryView() override;

    // Reloads the subject grid and, when a subject is selected, its documents.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void update_theme();

    std::optional<qint64> selected_subject_id() const { return selected_subject_id_; }
    const QString& selected_subject_name() const { return selected_subject_name_; }

    QLineEdit* search_input() const { return search_input_; }
    QPushButton* new_subject_btn() const { return new_subject_btn_; }
    QPushButton* upload_btn() const { return upload_btn_; }
    QLabel* status_label() const { return status_label_; }
    DocumentPreviewWidget* preview() const { return preview_; }
    QGridLayout* subject_grid() const { return subject_grid_; }
    std::vector<IntelSubjectCard*> subject_cards() const;
    std::vector<DocumentItem*> document_items() const;
    // The latest generation worker, while it exists.
    GenerationWorker* generation_worker() const;

signals:
    void study_text_clicked(qint64 card_id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct SubjectEntry {
        qint64 id;
        QString name;
        IntelSubjectCard* card;
    };
    struct DocumentEntry {
        qint64 card_id;
        DocumentItem* item;
    };
    struct PageCount {
        std::size_t content_size;
        int pages;
    };

    QWidget* build_left_panel();
    QWidget* build_sidebar();

    void load_subjects();
    void _on_subject_clicked(qint64 subject_id, const QString& name);
    void show_documents();
    void reset_sidebar();
    void _on_document_clicked(qint64 card_id);
    void select_document(qint64 card_id);
    void show_preview(const Card& card);
    void _create_subject();
    void _edit_subject(qint64 subject_id);
    void _delete_subject(qint64 subject_id, const QString& name);
    void _on_subject_upload(qint64 subject_id, const QString& name);
    void _upload_document();
    void _import_files(const ImportDialogData& data);
    void _delete_document(qint64 card_id);
    void _generate_questions(qint64 card_id);
    void _on_generation_finished(const GeneratedQuestionSet& result);
    void _on_generation_error(const QString& message);
    void _filter_subjects(const QString& text);
    int document_page_count(const Card& card);

    GUIDatabase& db_;
    std::optional<qint64> selected_subject_id_;
    QString selected_subject_name_;

    QLabel* title_label_ = nullptr;
    QLineEdit* search_input_ = nullptr;
    QPushButton* new_subject_btn_ = nullptr;
    QWidget* grid_container_ = nullptr;
    QGridLayout* subject_grid_ = nullptr;
    std::vector<SubjectEntry> subject_entries_;

    QWidget* sidebar_ = nullptr;
    QLabel* preview_title_ = nullptr;
    DocumentPreviewWidget* preview_ = nullptr;
    QLabel* status_label_ = nullptr;
    QVBoxLayout* document_list_ = nullptr;
    std::vector<DocumentEntry> document_entries_;
    QPushButton* upload_btn_ = nullptr;

    std::unordered_map<qint64, PageCount> page_counts_;
    QPointer<GenerationWorker> generation_worker_;
};

}  // namespace kestrova
