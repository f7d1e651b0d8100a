// A heading keeps its whole text in view at any width down to its floor size.
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QTest>

#include "gui/kit/widgets/fitting_heading.h"
#include "support/test_registry.h"

using namespace kestrova;

class FittingHeadingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        QVERIFY2(
            QFontMetrics(drawn).horizontalAdvance(heading.text()) <= heading.contentsRect().width(),
            qPrintable(QString::number(heading.current_pixel_size())));
        // Never shorter than its text at the size it shows.
        QVERIFY(heading.minimumSizeHint().height() >= QFontMetrics(drawn).height());
    }

    // Styled before it was laid out (as a screen does), then placed in a row: the row
    // gives it the height of the text at the size it ends up with.
    void row_gives_it_the_height_it_draws_at() {
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        auto* heading = new FittingHeading(QStringLiteral("Library"), &row);
        heading->set_heading_style(QStringLiteral("font-weight: 700;"), 100, 40);
        layout->addWidget(heading, 1);
        auto* search = new QWidget(&row);
        search->setFixedSize(300, 40);
        layout->addWidget(search);
        row.resize(1200, 60);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QCoreApplication::processEvents();
        QCOMPARE(heading->current_pixel_size(), 100);
        QFont drawn = heading->font();
        QVERIFY2(heading->height() >= QFontMetrics(drawn).height(),
                 qPrintable(QString::number(heading->height())));
    }

    void layouts_may_squeeze_it_to_the_floor() {
        FittingHeading heading(QStringLiteral("Library"));
        heading.set_heading_style(QString(), 100, 20);
        QFont floor = heading.font();
        floor.setPixelSize(20);
        heading.resize(1000, 200);
        QCOMPARE(heading.minimumSizeHint().width(),
                 QFontMetrics(floor).horizontalAdvance(QStringLiteral("Library")));
    }
};

KESTROVA_TEST(FittingHeadingTest);
#include "test_fitting_heading.moc"
