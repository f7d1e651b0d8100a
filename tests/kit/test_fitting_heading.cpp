// A heading keeps its whole text in view at any width down to its floor size.
#include <QFontMetrics>
#include <QTest>

#include "gui/kit/widgets/fitting_heading.h"
#include "support/test_registry.h"

using namespace kestrova;

class FittingHeadingTest : public QObject {
    Q_OBJECT

private slots:
    void whole_text_stays_in_view_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("full_size");
        QTest::newRow("wide") << 1200 << true;
        QTest::newRow("just too narrow") << 300 << false;
        QTest::newRow("narrow") << 160 << false;
    }

    void whole_text_stays_in_view() {
        QFETCH(int, width);
        QFETCH(bool, full_size);
        FittingHeading heading(QStringLiteral("Library"));
        heading.set_heading_style(QStringLiteral("font-weight: 700;"), 100, 20);
        heading.resize(width, 140);
        heading.show();
        QVERIFY(QTest::qWaitForWindowExposed(&heading));

        QCOMPARE(heading.current_pixel_size() == 100, full_size);
        QVERIFY(heading.current_pixel_size() >= 20);
        QFont drawn = heading.font();
        QCOMPARE(drawn.pixelSize(), heading.current_pixel_size());
        QVERIFY2(QFontMetrics(drawn).horizontalAdvance(heading.text()) <=
                     heading.contentsRect().width(),
                 qPrintable(QString::number(heading.current_pixel_size())));
    }

    void layouts_may_squeeze_it_to_the_floor() {
        FittingHeading heading(QStringLiteral("Library"));
        heading.set_heading_style(QString(), 100, 20);
        QFont floor = heading.font();
        floor.setPixelSize(20);
        QCOMPARE(heading.minimumSizeHint().width(),
                 QFontMetrics(floor).horizontalAdvance(QStringLiteral("Library")));
    }
};

KESTROVA_TEST(FittingHeadingTest);
#include "test_fitting_heading.moc"
