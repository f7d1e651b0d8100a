// The made-up study material of the tour's sample library: subjects, their
// documents (pasted texts, PDFs, a question file) and flashcards with the grades
// they were given on earlier days.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace kestrova::tour {

struct SampleFlashcard {
    QString question;
    QString answer;
    QStringList key_points;
    // Days before today on which the card was graded, with the grade (SM-2 quality),
    // oldest first; empty for a card never practised.
    std::vector<std::pair<int, int>> grades;
};

struct SampleDocument {
    QString title;
    QString card_type;  // "study_text", "pdf" or "mcq"
    // A text's paragraphs, a PDF's pages, or the question file's JSON as one entry.
    QStringList parts;
    int times_studied = 0;
};

struct SampleSubject {
    QString name;
    QString color;
    int priority = 0;  // higher comes first in the library and on the dashboard
    std::vector<SampleDocument> documents;
    QString flashcard_topic;
    std::vector<SampleFlashcard> flashcards;
    // Relative share of the study sessions of the history.
    int study_weight = 1;
};

const std::vector<SampleSubject>& sample_subjects();

}  // namespace kestrova::tour
