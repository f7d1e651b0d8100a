// Generating a quiz with the AI service: from pasted text (counted against the
// limit the service reads) or from a study text of the library.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kestrova::mcq {

inline const QString SELECT_SUBJECT = QStringLiteral("Select Subject...");
inline const QString GENERATE_CAPTION = QStringLiteral("Generate Questions (AI)");

class GenerationPage : public QWidget {
    Q_OBJECT
public:
    enum Tab { FromText = 0, FromLibrary = 1 };

    explicit GenerationPage(QWidget* parent = nullptr);

    // "Select Subject..." and then the names.
    void set_subjects(const QStringList& names);
    // (shown title, card id) per document; an empty list leaves the box empty.
    void set_documents(const std::vector<std::pair<QString, std::int64_t>>& documents);
    // While generating the button is disabled and reads "Generating...".
    void set_generating(bool generating);

    int current_tab() const;
    QString pasted_text() const;
    QString subject_text() const;
    QString document_text() const;
    // The card id of the chosen document, or 0.
    std::int64_t document_id() const;

    QPushButton* back_button() const { return back_btn_; }
    QTabWidget* tabs() const { return tabs_; }
    QPlainTextEdit* text_edit() const { return text_edit_; }
    QLabel* counter_label() const { return counter_; }
    QComboBox* subject_box() const { return subject_box_; }
    QComboBox* document_box() const { return document_box_; }
    QPushButton* generate_button() const { return generate_btn_; }

    void update_theme();

Q_SIGNALS:
    void back_clicked();
    void generate_clicked();
    void subject_chosen(const QString& name);

private:
    void _update_counter();
    void style_counter();

    QPushButton* back_btn_;
    QLabel* title_;
    QTabWidget* tabs_;
    QLabel* text_caption_;
    QPlainTextEdit* text_edit_;
    QLabel* counter_;
    QLabel* subject_caption_;
    QComboBox* subject_box_;
    QComboBox* document_box_;
    QPushButton* generate_btn_;
    bool over_limit_ = false;
    bool generating_ = false;
};

}  // namespace kestrova::mcq
