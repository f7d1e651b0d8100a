// The question file a student imports: which texts hold questions, and the one
// reason each refused text is given (the import's check and both previews read it
// through the same rules).
#include <QTest>
#include <string>

#include "core/questions/question_file.h"
#include "support/test_registry.h"

using namespace kestrova;
using json = nlohmann::ordered_json;

namespace {

// The entries read, or the refusal's text with "[invalid JSON] " before it when
// it is the kind the dialog names "Invalid JSON format".
std::string read_or_refusal(const std::string& text, std::size_t& entries) {
    // entries is set only when the read succeeds, and an empty return means success. The
    // InvalidQuestionJson handler comes first so those refusals get the prefix, while every other
    // exception gives its bare text.
    try {
        entries = read_question_file_text(text).size();
        return {};
    } catch (const InvalidQuestionJson& e) {
        return std::string("[invalid JSON] ") + e.what();
    } catch (const std::exception& e) {
        return e.what();
    }
}

// object_with_keys(2) is {"k0":0,"k1":0}, so the count of keys is exact.
std::string object_with_keys(int keys) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    return text + "}";
}

}  // namespace

class QuestionFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reading_data();
    void reading();
    void question_lists_data();
    void question_lists();
};

// The refusal column holds only the start of the message, because the parser's own detail follows
// it in the "not JSON" row.
void QuestionFileTest::reading_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::size_t>("entries");
    QTest::addColumn<std::string>("refusal");  // its start; empty when read

    const std::string question = R"({"question": "Q?", "options": ["a"], "correct": [0]})";
    // A single top-level object is read as a list of one entry.
    QTest::newRow("one object is a list of one") << question << std::size_t(1) << std::string();
    QTest::newRow("list of two") << "[" + question + "," + question + "]" << std::size_t(2)
                                 << std::string();
    QTest::newRow("empty list") << std::string("[]") << std::size_t(0) << std::string();
    // Top-level values that are neither an object nor a list, such as a number or a string, are
    // refused with one shared message.
    QTest::newRow("number") << std::string("5") << std::size_t(0)
                            << std::string(
                                   "the file holds neither a question object nor a "
                                   "list of questions");
    QTest::newRow("text") << std::string("\"Q?\"") << std::size_t(0)
                          << std::string(
                                 "the file holds neither a question object nor a "
                                 "list of questions");
    QTest::newRow("second entry not an object")
        << "[" + question + ", 3]" << std::size_t(0)
        << std::string("question 2 is not a question object");
    // Only malformed text gets the "[invalid JSON] " prefix, with the parser's message appended
    // after "Invalid JSON: ".
    QTest::newRow("not JSON") << std::string("[{\"question\": ") << std::size_t(0)
                              << std::string(
                                     "[invalid JSON] Invalid JSON: [json.exception.parse_error");
    // 1001 keys is one over the limit of 1000 and is refused before the entries are checked.
    QTest::newRow("object of 1001 keys")
        << object_with_keys(1001) << std::size_t(0)
        << std::string(
               "The file has an object with more than 1000 keys; a question file holds "
               "questions of a few keys each");
    // Exactly 1000 keys is allowed, and that object then reads as one entry.
    QTest::newRow("object of 1000 keys")
        << object_with_keys(1000) << std::size_t(1) << std::string();
    // 300 levels is over the 256 limit used by the bounded parser, and the same message comes
    // through.
    QTest::newRow("nested too deeply")
        << std::string(300, '[') + std::string(300, ']') << std::size_t(0)
        << std::string("The file is nested too deeply (more than 256 levels)");
}

void QuestionFileTest::reading() {
    QFETCH(std::string, text);
    QFETCH(std::size_t, entries);
    QFETCH(std::string, refusal);
    // read starts at 0, so every refused row expects 0 entries.
    std::size_t read = 0;
    const std::string refused = read_or_refusal(text, read);
    // The prefix must match, and read and refused rows must not be mixed up: an empty expectation
    // needs an empty result.
    QVERIFY2(refused.starts_with(refusal) && refused.empty() == refusal.empty(), refused.c_str());
    QCOMPARE(read, entries);
}

void QuestionFileTest::question_lists_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("list");
    // Every element of the list must be an object, so an empty list passes and even an empty
    // object counts.
    QTest::newRow("list of objects") << std::string(R"([{"question": "a"}, {}])") << true;
    QTest::newRow("empty list") << std::string("[]") << true;
    // A single object is not a list here, although read_question_file_text accepts it as one
    // question.
    QTest::newRow("single object (a generated card)")
        << std::string(R"({"question": "a"})") << false;
    QTest::newRow("list with a number") << std::string(R"([{"question": "a"}, 1])") << false;
}

void QuestionFileTest::question_lists() {
    QFETCH(std::string, text);
    QFETCH(bool, list);
    // The text is parsed with ordered_json, the type is_question_list is called with.
    QCOMPARE(is_question_list(json::parse(text)), list);
}

KESTROVA_TEST(QuestionFileTest);

#include "test_question_file.moc"
