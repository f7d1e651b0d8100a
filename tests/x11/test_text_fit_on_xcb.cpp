// The text-fit check on a real X server of 1280x720: the window system's own
// window sizes and font set-up, which the offscreen platform does not have.
#include <QTest>

#include "support/test_registry.h"
#include "support/text_fit_walk.h"

using namespace kestrova;

class TextFitOnXcbTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void no_text_is_cut_at_1280x720() { test::check_every_screen_in_every_theme({1280, 720}); }
};

KESTROVA_TEST(TextFitOnXcbTest);
#include "test_text_fit_on_xcb.moc"
