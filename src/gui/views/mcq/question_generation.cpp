#include "gui/views/mcq/question_generation.h"

#include "core/error.h"
#include "gui/kit/background_job.h"

namespace kestrova::mcq {

GeneratedQuestionSet generate_practice_questions(const QString& source_text,
                                                 const std::string& api_key, const JobStop&) {
    // The request follows a stop through the thread's interruption, which the job raises.
    const QuestionGenerator generator(api_key);
    GeneratedQuestionSet result = generator.generate_questions(source_text.toStdString());
    if (result.is_object() && result.contains("error")) {
        const auto& message = result["error"];
        throw Error(message.is_string() ? message.get<std::string>() : message.dump());
    }
    return result;
}

}  // namespace kestrova::mcq
