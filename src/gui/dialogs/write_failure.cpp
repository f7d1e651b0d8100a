#include "gui/dialogs/write_failure.h"

#include "gui/dialogs/message_box.h"

namespace kestrova {

void tell_not_saved(QWidget* parent, const QString& what, const std::exception& error) {
    MessageBox::warning(parent, QString::fromLatin1(NOT_SAVED_TITLE),
                        what + QStringLiteral(" could not be saved.\n\n") +
                            QString::fromUtf8(error.what()) +
                            QStringLiteral("\n\nIf another program is using your data file, "
                                           "close it and try again."));
}

}  // namespace kestrova
