/*
 * Tests the icon table and the font loader. Each icon name must map to a character the shipped
 * icon font draws, and names the font knows as ligatures must give the same glyph as their table
 * character. FontLoader must find the icon font in each of its search places, and missing or
 * unreadable files must produce exactly the expected console lines. Temporary folders hold copies
 * of the shipped fonts, or fake files, and are passed to FontLoader as its list of search folders,
 * while ConsoleCapture records what the loader prints. ScopedEnv sets KESTROVA_RESOURCE_DIR for
 * the default loader and restores the earlier value, or unsets it, when it goes out of scope.
 */
#include <QFile>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include "core/paths.h"
#include "gui/kit/font_loader.h"
#include "gui/kit/icons.h"
#include "support/console_capture.h"
#include "support/test_registry.h"

using namespace kestrova;
using kestrova::test::ConsoleCapture;

namespace {

const QString ICON_FILE = "MaterialSymbolsOutlined-Regular.ttf";
const QString ORBITRON_FILE = "Orbitron-Variable.ttf";

// The real font files, as the build lays them out beside the test program.
QString shipped_font(const QString& name) {
    // Joins resource_dir() and the file name through std::filesystem.
    return QString::fromStdString((resource_dir() / name.toStdString()).string());
}

// Copies a shipped font to `folder/relative`, creating the folders on the way.
void place_font(const QString& name, const QString& folder, const QString& relative) {
    // mkpath creates every missing folder of the target's parent. QFile::copy does not overwrite,
    // so an existing target fails the test.
    const QString target = folder + "/" + relative;
    QDir().mkpath(QFileInfo(target).absolutePath());
    QVERIFY(QFile::copy(shipped_font(name), target));
}

// Lays the text out on one line and counts the glyphs of all runs. A ligature font gives 1 for a
// name it knows, while a plain font gives one glyph per letter, such as 9 for menu_book.
int glyph_count(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) glyphs += run.glyphIndexes().size();
    return glyphs;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The previous value is read in the initializer and whether the variable was set at all is
    // recorded, so the destructor can tell an empty value from an unset one.
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), previous_(qgetenv(name)) {
        had_ = qEnvironmentVariableIsSet(name);
        qputenv(name, value);
    }
    // Puts back the earlier value, or removes the variable if it had none.
    ~ScopedEnv() { had_ ? qputenv(name_, previous_) : qunsetenv(name_); }
    // Copying is forbidden, so only one object restores a given variable.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    QByteArray previous_;
    bool had_ = false;
};

}  // namespace

class IconsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void icon_chars_data();
    void icon_chars();
    void icon_font_draws_every_icon();
    void named_icons_draw_their_own_picture();
    void icon_font_locations_data();
    void icon_font_locations();
    void missing_fonts_are_reported();
    void unreadable_fonts_are_reported();
    void fonts_register_once();
    void program_loader_follows_resource_dir();
};

// The font writes an icon's picture for its name as well (a ligature): wherever the
// table's name is such a name, its character must give that same picture (a
// "shield" that draws a map pin is wrong).
void IconsTest::named_icons_draw_their_own_picture() {
    // Uses the program-wide loader functions for shaping, while QRawFont reads the shipped file
    // directly for the character lookup.
    QVERIFY(load_icon_font());
    const QFont font = get_icon_font(24);
    const QRawFont raw(shipped_font(ICON_FILE), 24);
    int compared = 0;
    // Names of ours that stand for a picture the font names otherwise.
    const QHash<QString, QString> font_names{{"camera", "photo_camera"}};
    for (const auto& [name, glyph] : ICONS) {
        // Lays out the table name, or its font alias, as text. A name the font knows shapes into
        // exactly one glyph.
        QTextLayout layout(font_names.value(name, name), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1) continue;  // not a font name
        // Looking up the table's character in the raw font must give the very glyph the ligature
        // produced.
        const QList<quint32> by_char = raw.glyphIndexesForString(QString(glyph));
        QCOMPARE(by_char.size(), 1);
        QVERIFY2(runs[0].glyphIndexes()[0] == by_char[0], qPrintable(name));
        ++compared;
    }
    // More than 20 of the 40 names must be font names, so over half of the table gets compared.
    QVERIFY(compared > 20);
}

void IconsTest::icon_chars_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dashboard") << "dashboard" << QString(QChar(0xE871));
    QTest::newRow("quiz") << "quiz" << QString(QChar(0xF04C));
    QTest::newRow("asset") << "asset" << QString(QChar(0xE1A1));
    QTest::newRow("person") << "person" << QString(QChar(0xF0D3));
    // Unknown and empty names both give "?".
    QTest::newRow("unknown") << "lock"
                             << "?";
    QTest::newRow("empty") << ""
                           << "?";
}

void IconsTest::icon_chars() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(get_icon_char(name), expected);
}

void IconsTest::icon_font_draws_every_icon() {
    // The table must have exactly 40 entries, and each entry's character must be in the shipped
    // font.
    QCOMPARE(ICONS.size(), 40);
    const QRawFont raw(shipped_font(ICON_FILE), 20);
    QVERIFY(raw.isValid());
    QCOMPARE(raw.familyName(), QString("Material Symbols Outlined"));
    for (const auto& [name, glyph] : ICONS)
        QVERIFY2(raw.supportsCharacter(glyph), qPrintable(name));

    // Some buttons write the icon's name as text; the font turns it into one glyph.
    QVERIFY(load_icon_font());
    const QFont font = get_icon_font(24);
    QCOMPARE(font.family(), QString("Material Symbols Outlined"));
    QCOMPARE(font.pixelSize(), 24);
    for (const char* ligature : {"menu_book", "psychology", "check_circle"}) {
        QCOMPARE(glyph_count(ligature, font), 1);
    }
    // In an ordinary font the same name is nine separate glyphs, which shows that the single glyph
    // above comes from the icon font.
    QCOMPARE(glyph_count("menu_book", QFont("DejaVu Sans")), 9);
}

void IconsTest::icon_font_locations_data() {
    QTest::addColumn<QString>("relative");
    // Each path lies under the temporary folder: res is the first search folder and pkg the
    // second, and two subfolders of pkg are searched as well.
    QTest::newRow("resource folder") << "res/" + ICON_FILE;
    QTest::newRow("beside the package") << "pkg/" + ICON_FILE;
    QTest::newRow("package font folder") << "pkg/Material_Symbols_Outlined/" + ICON_FILE;
    QTest::newRow("package static folder") << "pkg/Material_Symbols_Outlined/static/" + ICON_FILE;
}

void IconsTest::icon_font_locations() {
    QFETCH(QString, relative);
    QTemporaryDir dir;
    place_font(ICON_FILE, dir.path(), relative);
    FontLoader loader({dir.filePath("res").toStdString(), dir.filePath("pkg").toStdString()});
    ConsoleCapture out;
    // Wherever the file is placed, the load prints one line and sets the family. The Orbitron file
    // was never placed, so load_extra_fonts fails.
    QVERIFY(loader.load_icon_font());
    QCOMPARE(loader.icon_family(), std::optional<QString>("Material Symbols Outlined"));
    QCOMPARE(out.text(),
             std::string("[icons] Loaded Material Symbols font: Material Symbols Outlined\n"));
    QVERIFY(!loader.load_extra_fonts());
}

void IconsTest::missing_fonts_are_reported() {
    QTemporaryDir dir;
    // Nothing is placed, so both loads fail, and the warnings name only the paths under the first
    // folder, res.
    const std::filesystem::path res = dir.filePath("res").toStdString();
    FontLoader loader({res, dir.filePath("pkg").toStdString()});
    ConsoleCapture out;
    QVERIFY(!loader.load_icon_font());
    QVERIFY(!loader.load_extra_fonts());
    QCOMPARE(out.text(), "[icons] Warning: Could not find Material Symbols font file at " +
                             (res / ICON_FILE.toStdString()).string() +
                             "\n[fonts] Warning: Could not find Orbitron font at " +
                             (res / ORBITRON_FILE.toStdString()).string() + "\n");
    // Without a family, get_icon_font falls back to the default family at the requested pixel
    // size.
    const QFont fallback = loader.get_icon_font(18);
    QCOMPARE(fallback.family(), QFont().family());
    QCOMPARE(fallback.pixelSize(), 18);
    QVERIFY(!loader.icon_family());
}

void IconsTest::unreadable_fonts_are_reported() {
    QTemporaryDir dir;
    // Both files hold plain text, so they are found but fail to load. That gives an Error line
    // rather than the Warning printed for a missing file.
    for (const QString& name : {ICON_FILE, ORBITRON_FILE}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a font");
    }
    FontLoader loader({dir.path().toStdString(), dir.filePath("pkg").toStdString()});
    ConsoleCapture out;
    QVERIFY(!loader.load_icon_font());
    QVERIFY(!loader.load_extra_fonts());
    const std::filesystem::path folder = dir.path().toStdString();
    QCOMPARE(out.text(), "[icons] Error: Failed to load font from " +
                             (folder / ICON_FILE.toStdString()).string() +
                             "\n[fonts] Error: Failed to load font from " +
                             (folder / ORBITRON_FILE.toStdString()).string() + "\n");
}

void IconsTest::fonts_register_once() {
    QTemporaryDir dir;
    place_font(ICON_FILE, dir.path(), ICON_FILE);
    place_font(ORBITRON_FILE, dir.path(), ORBITRON_FILE);
    // Both search folders are the same folder, and it holds both fonts.
    FontLoader loader({dir.path().toStdString(), dir.path().toStdString()});
    {
        ConsoleCapture out;
        QVERIFY(loader.load_extra_fonts());
        QCOMPARE(out.text(), std::string("[fonts] Loaded Orbitron font: Orbitron\n"));
    }
    QVERIFY(loader.load_icon_font());
    // Once a family is known the files are not needed again.
    QVERIFY(QFile::remove(dir.filePath(ICON_FILE)));
    QVERIFY(QFile::remove(dir.filePath(ORBITRON_FILE)));
    ConsoleCapture out;
    QVERIFY(loader.load_icon_font());
    QVERIFY(loader.load_extra_fonts());
    QCOMPARE(loader.get_icon_font().family(), QString("Material Symbols Outlined"));
    QCOMPARE(loader.get_icon_font().pixelSize(), 20);
    QCOMPARE(out.text(), std::string());
}

void IconsTest::program_loader_follows_resource_dir() {
    // The program's loader reads KESTROVA_RESOURCE_DIR at each load, and falls back to
    // the resources shipped beside the program, which hold the fonts.
    QTemporaryDir with_fonts;
    // The first loader runs with the environment folder holding the icon font, and its load
    // succeeds.
    place_font(ICON_FILE, with_fonts.path(), ICON_FILE);
    {
        ScopedEnv env("KESTROVA_RESOURCE_DIR", with_fonts.path().toUtf8());
        FontLoader loader;
        QVERIFY(loader.load_icon_font());
    }
    QTemporaryDir empty;
    // With an empty folder set, both loads still succeed and the Orbitron line is printed, so the
    // fonts come from the fallback.
    ScopedEnv env("KESTROVA_RESOURCE_DIR", empty.path().toUtf8());
    FontLoader loader;
    ConsoleCapture out;
    QVERIFY(loader.load_icon_font());
    QVERIFY(loader.load_extra_fonts());
    QCOMPARE(loader.orbitron_family(), std::optional<QString>("Orbitron"));
    QVERIFY(QString::fromStdString(out.text()).contains("Loaded Orbitron font"));
}

KESTROVA_TEST(IconsTest);
#include "test_icons.moc"
