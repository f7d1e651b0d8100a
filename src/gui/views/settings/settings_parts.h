// Pieces the settings tabs build the same way: card headings, field captions, help
// texts, toggle rows, and choice boxes that carry the stored value of each entry.
#pragma once

#include <QString>
#include <QVariant>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace kestrova {

class GlassCard;
class ProToggle;

// Object names the settings sheet styles.
inline constexpr const char* CARD_TITLE = "settingsCardTitle";
inline constexpr const char* FIELD_LABEL = "settingsFieldLabel";
inline constexpr const char* HELP_TEXT = "settingsHelp";
inline constexpr const char* ACTION_BUTTON = "settingsAction";

// What the tooltip of a control without a configuration key says.
inline const QString UNBOUND_TOOLTIP =
    QStringLiteral("Not saved: this option has no configuration setting yet.");

// The translation of a localisation key (the key itself when missing).
QString translated(const char* key);

// A glass card with its inner layout (margins 24, spacing 14).
GlassCard* settings_card(QWidget* parent, QVBoxLayout** layout);

QLabel* card_title(const QString& text, QWidget* parent);
QLabel* field_label(const QString& text, QWidget* parent);
QLabel* help_text(const QString& text, QWidget* parent);

// Caption at the left, the toggle at the right.
QHBoxLayout* toggle_row(const QString& caption, ProToggle* toggle, QWidget* parent);

// Marks a control that stores nothing.
void mark_unbound(QWidget* control);

// The caption under a control that is kept and shown but changes nothing on this
// system, so that nobody expects an effect: "Not used yet: …" or "Windows only: …".
QLabel* no_effect_note(const QString& text, QWidget* parent);
inline const QString NOT_USED_YET = QStringLiteral("Not used yet: ");
inline const QString WINDOWS_ONLY = QStringLiteral("Windows only: ");

// Appends an entry showing `text` that stands for `stored`.
void add_choice(QComboBox* box, const QString& text, const QVariant& stored);
// Selects the entry standing for `stored`; false, with the box unchanged, when no
// entry does.
bool select_stored(QComboBox* box, const QVariant& stored);

// Seconds as whole tenths, the way the sliders show them (0.55 -> 5, 2.3 -> 23).
int whole_tenths(double seconds);

}  // namespace kestrova
