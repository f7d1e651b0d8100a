// The nesting bound on JSON read from outside: the bracket count ignores strings,
// the limit itself is allowed, and one level more is refused with the message.
#include <QTest>

#include <string>

#include "core/json_limits.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

// This gives depth opening brackets then depth closers; arrays(2) is "[[]]".
std::string arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// This gives depth nested single-key objects around 1; objects(2) is {"a":{"a":1}}.
std::string objects(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += R"({"a":)";
    return text + "1" + std::string(depth, '}');
}

}  // namespace

class JsonLimitsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nesting_is_counted_outside_strings_data();
    void nesting_is_counted_outside_strings();
    void too_deep_is_refused_with_the_message();
    void syntax_errors_stay_the_parser_s();
    void object_keys_are_counted_per_object_data();
    void object_keys_are_counted_per_object();
};

void JsonLimitsTest::nesting_is_counted_outside_strings_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("within");
    // 256 levels is the bound itself and passes; 257 is one over.
    QTest::newRow("256 arrays") << QByteArray::fromStdString(arrays(256)) << true;
    QTest::newRow("257 arrays") << QByteArray::fromStdString(arrays(257)) << false;
    QTest::newRow("256 objects") << QByteArray::fromStdString(objects(256)) << true;
    QTest::newRow("257 objects") << QByteArray::fromStdString(objects(257)) << false;
    // Brackets inside a string literal add no depth.
    QTest::newRow("brackets inside a string")
        << QByteArray::fromStdString("[\"" + std::string(1000, '[') + "\"]") << true;
    // \" does not end the string, so the 1000 braces that follow are still string text.
    QTest::newRow("escaped quote keeps the string open")
        << QByteArray::fromStdString("[\"\\\"" + std::string(1000, '{') + "\"]") << true;
    QTest::newRow("escaped backslash closes the string")
        << QByteArray::fromStdString("[\"\\\\\"" + std::string(300, '[')) << false;
    // Depth is the deepest point reached, not a sum: two 200-deep siblings stay within the bound.
    QTest::newRow("siblings do not add up")
        << QByteArray::fromStdString(arrays(200) + "," + arrays(200)) << true;
    // The 100 leading closers give no credit: if they let the count go below zero, the 257 opens
    // would peak at 157 and pass.
    QTest::newRow("stray closers do not earn depth")
        << QByteArray::fromStdString(std::string(100, ']') + arrays(257)) << false;
}

void JsonLimitsTest::nesting_is_counted_outside_strings() {
    QFETCH(QByteArray, text);
    QFETCH(bool, within);
    QCOMPARE(json_nesting_within(text.toStdString()), within);
}

void JsonLimitsTest::too_deep_is_refused_with_the_message() {
    // 50000 levels is far over the bound, so the refusal must come before any parse.
    const std::string deep = arrays(50000);
    try {
        parse_json_bounded(deep);
        QFAIL("no error");
    } catch (const Error& error) {
        QCOMPARE(QString(error.what()),
                 QStringLiteral("The file is nested too deeply (more than 256 levels)"));
    }
    // The _or_discarded form reports the same refusal as a discarded value instead of throwing.
    QVERIFY(parse_json_bounded_or_discarded(deep).is_discarded());
    // arrays(256) has no whitespace, so re-dumping it gives back all 512 brackets.
    QCOMPARE(parse_json_bounded(arrays(256)).dump().size(), std::size_t{512});
}

// Keys are counted per object by its commas; arrays, strings and nested objects do
// not add to the object around them.
void JsonLimitsTest::object_keys_are_counted_per_object_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("within");
    // The bound passed below is 3, so the fourth key is over.
    QTest::newRow("three keys") << R"({"a": 1, "b": 2, "c": 3})" << true;
    QTest::newRow("four keys") << R"({"a": 1, "b": 2, "c": 3, "d": 4})" << false;
    // Commas between array elements are not keys of the enclosing object.
    QTest::newRow("long array") << R"({"a": [1, 2, 3, 4, 5, 6]})" << true;
    QTest::newRow("commas in strings") << R"({"a": "x, y, z, w, v"})" << true;
    // Three objects of two keys each make six keys in total, yet each object stays within the
    // bound.
    QTest::newRow("keys spread over objects")
        << R"([{"a": 1, "b": 2}, {"a": 1, "b": 2}, {"a": 1, "b": 2}])" << true;
    // The inner object's four keys fail the whole text even though the outer object has one.
    QTest::newRow("nested object over the bound")
        << R"({"a": {"b": 1, "c": 2, "d": 3, "e": 4}})" << false;
}

void JsonLimitsTest::object_keys_are_counted_per_object() {
    QFETCH(QString, text);
    QFETCH(bool, within);
    // The second argument is the largest number of keys any single object may hold.
    QCOMPARE(json_objects_within(text.toStdString(), 3), within);
}

void JsonLimitsTest::syntax_errors_stay_the_parser_s() {
    // Syntax errors keep nlohmann's own parse_error type rather than becoming Error; only the
    // discard form turns them into a value.
    QVERIFY_THROWS_EXCEPTION(nlohmann::json::parse_error, parse_json_bounded("[1,"));
    QVERIFY(parse_json_bounded_or_discarded("[1,").is_discarded());
}

KESTROVA_TEST(JsonLimitsTest);

#include "test_json_limits.moc"
