// What the import dialog shows about the first chosen file (the start of its text,
// its pages or its questions), and the titles it makes from file names.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>

namespace kestrova {

// The file name without its last extension: "notes.v2.txt" -> "notes.v2".
QString file_stem(const QString& path);

// The stem with "_" and "-" as spaces, in title case (a letter is upper case when
// it comes first or after a non-letter): "organic_chemistry-notes.txt" ->
// "Organic Chemistry Notes", "2nd_term.md" -> "2Nd Term".
QString title_from_file_name(const QString& path);

struct ImportPreview {
    QString text;
    QString info;
    bool importable = false;
};

// The first two pages' text of a PDF file, read in the reader process (ended when
// `stop` is set from another thread or the reading passes its time bound). The
// bytes read go to `bytes_read`. A page too heavy to read ends the preview with the
// reason.
ImportPreview pdf_import_preview(const QString& path, QByteArray& bytes_read,
                                 const std::atomic<bool>* stop = nullptr);

// The start of a UTF-8 text file and its word count.
ImportPreview text_import_preview(const QString& path);

// The first three questions of a multiple-choice JSON file, with their options
// and which of them are correct.
ImportPreview mcq_import_preview(const QString& path);

}  // namespace kestrova
