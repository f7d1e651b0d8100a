// One document in the library list: a file glyph, the title over a meta line
// ("PDF [12 PAGES] • STUDIED 2x") and buttons to study it, generate questions from
// it or delete it. Clicking the row elsewhere selects the document.
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace kestrova {

class DocumentItem : public QFrame {
    Q_OBJECT
public:
    DocumentItem(qint64 card_id, const QString& title, const QString& doc_type, int word_count = 0,
                 int page_count = 0, int study_count = 0, QWidget* parent = nullptr);

    void set_selected(bool selected);
    bool is_selected() const { return selected_; }

    QLabel* meta_label() const { return meta_label_; }
    QPushButton* study_btn() const { return study_btn_; }
    QPushButton* gen_btn() const { return gen_btn_; }
    QPushButton* delete_btn() const { return delete_btn_; }

    // "PDF [12 PAGES] • STUDIED 2x", "STUDY_TEXT [340 WORDS]", "MCQ".
    static QString meta_text(const QString& doc_type, int word_count, int page_count,
                             int study_count);

Q_SIGNALS:
    void clicked(qint64 card_id, const QString& doc_type);
    void study_clicked(qint64 card_id, const QString& doc_type);
    void delete_clicked(qint64 card_id, const QString& doc_type);
    void generate_clicked(qint64 card_id, const QString& doc_type);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPushButton* make_button(const QString& text, const QString& sheet,
                             void (DocumentItem::*signal)(qint64, const QString&));

    qint64 card_id_;
    QString doc_type_;
    bool selected_ = false;
    QLabel* meta_label_;
    QPushButton* study_btn_;
    QPushButton* gen_btn_;
    QPushButton* delete_btn_;
};

}  // namespace kestrova
