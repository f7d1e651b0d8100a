// The settings' default study duration on the selection screen: it fills the duration
// tile when the screen is built and whenever it is shown after the default changed,
// held within the tile's range, while a duration the user chose stays until then.
#include <QPushButton>
#include <QTest>

#include "core/config.h"
#include "gui/kit/widgets/mission_tile.h"
#include "gui/views/study/study_selection_view.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

// Without a camera: probing plays no part in the duration.
void save_default_duration(long long minutes) {
    AppConfig config = load_config();
    config.eyetrack.camera_enabled = false;
    config.timer.default_duration_minutes = minutes;
    save_config(config);
}

void show_again(StudySelectionView& view) {
    view.hide();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
}

}  // namespace

class StudyDefaultDurationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { save_config(AppConfig{}); }

    void default_fills_the_tile_data() {
        QTest::addColumn<long long>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("sent");
        QTest::newRow("factory default") << 30LL << QStringLiteral("30") << 30;
        QTest::newRow("own default") << 45LL << QStringLiteral("45") << 45;
        QTest::newRow("off the step") << 7LL << QStringLiteral("7") << 7;
        QTest::newRow("below the tile") << 0LL << QStringLiteral("5") << 5;
        QTest::newRow("above the tile") << 600LL << QStringLiteral("120") << 120;
    }
    void default_fills_the_tile() {
        QFETCH(long long, stored);
        QFETCH(QString, shown);
        QFETCH(int, sent);
        save_default_duration(stored);
        StudySelectionView view;
        QCOMPARE(view.tile_duration()->value(), shown);
        QCOMPARE(view.current_config().duration, sent);
    }

    // A default changed in the settings reaches the tile the next time the screen is
    // shown; the user's own choice survives a showing without such a change.
    void changed_default_fills_the_tile_when_shown() {
        save_default_duration(45);
        StudySelectionView view;
        view.resize(1280, 960);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.tile_duration()->value(), QStringLiteral("45"));

        view.tile_duration()->plus_btn()->click();
        QCOMPARE(view.tile_duration()->value(), QStringLiteral("50"));
        show_again(view);
        QCOMPARE(view.tile_duration()->value(), QStringLiteral("50"));

        save_default_duration(60);
        show_again(view);
        QCOMPARE(view.tile_duration()->value(), QStringLiteral("60"));
        QCOMPARE(view.current_config().duration, 60);

        // The tile steps on from the new value.
        view.tile_duration()->minus_btn()->click();
        QCOMPARE(view.tile_duration()->value(), QStringLiteral("55"));
    }
};

KESTROVA_TEST(StudyDefaultDurationTest);
#include "test_study_default_duration.moc"
