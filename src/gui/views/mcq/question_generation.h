// Practice questions generated from one source text: the blocking call to the AI
// service that the practice screen runs as a background job. It reads and stores
// nothing, unlike the library's generation.
#pragma once

#include <QString>
#include <string>

#include "core/ai/question_generator.h"

namespace kestrova {
class JobStop;
}

namespace kestrova::mcq {

// `api_key`: the configured key; when empty the generator falls back to the
// environment. Throws kestrova::Error with the service's message when the reply
// holds an error instead of questions.
GeneratedQuestionSet generate_practice_questions(const QString& source_text,
                                                 const std::string& api_key, const JobStop& stop);

}  // namespace kestrova::mcq
