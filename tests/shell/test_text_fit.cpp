// No screen cuts a fixed caption, in any theme, at the smallest window and the two
// most common screens; one entry per window size.
#include <QTest>

#include "gui/kit/styles.h"
#include "support/screen_walk.h"
#include "support/test_registry.h"
#include "support/text_fit.h"

using namespace kestrova;

namespace {

void check_every_screen_in_every_theme(QSize size) {
    test::ScreenWalk walk(size);
    QVERIFY(walk.exposed);
    QStringList cuts;
    // First as the window opens, in the theme it was built with; then after each switch.
    const QStringList themes = QStringList{QString()} + THEMES.keys();
    for (const QString& theme : themes) {
        if (!theme.isEmpty()) walk.window->apply_theme(theme);
        walk.each_screen([&](ScreenIndex index, QWidget*) {
            for (const QString& cut : test::cut_texts(walk.window.get())) {
                cuts << QStringLiteral("%1, %2: %3")
                            .arg(theme.isEmpty() ? QStringLiteral("at start") : theme,
                                 test::screen_name(index), cut);
            }
        });
    }
    cuts.removeDuplicates();
    for (const QString& cut : cuts) qWarning("%s", qPrintable(cut));
    QVERIFY2(cuts.isEmpty(), qPrintable(QStringLiteral("%1 cut texts").arg(cuts.size())));
}

}  // namespace

class TextFitAt1280x720Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void no_text_is_cut() { check_every_screen_in_every_theme({1280, 720}); }
};

class TextFitAt1366x768Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void no_text_is_cut() { check_every_screen_in_every_theme({1366, 768}); }
};

class TextFitAt1920x1080Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void no_text_is_cut() { check_every_screen_in_every_theme({1920, 1080}); }
};

KESTROVA_TEST(TextFitAt1280x720Test);
KESTROVA_TEST(TextFitAt1366x768Test);
KESTROVA_TEST(TextFitAt1920x1080Test);
#include "test_text_fit.moc"
