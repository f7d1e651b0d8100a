// Reading practice questions from what the user hands over: which elements of a
// question list are usable, how a bad question file is refused (with a reason the
// user can read), the conversion of generated questions, the clipboard template,
// and the arithmetic of a quiz's progress and score.
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "ai/ai_fixture.h"
#include "core/error.h"
#include "core/questions/practice_question.h"
#include "core/questions/quiz_run.h"
#include "support/test_registry.h"

using namespace kestrova;
using test::error_of;
using json = nlohmann::ordered_json;

namespace {

// The questions of a list as "question|options joined by /|correct joined by ,".
QStringList summary(const QuestionList& questions) {
    // Each question becomes one line, so a whole list can be checked with one QCOMPARE; the order
    // of options and of correct indices is kept, so any reordering shows up as a mismatch.
    QStringList lines;
    for (const PracticeQuestion& question : questions) {
        QStringList options;
        for (const std::string& option : question.options) {
            options << QString::fromStdString(option);
        }
        QStringList correct;
        // Indices appear in the order stored, so correct {1,2} gives "1,2".
        for (int index : question.correct) correct << QString::number(index);
        lines << QStringLiteral("%1|%2|%3")
                     .arg(QString::fromStdString(question.question), options.join('/'),
                          correct.join(','));
    }
    return lines;
}

// Writes the bytes unchanged into the temporary directory and returns the full path. Binary mode
// keeps newlines and non-UTF-8 bytes as given, which the encoding rows rely on. The file lasts
// only as long as dir.
std::filesystem::path write_bytes(const QTemporaryDir& dir, const std::string& name,
                                  const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / name;
    // The temporary ofstream is flushed and closed at the end of this statement, so the file is
    // complete before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Builds a JSON array of count questions, each with four options and one correct index cycling 0
// to 3. For count 2 it gives Q0? with correct [0] and Q1? with correct [1]. Every element is
// usable, so the number read back must equal count.
std::string numbered_questions(int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
        // A comma goes before every element but the first, so the array never has a trailing
        // comma.
        if (i) text += ",";
        text += R"({"question":"Q)" + std::to_string(i) +
                R"(?","options":["a","b","c","d"],"correct":[)" + std::to_string(i % 4) + "]}";
    }
    return text + "]";
}

}  // namespace

// QtTest runs each private slot as a test. A slot with a _data partner runs once per row that the
// partner adds, and it fetches the columns by name.
class PracticeQuestionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void usable_elements_data();
    void usable_elements();
    void question_file_errors_data();
    void question_file_errors();
    void large_files_data();
    void large_files();
    void stored_list_round_trip();
    void generated_questions_data();
    void generated_questions();
    void generation_result_without_usable_questions();
    void format_template_text();
    void score_arithmetic_data();
    void score_arithmetic();
    void quiz_answers_once();
};

// Rows pair an input text with the summary lines of the questions that survive. Unusable elements
// are skipped rather than making the whole list fail.
void PracticeQuestionsTest::usable_elements_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // B and D have no "correct", so only A, C and E remain, in their original order.
    QTest::newRow("five objects, two without correct")
        << R"([{"question":"A?","options":["x","y"],"correct":[0]},
               {"question":"B?","options":["x","y"]},
               {"question":"C?","options":["x","y","z"],"correct":[2]},
               {"question":"D?","options":["x"]},
               {"question":"E?","options":["p","q"],"correct":[1]}])"
        << QStringList{"A?|x/y|0", "C?|x/y/z|2", "E?|p/q|1"};
    // Only a top-level array yields questions; an object or a string gives an empty list, not an
    // error.
    QTest::newRow("top level object")
        << R"({"question":"A?","options":["x"],"correct":[0]})" << QStringList{};
    QTest::newRow("top level text") << R"("questions")" << QStringList{};
    QTest::newRow("several right answers")
        << R"([{"question":"A?","options":["w","x","y","z"],"correct":[1,2]}])"
        << QStringList{"A?|w/x/y/z|1,2"};
    // 1.0 counts as index 1, so a whole number is accepted however JSON spells it, while 0.5
    // further down is refused.
    QTest::newRow("whole number written with a point")
        << R"([{"question":"A?","options":["x","y"],"correct":[1.0]}])" << QStringList{"A?|x/y|1"};
    // Extra options are kept as long as a correct index lies among the first four; the "answer
    // only past the fourth option" row shows that index 4 alone is refused.
    QTest::newRow("six options, answer among the first four")
        << R"([{"question":"A?","options":["1","2","3","4","5","6"],"correct":[3]}])"
        << QStringList{"A?|1/2/3/4/5/6|3"};

    // Each entry is a row name and one element that must be dropped.
    const char* dropped[][2] = {
        {"question not text", R"({"question":7,"options":["x"],"correct":[0]})"},
        {"question null", R"({"question":null,"options":["x"],"correct":[0]})"},
        {"options not an array", R"({"question":"A?","options":"x,y","correct":[0]})"},
        {"an option not text", R"({"question":"A?","options":["x",2],"correct":[0]})"},
        {"no options", R"({"question":"A?","options":[],"correct":[0]})"},
        {"correct not an array", R"({"question":"A?","options":["x"],"correct":0})"},
        {"correct empty", R"({"question":"A?","options":["x"],"correct":[]})"},
        {"correct as text", R"({"question":"A?","options":["x"],"correct":["0"]})"},
        {"correct a fraction", R"({"question":"A?","options":["x","y"],"correct":[0.5]})"},
        {"correct a boolean", R"({"question":"A?","options":["x","y"],"correct":[true]})"},
        {"index past the options", R"({"question":"A?","options":["x","y"],"correct":[2]})"},
        {"negative index", R"({"question":"A?","options":["x","y"],"correct":[-1]})"},
        {"one index outside", R"({"question":"A?","options":["x","y"],"correct":[0,5]})"},
        {"huge index", R"({"question":"A?","options":["x"],"correct":[1e300]})"},
        {"answer only past the fourth option",
         R"({"question":"A?","options":["1","2","3","4","5"],"correct":[4]})"},
        {"element a list", R"([["A?",["x"],[0]]])"},
        {"element a number", "3"},
    };
    // Each bad element is placed in front of a known good one, so every row expects exactly the
    // kept question. This shows the bad element is skipped without stopping the reading of the
    // rest.
    for (const auto& [name, element] : dropped) {
        const QString text = QStringLiteral(
                                 "[%1, {\"question\":\"Kept?\",\"options\":[\"k\"],"
                                 "\"correct\":[0]}]")
                                 .arg(QString::fromUtf8(element));
        QTest::newRow(name) << text << QStringList{"Kept?|k|0"};
    }
}

void PracticeQuestionsTest::usable_elements() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // The text goes in as UTF-8 through toStdString, since parse_question_list takes a
    // std::string.
    QCOMPARE(summary(parse_question_list(text.toStdString())), expected);
}

// Each row holds a file's raw bytes and the exact message read_question_file must throw. Messages
// are compared in full, including the JSON library's line and column text.
void PracticeQuestionsTest::question_file_errors_data() {
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<QString>("error");

    // An empty file and a whitespace-only file give the same message, so blanks count as no
    // content rather than as a JSON syntax error.
    QTest::newRow("empty") << std::string() << "The file is empty.";
    QTest::newRow("only blanks") << std::string(" \n\t ") << "The file is empty.";
    // The encoding is checked before parsing: these three rows hold bytes that would otherwise
    // reach the parser, and they must report the UTF-8 message instead.
    QTest::newRow("latin-1 text")
        << std::string("[{\"question\":\"Caf\xe9?\",\"options\":[\"a\"],\"correct\":[0]}]")
        << "The file is not UTF-8 text.";
    QTest::newRow("utf-16 surrogate in utf-8")
        << std::string("[\"\xed\xa0\x80\"]") << "The file is not UTF-8 text.";
    QTest::newRow("truncated sequence")
        << std::string("[\"\xe2\x82") << "The file is not UTF-8 text.";
    // The parser's own message follows the prefix unchanged.
    QTest::newRow("not json") << std::string("question: A?")
                              << "The file is not valid JSON: parse error at line 1, column 1: "
                                 "syntax error while parsing value - invalid literal; last read: "
                                 "'q'";
    QTest::newRow("cut off") << std::string(R"([{"question": "A?")")
                             << "The file is not valid JSON: parse error at line 1, column 19: "
                                "syntax error while parsing object - unexpected end of input; "
                                "expected '}'";
    // 1e400 is beyond the double range, so parsing fails. By contrast, 1e300 in the usable rows
    // parses and is then dropped as an index.
    QTest::newRow("number beyond a double")
        << std::string(R"([{"question": "A?", "options": ["a"], "correct": [1e400]}])")
        << "The file is not valid JSON: number overflow parsing '1e400'";
    // The test expects refusal of 10,000 nested brackets, with a limit of 256 levels named in the
    // message.
    QTest::newRow("nested 10,000 levels") << std::string(10000, '[') + std::string(10000, ']')
                                          << "The file is nested too deeply (more than 256 levels)";
}

void PracticeQuestionsTest::question_file_errors() {
    QFETCH(std::string, bytes);
    QFETCH(QString, error);
    QTemporaryDir dir;
    // The bytes go through a real file, so the checks made by read_question_file itself are
    // covered and not only the parser.
    const auto path = write_bytes(dir, "bad.json", bytes);
    // error_of runs the lambda and returns the message it throws; the large_files rows show that
    // it returns "<no error>" when nothing is thrown.
    QCOMPARE(QString::fromStdString(error_of([&] { read_question_file(path); })), error);
}

// A size of -1 marks the row that writes real content instead of a padded file. questions is the
// count expected back, which is 0 when the read fails.
void PracticeQuestionsTest::large_files_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("questions");

    // The limit is checked on the file's size, before anything is read.
    QTest::newRow("50 MB") << qint64(50) * 1024 * 1024
                           << "The file is too large (50.0 MB); question files of up to 16.0 MB "
                              "are read."
                           << 0;
    // 100,000 generated questions stay under the size limit, so every one must be read.
    QTest::newRow("100,000 questions") << qint64(-1) << "<no error>" << 100000;
}

void PracticeQuestionsTest::large_files() {
    QFETCH(qint64, size);
    QFETCH(QString, error);
    QFETCH(int, questions);
    QTemporaryDir dir;
    std::filesystem::path path;
    // A non-negative size gives a file of exactly that size: "[]" is written and then grown by
    // resize_file, which pads with zero bytes. The file's content is not valid JSON after the
    // "[]", so the expected message can only come from the size check.
    if (size >= 0) {
        path = write_bytes(dir, "big.json", "[]");
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
    } else {
        path = write_bytes(dir, "many.json", numbered_questions(questions));
    }
    // read stays empty when the call throws, which is why the 50 MB row expects 0 questions.
    QuestionList read;
    QCOMPARE(QString::fromStdString(error_of([&] { read = read_question_file(path); })), error);
    QCOMPARE(static_cast<int>(read.size()), questions);
}

void PracticeQuestionsTest::stored_list_round_trip() {
    // Duplicate keys: the last one counts, and the list still reads.
    const QuestionList read = parse_question_list(
        R"([{"question":"First","question":"Ünïcödé 🧠?","options":["a","b"],"correct":[1],
             "explanation":"dropped"}])");
    QCOMPARE(summary(read), QStringList{"Ünïcödé 🧠?|a/b|1"});
    // The stored form has only question, options and correct, in that order. The unknown
    // "explanation" is gone. ordered_json keeps that key order in dump, so the text can be
    // compared literally.
    const json stored = questions_to_json(read);
    QCOMPARE(
        QString::fromStdString(stored.dump()),
        QStringLiteral(R"([{"question":"Ünïcödé 🧠?","options":["a","b"],"correct":[1]}])"));
    // Parsing the dump gives back an equal list, so storing and reading a usable list loses
    // nothing.
    QCOMPARE(parse_question_list(stored.dump()), read);
    // The second argument replaces the subject at the start of the message, which is "The file"
    // for question files.
    QCOMPARE(QString::fromStdString(
                 error_of([] { parse_question_list("{", "The stored question list"); })),
             QStringLiteral("The stored question list is not valid JSON: parse error at line 1, "
                            "column 2: syntax error while parsing object key - unexpected end of "
                            "input; expected string literal"));
}

// Generated entries name the answer as text in correct_answer instead of an index; the expected
// summary shows which option index is chosen.
void PracticeQuestionsTest::generated_questions_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected");

    QTest::newRow("exact match") << R"({"question":"Q?","options":["a1","b2","c3","d4"],
                                        "correct_answer":"c3"})"
                                 << "Q?|a1/b2/c3/d4|2";
    // A leading letter and parenthesis are accepted: "A) Paris" maps to Paris, index 0.
    QTest::newRow("letter and parenthesis in front")
        << R"({"question":"Q?","options":["Paris","Rome"],"correct_answer":"A) Paris"})"
        << "Q?|Paris/Rome|0";
    // With no match, index 0 is taken, so a generated question always has one correct answer.
    QTest::newRow("no option matches")
        << R"({"question":"Q?","options":["x1","y2"],"correct_answer":"none of these"})"
        << "Q?|x1/y2|0";
    // "cat" at index 0 is taken even though "category" at index 1 equals the answer exactly, so
    // the earliest matching option wins.
    QTest::newRow("first matching option wins")
        << R"({"question":"Q?","options":["cat","category"],"correct_answer":"category"})"
        << "Q?|cat/category|0";
    // A missing question becomes the text "?".
    QTest::newRow("no question") << R"({"options":["a","b"],"correct_answer":"b"})"
                                 << "?|a/b|1";
    // A numeric question is turned into its text, "42".
    QTest::newRow("question not text") << R"({"question":42,"options":["a"],"correct_answer":"a"})"
                                       << "42|a|0";
    // Non-text options are left out and indices count among the rest, so "two" becomes index 1.
    QTest::newRow("options of mixed types")
        << R"({"question":"Q?","options":[1,"one","two"],"correct_answer":"two"})"
        << "Q?|one/two|1";
    // A missing answer falls back to index 0, as with no match.
    QTest::newRow("no answer") << R"({"question":"Q?","options":["a","b"]})"
                               << "Q?|a/b|0";
}

void PracticeQuestionsTest::generated_questions() {
    QFETCH(QString, entry);
    QFETCH(QString, expected);
    const PracticeQuestion question = question_from_generated(json::parse(entry.toStdString()));
    // summary({question}) builds a one-element QuestionList in place.
    QCOMPARE(summary({question}), QStringList{expected});
}

void PracticeQuestionsTest::generation_result_without_usable_questions() {
    // A question without options can neither be shown nor scored.
    QCOMPARE(questions_from_generated(json::parse(R"({"mcq":[{"question":"Q?"}]})")).size(),
             std::size_t(0));
    // Each of these shapes gives no questions rather than an error: an object without "mcq", an
    // "mcq" that is text, and a top-level array.
    QCOMPARE(questions_from_generated(json::parse(R"({"recall":[]})")).size(), std::size_t(0));
    QCOMPARE(questions_from_generated(json::parse(R"({"mcq":"none"})")).size(), std::size_t(0));
    QCOMPARE(questions_from_generated(json::parse("[1, 2]")).size(), std::size_t(0));
}

// The template is one question with four options and index 0, dumped with two-space indentation.
void PracticeQuestionsTest::format_template_text() {
    QCOMPARE(
        QString::fromStdString(question_format_template()),
        QStringLiteral("[\n  {\n    \"question\": \"Text?\",\n    \"options\": [\n      \"A\",\n"
                       "      \"B\",\n      \"C\",\n      \"D\"\n    ],\n    \"correct\": [\n"
                       "      0\n    ]\n  }\n]"));
    // The template must itself parse to exactly one usable question, so pasting it unchanged
    // works.
    QCOMPARE(parse_question_list(question_format_template()).size(), std::size_t(1));
}

// shown is the percentage as displayed; bar is the same percentage cut down to an int, as a
// progress bar takes it.
void PracticeQuestionsTest::score_arithmetic_data() {
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("bar");

    // 12.5 becomes 12 and 37.5 becomes 38, so shown_percentage rounds half to even, while cutting
    // down gives 12 and 37.
    QTest::newRow("1 of 8: 12.5 rounds to even") << 1 << 8 << 12 << 12;
    QTest::newRow("3 of 8: 37.5 rounds to even") << 3 << 8 << 38 << 37;
    // 66.67 is displayed as 67 but cut down to 66.
    QTest::newRow("2 of 3") << 2 << 3 << 67 << 66;
    QTest::newRow("1 of 10") << 1 << 10 << 10 << 10;
    QTest::newRow("all") << 4 << 4 << 100 << 100;
    // A total of zero gives 0 rather than a division by zero.
    QTest::newRow("empty quiz") << 0 << 0 << 0 << 0;
}

void PracticeQuestionsTest::score_arithmetic() {
    QFETCH(int, correct);
    QFETCH(int, total);
    QFETCH(int, shown);
    QFETCH(int, bar);
    const double percentage = score_percentage(correct, total);
    QCOMPARE(shown_percentage(percentage), shown);
    // static_cast truncates toward zero, which is how the bar value is taken.
    QCOMPARE(static_cast<int>(percentage), bar);
}

void PracticeQuestionsTest::quiz_answers_once() {
    QuizRun run;
    // Before begin, a run holds a default title.
    QCOMPARE(run.title, std::string("Unknown Session"));
    // The empty second argument leads to the "Pasted Text Session" title checked below.
    run.begin(parse_question_list(R"([{"question":"A","options":["x","y","z"],"correct":[1,2]},
                                      {"question":"B","options":["x","y"],"correct":[0]}])"),
              "");
    QCOMPARE(run.title, std::string("Pasted Text Session"));
    // answer returns true when it records an answer, not when the answer is right. Index 2 is one
    // of A's correct indices, so correct_count becomes 1.
    QVERIFY(run.answer(2));
    QVERIFY(!run.answer(0));  // an answer cannot be changed
    QCOMPARE(run.correct_count, 1);
    QVERIFY(run.current_answer()->correct);
    // The index is moved by hand, because answer does not advance it.
    ++run.index;
    // 1 is wrong for B, yet answer still returns true; the answer counts in incorrect() and leaves
    // correct_count at 1.
    QVERIFY(run.answer(1));
    QCOMPARE(run.correct_count, 1);
    QCOMPARE(run.incorrect(), 1);
    ++run.index;
    // Past the last question the run is finished and further answers are refused.
    QVERIFY(run.finished());
    QVERIFY(!run.answer(0));
    // The bar never reaches 100 on the question page; 29 of 100 reads 28 as everywhere.
    QCOMPARE(progress_value(0, 10), 0);
    QCOMPARE(progress_value(9, 10), 90);
    // The expected 28 matches 29.0 / 100 * 100 cut down to an int, since that product is just
    // below 29 in double arithmetic.
    QCOMPARE(progress_value(29, 100), 28);
}

KESTROVA_TEST(PracticeQuestionsTest);
#include "test_practice_questions.moc"
