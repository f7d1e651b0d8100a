// Start-up pieces: the crash log, the .env loader and the instance scan against
// real child processes.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <fstream>

#include "core/crash_log.h"
#include "core/dotenv.h"
#include "core/instance_control.h"
#include "core/platform/process.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

QString read_text(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

void write_text(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void crash_log_appends_entries();
    void crash_log_write_failure_is_ignored();
    void crash_log_is_where_the_user_can_write_data();
    void crash_log_is_where_the_user_can_write();
    void dotenv_first_file_up_the_tree();
    void dotenv_keeps_existing_variables_and_skips_junk();
    void instance_scan_ends_only_other_instances();
    void instance_scan_pauses_even_when_alone();
    void restart_waits_for_the_replaced_instance();
};

void StartupTest::crash_log_appends_entries() {
    QTemporaryDir dir;
    const std::filesystem::path log = (dir.path() + "/crash_log.txt").toStdString();
    log_error("Runtime Error: first\nTraceback:\n  frame", log);
    log_error("Startup Error: second", log);
    const QString text = read_text(QString::fromStdString(log.string()));
    static const QRegularExpression entry(R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\] )");
    const QStringList lines = text.split('\n');
    QCOMPARE(lines.size(), 5);  // two entries, the first spans three lines, final newline
    QVERIFY(entry.match(lines[0]).hasMatch());
    QVERIFY(lines[0].endsWith("] Runtime Error: first"));
    QCOMPARE(lines[1], QString("Traceback:"));
    QVERIFY(entry.match(lines[3]).hasMatch());
    QVERIFY(lines[3].endsWith("] Startup Error: second"));
    QCOMPARE(lines[4], QString());
}

void StartupTest::crash_log_write_failure_is_ignored() {
    QTemporaryDir dir;
    // A log path below a regular file can never be opened, even as root.
    write_text(dir.path() + "/file", "x");
    log_error("Runtime Error: lost", (dir.path() + "/file/crash_log.txt").toStdString());
    QVERIFY(!QFile::exists(dir.path() + "/file/crash_log.txt"));
}

void StartupTest::crash_log_is_where_the_user_can_write_data() {
    QTest::addColumn<bool>("development_run");
    QTest::addColumn<QString>("folder");  // below the test's private home
    QTest::newRow("installed program") << false << "/.local/share/Kestrova";
    // general.data_dir's default.
    QTest::newRow("development run") << true << "/.kestrova";
}

// An installed program's own folder (/usr/lib/kestrova) is not the user's to write:
// its log goes to the user's data folder, which is made when missing.
void StartupTest::crash_log_is_where_the_user_can_write() {
    QFETCH(bool, development_run);
    QFETCH(QString, folder);
    QDir(QDir::homePath() + "/.local/share/Kestrova").removeRecursively();
    const QString base = QDir::homePath() + folder;
    const std::filesystem::path log = crash_log_path(development_run);
    QCOMPARE(QString::fromStdString(log.string()), base + "/crash_log.txt");
    log_error("Runtime Error: kept", log);
    QVERIFY(read_text(QString::fromStdString(log.string())).contains("] Runtime Error: kept"));
    std::filesystem::remove(log);
}

void StartupTest::dotenv_first_file_up_the_tree() {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/a/b/c");
    write_text(dir.path() + "/.env", "KESTROVA_TEST_TOP=top\n");
    write_text(dir.path() + "/a/.env", "KESTROVA_TEST_NEAR=near\n");
    unsetenv("KESTROVA_TEST_TOP");
    unsetenv("KESTROVA_TEST_NEAR");
    const auto found = load_dotenv((dir.path() + "/a/b/c").toStdString());
    QVERIFY(found.has_value());
    QCOMPARE(QString::fromStdString(found->string()), dir.path() + "/a/.env");
    QCOMPARE(qgetenv("KESTROVA_TEST_NEAR"), QByteArray("near"));
    QVERIFY(qgetenv("KESTROVA_TEST_TOP").isEmpty());  // only the first file is read
}

void StartupTest::dotenv_keeps_existing_variables_and_skips_junk() {
    QTemporaryDir dir;
    write_text(dir.path() + "/.env",
               "# comment\n"
               "\n"
               "just some junk line\n"
               "=no name\n"
               "1BAD=x\n"
               "export KESTROVA_TEST_EXPORTED=yes\n"
               "KESTROVA_TEST_QUOTED=\"a b # c\"\n"
               "KESTROVA_TEST_SINGLE='x y'\n"
               "KESTROVA_TEST_COMMENTED=value # trailing\n"
               "KESTROVA_TEST_EXISTING=from-file\r\n");
    for (const char* name : {"KESTROVA_TEST_EXPORTED", "KESTROVA_TEST_QUOTED",
                             "KESTROVA_TEST_SINGLE", "KESTROVA_TEST_COMMENTED"}) {
        unsetenv(name);
    }
    setenv("KESTROVA_TEST_EXISTING", "from-process", 1);
    QVERIFY(load_dotenv(dir.path().toStdString()).has_value());
    QCOMPARE(qgetenv("KESTROVA_TEST_EXPORTED"), QByteArray("yes"));
    QCOMPARE(qgetenv("KESTROVA_TEST_QUOTED"), QByteArray("a b # c"));
    QCOMPARE(qgetenv("KESTROVA_TEST_SINGLE"), QByteArray("x y"));
    QCOMPARE(qgetenv("KESTROVA_TEST_COMMENTED"), QByteArray("value"));
    QCOMPARE(qgetenv("KESTROVA_TEST_EXISTING"), QByteArray("from-process"));
    QVERIFY(qgetenv("1BAD").isEmpty());
}

void StartupTest::instance_scan_ends_only_other_instances() {
    // A private copy of the shell under a unique name plays the application, so the
    // scan can never reach a real program or another test run.
    QTemporaryDir dir;
    const QString image = QStringLiteral("fakeapp%1").arg(QRandomGenerator::global()->generate());
    const QString fake = dir.path() + "/" + image;
    QVERIFY(QFile::copy("/bin/bash", fake));
    QFile::setPermissions(fake, QFile::ExeOwner | QFile::ReadOwner);

    // Ignores the polite request: must be killed after the grace period.
    QProcess stubborn;
    stubborn.start(fake, {"-c", "trap '' TERM; while :; do sleep 0.05; done", "kestrova.gui"});
    // Same image, but nothing about the application on its command line.
    QProcess unrelated;
    unrelated.start(fake, {"-c", "while :; do sleep 0.05; done", "other"});
    // Mentions the application but is another program.
    QProcess other_program;
    other_program.start("/bin/bash", {"-c", "while :; do sleep 0.05; done", "kestrova"});
    QVERIFY(stubborn.waitForStarted() && unrelated.waitForStarted() &&
            other_program.waitForStarted());
    QTest::qWait(200);  // let bash install its trap

    InstanceScanOptions options;
    options.image_name = image.toStdString();
    options.pause_after = std::chrono::milliseconds(0);
    QCOMPARE(close_existing_instances(options), 1);

    QVERIFY(stubborn.waitForFinished(2000));
    QCOMPARE(stubborn.exitStatus(), QProcess::CrashExit);  // killed, not ended politely
    QCOMPARE(unrelated.state(), QProcess::Running);
    QCOMPARE(other_program.state(), QProcess::Running);
    QVERIFY(platform::is_running(platform::current_pid()));
    unrelated.kill();
    other_program.kill();
    unrelated.waitForFinished();
    other_program.waitForFinished();
}

void StartupTest::instance_scan_pauses_even_when_alone() {
    // The scan waits by a sleep, so the test only checks that it returns cleanly with
    // nothing to end; the pause itself is a fixed constant of the start sequence.
    InstanceScanOptions options;
    options.image_name = "no-such-program-anywhere";
    options.pause_after = std::chrono::milliseconds(1);
    QCOMPARE(close_existing_instances(options), 0);
    QCOMPARE(InstanceScanOptions{}.pause_after, std::chrono::milliseconds(500));
    QCOMPARE(InstanceScanOptions{}.kill_after, std::chrono::milliseconds(1000));
}

void StartupTest::restart_waits_for_the_replaced_instance() {
    QTemporaryDir dir;
    const QString image = QStringLiteral("fakeapp%1").arg(QRandomGenerator::global()->generate());
    const QString fake = dir.path() + "/" + image;
    QVERIFY(QFile::copy("/bin/bash", fake));
    QFile::setPermissions(fake, QFile::ExeOwner | QFile::ReadOwner);
    // Still saving when the new program starts: it must be left to end by itself.
    QProcess replaced;
    replaced.start(fake, {"-c", "trap '' TERM; sleep 0.8; exit 0", "kestrova.gui"});
    QVERIFY(replaced.waitForStarted());
    QTest::qWait(200);  // let bash install its trap

    qputenv(REPLACED_INSTANCE_VARIABLE, QByteArray::number(replaced.processId()));
    InstanceScanOptions options;
    options.image_name = image.toStdString();
    options.pause_after = std::chrono::milliseconds(0);
    options.kill_after = std::chrono::milliseconds(0);
    options.replaced = take_replaced_instance();
    QCOMPARE(options.replaced, replaced.processId());
    QVERIFY(!qEnvironmentVariableIsSet(REPLACED_INSTANCE_VARIABLE));  // not passed on
    QCOMPARE(close_existing_instances(options), 0);
    QVERIFY(replaced.waitForFinished(2000));
    QCOMPARE(replaced.exitStatus(), QProcess::NormalExit);

    // Junk in the variable names nothing.
    qputenv(REPLACED_INSTANCE_VARIABLE, "not a pid");
    QCOMPARE(take_replaced_instance(), 0);
}

KESTROVA_TEST(StartupTest);
#include "test_startup.moc"
