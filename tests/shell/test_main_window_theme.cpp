// The window's themes: the title and glows, the palette after a switch, and the
// message boxes that draw on the theme's palette in each of the seven themes.
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include "gui/dialogs/message_box.h"
#include "gui/kit/styles.h"
#include "shell/window_fixture.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"

using namespace kestrova;
using test::WindowFixture;

class MainWindowThemeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { MessageBox::set_handler(nullptr); }
    void cleanupTestCase() { boxes_window_.reset(); }
    void theme_title_and_glows();
    void theme_switch_restores_palette();
    void message_boxes_read_in_every_theme_data();
    void message_boxes_read_in_every_theme();

private:
    // Built by the first row of the boxes' table and kept for the others.
    std::unique_ptr<WindowFixture> boxes_window_;
};

void MainWindowThemeTest::theme_title_and_glows() {
    WindowFixture fixture;
    MainWindow& window = *fixture.window;
    auto* title = window.findChild<QLabel*>("windowTitle");
    auto* logo = window.findChild<QLabel*>("sidebarLogo");
    QCOMPARE(title->text(), QString("KESTROVA // COMMAND CENTER"));
    QVERIFY(!logo->graphicsEffect());

    window.apply_theme("Red Cyberpunk");
    QVERIFY(logo->graphicsEffect());
    QVERIFY(title->graphicsEffect());
    QCOMPARE(QString::fromStdString(window.config().general.design), QString("Red Cyberpunk"));

    window.apply_theme("Daylight");
    QVERIFY(!logo->graphicsEffect());
    QVERIFY(!title->graphicsEffect());
    QCOMPARE(title->text(), QString("KESTROVA // DAYLIGHT"));
    // Widgets that restyle themselves are asked to: the title bar takes the new base fill.
    const QString bar_sheet = window.findChild<QWidget*>("titleBar")->styleSheet();
    QVERIFY2(bar_sheet.contains(THEMES.at("Daylight").tokens["obsidian"]), qPrintable(bar_sheet));

    window.apply_theme("No Such Theme");
    QCOMPARE(QString::fromStdString(window.config().general.design), QString("Obsidian"));
    QCOMPARE(window.styleSheet(), get_theme_qss("Obsidian"));
}

void MainWindowThemeTest::theme_switch_restores_palette() {
    WindowFixture fixture;
    MainWindow& window = *fixture.window;
    window.apply_theme("Daylight");
    window.apply_theme("Obsidian");
    const Palette& obsidian = THEMES.at("Obsidian");
    for (const auto& [key, value] : obsidian.tokens) {
        QVERIFY2(COLORS[key] == value, qPrintable(key));
    }
    // The current screen's icon takes the active colour, the others the dim one.
    const auto icons = window.findChildren<QLabel*>("navIcon");
    QVERIFY(icons[0]->styleSheet().contains(COLORS["nav_active_text"]));
    QVERIFY(icons[1]->styleSheet().contains(COLORS["text_dim"]));
}

void MainWindowThemeTest::message_boxes_read_in_every_theme_data() {
    QTest::addColumn<QString>("theme");
    for (const QString& theme : THEMES.keys()) QTest::newRow(qPrintable(theme)) << theme;
}

void MainWindowThemeTest::message_boxes_read_in_every_theme() {
    QFETCH(QString, theme);
    // One window for every row: each theme is reached by a switch, as a user reaches it.
    if (!boxes_window_) boxes_window_ = std::make_unique<WindowFixture>();
    MainWindow* window = boxes_window_->window.get();
    window->apply_theme(theme);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Ready to Recall?"),
                    QStringLiteral("Are you ready to test your recall?"),
                    QMessageBox::Yes | QMessageBox::No, window);
    box.ensurePolished();
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    label->ensurePolished();
    const QColor text = label->palette().color(QPalette::WindowText);
    const QColor fill = box.palette().color(QPalette::Window);
    QVERIFY2(test::contrast(text, fill) >= 4.5,
             qPrintable(QStringLiteral("%1 on %2").arg(text.name(), fill.name())));
    QAbstractButton* yes = box.button(QMessageBox::Yes);
    yes->ensurePolished();
    const QColor caption = yes->palette().color(QPalette::ButtonText);
    const QColor face = yes->palette().color(QPalette::Button);
    QVERIFY2(test::contrast(caption, face) >= 4.5,
             qPrintable(QStringLiteral("%1 on %2").arg(caption.name(), face.name())));
}

KESTROVA_TEST(MainWindowThemeTest);
#include "test_main_window_theme.moc"
