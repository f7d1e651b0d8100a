// A question file of any content: reading gives questions or a kestrova::Error,
// every question given can be shown and scored, and the list as stored with a quiz
// reads back to the same list.
#include "core/error.h"
#include "core/questions/practice_question.h"
#include "fuzz_support.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::as_text(data, size);
    const std::filesystem::path file = fuzz::scratch_folder() / "questions.json";
    fuzz::write_file(file, text);

    std::optional<QuestionList> from_text;
    try {
        from_text = parse_question_list(text);
    } catch (const Error&) {
    }
    try {
        const QuestionList from_file = read_question_file(file);
        fuzz::expect(from_text && from_file == *from_text,
                     "a file that reads gives what its text parses to");
    } catch (const Error&) {
    }
    if (!from_text) return 0;

    for (const PracticeQuestion& question : *from_text) {
        fuzz::expect(is_usable(question), "every question read can be shown and scored");
        fuzz::expect(question.offered_count() >= 1 && question.offered_count() <= OFFERED_OPTIONS,
                     "one to four options are offered");
    }
    const std::string stored = questions_to_json(*from_text).dump();
    fuzz::expect(parse_question_list(stored, "The stored question list") == *from_text,
                 "a stored list reads back the same");
    return 0;
}
