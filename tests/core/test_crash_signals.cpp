// A process that dies by a signal leaves its line in the crash log and still dies
// by that signal. Each case runs in a child process.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/platform/crash_signals.h"
#include "support/test_registry.h"
#include "support/text_files.h"

using namespace kestrova;
using test::read_text;

namespace {

enum class Death { RaisedSegv, Abort, StackOverflow };

// Deep enough to exhaust any stack; the handler then needs its own.
int recurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (frame[0] == 0 && depth == 0) return 0;
    // Read after the call, so every level keeps its own frame.
    const int below = recurse(depth + 1);
    return below + frame[0];
}

[[noreturn]] void die(Death death) {
    switch (death) {
        case Death::RaisedSegv:
            std::raise(SIGSEGV);
            break;
        case Death::Abort:
            std::abort();
        case Death::StackOverflow:
            recurse(1);
            break;
    }
    _exit(0);
}

}  // namespace

Q_DECLARE_METATYPE(Death)

class CrashSignalsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fatal_signal_leaves_an_entry_data();
    void fatal_signal_leaves_an_entry();
};

void CrashSignalsTest::fatal_signal_leaves_an_entry_data() {
    QTest::addColumn<Death>("death");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("name");
    QTest::newRow("raised SIGSEGV") << Death::RaisedSegv << SIGSEGV << "SIGSEGV";
    QTest::newRow("abort") << Death::Abort << SIGABRT << "SIGABRT";
    QTest::newRow("stack overflow") << Death::StackOverflow << SIGSEGV << "SIGSEGV";
}

void CrashSignalsTest::fatal_signal_leaves_an_entry() {
    QFETCH(Death, death);
    QFETCH(int, signal);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const std::filesystem::path log =
        std::filesystem::path(dir.path().toStdString()) / "crash_log.txt";
    std::ofstream(log) << "earlier entry\n";

    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        platform::install_crash_signal_handlers(log);
        die(death);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), signal);

    const QString text = QString::fromStdString(read_text(log));
    const QRegularExpression entry(
        QStringLiteral("^earlier entry\n\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{6}\\] "
                       "Fatal Signal: %1 \\(%2\\)\n$")
            .arg(name)
            .arg(signal));
    const QRegularExpressionMatch match = entry.match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text));
    // Local time, as every other entry; the day may have turned since.
    const QString date = text.mid(text.indexOf('[') + 1, 10);
    const QDate today = QDate::currentDate();
    QVERIFY2(date == today.toString(Qt::ISODate) || date == today.addDays(-1).toString(Qt::ISODate),
             qPrintable(date));
}

KESTROVA_TEST(CrashSignalsTest);

#include "test_crash_signals.moc"
