// The rows of the study selection's document list, drawn as asset cards without a widget
// per row: one hidden card takes a row's texts and is rendered in its place, so a library
// of hundreds of documents costs no more than the few rows on screen. A click on a row's
// generate button is reported instead of toggling the row.
#pragma once

#include <QString>
#include <QStyledItemDelegate>
#include <chrono>
#include <memory>

#include "core/clock.h"

namespace kestrova {

class AssetItemCard;
struct CardListing;

// The data of a row besides its title (Qt::DisplayRole) and card id (Qt::UserRole).
enum AssetRowRole {
    LEFT_META_ROLE = Qt::UserRole + 1,
    RIGHT_META_ROLE,
    STATUS_ROLE,
    IS_PDF_ROLE,
    IS_DUE_ROLE,
};

// A document's row texts as written; the card shows meta and status upper-cased.
struct AssetRowTexts {
    QString title;
    QString left_meta;   // "Words: 1,234" or "Size: --", then " | Studied 2x" once studied
    QString right_meta;  // "Format: TXT" or "Type: PDF"
    // When the document is due: "DUE" (today, or never graded), "DUE {n}d" (n days
    // late) or "NEXT YYYY-MM-DD"; shown as written.
    QString status;
    bool is_pdf = false;
    bool is_due = false;
};

// A document is due when it has no readable review date or that date is not after
// `today` (the store's due rule).
AssetRowTexts asset_row_texts(const CardListing& document,
                              std::chrono::sys_days today = clock::local_day(clock::now()));

class AssetRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit AssetRowDelegate(QObject* parent = nullptr);
    ~AssetRowDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The card as it is drawn for the row at `size`: filled with its texts and laid out.
    AssetItemCard* card_for(const QModelIndex& index, const QSize& size, bool selected) const;
    // The row's generate button, in the coordinates of `row_rect`.
    QRect generate_button_rect(const QRect& row_rect, const QModelIndex& index) const;

    void update_theme();

Q_SIGNALS:
    void generate_clicked(const QModelIndex& index);

private:
    struct CardTemplate;

    std::unique_ptr<CardTemplate> normal_;
    std::unique_ptr<CardTemplate> selected_;
};

}  // namespace kestrova
