/*
 * Turns the import dialog's files into cards: each file is read as text or, for a PDF, encoded
 * from its bytes, and every card lands in one topic of the subject.
 */
#include "gui/views/library/document_import.h"

#include "gui/db/gui_database.h"
#include "gui/views/library/document_content.h"

namespace kestrova {

std::string import_card_content(const ImportFileEntry& entry, const QString& card_type) {
    if (card_type == QLatin1String("pdf")) {
        // Bytes the dialog already holds spare a second read of the file from disk.
        return pdf_card_content(entry.bytes ? *entry.bytes : read_file_bytes(entry.path));
    }
    return read_text_file(entry.path);
}

void import_documents(GUIDatabase& db, const std::string& subject_name,
                      const ImportDialogData& data) {
    db.create_topic(subject_name, DOCUMENTS_TOPIC);
    const std::string card_type = data.card_type.toStdString();
    for (const ImportFileEntry& entry : data.files) {
        db.create_card(subject_name, DOCUMENTS_TOPIC, entry.title.toStdString(),
                       import_card_content(entry, data.card_type), card_type);
    }
}

}  // namespace kestrova
