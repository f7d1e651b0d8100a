// Variables loaded from .env stay readable while the process ends: shared libraries
// read the environment from their destructors, after every static of the program
// is gone. A child loads a .env and exits normally; a handler registered before
// main, and therefore run last, reads the variable back.
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/dotenv.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

constexpr const char* NAME = "KESTROVA_READ_AT_EXIT";
constexpr const char* VALUE = "still here at exit";
constexpr int VALUE_LOST = 3;

bool check_at_exit = false;

void read_back_at_exit() {
    if (!check_at_exit) return;
    const char* value = std::getenv(NAME);
    _exit(value && std::strcmp(value, VALUE) == 0 ? 0 : VALUE_LOST);
}

const int registered_at_start = std::atexit(read_back_at_exit);

}  // namespace

class DotenvExitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loaded_variables_outlive_the_program();
};

void DotenvExitTest::loaded_variables_outlive_the_program() {
    QCOMPARE(registered_at_start, 0);
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    std::ofstream(folder / ".env") << NAME << "=" << VALUE << "\n";
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (!load_dotenv(folder) || std::getenv(NAME) == nullptr) _exit(1);
        check_at_exit = true;
        std::exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status), "the child crashed while it ended");
    QCOMPARE(WEXITSTATUS(status), 0);
}

KESTROVA_TEST(DotenvExitTest);

#include "test_dotenv_exit.moc"
