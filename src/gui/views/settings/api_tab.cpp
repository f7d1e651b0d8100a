/*
 * Builds the API page from two cards: one for the AI service key and model, and one with two
 * messaging key fields. load shows only a fixed-length mask when a key is configured and makes
 * sure the stored model is selectable. store writes the key back only when the user typed a new
 * one. The messaging fields are never read by load or store, so whatever is typed there goes
 * nowhere.
 */
#include "gui/views/settings/api_tab.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "gui/kit/widgets/glass_card.h"
#include "gui/views/settings/settings_parts.h"

namespace kestrova {

namespace {

// Each model name is both the shown text and the stored data.
const char* const MODELS[] = {"gpt-4", "gpt-4-turbo", "gpt-3.5-turbo"};

QLineEdit* secret_field(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    // Password echo mode hides typed characters as they are entered.
    field->setEchoMode(QLineEdit::Password);
    return field;
}

}  // namespace

ApiTab::ApiTab(QWidget* parent) : SettingsTab(parent) {
    QVBoxLayout* inner = nullptr;
    cards()->addWidget(settings_card(this, &inner));
    inner->addWidget(card_title(QStringLiteral("NEURAL_ENGINE_API"), this));
    inner->addWidget(field_label(QStringLiteral("PRIMARY_KEY"), this));
    api_key_edit_ = secret_field(this);
    api_key_edit_->setPlaceholderText(QStringLiteral("sk-..."));
    api_key_edit_->setAccessibleName(QStringLiteral("API key"));
    inner->addWidget(api_key_edit_);
    model_box_ = new QComboBox(this);
    for (const char* model : MODELS) {
        add_choice(model_box_, QString::fromLatin1(model), QString::fromLatin1(model));
    }
    inner->addWidget(model_box_);

    cards()->addWidget(settings_card(this, &inner));
    inner->addWidget(card_title(QStringLiteral("MESSAGING_MIDDLEWARE"), this));
    inner->addWidget(field_label(QStringLiteral("SENDGRID_KEY"), this));
    sendgrid_edit_ = secret_field(this);
    mark_unbound(sendgrid_edit_);
    inner->addWidget(sendgrid_edit_);
    inner->addWidget(field_label(QStringLiteral("MAILGUN_ACCESS"), this));
    mailgun_edit_ = secret_field(this);
    mark_unbound(mailgun_edit_);
    inner->addWidget(mailgun_edit_);
    messaging_note_ = no_effect_note(
        NOT_USED_YET + QStringLiteral("no mail is sent; these keys are not saved."), this);
    inner->addWidget(messaging_note_);
    cards()->addStretch();
}

void ApiTab::load(const AppConfig& config) {
    // A field left holding an unsaved key would look configured when it is not.
    api_key_edit_->setText(config.openai.api_key.empty() ? QString()
                                                         : QString(MASK_LENGTH, QLatin1Char('*')));
    // A model typed into the file stays selected, so saving never swaps it silently.
    const QString model = QString::fromStdString(config.openai.model);
    // An empty model leaves the current choice as it is. An unknown model is appended as a new
    // choice and selected, which is the last index.
    if (!model.isEmpty() && !select_stored(model_box_, model)) {
        add_choice(model_box_, model, model);
        model_box_->setCurrentIndex(model_box_->count() - 1);
    }
}

void ApiTab::store(AppConfig& config) const {
    // Trimmed, so whitespace around a pasted key is not stored.
    const QString typed = api_key_edit_->text().trimmed();
    // The mask (or an emptied field) keeps the configured key.
    if (!typed.isEmpty() && !typed.startsWith(QLatin1Char('*'))) {
        config.openai.api_key = typed.toStdString();
    }
    // Reads the item data, which equals the text, including a model that load appended.
    config.openai.model = model_box_->currentData().toString().toStdString();
}

}  // namespace kestrova
