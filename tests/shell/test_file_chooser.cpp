// The file chooser is Qt's own dialog, drawn in the theme: its lists take the
// theme's fills and text, and it returns the files picked in it.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "gui/dialogs/file_dialogs.h"
#include "gui/kit/styles.h"
#include "shell/window_fixture.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"

using namespace kestrova;

class FileChooserTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chooser_is_qt_own_and_themed_data();
    void chooser_is_qt_own_and_themed();
    void chooser_returns_the_picked_files();
    void cleanupTestCase() { window_.reset(); }

private:
    // Built by the first row and switched from theme to theme by the others.
    std::unique_ptr<test::WindowFixture> window_;
};

namespace {

// A fill the theme's table holds, not one of the platform's defaults.
bool is_theme_colour(const QString& theme, const QColor& colour) {
    for (const auto& [key, value] : THEMES.at(theme).tokens) {
        if (palette_color(value).rgb() == colour.rgb()) return true;
    }
    return false;
}

}  // namespace

void FileChooserTest::chooser_is_qt_own_and_themed_data() {
    QTest::addColumn<QString>("theme");
    for (const char* theme : {"Obsidian", "Daylight", "Pinky Pie"}) {
        QTest::newRow(theme) << QString::fromLatin1(theme);
    }
}

void FileChooserTest::chooser_is_qt_own_and_themed() {
    QFETCH(QString, theme);
    if (!window_) window_ = std::make_unique<test::WindowFixture>();
    window_->window->apply_theme(theme);
    const auto dialog = FileDialogs::open_files_dialog(
        window_->window.get(), QStringLiteral("Select Documents"), QStringLiteral("Text (*.txt)"));
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Documents"));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // The lists: a fill of the theme under the theme's text, never the desktop's
    // white list on a dark theme.
    const auto views = dialog->findChildren<QAbstractItemView*>();
    QVERIFY(!views.isEmpty());
    for (QAbstractItemView* view : views) {
        if (!view->isVisible()) continue;
        const QColor fill = view->palette().color(QPalette::Base);
        const QColor text = view->palette().color(QPalette::Text);
        QVERIFY2(is_theme_colour(theme, fill), qPrintable(fill.name()));
        QVERIFY2(test::contrast(text, fill) >= 4.5,
                 qPrintable(QStringLiteral("%1 on %2").arg(text.name(), fill.name())));
    }
    const QColor window_text = dialog->palette().color(QPalette::WindowText);
    const QColor window_fill = dialog->palette().color(QPalette::Window);
    QVERIFY(test::contrast(window_text, window_fill) >= 4.5);
    dialog->reject();
}

void FileChooserTest::chooser_returns_the_picked_files() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString notes = folder.filePath(QStringLiteral("notes.txt"));
    QFile file(notes);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("cell membrane");
    file.close();

    QWidget parent;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->setDirectory(folder.path());
        dialog->selectFile(notes);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const QStringList picked = FileDialogs::get_open_file_names(
        &parent, QStringLiteral("Open JSON"), QStringLiteral("Text (*.txt)"));
    QCOMPARE(picked, QStringList{notes});

    QTimer::singleShot(0, [] {
        if (auto* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    QVERIFY(FileDialogs::get_open_file_names(&parent, QStringLiteral("Open JSON"),
                                             QStringLiteral("Text (*.txt)"))
                .isEmpty());
}

KESTROVA_TEST(FileChooserTest);
#include "test_file_chooser.moc"
