// The stored forms of values: key-point lists as JSON text and database timestamps.
#include <QTest>

#include "core/database/value_forms.h"
#include "database/db_fixture.h"
#include "support/test_registry.h"

using namespace kestrova;
using kestrova::test::error_of;

class ValueFormsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decode_json_list_data();
    void decode_json_list();
    void json_list_round_trips();
    void database_timestamps_are_utc();
};

// Each row gives the stored value, the list it must decode to, and whether decoding must report an
// error; failing rows expect no items at all.
void ValueFormsTest::decode_json_list_data() {
    QTest::addColumn<QVariant>("stored");  // invalid: null
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("fails");

    // A null value, an empty text and "[]" all decode to an empty list without an error.
    QTest::newRow("null") << QVariant() << QStringList{} << false;
    QTest::newRow("empty text") << QVariant("") << QStringList{} << false;
    QTest::newRow("empty list") << QVariant("[]") << QStringList{} << false;
    QTest::newRow("plain") << QVariant(R"(["a","b c"])") << QStringList{"a", "b c"} << false;
    QTest::newRow("empty item") << QVariant(R"([""])") << QStringList{""} << false;
    QTest::newRow("escapes") << QVariant(R"(["say \"hi\"","tab\there","\u00e9"])")
                             << QStringList{"say \"hi\"", "tab\there", "é"} << false;
    QTest::newRow("blanks") << QVariant(R"([ "a" , "b" ])") << QStringList{"a", "b"} << false;
    // Scalars come back as their JSON text: 2.50 stays "2.50" rather than being reformatted as
    // 2.5, and null becomes the text "null".
    QTest::newRow("scalars kept as text") << QVariant(R"(["a",1,true,null,2.50])")
                                          << QStringList{"a", "1", "true", "null", "2.50"} << false;
    QTest::newRow("not json") << QVariant("not json") << QStringList{} << true;
    QTest::newRow("unterminated") << QVariant(R"(["a")") << QStringList{} << true;
    QTest::newRow("trailing comma") << QVariant(R"(["a",])") << QStringList{} << true;
    QTest::newRow("missing comma") << QVariant(R"(["a""b"])") << QStringList{} << true;
    // Only a top-level array is accepted: an object, an array nested inside the array, and a bare
    // string all fail.
    QTest::newRow("object") << QVariant(R"({"a":1})") << QStringList{} << true;
    QTest::newRow("nested list") << QVariant(R"([["a"]])") << QStringList{} << true;
    QTest::newRow("bare text") << QVariant(R"("a")") << QStringList{} << true;
}

void ValueFormsTest::decode_json_list() {
    QFETCH(QVariant, stored);
    QFETCH(QStringList, items);
    QFETCH(bool, fails);
    // An invalid QVariant becomes nullopt, so the "null" row passes no text at all while the
    // "empty text" row passes a present, empty string.
    const std::optional<std::string> text =
        stored.isValid() ? std::optional(stored.toString().toStdString()) : std::nullopt;
    std::vector<std::string> decoded;
    // error_of runs the decode and returns its error text; an empty result means it succeeded.
    const std::string error = error_of([&] { decoded = db_values::decode_json_list(text); });
    QCOMPARE(!error.empty(), fails);
    QStringList got;
    for (const std::string& item : decoded) got << QString::fromStdString(item);
    QCOMPARE(got, items);
}

void ValueFormsTest::json_list_round_trips() {
    // The items cover a quote, a backslash, a newline, non-ASCII text and an empty item; each must
    // come back unchanged after encoding and decoding.
    const std::vector<std::string> items{"plain", "quote \" and \\ backslash", "line\nbreak",
                                         "日本語", ""};
    QCOMPARE(db_values::decode_json_list(db_values::json_list(items)), items);
    QCOMPARE(db_values::json_list({}), std::string("[]"));
    // A text that is not UTF-8 is stored with replacement characters, not refused.
    QCOMPARE(db_values::decode_json_list(db_values::json_list({"bad \xff byte"})).size(),
             size_t(1));
}

void ValueFormsTest::database_timestamps_are_utc() {
    // Tokyo is nine hours ahead of UTC, so the pinned local morning falls on the previous UTC day.
    test::ScopedTimeZone zone("Asia/Tokyo");
    test::PinnedClock clock(2024, 1, 1, 8, 30);  // 23:30 UTC the day before
    QCOMPARE(db_values::utc_timestamp(), std::string("2023-12-31 23:30:00"));
    // window_start(7) is seven days before the pinned instant and is also in UTC: 2023-12-31 23:30
    // minus seven days is 2023-12-24 23:30.
    QCOMPARE(db_values::window_start(7), std::string("2023-12-24 23:30:00"));
}

KESTROVA_TEST(ValueFormsTest);
#include "test_value_forms.moc"
