// Runner of one test area: runs every registered test class, or only those named
// on the command line (`tst_core ConfigTest -- -v2` passes -v2 to Qt Test).
// Each run gets a private HOME and working folder so no test touches real files.
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <iostream>
#include <set>

#ifdef KESTROVA_TEST_GUI
#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

#include "support/test_registry_internal.h"

int main(int argc, char** argv) {
    QTemporaryDir sandbox;
    const QByteArray home = (sandbox.path() + "/home").toUtf8();
    const QByteArray work = (sandbox.path() + "/work").toUtf8();
    QDir().mkpath(QString::fromUtf8(home));
    QDir().mkpath(QString::fromUtf8(work));
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("APPDATA", home + "/AppData");
    // Windows under test sign nobody in; the account tests ask for the check themselves.
    qputenv("KESTROVA_NO_SIGN_IN_CHECK", "1");
    QDir::setCurrent(QString::fromUtf8(work));

    std::set<std::string> wanted;
    QStringList qtest_args{QString::fromLocal8Bit(argv[0])};
    bool pass_on = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (pass_on) {
            qtest_args << QString::fromLocal8Bit(argv[i]);
        } else if (arg == "--") {
            pass_on = true;
        } else {
            wanted.insert(arg);
        }
    }

    int app_argc = 1;
    TestApp app(app_argc, argv);
    int failures = 0;
    int ran = 0;
    for (const auto& [name, factory] : kestrova::test::registered_tests()) {
        if (!wanted.empty() && !wanted.count(name)) continue;
        std::unique_ptr<QObject> test(factory());
        failures += QTest::qExec(test.get(), qtest_args);
        ++ran;
    }
    std::cout << "Ran " << ran << " test classes, " << failures << " failures" << std::endl;
    return failures == 0 && ran > 0 ? 0 : 1;
}
