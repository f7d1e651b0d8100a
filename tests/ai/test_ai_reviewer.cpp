/*
 * Tests the reviewer functions against a fake chat-completions server: key-point extraction,
 * recall scoring, recall questions, cloze deletions and single-answer scoring. A test builds an
 * AiFixture, primes the server's reply, calls a reviewer function, and checks either the returned
 * value or the exact request the server recorded. Rows for the data-driven tests come from the
 * matching _data slot and are read with QFETCH. Later tests cover where the key comes from, the
 * kinds of failure, whether the configuration is reread on each call, and parallel scoring from
 * several threads.
 */
#include <QTest>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

#include "ai_fixture.h"
#include "core/ai/ai_reviewer.h"
#include "core/error.h"
#include "support/fake_openai_server.h"
#include "support/test_registry.h"

using namespace kestrova;
using namespace kestrova::test;
using json = nlohmann::ordered_json;

namespace {

// Everything in the scoring prompt after the student's recall. The score tests append it to their
// own expected openings, so those expectations differ only in the sections that vary.
const std::string SCORE_PROMPT_TAIL =
    R"EXPECTED(Evaluate how well the student recalled the material. Identify:
- Key concepts/facts that were recalled accurately (even if using different words)
- Key concepts/facts that were missed or incorrect

Be generous with semantic matching - if the student conveys the same meaning with different words, count it as recalled.

Return your evaluation as JSON with this exact structure:
{
    "score": <integer 0-100 representing overall recall quality as percentage>,
    "recalled": [<list of key concepts/facts the student successfully recalled>],
    "missed": [<list of key concepts/facts the student missed or got wrong>],
    "feedback": "<detailed feedback on what was good and what was missed, with specific suggestions for improvement>",
    "suggested_sm2_rating": <integer 0-5 for spaced repetition>
}

SM-2 rating guide:
0 = Complete blackout, no meaningful recall
1 = Almost nothing correct
2 = Significant gaps, less than half recalled
3 = Adequate recall with some gaps
4 = Good recall with minor gaps
5 = Perfect or near-perfect recall)EXPECTED";

// Prefix of the focus-penalty note; the expected feedback strings below are built with it.
const std::string WARNING_SIGN = "\u26A0\uFE0F";

// The body every review request must have: the configured model, one user message.
std::string expected_body(const std::string& prompt, double temperature) {
    // ordered_json keeps insertion order, so the dump matches only when the request lists model,
    // messages and temperature in that order, with exactly one user message.
    const json body = {{"model", TEST_MODEL},
                       {"messages", {{{"role", "user"}, {"content", prompt}}}},
                       {"temperature", temperature}};
    // Indenting by two matches request_dump, so the strings compare equal only when the bodies
    // match key for key.
    return body.dump(2);
}

// Precondition: the server has recorded at least one request, because last_request() is
// dereferenced directly.
std::string sent_prompt(const FakeOpenAIServer& server) {
    return server.last_request()->json()["messages"][0]["content"].get<std::string>();
}

}  // namespace

// Qt Test runs each private slot as a test; a slot named X_data supplies the rows that slot X
// reads.
class ReviewerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void key_points_request();
    void score_recall_request();
    void score_recall_request_without_title_or_key_points();
    void score_recall_truncates_material_and_recall();
    void recall_questions_request();
    void cloze_deletions_request();
    void single_answer_request();
    void score_is_scaled_data();
    void score_is_scaled();
    void focus_penalty_data();
    void focus_penalty();
    void unreadable_recall_score_falls_back();
    void model_keys_pass_through_in_order();
    void malformed_recall_score_fails_data();
    void malformed_recall_score_fails();
    void key_points_from_replies_data();
    void key_points_from_replies();
    void question_lists_from_replies_data();
    void question_lists_from_replies();
    void single_answer_judged_locally_data();
    void single_answer_judged_locally();
    void missing_key_sends_nothing();
    void key_from_settings_else_environment_data();
    void key_from_settings_else_environment();
    void scoring_failures_have_a_kind_data();
    void scoring_failures_have_a_kind();
    void configuration_is_read_at_every_call();
    void service_errors_reach_the_caller();
    void concurrent_scoring_shares_nothing();
};

void ReviewerTest::key_points_request() {
    AiFixture ai;
    // The reply is a bare JSON array, so the points come back as its strings.
    ai.server.reply_with_content(R"(["Mitochondria produce ATP"])");
    const auto points =
        extract_key_points("Mitochondria produce ATP.\nThey have their own DNA.", "Cell biology");
    QCOMPARE(points, std::vector<std::string>{"Mitochondria produce ATP"});

    const std::string expected =
        R"EXPECTED(You are a study assistant. Extract the most important key points from this study material that a student should remember.

Title: Cell biology

Content:
Mitochondria produce ATP.
They have their own DNA.

Extract 3-10 key points that capture the essential information. Each point should be:
- Concise but complete
- Factually accurate
- Important for understanding the topic
- Testable (something you could quiz someone on)

Return ONLY a JSON array of strings, no other text. Example:
["Key point 1", "Key point 2", "Key point 3"])EXPECTED";
    // The key-point request must carry temperature 0.3.
    QCOMPARE(request_dump(*ai.server.last_request()), expected_body(expected, 0.3));

    // The reply primed above is reused; this call matters only for the prompt it sends.
    extract_key_points("Mitochondria produce ATP.\nThey have their own DNA.");
    std::string untitled = expected;
    // Without a title the "Title: Cell biology" text (19 characters) disappears, but the blank
    // lines around it stay.
    untitled.replace(untitled.find("Title: Cell biology"), 19, "");
    QCOMPARE(sent_prompt(ai.server), untitled);
}

void ReviewerTest::score_recall_request() {
    AiFixture ai;
    ai.server.reply_with_content(R"({"score": 70, "feedback": "Fine."})");
    score_recall("Mitochondria produce ATP.", "They make energy.", "Cell biology",
                 std::vector<std::string>{"Mitochondria produce ATP", "Caf\u00e9 culture"});

    const std::string expected =
        R"EXPECTED(You are a study assistant scoring a student's recall attempt.

TITLE: Cell biology

ORIGINAL CONTENT:
Mitochondria produce ATP.

KEY POINTS TO CHECK FOR:
[
  "Mitochondria produce ATP",
  "Caf\u00e9 culture"
]

STUDENT'S RECALL RESPONSE:
They make energy.

)EXPECTED" +
        SCORE_PROMPT_TAIL;
    // Scoring also sends temperature 0.3.
    QCOMPARE(request_dump(*ai.server.last_request()), expected_body(expected, 0.3));
}

void ReviewerTest::score_recall_request_without_title_or_key_points() {
    AiFixture ai;
    ai.server.reply_with_content(R"({"score": 70})");
    // With no title and no key points, their sections become empty. This leaves three blank lines
    // after the first sentence and two before the recall section.
    const std::string expected =
        R"EXPECTED(You are a study assistant scoring a student's recall attempt.



ORIGINAL CONTENT:
Mitochondria produce ATP.


STUDENT'S RECALL RESPONSE:
They make energy.

)EXPECTED" +
        SCORE_PROMPT_TAIL;

    score_recall("Mitochondria produce ATP.", "They make energy.");
    QCOMPARE(sent_prompt(ai.server), expected);
    // An explicit empty title and an empty key-point list must give the same prompt as leaving
    // them out.
    score_recall("Mitochondria produce ATP.", "They make energy.", "", std::vector<std::string>{});
    QCOMPARE(sent_prompt(ai.server), expected);
}

void ReviewerTest::score_recall_truncates_material_and_recall() {
    AiFixture ai;
    ai.server.reply_with_content(R"({"score": 70})");
    // Both inputs are longer than the limits the expectation implies: material is cut to 8000
    // characters and recall to 4000, each followed by the truncation marker.
    const std::string material(9000, 'm');
    const std::string recall(5000, 'r');
    score_recall(material, recall);
    const std::string marker = "\n\n[Content truncated due to length...]";
    // The cut texts are searched for in place between their headers. A cut at the wrong length, or
    // a missing marker, changes the neighbouring text and the search fails.
    const std::string expected_middle = "ORIGINAL CONTENT:\n" + std::string(8000, 'm') + marker +
                                        "\n\n\nSTUDENT'S RECALL RESPONSE:\n" +
                                        std::string(4000, 'r') + marker + "\n\nEvaluate";
    QVERIFY(sent_prompt(ai.server).find(expected_middle) != std::string::npos);
}

void ReviewerTest::recall_questions_request() {
    AiFixture ai;
    const std::string questions =
        R"([{"question": "At what temperature does water boil?", "expected_answer": "100 °C"}])";
    ai.server.reply_with_content(questions);
    // Here the expected prompt keeps Ünïcode unescaped, unlike the scoring prompt, so the two
    // functions write their key-point lists differently.
    const json result = generate_recall_questions("Water boils at 100 °C at sea level.",
                                                  {"Boiling point of water", "Ünïcode"}, 3);
    // The parsed array is returned as it stands.
    QCOMPARE(result.dump(), json::parse(questions).dump());

    const std::string expected = R"EXPECTED(You are a study assistant creating recall questions.

STUDY CONTENT:
Water boils at 100 °C at sea level.

KEY POINTS:
[
  "Boiling point of water",
  "Ünïcode"
]

Generate 3 questions that test understanding of the key points. Questions should:
- Be clear and specific
- Test recall, not just recognition
- Cover the most important concepts
- Range from basic to more challenging

Return as JSON array:
[
    {"question": "...", "expected_answer": "..."},
    ...
]

Keep expected answers concise but complete.)EXPECTED";
    QCOMPARE(request_dump(*ai.server.last_request()), expected_body(expected, 0.5));

    // With no key points the list is written as [] and the question count defaults to 5.
    generate_recall_questions("Text", {});
    QVERIFY(sent_prompt(ai.server).find("KEY POINTS:\n[]\n\nGenerate 5 questions") !=
            std::string::npos);
}

void ReviewerTest::cloze_deletions_request() {
    AiFixture ai;
    // The reply is wrapped in a ```json fence. Getting one element back shows that the fence is
    // stripped before parsing.
    ai.server.reply_with_content(
        "```json\n[{\"text_with_blank\": \"[_____] is green\", "
        "\"answer\": \"Chlorophyll\", \"hint\": \"C\"}]\n```");
    const json result =
        generate_cloze_deletions("Photosynthesis converts light energy to chemical energy.", 2);
    QCOMPARE(result.size(), std::size_t{1});
    QCOMPARE(result[0]["answer"].get<std::string>(), std::string("Chlorophyll"));

    const std::string expected =
        R"EXPECTED(You are a study assistant creating cloze deletion exercises.

STUDY CONTENT:
Photosynthesis converts light energy to chemical energy.

Generate 2 fill-in-the-blank exercises by removing key terms or concepts.
Each exercise should:
- Remove an important term, concept, or fact
- Use [_____] to mark the blank
- Provide the correct answer
- Optionally provide a hint

Return as JSON array:
[
    {
        "text_with_blank": "The process of [_____] converts light energy to chemical energy.",
        "answer": "photosynthesis",
        "hint": "Photo- relates to light"
    },
    ...
])EXPECTED";
    QCOMPARE(request_dump(*ai.server.last_request()), expected_body(expected, 0.5));

    // Without a count, five exercises are requested.
    generate_cloze_deletions("Text");
    QVERIFY(sent_prompt(ai.server).find("Generate 5 fill-in-the-blank") != std::string::npos);
}

void ReviewerTest::single_answer_request() {
    AiFixture ai;
    // The extra "x" key comes back too, so the model's verdict is returned without filtering.
    const std::string verdict = R"({"correct": true, "score": 1.0, "feedback": "Right.", "x": 1})";
    ai.server.reply_with_content(verdict);
    const json result = score_single_answer("What is the capital of France?", "Paris", "paris");
    QCOMPARE(result.dump(), json::parse(verdict).dump());

    const std::string expected =
        R"EXPECTED(Score this answer. Be generous with semantic matching - if the meaning is correct, mark it correct.

Question: What is the capital of France?
Expected Answer: Paris
User's Answer: paris

Return JSON:
{
    "correct": <true/false>,
    "score": <0.0-1.0>,
    "feedback": "<brief feedback>"
})EXPECTED";
    // Single-answer scoring sends temperature 0.2.
    QCOMPARE(request_dump(*ai.server.last_request()), expected_body(expected, 0.2));
}

void ReviewerTest::score_is_scaled_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<double>("score");
    QTest::addColumn<QString>("raw_score_json");
    // False where the score is the service's stand-in, which grades no document.
    QTest::addColumn<bool>("from_model");

    // The rows pin the scaling rule. A decimal of at most 1 is a fraction and is multiplied by 100
    // (0.85 gives 85), while an integer is already a percent (1 stays 1). raw_score keeps the
    // scaled value before clamping (-20 stays -20 while score() gives 0). It keeps it as a float
    // or an integer, following the number the model sent.
    QTest::newRow("fraction 0.85") << R"({"score": 0.85})" << 85.0 << "85.0" << true;
    QTest::newRow("decimal 1.0 is a whole mark") << R"({"score": 1.0})" << 100.0 << "100.0" << true;
    QTest::newRow("whole number 1 stays 1") << R"({"score": 1})" << 1.0 << "1" << true;
    QTest::newRow("whole number 85") << R"({"score": 85})" << 85.0 << "85" << true;
    QTest::newRow("decimal above 1 is a percent") << R"({"score": 72.5})" << 72.5 << "72.5" << true;
    // 5e-1 is read as a floating value, so it counts as the fraction 0.5 and scales to 50.
    QTest::newRow("exponent form is a decimal") << R"({"score": 5e-1})" << 50.0 << "50.0" << true;
    // A missing score falls back to 50. It is stored as an integer in raw_score and flagged as not
    // from the model.
    QTest::newRow("missing score") << R"({"feedback": "?"})" << 50.0 << "50" << false;
    QTest::newRow("zero") << R"({"score": 0})" << 0.0 << "0" << true;
    QTest::newRow("negative clamps at zero") << R"({"score": -20})" << 0.0 << "-20" << true;
    // The fence is stripped before the score is read, so 0.5 scales to 50 as usual.
    QTest::newRow("fenced reply") << "```json\n{\"score\": 0.5}\n```" << 50.0 << "50.0" << true;
}

void ReviewerTest::score_is_scaled() {
    QFETCH(QString, reply);
    QFETCH(double, score);
    QFETCH(QString, raw_score_json);
    QFETCH(bool, from_model);
    AiFixture ai;
    ai.server.reply_with_content(reply.toStdString());
    const RecallScoreResult result = score_recall("Material.", "Recall.");
    QCOMPARE(result.score(), score);
    // In every row score is stored as a floating value, even when the model sent an integer.
    QVERIFY(result.fields["score"].is_number_float());
    QCOMPARE(QString::fromStdString(result.fields["raw_score"].dump()), raw_score_json);
    // No penalty was passed, so the recorded penalty is 0.
    QCOMPARE(result.focus_penalty_percent(), 0.0);
    QCOMPARE(result.score_from_model, from_model);
}

void ReviewerTest::focus_penalty_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<double>("penalty");
    QTest::addColumn<double>("score");
    QTest::addColumn<QString>("feedback");

    const QString sign = QString::fromStdString(WARNING_SIGN);
    const QString good = R"({"score": 80, "feedback": "Good."})";
    QTest::newRow("no penalty leaves the feedback") << good << 0.0 << 80.0 << "Good.";
    // The penalty is a percent of the scaled score: 80 × (1 − 10/100) = 72. The note follows a
    // blank line and shows the penalty to one decimal and both scores as whole numbers.
    QTest::newRow("10 percent")
        << good << 10.0 << 72.0
        << "Good.\n\n" + sign + " Focus penalty applied: -10.0% (raw score: 80%, final: 72%)";
    QTest::newRow("100 percent")
        << good << 100.0 << 0.0
        << "Good.\n\n" + sign + " Focus penalty applied: -100.0% (raw score: 80%, final: 0%)";
    // 80 × (1 − 1.5) = −40, which is clamped to 0 in both score() and the note.
    QTest::newRow("150 percent never goes below zero")
        << good << 150.0 << 0.0
        << "Good.\n\n" + sign + " Focus penalty applied: -150.0% (raw score: 80%, final: 0%)";
    // 0.9 scales to 90. Then 90 × 0.975 = 87.75 is kept unrounded by score(), while the note shows
    // it rounded to 88.
    QTest::newRow("fraction penalty and rounding")
        << R"({"score": 0.9, "feedback": "Ok."})" << 2.5 << 87.75
        << "Ok.\n\n" + sign + " Focus penalty applied: -2.5% (raw score: 90%, final: 88%)";
    // The note is appended even when the model gave no feedback, so the text starts with the
    // blank-line separator.
    QTest::newRow("note alone when the model gave no feedback")
        << R"({"score": 60})" << 50.0 << 30.0
        << "\n\n" + sign + " Focus penalty applied: -50.0% (raw score: 60%, final: 30%)";
    // Scores are not capped above; 2^250 and 2^249 are exact doubles of 76 and 75 digits.
    const QString two_to_250 =
        "1809251394333065553493296640760748560207343510400633813116524750123642650624";
    const QString two_to_249 =
        "904625697166532776746648320380374280103671755200316906558262375061821325312";
    // Half of 2^250 is exactly 2^249, so score() equals ldexp(1, 249). The note prints both values
    // with every digit rather than in exponent form.
    QTest::newRow("a score of 76 digits is written in full")
        << "{\"score\": " + two_to_250 + "}" << 50.0 << std::ldexp(1.0, 249)
        << "\n\n" + sign + " Focus penalty applied: -50.0% (raw score: " + two_to_250 +
               "%, final: " + two_to_249 + "%)";
}

void ReviewerTest::focus_penalty() {
    QFETCH(QString, reply);
    QFETCH(double, penalty);
    QFETCH(double, score);
    QFETCH(QString, feedback);
    AiFixture ai;
    ai.server.reply_with_content(reply.toStdString());
    // The arguments after the recall are the title, the key points and the focus penalty percent.
    const RecallScoreResult result = score_recall("Material.", "Recall.", "", {}, penalty);
    QCOMPARE(result.score(), score);
    QCOMPARE(result.focus_penalty_percent(), penalty);
    QCOMPARE(QString::fromStdString(result.feedback()), feedback);
}

void ReviewerTest::unreadable_recall_score_falls_back() {
    AiFixture ai;
    ai.server.reply_with_content("I think the student did well, maybe 80%.");
    const std::vector<std::string> key_points{"ATP", "DNA"};
    const RecallScoreResult result = score_recall("Material.", "Recall.", "", key_points, 10.0);
    // Fallback for a reply with no JSON in it: raw score 50, nothing recalled, every key point
    // missed, SM-2 rating 3, and the penalty applied as usual (50 × 0.9 = 45). The ordered dump
    // also checks the key order.
    const json expected = {
        {"score", 45.0},
        {"recalled", json::array()},
        {"missed", key_points},
        {"feedback", "Unable to parse AI response. Please try again.\n\n" + WARNING_SIGN +
                         " Focus penalty applied: -10.0% (raw score: 50%, final: 45%)"},
        {"suggested_sm2_rating", 3},
        {"raw_score", 50},
        {"focus_penalty_percent", 10.0},
    };
    QCOMPARE(result.fields.dump(2), expected.dump(2));
    QCOMPARE(result.suggested_sm2_rating(), std::optional<int>(3));
    QVERIFY(!result.score_from_model);

    // Without key points, missed is an empty array and the score is the unpenalised 50.
    const RecallScoreResult without_points = score_recall("Material.", "Recall.");
    QCOMPARE(without_points.fields["missed"].dump(), std::string("[]"));
    QCOMPARE(without_points.score(), 50.0);
}

void ReviewerTest::model_keys_pass_through_in_order() {
    AiFixture ai;
    // The model's keys keep their order, and unknown keys such as confidence survive.
    ai.server.reply_with_content(
        R"({"recalled": ["ATP"], "score": 90, "confidence": {"level": "high"}, "missed": [], "suggested_sm2_rating": 7})");
    const RecallScoreResult result = score_recall("Material.", "Recall.");
    // score is rewritten as a float in its original position. raw_score and focus_penalty_percent
    // are appended after the model's keys.
    QCOMPARE(result.fields.dump(),
             std::string(R"({"recalled":["ATP"],"score":90.0,"confidence":{"level":"high"},)"
                         R"("missed":[],"suggested_sm2_rating":7,"raw_score":90,)"
                         R"("focus_penalty_percent":0.0})"));
    QCOMPARE(result.recalled(), std::vector<std::string>{"ATP"});
    // fields keeps the rating 7, but the accessor reports 5, so the 0-5 limit is applied when the
    // rating is read, not when it is stored.
    QCOMPARE(result.suggested_sm2_rating(), std::optional<int>(5));
}

void ReviewerTest::malformed_recall_score_fails_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("error");
    // Replies that parse as JSON but are not an object, or hold a non-numeric score, raise an
    // error. Text that is not JSON at all falls back instead.
    QTest::newRow("array") << "[1, 2]"
                           << "The AI reply is not a JSON object.";
    QTest::newRow("bare number") << "85"
                                 << "The AI reply is not a JSON object.";
    QTest::newRow("score as text") << R"({"score": "85"})"
                                   << "The AI reply holds a score that is not a number.";
    // A null score counts as present but not a number, not as missing.
    QTest::newRow("score null") << R"({"score": null})"
                                << "The AI reply holds a score that is not a number.";
    QTest::newRow("score boolean") << R"({"score": true})"
                                   << "The AI reply holds a score that is not a number.";
}

void ReviewerTest::malformed_recall_score_fails() {
    QFETCH(QString, reply);
    QFETCH(QString, error);
    AiFixture ai;
    ai.server.reply_with_content(reply.toStdString());
    QCOMPARE(QString::fromStdString(error_of([] { score_recall("Material.", "Recall."); })), error);
}

void ReviewerTest::key_points_from_replies_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("points");
    QTest::newRow("JSON array") << R"(["One", "Two"])" << QStringList{"One", "Two"};
    QTest::newRow("fenced JSON array") << "```json\n[\"One\"]\n```" << QStringList{"One"};
    // Non-string elements are turned into their compact JSON text.
    QTest::newRow("elements become text") << R"(["One", 2, 3.5, true, {"a": 1}])"
                                          << QStringList{"One", "2", "3.5", "true", R"({"a":1})"};
    // A parsed object is neither searched for a list nor split into lines; it gives no points.
    QTest::newRow("JSON object gives nothing") << R"({"points": ["One"]})" << QStringList{};
    // Text that is not JSON is split into lines. Leading runs of hyphens, bullets and spaces are
    // stripped, as are trailing spaces, and lines left empty are dropped.
    QTest::newRow("bulleted lines") << "- First\n\u2022 Second\n\n   -\u2022- Third  \nFourth"
                                    << QStringList{"First", "Second", "Third", "Fourth"};
    // Fences are removed before splitting, so the ``` lines do not become points.
    QTest::newRow("fenced text lines")
        << "```\n- First\n- Second\n```" << QStringList{"First", "Second"};
}

void ReviewerTest::key_points_from_replies() {
    QFETCH(QString, reply);
    QFETCH(QStringList, points);
    AiFixture ai;
    ai.server.reply_with_content(reply.toStdString());
    QStringList got;
    for (const std::string& point : extract_key_points("Material.")) {
        got << QString::fromStdString(point);
    }
    QCOMPARE(got, points);
}

void ReviewerTest::question_lists_from_replies_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("expected");
    // An array comes back unchanged, including odd keys and elements that are not objects.
    QTest::newRow("array unchanged") << R"([{"question": "Q", "odd": 1}, "loose"])"
                                     << R"([{"question":"Q","odd":1},"loose"])";
    // Only an array is accepted. Objects, plain text and empty replies all give an empty array
    // rather than an error.
    QTest::newRow("object gives nothing") << R"({"questions": []})"
                                          << "[]";
    QTest::newRow("not JSON gives nothing") << "Sorry, I cannot help."
                                            << "[]";
    QTest::newRow("empty reply gives nothing") << ""
                                               << "[]";
    // Nesting this deep would otherwise be a valid array returned unchanged. Expecting [] means
    // such a reply is treated like one that cannot be parsed.
    QTest::newRow("nested 200000 levels deep gives nothing")
        << QString(200000, '[') + QString(200000, ']') << "[]";
}

void ReviewerTest::question_lists_from_replies() {
    QFETCH(QString, reply);
    QFETCH(QString, expected);
    AiFixture ai;
    ai.server.reply_with_content(reply.toStdString());
    // Both generators read the same reply and must handle it the same way.
    QCOMPARE(QString::fromStdString(generate_recall_questions("Text", {"Point"}).dump()), expected);
    QCOMPARE(QString::fromStdString(generate_cloze_deletions("Text").dump()), expected);
}

void ReviewerTest::single_answer_judged_locally_data() {
    QTest::addColumn<QString>("expected_answer");
    QTest::addColumn<QString>("user_answer");
    QTest::addColumn<QString>("verdict");
    // These rows expect the answers to be trimmed and case-folded, then to match when they are
    // equal or when either contains the other.
    QTest::newRow("same ignoring case and space")
        << "Paris"
        << "  PARIS "
        << R"({"correct":true,"score":1.0,"feedback":"Correct!"})";
    QTest::newRow("answer contains the expected one")
        << "Paris"
        << "It is Paris, France"
        << R"({"correct":true,"score":1.0,"feedback":"Correct!"})";
    QTest::newRow("expected contains the answer")
        << "Mitochondrial matrix"
        << "matrix"
        << R"({"correct":true,"score":1.0,"feedback":"Correct!"})";
    // É and é match, so case folding covers non-ASCII letters.
    QTest::newRow("unicode case") << "\u00C9cole"
                                  << "\u00E9cole"
                                  << R"({"correct":true,"score":1.0,"feedback":"Correct!"})";
    QTest::newRow("wrong") << "Paris"
                           << "London"
                           << R"({"correct":false,"score":0.0,"feedback":"Expected: Paris"})";
    // An answer that trims to nothing is marked wrong, even though an empty string is contained in
    // every expected answer.
    QTest::newRow("empty answer is not correct")
        << "Paris"
        << "   "
        << R"({"correct":false,"score":0.0,"feedback":"Expected: Paris"})";
}

void ReviewerTest::single_answer_judged_locally() {
    QFETCH(QString, expected_answer);
    QFETCH(QString, user_answer);
    QFETCH(QString, verdict);
    AiFixture ai;
    // The reply holds no JSON, so every verdict in these rows comes from the local comparison.
    ai.server.reply_with_content("Looks right to me!");
    const json result =
        score_single_answer("Question?", expected_answer.toStdString(), user_answer.toStdString());
    QCOMPARE(QString::fromStdString(result.dump()), verdict);
}

void ReviewerTest::missing_key_sends_nothing() {
    // Neither the settings nor the environment hold a key.
    AiFixture ai(std::nullopt);
    // A reply is primed so that any request that got through would succeed; the count check below
    // shows that none was sent.
    ai.server.reply_with_content(R"({"score": 90})");
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"get_openai_client", [] { get_openai_client(); }},
        {"extract_key_points", [] { extract_key_points("Material."); }},
        {"score_recall", [] { score_recall("Material.", "Recall."); }},
        {"generate_recall_questions", [] { generate_recall_questions("Material.", {"P"}); }},
        {"generate_cloze_deletions", [] { generate_cloze_deletions("Material."); }},
        {"score_single_answer", [] { score_single_answer("Q", "A", "A"); }},
    };
    for (const auto& [name, operation] : operations) {
        // Each operation must fail with the same message and the same failure kind, and the
        // operation's name labels any failure.
        QVERIFY2(error_of(operation) == MISSING_API_KEY_MESSAGE, name);
        QVERIFY2(failure_of(operation) == "missing key", name);
    }
    QCOMPARE(ai.server.request_count(), std::size_t{0});
    // Pins the exact wording that the checks above compare against.
    QCOMPARE(QString::fromUtf8(MISSING_API_KEY_MESSAGE),
             QStringLiteral("OpenAI API key not configured. Add it in Settings → API."));
}

void ReviewerTest::key_from_settings_else_environment_data() {
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("sent");
    QTest::newRow("settings only") << "sk-from-settings"
                                   << ""
                                   << "sk-from-settings";
    QTest::newRow("environment only") << ""
                                      << "sk-from-environment"
                                      << "sk-from-environment";
    QTest::newRow("settings win") << "sk-from-settings"
                                  << "sk-from-environment"
                                  << "sk-from-settings";
}

// Scoring and generation follow the same rule, so a key in the environment that
// lets generation work also lets a session be scored.
void ReviewerTest::key_from_settings_else_environment() {
    QFETCH(QString, configured);
    QFETCH(QString, environment);
    QFETCH(QString, sent);
    // An empty string in a row means absent: the fixture saves no key.
    AiFixture ai(configured.isEmpty() ? std::nullopt
                                      : std::optional<std::string>(configured.toStdString()));
    // This ScopedEnvVar is declared after the fixture, so it overrides the fixture's setting for
    // this test and is undone first.
    const ScopedEnvVar environment_key("OPENAI_API_KEY",
                                       environment.isEmpty()
                                           ? std::nullopt
                                           : std::optional<std::string>(environment.toStdString()));
    ai.server.reply_with_content(R"({"score": 90})");
    QCOMPARE(score_recall("Material.", "Recall.").score(), 90.0);
    // The Authorization header shows which key was chosen.
    QCOMPARE(QString::fromStdString(ai.server.last_request()->header("Authorization")),
             QStringLiteral("Bearer ") + sent);
}

void ReviewerTest::scoring_failures_have_a_kind_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("kind");
    // Wraps content in a well-formed completion, so any failure comes from the content itself.
    const auto completion = [](const char* content) {
        return QString::fromStdString(FakeOpenAIServer::completion_body(content));
    };
    // HTTP errors, including a refused key, count as no answer rather than a missing key, because
    // a key was present.
    QTest::newRow("service error") << 500
                                   << QString::fromStdString(FakeOpenAIServer::error_body(
                                          "The server had an error", "server_error"))
                                   << "no answer";
    QTest::newRow("key refused") << 401
                                 << QString::fromStdString(
                                        FakeOpenAIServer::error_body("Incorrect API key provided"))
                                 << "no answer";
    // A 200 reply whose body is not a completion, whether JSON without choices or an HTML page, is
    // an unreadable reply.
    QTest::newRow("200 that is not a completion") << 200 << R"({"id": "x"})"
                                                  << "unreadable reply";
    QTest::newRow("200 that is a web page") << 200 << "<html>gateway</html>"
                                            << "unreadable reply";
    QTest::newRow("JSON that is not an object") << 200 << completion("[80]") << "unreadable reply";
    QTest::newRow("score that is not a number")
        << 200 << completion(R"({"score": "high"})") << "unreadable reply";
    // The model's words without JSON keep the fallback score: not a failure.
    QTest::newRow("reply that is not JSON")
        << 200 << completion("About 70, I would say.") << "<no error>";
}

void ReviewerTest::scoring_failures_have_a_kind() {
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, kind);
    AiFixture ai;
    ai.server.set_reply({status, body.toStdString()});
    QCOMPARE(QString::fromStdString(failure_of([] { score_recall("Material.", "Recall."); })),
             kind);
    // Each case makes exactly one request, so a failure is not retried.
    QCOMPARE(ai.server.request_count(), std::size_t{1});
}

void ReviewerTest::configuration_is_read_at_every_call() {
    AiFixture ai;
    ai.server.reply_with_content(R"({"score": 90})");
    score_recall("Material.", "Recall.");
    QCOMPARE(ai.server.last_request()->json()["model"].get<std::string>(), std::string(TEST_MODEL));
    QCOMPARE(ai.server.last_request()->header("Authorization"),
             std::string("Bearer ") + TEST_API_KEY);

    // New settings saved mid-test must change the next request's model and key, so neither is kept
    // from an earlier call.
    save_openai_config("sk-changed-key", "gpt-4o");
    score_recall("Material.", "Recall.");
    QCOMPARE(ai.server.last_request()->json()["model"].get<std::string>(), std::string("gpt-4o"));
    QCOMPARE(ai.server.last_request()->header("Authorization"),
             std::string("Bearer sk-changed-key"));
}

void ReviewerTest::service_errors_reach_the_caller() {
    AiFixture ai;
    // The service's message is passed on word for word after the HTTP status.
    ai.server.reply_with_error(401, "Incorrect API key provided: sk-te****7890.");
    QCOMPARE(
        error_of([] { score_recall("Material.", "Recall."); }),
        std::string("OpenAI API error (HTTP 401): Incorrect API key provided: sk-te****7890."));

    // A completion with an empty choices array is an error with its own message.
    ai.server.set_reply({200, R"({"choices": []})"});
    QCOMPARE(error_of([] { extract_key_points("Material."); }),
             std::string("The OpenAI API reply holds no choices."));

    std::string dead_base;
    {
        // The server is destroyed at the end of this block, so its base URL is left with nothing
        // listening and connecting to it is refused.
        FakeOpenAIServer gone;
        dead_base = gone.base_url();
    }
    // The environment base URL takes precedence over the fixture's, and the error names the full
    // endpoint URL.
    ScopedEnvVar dead("OPENAI_BASE_URL", dead_base);
    QCOMPARE(
        error_of([] { score_single_answer("Q", "A", "A"); }),
        "Could not reach the OpenAI API at " + dead_base + "/chat/completions: Connection refused");
    // An unreachable service is reported as no answer.
    QCOMPARE(failure_of([] { score_recall("Material.", "Recall."); }), std::string("no answer"));
}

void ReviewerTest::concurrent_scoring_shares_nothing() {
    AiFixture ai;
    // Each reply is delayed by 50 ms, so the three calls are in flight at the same time.
    ai.server.set_reply({200, FakeOpenAIServer::completion_body(R"({"score": 80})"),
                         "application/json", std::chrono::milliseconds(50)});
    // -1 marks a slot that no worker wrote and -2 a worker that threw; either value fails the
    // comparison.
    std::vector<double> scores(3, -1.0);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        workers.emplace_back([&scores, i] {
            try {
                // Worker i applies a penalty of 10 × i percent, giving 80, 72 and 64. A penalty
                // leaking between threads would show as a wrong score in some slot.
                scores[i] =
                    score_recall("Material.", "Recall.", "", {}, 10.0 * static_cast<double>(i))
                        .score();
            } catch (const std::exception&) {
                scores[i] = -2.0;
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    QCOMPARE(scores, (std::vector<double>{80.0, 72.0, 64.0}));
    // One request per worker shows that no call was skipped or shared.
    QCOMPARE(ai.server.request_count(), std::size_t{3});
}

KESTROVA_TEST(ReviewerTest);
#include "test_ai_reviewer.moc"
