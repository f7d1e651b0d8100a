// One document in the study selection list: its kind, title, meta texts and status,
// with a button that asks the AI service for questions about it.
#pragma once

#include "gui/kit/widgets/glass_card.h"

class QLabel;
class QPushButton;

namespace kestrova {

class AssetItemCard : public GlassCard {
    Q_OBJECT
public:
    AssetItemCard(const QString& title, const QString& left_meta, const QString& right_meta,
                  const QString& status, bool is_pdf = true, QWidget* parent = nullptr);

    QPushButton* gen_btn() const { return gen_btn_; }

    void update_theme() override;

Q_SIGNALS:
    void generate_clicked();

private:
    QLabel* icon_box_;
    QLabel* title_label_;
    QLabel* left_meta_label_;
    QLabel* right_meta_label_;
    QLabel* status_label_;
    QPushButton* gen_btn_;
    QLabel* marker_;
};

}  // namespace kestrova
