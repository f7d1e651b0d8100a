// Console lines: written whole, by category, silenced per run, and never mixed
// when several threads write at once.
#include <QTest>

#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/console.h"
#include "support/console_capture.h"
#include "support/test_registry.h"

using namespace kestrova;
using console::Category;

namespace {

// Every category on again when a case ends, whatever it silenced.
struct AllCategoriesOn {
    // Turns every category back on, from value 0 through Category::Service, so a case that
    // silenced some cannot leak that into later cases.
    ~AllCategoriesOn() {
        for (int i = 0; i <= static_cast<int>(Category::Service); ++i) {
            console::set_enabled(static_cast<Category>(i), true);
        }
    }
};

}  // namespace

class ConsoleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lines_are_written_as_a_stream_would();
    void silenced_categories_data();
    void silenced_categories();
    void threads_never_mix_their_lines();
};

void ConsoleTest::lines_are_written_as_a_stream_would() {
    test::ConsoleCapture capture;
    // Arguments are joined as successive stream insertions with no separator, and each call adds
    // one newline: "Failed to open camera ", 2 and " with any backend" become a single line.
    console::print(Category::Camera, "Failed to open camera ", 2, " with any backend");
    console::print(Category::Focus, "[EyeTracking] Distraction #", 3ULL, " detected, ", 97.5, "%");
    // print_error lands in errors() and not in text(), so the first comparison holds only the two
    // print lines.
    console::print_error(Category::Service, "kestrova_account_service: ", std::string("bad port"));
    QCOMPARE(capture.text(), std::string("Failed to open camera 2 with any backend\n"
                                         "[EyeTracking] Distraction #3 detected, 97.5%\n"));
    QCOMPARE(capture.errors(), std::string("kestrova_account_service: bad port\n"));
}

void ConsoleTest::silenced_categories_data() {
    QTest::addColumn<QString>("names");
    QTest::addColumn<bool>("camera");
    QTest::addColumn<bool>("focus");
    QTest::addColumn<bool>("database");
    // The empty string silences nothing, so all three lines appear.
    QTest::newRow("nothing") << "" << true << true << true;
    QTest::newRow("one") << "camera" << false << true << true;
    // Spaces around names and commas are trimmed, so " camera , focus " silences exactly those
    // two.
    QTest::newRow("two with spaces") << " camera , focus " << false << false << true;
    // "cameras", the empty field and "x" match no category and are skipped without error.
    QTest::newRow("unknown names ignored") << "cameras,,x" << true << true << true;
    QTest::newRow("all") << "all" << false << false << false;
}

void ConsoleTest::silenced_categories() {
    QFETCH(QString, names);
    // Declared before silence so its destructor re-enables everything even when a failed QCOMPARE
    // returns early.
    AllCategoriesOn restore;
    console::silence(names.toStdString());
    // Created after silence so it records only the three prints below.
    test::ConsoleCapture capture;
    console::print(Category::Camera, "camera");
    console::print(Category::Focus, "focus");
    console::print(Category::Database, "database");
    const std::string text = capture.text();
    QFETCH(bool, camera);
    QFETCH(bool, focus);
    QFETCH(bool, database);
    // Each expected line ends in a newline, so presence of the word plus newline shows whether
    // that category printed.
    QCOMPARE(text.find("camera\n") != std::string::npos, camera);
    QCOMPARE(text.find("focus\n") != std::string::npos, focus);
    QCOMPARE(text.find("database\n") != std::string::npos, database);
    // silence changes the category's enabled flag itself, not only what reaches the capture.
    QCOMPARE(console::enabled(Category::Camera), camera);
}

void ConsoleTest::threads_never_mix_their_lines() {
    // Straight to the stream, as a run without a capture writes.
    std::ostringstream out;
    // std::cout now writes into out; the old buffer is put back only after every writer has
    // joined, before out goes out of scope.
    std::streambuf* previous = std::cout.rdbuf(out.rdbuf());
    std::vector<std::thread> writers;
    // Four writers of 500 lines each give the 2000 lines counted below.
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < 500; ++i) {
                console::print(Category::Camera, "[writer ", t, "] line ", i,
                               " of the camera loop");
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    std::cout.rdbuf(previous);

    std::istringstream lines(out.str());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // A line built from two writers' pieces would lose its prefix or suffix, or split the
        // total count.
        QVERIFY2(line.starts_with("[writer ") && line.ends_with(" of the camera loop"),
                 line.c_str());
    }
    QCOMPARE(count, 2000);
}

KESTROVA_TEST(ConsoleTest);
#include "test_console.moc"
