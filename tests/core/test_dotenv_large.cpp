// A .env of 100,000 lines: every variable arrives with the right value, the first
// definition of a name wins, the process's own values stay, and the environment
// still works for later changes. Runs in a child so the test process keeps its
// small environment.
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/dotenv.h"
#include "support/test_registry.h"

extern char** environ;

using namespace kestrova;

namespace {

constexpr int LINES = 100000;

// Example: name_of(42) is "KESTROVA_BIG_42".
std::string name_of(int i) { return "KESTROVA_BIG_" + std::to_string(i); }

void write_env(const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < LINES; ++i) {
        // Every third line uses the export form with a quoted value, e.g. export KESTROVA_BIG_3="v
        // 3"; the others put spaces around '=', e.g. KESTROVA_BIG_4 = v 4. Both forms must load as
        // "v i".
        if (i % 3 == 0) {
            out << "export " << name_of(i) << "=\"v " << i << "\"\n";
        } else {
            out << name_of(i) << " = v " << i << "\n";
        }
    }
    // A second definition of name 5 at the end; the first one must win, so the value stays "v 5".
    out << name_of(5) << "=second definition\n";
}

std::size_t environment_size() {
    std::size_t count = 0;
    for (char** entry = environ; *entry; ++entry) ++count;
    return count;
}

// What went wrong, empty when nothing did.
std::string check_in_child(const std::filesystem::path& folder) {
    std::string problems;
    const auto expect = [&](const std::string& name, const char* wanted) {
        const char* got = std::getenv(name.c_str());
        if (!got || std::strcmp(got, wanted) != 0) {
            problems += name + " is " + (got ? got : "unset") + ", not " + wanted + "\n";
        }
    };
    // Set before loading, so the .env line for name 7 must not replace it.
    setenv(name_of(7).c_str(), "from the process", 1);
    const std::size_t before = environment_size();
    if (!load_dotenv(folder)) return "no .env found";
    // 100,000 distinct names, minus name 7 which already existed, gives 99,999 new entries; the
    // duplicate of name 5 adds none.
    if (environment_size() != before + LINES - 1) {
        problems += "environment grew by " + std::to_string(environment_size() - before) + "\n";
    }
    // Samples every 997th name, plus the last one below, rather than reading all 100,000.
    for (int i = 0; i < LINES; i += 997) {
        if (i != 7) expect(name_of(i), ("v " + std::to_string(i)).c_str());
    }
    expect(name_of(LINES - 1), ("v " + std::to_string(LINES - 1)).c_str());
    expect(name_of(5), "v 5");
    expect(name_of(7), "from the process");

    // Adding, overwriting and removing variables after the load shows the environment still works.
    setenv("KESTROVA_BIG_LATER", "later", 0);
    setenv(name_of(8).c_str(), "changed", 1);
    unsetenv(name_of(9).c_str());
    expect("KESTROVA_BIG_LATER", "later");
    expect(name_of(8), "changed");
    if (std::getenv(name_of(9).c_str())) problems += name_of(9) + " still set\n";
    return problems;
}

}  // namespace

class DotenvLargeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hundred_thousand_lines_load_completely();
};

void DotenvLargeTest::hundred_thousand_lines_load_completely() {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    write_env(folder / ".env");
    int channel[2];
    QCOMPARE(pipe(channel), 0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        close(channel[0]);
        const std::string problems = check_in_child(folder);
        // Problems travel back to the parent through the pipe; a short write exits with 1.
        const ssize_t written = write(channel[1], problems.data(), problems.size());
        _exit(written == static_cast<ssize_t>(problems.size()) ? 0 : 1);
    }
    // The parent closes its write end so the read loop sees end of file once the child exits.
    close(channel[1]);
    std::string report;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(channel[0], buffer, sizeof buffer)) > 0) report.append(buffer, got);
    close(channel[0]);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    // The report is compared before the exit code, so a failure shows the child's list of
    // problems.
    QCOMPARE(QString::fromStdString(report), QString());
    QCOMPARE(WEXITSTATUS(status), 0);
}

KESTROVA_TEST(DotenvLargeTest);

#include "test_dotenv_large.moc"
