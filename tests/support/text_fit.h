// Finds texts that their widgets cut: a fixed caption whose text, measured with the
// widget's own font and wrap flags, is larger than the widget's contentsRect(), text
// widgets whose parents cut them on the right, and text widgets that a layout squeezed
// under a neighbour. User titles may be elided with "…" when they carry the whole
// title as a tooltip.
#pragma once

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRegion>
#include <QSet>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace kestrova::test {

inline QString describe_widget(const QWidget* widget) {
    QString path;
    for (const QWidget* at = widget; at && !at->isWindow(); at = at->parentWidget()) {
        const QString name = at->objectName().isEmpty()
                                 ? QString::fromLatin1(at->metaObject()->className())
                                 : at->objectName();
        path = path.isEmpty() ? name : name + QLatin1Char('/') + path;
        if (at->inherits("kestrova::Screen") || at->objectName().endsWith(QLatin1String("View")))
            break;
    }
    return path;
}

inline bool elided_with_tooltip(const QString& text, const QWidget* widget) {
    return text.endsWith(QChar(0x2026)) && !widget->toolTip().isEmpty();
}

// The size the label's text needs inside its contents, or an empty size for labels
// that show no plain text.
inline QSize label_text_size(const QLabel* label) {
    const QString text = label->text();
    if (text.isEmpty() || !label->pixmap().isNull()) return {};
    const QRect contents = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                          -label->margin(), -label->margin());
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        if (label->wordWrap()) {
            document.setTextWidth(contents.width());
        }
        return {qCeil(document.idealWidth()), qCeil(document.size().height())};
    }
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QFontMetrics metrics(label->font());
    const int width = label->wordWrap() ? contents.width() : INT_MAX / 2;
    return metrics.boundingRect(QRect(0, 0, width, INT_MAX / 2), flags, text).size();
}

// How much of the widget's width its parents leave in view, up to the window;
// vertical scrolling is no cut.
inline int shown_width(const QWidget* widget) {
    int left = 0;
    int right = widget->width();
    int offset = 0;
    for (const QWidget* at = widget; !at->isWindow() && at->parentWidget();) {
        offset += at->x();
        at = at->parentWidget();
        left = std::max(left, -offset);
        right = std::min(right, at->width() - offset);
    }
    return std::max(0, right - left);
}

inline bool shows_text(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget)) return !label->text().isEmpty();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return !button->text().isEmpty();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return !edit->text().isEmpty() || !edit->placeholderText().isEmpty();
    }
    return false;
}

// The widgets under `root` that show text themselves or hold a visible child that
// does: a panel laid over another hides the texts inside it as surely as a label.
inline QSet<const QWidget*> text_holders(const QWidget* root) {
    QSet<const QWidget*> holders;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !shows_text(widget)) continue;
        for (const QWidget* at = widget; at && !holders.contains(at); at = at->parentWidget()) {
            holders.insert(at);
            if (at == root) break;
        }
    }
    return holders;
}

// The visible widgets that `layout` and its nested layouts place.
inline void laid_out_widgets(QLayout* layout, QList<QWidget*>& widgets) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget()) {
            if (widget->isVisible() && !widget->size().isEmpty()) widgets << widget;
        } else if (QLayout* nested = item->layout()) {
            laid_out_widgets(nested, widgets);
        }
    }
}

// A layout given less than its minimum overlaps what it places: a number drawn
// under its own stepper buttons. Stacked layouts show one page at a time.
inline void report_overlaps(QWidget* root, QStringList& cuts) {
    const QSet<const QWidget*> holders = text_holders(root);
    auto widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* parent : widgets) {
        QLayout* layout = parent->layout();
        if (!parent->isVisible() || !layout || layout->inherits("QStackedLayout")) continue;
        QList<QWidget*> placed;
        laid_out_widgets(layout, placed);
        for (int i = 0; i < placed.size(); ++i) {
            for (int j = i + 1; j < placed.size(); ++j) {
                if (!holders.contains(placed[i]) && !holders.contains(placed[j])) continue;
                const QRect shared = placed[i]->geometry() & placed[j]->geometry();
                if (shared.isEmpty()) continue;
                cuts << QStringLiteral("%1 and %2 overlap by %3x%4")
                            .arg(describe_widget(placed[i]), describe_widget(placed[j]))
                            .arg(shared.width())
                            .arg(shared.height());
            }
        }
    }
}

// One line per cut text under `root`: which widget, what it says, how much room
// it needs and has.
inline QStringList cut_texts(QWidget* root) {
    QStringList cuts;
    const auto report = [&cuts](const QWidget* widget, const QString& text, QSize needed,
                                QSize room) {
        cuts << QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                    .arg(describe_widget(widget), text.left(40))
                    .arg(needed.width())
                    .arg(needed.height())
                    .arg(room.width())
                    .arg(room.height());
    };
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0) continue;
        QString text;
        QSize needed;
        QSize room = widget->contentsRect().size();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            text = label->text();
            needed = label_text_size(label);
            room =
                label->contentsRect()
                    .adjusted(label->margin(), label->margin(), -label->margin(), -label->margin())
                    .size();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            text = button->text();
            if (!text.isEmpty()) {
                needed = QFontMetrics(button->font()).size(Qt::TextShowMnemonic, text);
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // An input scrolls sideways; only its height can cut the glyphs.
            text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
            const QMargins margins = edit->textMargins();
            needed = {0, QFontMetrics(edit->font()).height()};
            room.setHeight(room.height() - margins.top() - margins.bottom());
        }
        if (needed.isEmpty() && needed.height() <= 0) continue;
        if (elided_with_tooltip(text, widget)) continue;
        // The measure rounds each fraction of a pixel up; one pixel more cuts nothing.
        constexpr int ROUNDING = 1;
        if (needed.width() > room.width() + ROUNDING ||
            needed.height() > room.height() + ROUNDING) {
            report(widget, text, needed, room);
            continue;
        }
        // No screen scrolls sideways: a text widget its parents cut on the right
        // loses its end, whatever room it has itself.
        const int shown = shown_width(widget);
        if (shown < widget->width()) {
            report(widget, text, widget->size(), {shown, widget->height()});
        }
    }
    report_overlaps(root, cuts);
    return cuts;
}

}  // namespace kestrova::test
