#include <QRegularExpression>
#include <QTest>
#include <string>

#include "ai_fixture.h"
#include "core/ai/question_generator.h"
#include "support/fake_openai_server.h"
#include "support/test_registry.h"

using namespace kestrova;
using namespace kestrova::test;
using json = nlohmann::ordered_json;

namespace {

const std::string GENERATED =
    R"({"mcq": [{"question": "Q?", "options": ["A", "B", "C", "D"], "correct_answer": "A", "explanation": "E"}], "recall": [{"question": "R?", "answer": "S", "key_points": ["P"]}]})";

std::string user_message(const FakeOpenAIServer& server) {
    return server.last_request()->json()["messages"][1]["content"].get<std::string>();
}

}  // namespace

class QuestionGeneratorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sends_the_generation_request();
    void text_is_cut_to_15000_characters();
    void key_precedence_data();
    void key_precedence();
    void returns_the_model_object_unchecked();
    void failures_become_the_error_form_data();
    void failures_become_the_error_form();
    void unreachable_service_becomes_the_error_form();
    void parser_message_is_valid_utf8();
};

void QuestionGeneratorTest::sends_the_generation_request() {
    AiFixture ai;
    ai.server.reply_with_content(GENERATED);
    const GeneratedQuestionSet result =
        QuestionGenerator().generate_questions("Line one.\n  Line two.", 3, 2);
    QCOMPARE(result.dump(), json::parse(GENERATED).dump());

    const std::string prompt = R"EXPECTED(
            Generate 3 multiple-choice questions (MCQ) and 2 recall/flashcard questions based on the following text.

            Return the result as a strictly valid JSON object with this structure:
            {
                "mcq": [
                    {
                        "question": "Question text?",
                        "options": ["Option A", "Option B", "Option C", "Option D"],
                        "correct_answer": "Option A (Exact string match to one of the options)",
                        "explanation": "Why this option is correct."
                    }
                ],
                "recall": [
                    {
                        "question": "Concept or question?",
                        "answer": "The answer or definition.",
                        "key_points": ["Point 1", "Point 2"]
                    }
                ]
            }

            TEXT:
            Line one.
  Line two.
            )EXPECTED";
    const json expected = {
        {"model", "gpt-3.5-turbo-1106"},
        {"messages",
         {{{"role", "system"},
           {"content", "You are a helpful study assistant. Output only valid JSON."}},
          {{"role", "user"}, {"content", prompt}}}},
        {"temperature", 0.7},
        {"response_format", {{"type", "json_object"}}},
    };
    const RecordedRequest request = *ai.server.last_request();
    QCOMPARE(request_dump(request), expected.dump(2));
    QCOMPARE(request.header("Authorization"), std::string("Bearer ") + TEST_API_KEY);
    QCOMPARE(request.path, std::string("/v1/chat/completions"));

    QuestionGenerator().generate_questions("Text");
    QVERIFY(user_message(ai.server).starts_with(
        "\n            Generate 5 multiple-choice questions (MCQ) and 5 recall/flashcard"));
}

void QuestionGeneratorTest::text_is_cut_to_15000_characters() {
    AiFixture ai;
    ai.server.reply_with_content(GENERATED);
    const std::string tail = "\n            ";

    QuestionGenerator().generate_questions(std::string(14999, 'x') + "yz" + std::string(4999, 'w'));
    QVERIFY(user_message(ai.server).ends_with("TEXT:\n            " + std::string(14999, 'x') +
                                              "y" + tail));

    const std::string u_umlaut = "\xC3\xBC";
    std::string wide;
    for (int i = 0; i < 15001; ++i) wide += u_umlaut;
    QuestionGenerator().generate_questions(wide);
    const std::string sent = user_message(ai.server);
    QVERIFY(sent.ends_with("TEXT:\n            " + wide.substr(0, 30000) + tail));

    const std::string exact(15000, 'e');
    QuestionGenerator().generate_questions(exact);
    QVERIFY(user_message(ai.server).ends_with("            " + exact + tail));
}

void QuestionGeneratorTest::key_precedence_data() {
    QTest::addColumn<QString>("given");  // "<none>": no key passed
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("environment");  // "<unset>": variable absent
    QTest::addColumn<QString>("used");         // empty: no request, error result

    QTest::newRow("given key first") << "sk-given"
                                     << "sk-config"
                                     << "sk-env"
                                     << "sk-given";
    QTest::newRow("empty given key falls back to the settings") << ""
                                                                << "sk-config"
                                                                << "sk-env"
                                                                << "sk-config";
    QTest::newRow("settings before the environment") << "<none>"
                                                     << "sk-config"
                                                     << "sk-env"
                                                     << "sk-config";
    QTest::newRow("environment alone") << "<none>"
                                       << ""
                                       << "sk-env"
                                       << "sk-env";
    QTest::newRow("settings alone") << "<none>"
                                    << "sk-config"
                                    << "<unset>"
                                    << "sk-config";
    QTest::newRow("no key anywhere") << "<none>"
                                     << ""
                                     << "<unset>"
                                     << "";
    QTest::newRow("empty everywhere") << ""
                                      << ""
                                      << ""
                                      << "";
}

void QuestionGeneratorTest::key_precedence() {
    QFETCH(QString, given);
    QFETCH(QString, configured);
    QFETCH(QString, environment);
    QFETCH(QString, used);
    AiFixture ai(configured.toStdString());
    ai.server.reply_with_content(GENERATED);
    ScopedEnvVar environment_key("OPENAI_API_KEY", environment == "<unset>"
                                                       ? std::nullopt
                                                       : std::optional(environment.toStdString()));
    const QuestionGenerator generator(given == "<none>" ? std::nullopt
                                                        : std::optional(given.toStdString()));
    const GeneratedQuestionSet result = generator.generate_questions("Text");

    if (used.isEmpty()) {
        QCOMPARE(result.dump(), std::string(R"({"error":"API Key is missing or invalid."})"));
        QCOMPARE(ai.server.request_count(), std::size_t{0});
    } else {
        QVERIFY(!result.contains("error"));
        QCOMPARE(QString::fromStdString(ai.server.last_request()->header("Authorization")),
                 "Bearer " + used);
    }
}

void QuestionGeneratorTest::returns_the_model_object_unchecked() {
    AiFixture ai;
    ai.server.reply_with_content(R"({"recall": [{"question": "R?"}], "note": 1})");
    const GeneratedQuestionSet result = QuestionGenerator().generate_questions("Text");
    QCOMPARE(result.dump(), std::string(R"({"recall":[{"question":"R?"}],"note":1})"));
}

void QuestionGeneratorTest::failures_become_the_error_form_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("error");  // a pattern for the error text

    QTest::newRow("not JSON gives the parser's message")
        << 200 << "Here are your questions"
        << R"(^\[json\.exception\.parse_error\.101\] parse error at line 1, column 1: .+)";
    QTest::newRow("fenced JSON is not accepted") << 200 << "```json\n{}\n```"
                                                 << R"(^\[json\.exception\.parse_error\.101\] .+)";
    QTest::newRow("JSON that is not an object") << 200 << R"([{"question": "Q"}])"
                                                << R"(^The AI reply is not a JSON object\.$)";
    QTest::newRow("object nested 20000 levels deep")
        << 200 << QString(R"({"mcq":)").repeated(20000) + "1" + QString("}").repeated(20000)
        << R"(^The AI reply is nested too deeply \(more than 256 levels\)$)";
    QTest::newRow("service error")
        << 401 << "Incorrect API key provided."
        << R"(^OpenAI API error \(HTTP 401\): Incorrect API key provided\.$)";
}

void QuestionGeneratorTest::failures_become_the_error_form() {
    QFETCH(int, status);
    QFETCH(QString, content);
    QFETCH(QString, error);
    AiFixture ai;
    if (status == 200) {
        ai.server.reply_with_content(content.toStdString());
    } else {
        ai.server.reply_with_error(status, content.toStdString());
    }
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Generation error: " + error.mid(1)));
    const GeneratedQuestionSet result = QuestionGenerator().generate_questions("Text");

    QCOMPARE(result.size(), std::size_t{1});
    const QString text = QString::fromStdString(result.value("error", ""));
    QVERIFY2(QRegularExpression(error).match(text).hasMatch(), qPrintable(text));
}

void QuestionGeneratorTest::unreachable_service_becomes_the_error_form() {
    std::string dead_base;
    {
        FakeOpenAIServer gone;
        dead_base = gone.base_url();
    }
    AiFixture ai;
    ScopedEnvVar dead("OPENAI_BASE_URL", dead_base);
    const std::string expected =
        "Could not reach the OpenAI API at " + dead_base + "/chat/completions: Connection refused";
    QTest::ignoreMessage(QtCriticalMsg, ("Generation error: " + expected).c_str());
    const GeneratedQuestionSet result = QuestionGenerator().generate_questions("Text");
    QCOMPARE(result.dump(), json({{"error", expected}}).dump());
}

void QuestionGeneratorTest::parser_message_is_valid_utf8() {
    AiFixture ai;
    ai.server.reply_with_content("\xC3\xA9lan");  // "élan": the parser stops inside "é"
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression("^Generation error: \\[json.exception.parse_error"));
    const GeneratedQuestionSet result = QuestionGenerator().generate_questions("Text");
    QVERIFY(result.contains("error"));
    const std::string dumped = result.dump();  // throws on broken UTF-8
    QVERIFY(!dumped.empty());
}

KESTROVA_TEST(QuestionGeneratorTest);
#include "test_question_generator.moc"
