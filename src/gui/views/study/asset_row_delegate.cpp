#include "gui/views/study/asset_row_delegate.h"

#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "core/database/records.h"
#include "core/error.h"
#include "core/learning/scheduler.h"
#include "gui/kit/icons.h"
#include "gui/kit/widgets/asset_item_card.h"
#include "gui/kit/widgets/themed_sheet.h"
#include "gui/views/view_helpers.h"

namespace kestrova {

namespace {

// The card takes its texts only when it is built, so the template finds its labels by
// their places in the card's rows.
QLabel* label_in(QLayout* layout, int position) {
    QLayoutItem* item = layout ? layout->itemAt(position) : nullptr;
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    if (!label) throw Error("The asset card no longer has the expected labels");
    return label;
}

QLayout* layout_in(QLayout* layout, int position) {
    QLayoutItem* item = layout ? layout->itemAt(position) : nullptr;
    if (!item || !item->layout()) throw Error("The asset card no longer has the expected rows");
    return item->layout();
}

// A label's new text reaches the layout holding it, but not the layouts around that one;
// before the card is measured again every level must forget its sizes.
void invalidate_all(QLayout* layout) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QLayout* nested = item->layout()) {
            invalidate_all(nested);
        } else {
            item->invalidate();
        }
    }
    layout->invalidate();
}

}  // namespace

AssetRowTexts asset_row_texts(const CardListing& document, std::chrono::sys_days today) {
    AssetRowTexts texts;
    texts.title = QString::fromStdString(document.title);
    texts.is_pdf = document.card_type == "pdf";
    texts.left_meta = texts.is_pdf
                          ? QStringLiteral("Size: --")
                          : QStringLiteral("Words: ") + group_thousands(document.word_count);
    if (document.study_count > 0) {
        texts.left_meta += QStringLiteral(" | Studied %1x").arg(document.study_count);
    }
    texts.right_meta = texts.is_pdf ? QStringLiteral("Type: PDF") : QStringLiteral("Format: TXT");
    const std::optional<long> late = days_overdue(document.next_review, today);
    texts.is_due = !late || *late >= 0;
    if (!texts.is_due) {
        texts.status =
            QStringLiteral("NEXT ") + QString::fromStdString(*document.next_review).left(10);
    } else if (late && *late > 0 && document.last_review) {
        texts.status = QStringLiteral("DUE %1d").arg(*late);
    } else {
        texts.status = QStringLiteral("DUE");
    }
    return texts;
}

// One hidden card and the labels a row changes. The card builds its own look; only the
// texts are swapped per row, which costs no style sheet work.
struct AssetRowDelegate::CardTemplate {
    explicit CardTemplate(bool selected)
        : card(std::make_unique<AssetItemCard>(QString(), QString(), QString(), QString())),
          selected(selected) {
        QLayout* row = card->layout();
        icon = label_in(row, 0);
        QLayout* column = layout_in(row, 1);
        title = label_in(column, 0);
        QLayout* meta_row = layout_in(column, 1);
        left_meta = label_in(meta_row, 0);
        right_meta = label_in(meta_row, 1);
        status = label_in(meta_row, 2);
        marker = label_in(row, 3);
        update_theme();
    }

    void update_theme() {
        card->update_theme();
        if (!selected) return;
        card->setStyleSheet(
            card->styleSheet() +
            themed_sheet(QStringLiteral("QFrame#glassCard { border: 1px solid @accent_cyan; }")));
        marker->setText(QStringLiteral("●"));
        marker->setStyleSheet(themed_sheet(QStringLiteral(
            "color: @accent_cyan; font-size: @size_body; background: transparent; border: none;")));
    }

    void fill(const QModelIndex& index) {
        const bool is_pdf = index.data(IS_PDF_ROLE).toBool();
        icon->setText(get_icon_char(is_pdf ? QStringLiteral("file") : QStringLiteral("edit")));
        title->setText(index.data(Qt::DisplayRole).toString());
        left_meta->setText(index.data(LEFT_META_ROLE).toString().toUpper());
        right_meta->setText(index.data(RIGHT_META_ROLE).toString().toUpper());
        // The due mark keeps its lower-case day unit ("DUE 3d").
        status->setText(index.data(STATUS_ROLE).toString());
        // A card never shown is polished only when asked, and its sizes follow the style
        // sheet's fonts.
        card->ensurePolished();
        invalidate_all(card->layout());
    }

    std::unique_ptr<AssetItemCard> card;
    bool selected;
    QLabel* icon;
    QLabel* title;
    QLabel* left_meta;
    QLabel* right_meta;
    QLabel* status;
    QLabel* marker;
};

AssetRowDelegate::AssetRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      normal_(std::make_unique<CardTemplate>(false)),
      selected_(std::make_unique<CardTemplate>(true)) {}

AssetRowDelegate::~AssetRowDelegate() = default;

AssetItemCard* AssetRowDelegate::card_for(const QModelIndex& index, const QSize& size,
                                          bool selected) const {
    CardTemplate& card_template = selected ? *selected_ : *normal_;
    card_template.fill(index);
    card_template.card->resize(size);
    card_template.card->layout()->activate();
    return card_template.card.get();
}

void AssetRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    AssetItemCard* card =
        card_for(index, option.rect.size(), option.state.testFlag(QStyle::State_Selected));
    // Rendered apart first: a widget rendered straight into the painter of another
    // widget's paint event lands at the window's origin, not the row's.
    const qreal ratio = painter->device()->devicePixelRatioF();
    QPixmap row(option.rect.size() * ratio);
    row.setDevicePixelRatio(ratio);
    row.fill(Qt::transparent);
    // Without the window background: the card's glass lets the screen's backdrop through.
    card->render(&row, QPoint(), QRegion(), QWidget::DrawChildren);
    painter->drawPixmap(option.rect.topLeft(), row);
}

QSize AssetRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    normal_->fill(index);
    // The list stretches every row across its width; only the height is the card's.
    return {1, normal_->card->sizeHint().height()};
}

bool AssetRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            generate_button_rect(option.rect, index).contains(mouse->position().toPoint())) {
            // The whole click belongs to the button: the row keeps its selection.
            if (type == QEvent::MouseButtonRelease) Q_EMIT generate_clicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QRect AssetRowDelegate::generate_button_rect(const QRect& row_rect,
                                             const QModelIndex& index) const {
    const AssetItemCard* card = card_for(index, row_rect.size(), false);
    return card->gen_btn()->geometry().translated(row_rect.topLeft());
}

void AssetRowDelegate::update_theme() {
    normal_->update_theme();
    selected_->update_theme();
}

}  // namespace kestrova
