// Stores what the import dialog returned: one card per file in the topic
// "Documents" of the subject, in the dialog's order.
#pragma once

#include <QString>
#include <string>

#include "gui/dialogs/import_document_dialog.h"

namespace kestrova {

class GUIDatabase;

inline const std::string DOCUMENTS_TOPIC = "Documents";

// The card content for one chosen file: the text of a text or question file, the
// Base64 of a PDF (from the bytes the dialog already read, else from the file).
std::string import_card_content(const ImportFileEntry& entry, const QString& card_type);

// Makes sure the topic exists, then creates the cards one by one. The first
// failure is thrown; the cards created before it stay.
void import_documents(GUIDatabase& db, const std::string& subject_name,
                      const ImportDialogData& data);

}  // namespace kestrova
