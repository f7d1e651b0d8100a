/*
 * Checks three text helpers with Qt Test: truncate_content, which cuts long input to a character
 * limit and appends a marker; strip_code_fence, which takes a reply out of a Markdown code fence;
 * and the unicode trim and char_count helpers. Each *_data slot declares columns and adds rows. Qt
 * Test then runs the slot of the same name once per row, and that slot reads the row with QFETCH.
 * The expected values are built from the same helpers as the inputs, so every row states exactly
 * which prefix must survive.
 */
#include <QTest>
#include <string>

#include "core/ai/ai_reviewer.h"
#include "core/ai/reply_reader.h"
#include "core/ai/unicode_text.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

// Appended after every cut. Each expected result is a prefix of exactly the kept characters
// followed by this text, so the marker's own length is not counted against the limit.
const std::string MARKER = "\n\n[Content truncated due to length...]";

// `length` characters of filler with `c` placed at the given zero-based positions.
std::string text_with(std::size_t length,
                      std::initializer_list<std::pair<std::size_t, char>> marks) {
    std::string text(length, 'a');
    // Every position must be below length, because operator[] does not check. A later mark at the
    // same position overwrites an earlier one.
    for (const auto& [position, c] : marks) text[position] = c;
    return text;
}

// Concatenates count copies, so a multi-byte piece yields count characters but count times its
// byte size.
std::string repeated(const std::string& piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

}  // namespace

class TruncationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cuts_at_the_specified_places_data();
    void cuts_at_the_specified_places();
    void counts_characters_not_bytes_data();
    void counts_characters_not_bytes();
    void code_fence_is_removed_data();
    void code_fence_is_removed();
    void trims_unicode_white_space();
};

// Rows for a limit of 8000 and of 4000. Past the limit, the cut looks within the first max_chars
// characters for the last period above a minimum (6400 of 8000, 3200 of 4000) and cuts just after
// it. Failing that, it takes the last line break above the minimum and cuts just before it.
// Failing both, it cuts hard at max_chars.
void TruncationTest::cuts_at_the_specified_places_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("max_chars");
    QTest::addColumn<QByteArray>("expected");

    const auto row = [](const char* name, const std::string& input, int max_chars,
                        const std::string& expected) {
        QTest::newRow(name) << QByteArray::fromStdString(input) << max_chars
                            << QByteArray::fromStdString(expected);
    };
    // The period makes the last character a possible cut point, yet a text of exactly the limit
    // gets no marker.
    const std::string exact = text_with(8000, {{7999, '.'}});
    row("exactly 8000 is unchanged", exact, 8000, exact);
    row("short text is unchanged", "Short.", 8000, "Short.");
    const std::string over = text_with(8001, {});
    row("8001 is cut at 8000", over, 8000, over.substr(0, 8000) + MARKER);

    // The period at 7000 lies above 6400, so the cut keeps 7001 characters and the earlier line
    // break at 6000 plays no part.
    const std::string period_7000 = text_with(10000, {{7000, '.'}, {6000, '\n'}});
    row("cut after the last period above the minimum", period_7000, 8000,
        period_7000.substr(0, 7001) + MARKER);
    // The period at 5000 is below the minimum, so the line break at 7500 decides and is itself
    // dropped: 7500 characters are kept.
    const std::string newline_7500 = text_with(10000, {{5000, '.'}, {7500, '\n'}});
    row("cut before the last line break when the period is too early", newline_7500, 8000,
        newline_7500.substr(0, 7500) + MARKER);
    // The period at 9000 lies outside the 8000-character window and the other marks are below
    // 6400, so only the hard cut remains.
    const std::string neither = text_with(10000, {{5000, '.'}, {6000, '\n'}, {9000, '.'}});
    row("hard cut when neither lies above the minimum", neither, 8000,
        neither.substr(0, 8000) + MARKER);
    const std::string period_at_min = text_with(10000, {{6400, '.'}});
    row("a period exactly at the minimum is not above it", period_at_min, 8000,
        period_at_min.substr(0, 8000) + MARKER);
    const std::string period_after_min = text_with(10000, {{6401, '.'}});
    row("a period just above the minimum counts", period_after_min, 8000,
        period_after_min.substr(0, 6402) + MARKER);
    // A qualifying period is preferred even when a line break lies later, at 7900.
    const std::string period_beats_newline = text_with(10000, {{6500, '.'}, {7900, '\n'}});
    row("the period wins over a later line break", period_beats_newline, 8000,
        period_beats_newline.substr(0, 6501) + MARKER);
    const std::string last_char_period = text_with(10000, {{7999, '.'}});
    row("a period as the 8000th character keeps all 8000", last_char_period, 8000,
        last_char_period.substr(0, 8000) + MARKER);
    // With a limit of 4000 the minimum is 3200, so a period at 3300 keeps 3301 characters.
    const std::string recall = text_with(5000, {{3300, '.'}});
    row("recall limit 4000 uses a minimum of 3200", recall, 4000, recall.substr(0, 3301) + MARKER);
    const std::string recall_early = text_with(5000, {{3200, '.'}});
    row("recall period at 3200 is not above the minimum", recall_early, 4000,
        recall_early.substr(0, 4000) + MARKER);
}

void TruncationTest::cuts_at_the_specified_places() {
    QFETCH(QByteArray, input);
    QFETCH(int, max_chars);
    QFETCH(QByteArray, expected);
    const std::string result =
        truncate_content(input.toStdString(), static_cast<std::size_t>(max_chars));
    // Comparing sizes first makes a failure report the two lengths before the long byte arrays are
    // compared.
    QCOMPARE(result.size(), static_cast<std::size_t>(expected.size()));
    QCOMPARE(QByteArray::fromStdString(result), expected);
}

// These rows call truncate_content without a limit, and every cut falls at 8000 characters, so
// 8000 is the default.
void TruncationTest::counts_characters_not_bytes_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    const std::string e_acute = "\xC3\xA9";        // 2 bytes
    const std::string euro = "\xE2\x82\xAC";       // 3 bytes
    const std::string emoji = "\xF0\x9F\x98\x80";  // 4 bytes
    QTest::newRow("8000 two-byte characters are unchanged")
        << QByteArray::fromStdString(repeated(e_acute, 8000))
        << QByteArray::fromStdString(repeated(e_acute, 8000));
    QTest::newRow("8001 three-byte characters keep 8000 whole ones")
        << QByteArray::fromStdString(repeated(euro, 8001))
        << QByteArray::fromStdString(repeated(euro, 8000) + MARKER);
    // 7999 + 1 + 1 = 8001 characters. The first emoji is the 8000th character and stays whole,
    // while a cut at byte 8000 would land inside it.
    QTest::newRow("a four-byte character across the limit is left out whole")
        << QByteArray::fromStdString(std::string(7999, 'a') + emoji + emoji)
        << QByteArray::fromStdString(std::string(7999, 'a') + emoji + MARKER);
    // The period is the 7001st character but sits at byte 21000. Counted in characters it lies
    // above 6400, so the cut keeps it.
    const std::string wide_then_period = repeated(euro, 7000) + "." + repeated(euro, 2000);
    QTest::newRow("the period position is counted in characters")
        << QByteArray::fromStdString(wide_then_period)
        << QByteArray::fromStdString(repeated(euro, 7000) + "." + MARKER);
    // Each 0xFF byte counts as one character, giving 8004, so the four tail characters are cut.
    const std::string broken = std::string(8000, '\xFF') + "tail";
    QTest::newRow("bytes that are not UTF-8 count one each")
        << QByteArray::fromStdString(broken)
        << QByteArray::fromStdString(std::string(8000, '\xFF') + MARKER);
}

void TruncationTest::counts_characters_not_bytes() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(truncate_content(input.toStdString())), expected);
}

// The reply is trimmed first. A leading fence and its tag, ended by a line break or a space, are
// removed, and everything from the closing fence on is dropped. Any text before the opening fence
// turns fence handling off.
void TruncationTest::code_fence_is_removed_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bare") << "  {\"a\": 1}\n"
                          << "{\"a\": 1}";
    QTest::newRow("fence tagged json") << "```json\n{\"a\": 1}\n```"
                                       << "{\"a\": 1}";
    QTest::newRow("fence without tag") << "```\n[1, 2]\n```"
                                       << "[1, 2]";
    QTest::newRow("text after the closing fence is dropped")
        << "```json\n{\"a\": 1}\n```\nHope this helps!"
        << "{\"a\": 1}";
    QTest::newRow("unclosed fence runs to the end") << "```json\n{\"a\": 1}"
                                                    << "{\"a\": 1}";
    QTest::newRow("leading white space before the fence") << "\n  ```json {\"a\": 1} ```  "
                                                          << "{\"a\": 1}";
    QTest::newRow("text before a fence keeps everything") << "Here: ```json {} ```"
                                                          << "Here: ```json {} ```";
}

void TruncationTest::code_fence_is_removed() {
    QFETCH(QString, reply);
    QFETCH(QString, expected);
    // The QString columns pass through toStdString, which yields UTF-8.
    QCOMPARE(QString::fromStdString(strip_code_fence(reply.toStdString())), expected);
}

void TruncationTest::trims_unicode_white_space() {
    // Multi-byte white space at both ends is trimmed along with ASCII space, tab and line break.
    const std::string text = "\xC2\xA0\xE3\x80\x80 \tword \xE2\x80\x83\n";
    QCOMPARE(std::string(unicode::trim(text)), std::string("word"));
    QCOMPARE(std::string(unicode::trim(" \n ")), std::string());
    // Invalid 0xFF bytes are not white space, so nothing is trimmed and the whole text comes back.
    QCOMPARE(std::string(unicode::trim("\xFF x \xFF")), std::string("\xFF x \xFF"));
    // Nine bytes made of a 2-, a 3- and a 4-byte sequence count as three characters.
    QCOMPARE(unicode::char_count("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), std::size_t{3});
}

KESTROVA_TEST(TruncationTest);
#include "test_truncation.moc"
