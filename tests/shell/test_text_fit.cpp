// No screen cuts a fixed caption, in any theme, at the smallest window and the two
// most common screens; one entry per window size.
#include <QTest>

#include "support/test_registry.h"
#include "support/text_fit_walk.h"

using namespace kestrova;

class TextFitAt1280x720Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void no_text_is_cut() { test::check_every_screen_in_every_theme({1280, 720}); }
};

class TextFitAt1366x768Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void no_text_is_cut() { test::check_every_screen_in_every_theme({1366, 768}); }
};

class TextFitAt1920x1080Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void no_text_is_cut() { test::check_every_screen_in_every_theme({1920, 1080}); }
};

KESTROVA_TEST(TextFitAt1280x720Test);
KESTROVA_TEST(TextFitAt1366x768Test);
KESTROVA_TEST(TextFitAt1920x1080Test);
#include "test_text_fit.moc"
