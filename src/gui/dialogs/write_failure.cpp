/*
 * Both overloads build one warning through tell_action_failed; the exception form uses its what()
 * text, read as UTF-8, as the cause.
 */
#include "gui/dialogs/write_failure.h"

#include "gui/dialogs/action_failure.h"

namespace kestrova {

void tell_not_saved(QWidget* parent, const QString& what, const std::exception& error) {
    tell_not_saved(parent, what, QString::fromUtf8(error.what()));
}

void tell_not_saved(QWidget* parent, const QString& what, const QString& cause) {
    // Example: what "Notes" reads "Notes could not be saved."
    tell_action_failed(parent, what + QStringLiteral(" could not be saved."),
                       cause + QStringLiteral("\n\nIf another program is using your data file, "
                                              "close it and try again."),
                       QString::fromLatin1(NOT_SAVED_TITLE));
}

}  // namespace kestrova
