// Every text of every screen, and of the message boxes, reads against what is
// behind it in each theme: 4.5:1 for running text, 3:1 for large text and glyphs.
#include <QMessageBox>
#include <QTest>

#include "gui/dialogs/message_box.h"
#include "support/contrast_check.h"
#include "support/screen_walk.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

QStringList low_contrast_in_theme(test::ScreenWalk& walk, const QString& theme) {
    QStringList findings;
    walk.window->apply_theme(theme);
    walk.each_screen([&](ScreenIndex index, QWidget*) {
        findings << test::low_contrast_texts(
            walk.window.get(), theme + QStringLiteral(", ") + test::screen_name(index));
    });
    // A box as the window raises it: a question with its two answers.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Ready to Recall?"),
                    QStringLiteral("Are you ready to test your recall?"),
                    QMessageBox::Yes | QMessageBox::No, walk.window.get());
    box.show();
    if (QTest::qWaitForWindowExposed(&box)) {
        findings << test::low_contrast_texts(&box, theme + QStringLiteral(", message box"));
    }
    box.hide();
    return findings;
}

// Every theme at 1366 x 768; the size decides which widgets are shown and how they
// wrap, not their colours, so the other two sizes are walked in the default theme.
void check_themes(const QStringList& themes, QSize size = {1366, 768}) {
    test::ScreenWalk walk(size);
    QVERIFY(walk.exposed);
    const auto allowances = test::read_allowances(QFINDTESTDATA("contrast_allowlist.txt"));
    QStringList failures;
    for (const QString& theme : themes) {
        for (const QString& finding : low_contrast_in_theme(walk, theme)) {
            if (!test::allowed(finding, theme, allowances)) failures << finding;
        }
    }
    failures.removeDuplicates();
    for (const QString& failure : failures) qWarning("%s", qPrintable(failure));
    QVERIFY2(failures.isEmpty(),
             qPrintable(QStringLiteral("%1 texts read too faintly").arg(failures.size())));
}

}  // namespace

// One entry per theme keeps each entry short: every screen is walked with every
// button also under the pointer and pressed.
class ContrastObsidianTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts_read_in_obsidian() { check_themes({"Obsidian"}); }
};

class ContrastTheOfficeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts_read_in_the_office() { check_themes({"The Office"}); }
};

class ContrastDaylightTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts_read_in_daylight() { check_themes({"Daylight"}); }
};

class ContrastBeachFunTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts_read_in_beach_fun() { check_themes({"Beach Fun"}); }
};

class ContrastPinkyPieTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts_read_in_pinky_pie() { check_themes({"Pinky Pie"}); }
};

class ContrastCyberForestTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts_read_in_cyber_forest() { check_themes({"Cyber Forest"}); }
};

class ContrastRedCyberpunkTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts_read_in_red_cyberpunk() { check_themes({"Red Cyberpunk"}); }
};

class ContrastSmallestWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts_read_at_1280x720() { check_themes({"Obsidian"}, {1280, 720}); }
};

class ContrastLargeWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts_read_at_1920x1080() { check_themes({"Obsidian"}, {1920, 1080}); }
};

KESTROVA_TEST(ContrastObsidianTest);
KESTROVA_TEST(ContrastSmallestWindowTest);
KESTROVA_TEST(ContrastLargeWindowTest);
KESTROVA_TEST(ContrastTheOfficeTest);
KESTROVA_TEST(ContrastDaylightTest);
KESTROVA_TEST(ContrastBeachFunTest);
KESTROVA_TEST(ContrastPinkyPieTest);
KESTROVA_TEST(ContrastCyberForestTest);
KESTROVA_TEST(ContrastRedCyberpunkTest);
#include "test_contrast.moc"
