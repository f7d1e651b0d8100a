// One subject on the dashboard: its name and how many topics and cards it holds.
// Clicking it opens the subject in the library.
#pragma once

#include <QFrame>

#include "gui/kit/themed.h"

class QLabel;

namespace kestrova {

class IntelAssetCard : public QFrame, public Themed {
    Q_OBJECT
public:
    IntelAssetCard(qint64 subject_id, const QString& name, qint64 topic_count, qint64 card_count,
                   QWidget* parent = nullptr);

    qint64 subject_id() const { return subject_id_; }
    const QString& name() const { return name_; }
    QLabel* icon_label() const { return icon_label_; }
    QLabel* name_label() const { return name_label_; }
    QLabel* meta_label() const { return meta_label_; }
    QLabel* arrow_label() const { return arrow_label_; }

    void update_theme() override;

Q_SIGNALS:
    void clicked(qint64 subject_id, const QString& name);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    qint64 subject_id_;
    QString name_;
    QLabel* icon_label_;
    QLabel* name_label_;
    QLabel* meta_label_;
    QLabel* arrow_label_;
};

}  // namespace kestrova
