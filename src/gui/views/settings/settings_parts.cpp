/*
 * Builders shared by the settings tabs. Each creates a widget or layout under the given parent and
 * gives it an object name matching a selector in the settings sheet, so the look of every tab is
 * set in one place. select_stored and whole_tenths help the tabs map stored values onto their
 * controls.
 */
#include "gui/views/settings/settings_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/i18n.h"
#include "gui/kit/widgets/glass_card.h"
#include "gui/kit/widgets/pro_toggle.h"

namespace kestrova {

// Asks the I18N singleton on every call, so the result follows a later load_language.
QString translated(const char* key) { return QString::fromStdString(I18N::get_instance().t(key)); }

GlassCard* settings_card(QWidget* parent, QVBoxLayout** layout) {
    auto* card = new GlassCard(parent);
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(24, 24, 24, 24);
    inner->setSpacing(14);
    *layout = inner;
    return card;
}

namespace {

QLabel* named_label(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

QLabel* card_title(const QString& text, QWidget* parent) {
    return named_label(text, CARD_TITLE, parent);
}

QLabel* field_label(const QString& text, QWidget* parent) {
    return named_label(text, FIELD_LABEL, parent);
}

QLabel* help_text(const QString& text, QWidget* parent) {
    QLabel* label = named_label(text, HELP_TEXT, parent);
    label->setWordWrap(true);
    return label;
}

QHBoxLayout* toggle_row(const QString& caption, ProToggle* toggle, QWidget* parent) {
    // The row is made without a parent; it gets one when the caller adds it to a layout.
    auto* row = new QHBoxLayout();
    row->addWidget(field_label(caption, parent));
    row->addStretch();
    row->addWidget(toggle);
    return row;
}

void mark_unbound(QWidget* control) { control->setToolTip(UNBOUND_TOOLTIP); }

QLabel* no_effect_note(const QString& text, QWidget* parent) {
    QLabel* note = help_text(text, parent);
    note->setAccessibleName(QStringLiteral("No effect on this system"));
    return note;
}

void add_choice(QComboBox* box, const QString& text, const QVariant& stored) {
    box->addItem(text, stored);
}

bool select_stored(QComboBox* box, const QVariant& stored) {
    // findData matches the stored QVariant, not the shown text. For a value no entry has, the
    // current selection stays, which is how a tab keeps its entry when the configuration holds
    // something it cannot show.
    const int index = box->findData(stored);
    if (index < 0) return false;
    box->setCurrentIndex(index);
    return true;
}

// A NaN or infinite input becomes 0. floor rounds down, so 0.55 gives 5 and -0.05 gives -1. The
// clamp to ±1e6 keeps the cast within int.
int whole_tenths(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    // A value far outside the slider's range must not overflow on its way there.
    return static_cast<int>(std::clamp(std::floor(seconds * 10.0), -1e6, 1e6));
}

}  // namespace kestrova
