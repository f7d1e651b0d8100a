// Measures how well each visible text reads against what is behind it: the window
// is rendered, over the text's own rectangle, with the text and again without it;
// the pixels that changed are the text, the same pixels of the second render are
// its background. The ratio is WCAG's, of the text's strongest pixel against its
// background, translucent fills composited over the window's base colour.
// Disabled controls and placeholders are exempt, as WCAG exempts inactive parts.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <QTextStream>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "gui/kit/styles.h"
#include "support/text_fit.h"
#include "support/widget_helpers.h"

namespace kestrova::test {

// Large text (at least 18.66 px, or 14 px in bold) and glyphs need 3:1, as
// graphical objects do; running text 4.5:1. A glyph is an icon-font symbol or a
// lone sign such as "✕", "+" or "⋮".
inline double needed_contrast(const QWidget* widget, const QString& text) {
    const QFont font = widget->font();
    if (font.family().contains(QLatin1String("Material Symbols"))) return 3.0;
    const QString shown = text.trimmed();
    if (shown.size() == 1 && !shown.front().isLetterOrNumber()) return 3.0;
    const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    const bool large = px >= 18.66 || (font.weight() >= QFont::Bold && px >= 14.0);
    return large ? 3.0 : 4.5;
}

// Clears what `widget` says until it is destroyed, without telling anyone: a
// search field must not filter, a combo box must not switch.
class TextHider {
public:
    explicit TextHider(QWidget* widget) {
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!label->pixmap().isNull() || label->text().trimmed().isEmpty()) return;
            text_ = label->text();
            label->setText(QString());
            restore_ = [label, text = text_] { label->setText(text); };
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text().trimmed().isEmpty()) return;
            text_ = button->text();
            const QSignalBlocker blocker(button);
            button->setText(QString());
            restore_ = [button, text = text_] {
                const QSignalBlocker again(button);
                button->setText(text);
            };
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // An empty field shows its placeholder, which is exempt.
            if (edit->text().isEmpty()) return;
            text_ = edit->text();
            const QString placeholder = edit->placeholderText();
            const QSignalBlocker blocker(edit);
            edit->setPlaceholderText(QString());
            edit->setText(QString());
            restore_ = [edit, text = text_, placeholder] {
                const QSignalBlocker again(edit);
                edit->setText(text);
                edit->setPlaceholderText(placeholder);
            };
        } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
            if (rich->document()->isEmpty()) return;
            text_ = rich->toPlainText();
            const QString html = rich->toHtml();
            const QString placeholder = rich->placeholderText();
            const int scrolled = rich->verticalScrollBar()->value();
            const QSignalBlocker blocker(rich);
            rich->setPlaceholderText(QString());
            rich->clear();
            restore_ = [rich, html, placeholder, scrolled] {
                const QSignalBlocker again(rich);
                rich->setHtml(html);
                rich->setPlaceholderText(placeholder);
                rich->verticalScrollBar()->setValue(scrolled);
            };
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            if (plain->document()->isEmpty()) return;
            text_ = plain->toPlainText();
            const QString placeholder = plain->placeholderText();
            const int scrolled = plain->verticalScrollBar()->value();
            const QSignalBlocker blocker(plain);
            plain->setPlaceholderText(QString());
            plain->clear();
            restore_ = [plain, text = text_, placeholder, scrolled] {
                const QSignalBlocker again(plain);
                plain->setPlainText(text);
                plain->setPlaceholderText(placeholder);
                plain->verticalScrollBar()->setValue(scrolled);
            };
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            const int index = combo->currentIndex();
            if (index < 0 || combo->currentText().trimmed().isEmpty()) return;
            text_ = combo->currentText();
            const QSignalBlocker blocker(combo);
            const QSignalBlocker model_blocker(combo->model());
            combo->setItemText(index, QString());
            restore_ = [combo, index, text = text_] {
                const QSignalBlocker again(combo);
                const QSignalBlocker model_again(combo->model());
                combo->setItemText(index, text);
            };
        }
    }
    ~TextHider() {
        if (restore_) restore_();
    }
    TextHider(const TextHider&) = delete;
    TextHider& operator=(const TextHider&) = delete;

    bool hides() const { return static_cast<bool>(restore_); }
    const QString& text() const { return text_; }

private:
    QString text_;
    std::function<void()> restore_;
};

// An empty field the user types into shows its typed text's colour only once
// something is typed: a sample is put in (no one told) until this is destroyed.
class SampleTyping {
public:
    explicit SampleTyping(QWidget* widget) {
        static const QString SAMPLE = QStringLiteral("Sample 0123");
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            if (!line->text().isEmpty() || line->isReadOnly()) return;
            const QSignalBlocker blocker(line);
            line->setText(SAMPLE);
            undo_ = [line] {
                const QSignalBlocker again(line);
                line->clear();
            };
        } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
            if (!rich->document()->isEmpty() || rich->isReadOnly()) return;
            const QSignalBlocker blocker(rich);
            rich->setPlainText(SAMPLE);
            undo_ = [rich] {
                const QSignalBlocker again(rich);
                rich->clear();
            };
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            if (!plain->document()->isEmpty() || plain->isReadOnly()) return;
            const QSignalBlocker blocker(plain);
            plain->setPlainText(SAMPLE);
            undo_ = [plain] {
                const QSignalBlocker again(plain);
                plain->clear();
            };
        }
    }
    ~SampleTyping() {
        if (undo_) undo_();
    }
    SampleTyping(const SampleTyping&) = delete;
    SampleTyping& operator=(const SampleTyping&) = delete;

    bool typed() const { return static_cast<bool>(undo_); }

private:
    std::function<void()> undo_;
};

// The states a button's text must read in besides its resting one.
enum class ButtonLook { Resting, Hovered, Pressed };

inline QString look_name(ButtonLook look) {
    switch (look) {
        case ButtonLook::Hovered:
            return QStringLiteral(" (under the pointer)");
        case ButtonLook::Pressed:
            return QStringLiteral(" (pressed)");
        case ButtonLook::Resting:
            break;
    }
    return QString();
}

// Shows a button under the pointer, or pressed, until this is destroyed: the
// pointer is moved onto it (the style's hover state follows only a real move),
// and pressed without telling anyone.
class ButtonLookSetter {
public:
    ButtonLookSetter(QAbstractButton* button, ButtonLook look) : button_(button) {
        if (!button_ || look == ButtonLook::Resting) return;
        QTest::mouseMove(button_, button_->visibleRegion().boundingRect().center());
        if (look == ButtonLook::Pressed) {
            const QSignalBlocker blocker(button_);
            button_->setDown(true);
            pressed_ = true;
        }
    }
    ~ButtonLookSetter() {
        if (!pressed_) return;
        const QSignalBlocker blocker(button_);
        button_->setDown(false);
    }
    ButtonLookSetter(const ButtonLookSetter&) = delete;
    ButtonLookSetter& operator=(const ButtonLookSetter&) = delete;

private:
    QAbstractButton* button_;
    bool pressed_ = false;
};

struct ContrastReading {
    // False when the renders cannot be compared: no pixel changed, or nearly all did
    // (a text scrolled away to a sliver of its line). KESTROVA_CONTRAST_VERBOSE
    // lists these; in every theme and screen the only one is such a sliver.
    bool drawn = false;
    double ratio = 1.0;
    QColor text;
    QColor behind;
};

// The colour behind the text is the commonest one under its pixels, so a grid line
// or a border crossing the text does not stand for its background; the text's
// colour is its pixel that stands out most from that.
inline ContrastReading read_contrast(const QImage& with, const QImage& without) {
    constexpr int NOISE = 6;
    QHash<QRgb, int> behind;
    QList<QRgb> text_pixels;
    for (int y = 0; y < with.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(with.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(without.constScanLine(y));
        for (int x = 0; x < with.width(); ++x) {
            if (std::abs(qRed(a[x]) - qRed(b[x])) <= NOISE &&
                std::abs(qGreen(a[x]) - qGreen(b[x])) <= NOISE &&
                std::abs(qBlue(a[x]) - qBlue(b[x])) <= NOISE) {
                continue;
            }
            ++behind[b[x]];
            text_pixels << a[x];
        }
    }
    ContrastReading best;
    // Text leaves most of its rectangle as it was; when most pixels changed, the
    // second render drew the background differently (a shadow effect above the
    // widget caches its picture) and the two cannot be compared.
    constexpr double MOST = 0.6;
    if (text_pixels.isEmpty() || text_pixels.size() > MOST * with.width() * with.height()) {
        return best;
    }
    QRgb background = behind.constBegin().key();
    for (auto it = behind.constBegin(); it != behind.constEnd(); ++it) {
        if (it.value() > behind.value(background)) background = it.key();
    }
    best.behind = QColor(background);
    for (const QRgb pixel : text_pixels) {
        const double ratio = contrast(QColor(pixel), best.behind);
        if (ratio > best.ratio) {
            best.ratio = ratio;
            best.text = QColor(pixel);
        }
    }
    best.drawn = true;
    return best;
}

// A top-level widget rendered whole, its translucent parts over `base`.
inline QImage render_over(QWidget* window, const QColor& base, const QRegion& region = {}) {
    const QRect area = region.isEmpty() ? window->rect() : region.boundingRect();
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(base);
    window->render(&image, QPoint(), region.isEmpty() ? QRegion(window->rect()) : region,
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

inline bool measures_text(const QWidget* widget) {
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

// The text of `widget` (at `area` of the window) read against what is behind it,
// with the widget as it is now.
inline ContrastReading read_widget(QWidget* window, QWidget* widget, const QRect& area,
                                   const QColor& base, QString& text) {
    const QImage with = render_over(window, base, QRegion(area));
    QImage without;
    {
        TextHider hider(widget);
        if (!hider.hides()) return {};
        text = hider.text();
        without = render_over(window, base, QRegion(area));
    }
    return read_contrast(with, without);
}

// One line per text under `window` that reads worse than it must, prefixed by
// `where`: every label, button, input and text box, an empty input with a typed
// sample, every button also under the pointer and pressed. With
// KESTROVA_CONTRAST_VERBOSE set, texts that could not be measured are listed on
// the console.
inline QStringList low_contrast_texts(QWidget* window, const QString& where) {
    QStringList findings;
    const QColor base = palette_color(COLORS["obsidian"]);
    const bool verbose = qEnvironmentVariableIsSet("KESTROVA_CONTRAST_VERBOSE");
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled() || !measures_text(widget)) continue;
        const QRect shown = widget->visibleRegion().boundingRect();
        if (shown.isEmpty()) continue;
        const QRect area(widget->mapTo(window, shown.topLeft()), shown.size());
        const SampleTyping sample(widget);
        auto* button = qobject_cast<QAbstractButton*>(widget);
        for (const ButtonLook look :
             {ButtonLook::Resting, ButtonLook::Hovered, ButtonLook::Pressed}) {
            if (look != ButtonLook::Resting && !button) break;
            const ButtonLookSetter looking(button, look);
            QString text;
            const ContrastReading reading = read_widget(window, widget, area, base, text);
            if (!reading.drawn) {
                if (verbose && !text.isEmpty() && look == ButtonLook::Resting) {
                    qInfo("%s: %s \"%s\" not measured (%dx%d)", qPrintable(where),
                          qPrintable(describe_widget(widget)), qPrintable(text.left(30)),
                          area.width(), area.height());
                }
                continue;
            }
            const double needed = needed_contrast(widget, text);
            if (reading.ratio + 0.005 >= needed) continue;
            findings << QStringLiteral("%1: %2 \"%3\"%4 %5:1, needs %6:1 (%7 on %8)")
                            .arg(where, describe_widget(widget), text.left(30).simplified(),
                                 look_name(look))
                            .arg(reading.ratio, 0, 'f', 2)
                            .arg(needed, 0, 'f', 1)
                            .arg(reading.text.name(), reading.behind.name());
        }
    }
    return findings;
}

// Pairs the theme table fixes for decoration, one a line: a theme (or "*"), a
// part of the finding's text that names the widget, and why it may stay, split
// by " | ". Lines starting with "#" are comments.
struct ContrastAllowance {
    QString theme;
    QString widget;
};

inline QList<ContrastAllowance> read_allowances(const QString& path) {
    QList<ContrastAllowance> allowances;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return allowances;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList parts = line.split(QStringLiteral(" | "));
        if (parts.size() == 3) allowances.append({parts[0].trimmed(), parts[1].trimmed()});
    }
    return allowances;
}

inline bool allowed(const QString& finding, const QString& theme,
                    const QList<ContrastAllowance>& allowances) {
    return std::any_of(allowances.begin(), allowances.end(), [&](const ContrastAllowance& a) {
        return (a.theme == QLatin1String("*") || a.theme == theme) && finding.contains(a.widget);
    });
}

}  // namespace kestrova::test
