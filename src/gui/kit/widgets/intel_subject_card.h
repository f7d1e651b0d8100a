// One subject in the library grid: its colour bar, name and counts, a menu to edit
// or delete it and a button to upload documents into it. Clicking the card
// elsewhere selects the subject.
#pragma once

#include <QFrame>

#include "gui/kit/depth_widget_mixin.h"

class QMenu;
class QPushButton;

namespace kestrova {

class IntelSubjectCard : public QFrame, public DepthWidgetMixin {
    Q_OBJECT
public:
    static constexpr int WIDTH = 200;
    static constexpr int HEIGHT = 180;

    IntelSubjectCard(qint64 subject_id, const QString& name, int text_count, int query_count,
                     const QString& color = QString(), QWidget* parent = nullptr);

    QPushButton* menu_btn() const { return menu_btn_; }
    QPushButton* upload_btn() const { return upload_btn_; }
    // The Edit/Delete menu that the menu button opens.
    QMenu* menu() const { return menu_; }

Q_SIGNALS:
    void clicked(qint64 subject_id, const QString& name);
    void upload_clicked(qint64 subject_id, const QString& name);
    void edit_clicked(qint64 subject_id, const QString& name, const QString& color);
    void delete_clicked(qint64 subject_id, const QString& name);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QMenu* build_menu();

    qint64 subject_id_;
    QString name_;
    QString color_;
    QPushButton* menu_btn_;
    QPushButton* upload_btn_;
    QMenu* menu_;
};

}  // namespace kestrova
