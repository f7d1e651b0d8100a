// The study selection screen: the tiles' stepping and the typed values they refuse,
// what the start button sends, the document rows drawn as cards with their texts, the
// selection order and the generate notice, the subject chooser, the settings it reads
// and writes, and the camera preview on a recorded camera.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <iterator>
#include <set>

#include "core/clock.h"
#include "core/config.h"
#include "gui/dialogs/message_box.h"
#include "gui/kit/icons.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/asset_item_card.h"
#include "gui/kit/widgets/calibration_radar.h"
#include "gui/kit/widgets/mission_tile.h"
#include "gui/views/study/asset_row_delegate.h"
#include "gui/views/study/study_selection_view.h"
#include "support/console_capture.h"
#include "support/fake_openai_server.h"
#include "support/test_registry.h"
#include "vision/camera_source.h"
#include "vision/camera_worker.h"
#include "vision/face_video.h"

using namespace kestrova;

namespace {

// Writes a fresh AppConfig with only the two eyetrack fields set, so every other setting goes back
// to its default. Tests call it before building a view, because the view takes these settings from
// the saved file.
void save_settings(bool camera_enabled, bool show_overlay = false) {
    AppConfig config;
    config.eyetrack.camera_enabled = camera_enabled;
    config.eyetrack.show_overlay = show_overlay;
    save_config(config);
}

// Only "duration" and "text" are checked by name. Any other string, including a misspelt one,
// falls through to the pdf tile.
MissionTile* tile_named(const StudySelectionView& view, const QString& name) {
    if (name == "duration") return view.tile_duration();
    if (name == "text") return view.tile_text_limit();
    return view.tile_pdf_limit();
}

// Leaves next_review and last_review at their defaults. row_texts expects such a row to be marked
// plain "DUE", because it was never scheduled.
CardListing text_document(qint64 id, const std::string& title, qint64 words, qint64 studied = 0) {
    CardListing document;
    document.id = id;
    document.title = title;
    document.card_type = "study_text";
    document.word_count = words;
    document.study_count = studied;
    return document;
}

// No word count is set, because a pdf row shows "Size: --" whatever its words are.
CardListing pdf_document(qint64 id, const std::string& title, qint64 studied = 0) {
    CardListing document;
    document.id = id;
    document.title = title;
    document.card_type = "pdf";
    document.study_count = studied;
    return document;
}

// Row i gets id 100 + i and 10 * i words. For example, count 3 gives ids 100, 101 and 102, with 0,
// 10 and 20 words. Tests depend on these ids when they read back the selection.
std::vector<CardListing> numbered_documents(int count) {
    std::vector<CardListing> documents;
    for (int i = 0; i < count; ++i) {
        documents.push_back(text_document(100 + i, "Document " + std::to_string(i), 10 * i));
    }
    return documents;
}

// Keeps the order of the vector, so comparisons with it also check the order of the selection.
std::vector<qint64> ids_of(const std::vector<CardListing>& documents) {
    std::vector<qint64> ids;
    for (const CardListing& document : documents) ids.push_back(document.id);
    return ids;
}

// Reads each row's id from Qt::UserRole, which is where set_documents stores it (row_texts checks
// this).
std::vector<qint64> ids_of(const QList<QListWidgetItem*>& items) {
    std::vector<qint64> ids;
    for (QListWidgetItem* item : items) ids.push_back(item->data(Qt::UserRole).value<qint64>());
    return ids;
}

// Collects the entries in index order, so a comparison also checks their order.
QStringList combo_texts(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    return texts;
}

// findChildren searches recursively, so labels nested inside a card's inner layouts are included
// as well.
QStringList label_texts(const QWidget* widget) {
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>()) texts << label->text();
    return texts;
}

// The fixed size makes row geometry and the grabbed pixels the same on every run. Waiting for the
// window to be exposed is needed before visualItemRect, mouse clicks or grab() give real results.
void show_view(StudySelectionView& view) {
    view.resize(1280, 960);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
}

// The camera list is filled when the probe's job ends.
void wait_for_camera_list(const StudySelectionView& view) {
    // The 30 second limit leaves room for a probe that opens cameras one after another.
    QTRY_VERIFY_WITH_TIMEOUT(!view.probing_cameras(), 30000);
}

// The click lands 70 pixels in from the card's left edge, on its body. That keeps it clear of the
// generate button, which generate_button_shows_the_notice finds to the right of the row's centre.
void click_row(StudySelectionView& view, int row) {
    QListWidget* list = view.docs_list();
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(rect.left() + 70, rect.center().y()));
}

}  // namespace

// Holds the view tests that need no camera. init and cleanup run around every test function, so
// each test starts with the camera off, the Obsidian palette and no clock or message box override.
class StudySelectionViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void tile_steps_data();
    void tile_steps();
    void typed_values_are_checked_data();
    void typed_values_are_checked();
    void config_reads_the_tiles_data();
    void config_reads_the_tiles();
    void start_sends_the_config();
    void row_texts_data();
    void row_texts();
    void rows_are_drawn_as_cards();
    void due_documents_come_first_with_their_marks();
    void due_filter_and_select_due();
    void counter_follows_the_documents();
    void selection_keeps_the_users_order();
    void generate_button_shows_the_notice();
    void subjects_fill_the_chooser();
    void overlay_box_writes_the_settings();
    void overlay_box_keeps_an_unreadable_file();
    void theme_switch_restyles();

private:
    // A copy of the global COLORS palette taken before a test changes the theme. cleanup restores
    // it so later tests see the same colours.
    Palette saved_colors_;
};

// The camera setting is saved before any view exists. A view built afterwards then finds the
// camera disabled and never starts a probe.
void StudySelectionViewTest::init() {
    save_settings(false);  // no camera probing where the camera plays no part
    // The palette is copied before activate_theme overwrites COLORS, otherwise cleanup would
    // restore Obsidian rather than the palette the run started with.
    saved_colors_ = COLORS;
    activate_theme("Obsidian");
}

// Undoes each global that tests change: the pinned clock, the message box handler, the application
// stylesheet set in rows_are_drawn_as_cards, and the palette.
void StudySelectionViewTest::cleanup() {
    clock::set_now(std::nullopt);
    MessageBox::set_handler(nullptr);
    qApp->setStyleSheet(QString());
    COLORS = saved_colors_;
}

// Each row sets a tile to a start value, clicks plus or minus once, and gives the text the tile
// should then show. The rows together describe the ranges: duration moves by 5 between 5 and 120,
// text by 5K between 1K and 50K with ALL above that, and pdf by 5 between 1 and 100 with ALL above
// that.
void StudySelectionViewTest::tile_steps_data() {
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("shown");
    QTest::newRow("duration up") << "duration"
                                 << "30" << 1 << "35";
    QTest::newRow("duration stays at 120") << "duration"
                                           << "120" << 1 << "120";
    QTest::newRow("duration stays at 5") << "duration"
                                         << "5" << -1 << "5";
    // Shows the clamp at the bottom: 7 minus 5 is 2, which is below the minimum, so the tile shows
    // 5.
    QTest::newRow("duration held at 5") << "duration"
                                        << "7" << -1 << "5";
    // A typed 200 is above the range. One step down gives 195, which is clamped to 120, so the
    // tile returns to its top value instead of showing 195.
    QTest::newRow("typed duration steps into range") << "duration"
                                                     << "200" << -1 << "120";
    QTest::newRow("text up") << "text"
                             << "10K" << 1 << "15K";
    // Stepping up from the top value goes to ALL rather than 55K. From ALL, minus returns to 50K
    // and plus changes nothing.
    QTest::newRow("text 50K then ALL") << "text"
                                       << "50K" << 1 << "ALL";
    QTest::newRow("text ALL down") << "text"
                                   << "ALL" << -1 << "50K";
    QTest::newRow("text ALL up unchanged") << "text"
                                           << "ALL" << 1 << "ALL";
    // 5K minus 5K would be 0, which is clamped to the 1K floor. Stepping up from there gives 6K,
    // not 5K, so the steps are not aligned to multiples of five.
    QTest::newRow("text 5K down to 1K") << "text"
                                        << "5K" << -1 << "1K";
    QTest::newRow("text 1K up to 6K") << "text"
                                      << "1K" << 1 << "6K";
    // 46K plus 5K is 51K, which is held at the 50K top instead of turning into ALL.
    QTest::newRow("text 46K held at 50K") << "text"
                                          << "46K" << 1 << "50K";
    // A text value without a unit is read as thousands: 20 becomes 20K, so one step up shows 25K.
    QTest::newRow("text typed without K") << "text"
                                          << "20" << 1 << "25K";
    QTest::newRow("pdf 100 then ALL") << "pdf"
                                      << "100" << 1 << "ALL";
    QTest::newRow("pdf ALL down") << "pdf"
                                  << "ALL" << -1 << "100";
    // Pages use the same floor-and-step rule as text: 1 up gives 6, and 3 down is held at 1.
    QTest::newRow("pdf 1 up to 6") << "pdf"
                                   << "1" << 1 << "6";
    QTest::newRow("pdf held at 1") << "pdf"
                                   << "3" << -1 << "1";
}

// set_value places the start text directly, with no key events. A single click on plus or minus is
// then the only step taken before the shown text is compared.
void StudySelectionViewTest::tile_steps() {
    QFETCH(QString, tile);
    QFETCH(QString, start);
    QFETCH(int, direction);
    QFETCH(QString, shown);
    StudySelectionView view;
    MissionTile* target = tile_named(view, tile);
    target->set_value(start);
    QTest::mouseClick(direction > 0 ? target->plus_btn() : target->minus_btn(), Qt::LeftButton);
    QCOMPARE(target->value(), shown);
}

// "shown" is the editor text after Return commits the input. "sent" is the value current_config
// then reports for that tile. A rejected entry brings back the tile's last valid value, which here
// is the initial 30, 10K or 10.
void StudySelectionViewTest::typed_values_are_checked_data() {
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("sent");
    QTest::newRow("duration") << "duration"
                              << "45"
                              << "45" << qint64(45);
    // A trailing unit word is dropped: "90 min" is kept as 90.
    QTest::newRow("duration with its unit") << "duration"
                                            << "90 min"
                                            << "90" << qint64(90);
    // Each of these rows types something that is not a whole number of minutes from 1 to 120.
    // Letters, zero, empty, negative, a fraction, ALL and a seven digit number are all refused and
    // give back the default 30.
    QTest::newRow("duration word") << "duration"
                                   << "abc"
                                   << "30" << qint64(30);
    QTest::newRow("duration zero") << "duration"
                                   << "0"
                                   << "30" << qint64(30);
    QTest::newRow("duration emptied") << "duration"
                                      << ""
                                      << "30" << qint64(30);
    QTest::newRow("duration negative") << "duration"
                                       << "-5"
                                       << "30" << qint64(30);
    QTest::newRow("duration fraction") << "duration"
                                       << "2.5"
                                       << "30" << qint64(30);
    QTest::newRow("duration ALL") << "duration"
                                  << "ALL"
                                  << "30" << qint64(30);
    QTest::newRow("duration seven digits") << "duration"
                                           << "1234567"
                                           << "30" << qint64(30);
    // The "k" and the unit word are stripped. The editor keeps the bare "12", and the config still
    // reads it as thousands: 12 gives 12,000 characters.
    QTest::newRow("text with unit and k") << "text"
                                          << "12k chars"
                                          << "12" << qint64(12'000);
    // "all" is matched without regard to case, is shown as ALL, and is sent as 10,000,000
    // characters.
    QTest::newRow("text all") << "text"
                              << "all"
                              << "ALL" << qint64(10'000'000);
    // A fractional thousand such as 1.5K is refused, as is 0, and both fall back to the 10K
    // default.
    QTest::newRow("text fraction") << "text"
                                   << "1.5K"
                                   << "10K" << qint64(10'000);
    QTest::newRow("text zero") << "text"
                               << "0"
                               << "10K" << qint64(10'000);
    // Typing accepts 250 pages, although the stepper stops at 100. The limit for typed pages is
    // therefore wider than the range the buttons step through.
    QTest::newRow("pdf above the stepper") << "pdf"
                                           << "250"
                                           << "250" << qint64(250);
    QTest::newRow("pdf word") << "pdf"
                              << "x"
                              << "10" << qint64(10);
}

// The editor is cleared first, so the typed keys replace the text rather than adding to it. The
// Return key is what commits the input and triggers the check.
void StudySelectionViewTest::typed_values_are_checked() {
    QFETCH(QString, tile);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(qint64, sent);
    StudySelectionView view;
    QLineEdit* editor = tile_named(view, tile)->val_edit();
    editor->clear();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(editor->text(), shown);
    const StudySessionConfig config = view.current_config();
    // Picks the config field that belongs to the tile under test, so one comparison serves all
    // three tiles.
    const qint64 value = tile == "duration" ? config.duration
                         : tile == "text"   ? config.text_limit
                                            : config.pdf_limit;
    QCOMPARE(value, sent);
}

// ALL maps to 10,000,000 characters for text and 10,000 pages for pdf. A bare "20" in the text
// tile means 20,000 characters.
void StudySelectionViewTest::config_reads_the_tiles_data() {
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<qint64>("chars");
    QTest::addColumn<int>("pages");
    QTest::newRow("initial values") << "30"
                                    << "10K"
                                    << "10" << 30 << qint64(10'000) << 10;
    QTest::newRow("no limits") << "45"
                               << "ALL"
                               << "ALL" << 45 << qint64(10'000'000) << 10'000;
    QTest::newRow("text without K") << "5"
                                    << "20"
                                    << "1" << 5 << qint64(20'000) << 1;
    // Text still being typed is not a value yet: the last valid one counts.
    QTest::newRow("editing unfinished") << "abc"
                                        << "x"
                                        << "" << 30 << qint64(10'000) << 10;
}

// current_config reads the tiles when it is called. The values set here with set_value, without
// pressing Return, are the ones that count.
void StudySelectionViewTest::config_reads_the_tiles() {
    QFETCH(QString, duration);
    QFETCH(QString, text);
    QFETCH(QString, pdf);
    QFETCH(int, minutes);
    QFETCH(qint64, chars);
    QFETCH(int, pages);
    StudySelectionView view;
    view.tile_duration()->set_value(duration);
    view.tile_text_limit()->set_value(text);
    view.tile_pdf_limit()->set_value(pdf);
    const StudySessionConfig config = view.current_config();
    QCOMPARE(config.duration, minutes);
    QCOMPARE(config.text_limit, chars);
    QCOMPARE(config.pdf_limit, pages);
}

// The saved settings turn the overlay on while the camera stays disabled. The config that is sent
// must therefore carry show_overlay from the settings and camera index -1, while the other fields
// come from the tiles and the mirror box.
void StudySelectionViewTest::start_sends_the_config() {
    save_settings(false, true);
    StudySelectionView view;
    std::vector<StudySessionConfig> sent;
    connect(&view, &StudySelectionView::start_session_clicked, this,
            [&sent](const StudySessionConfig& config) { sent.push_back(config); });
    // The button's label and its fixed 50 pixel height are checked before it is clicked.
    QCOMPARE(view.start_btn()->text(), QString("START STUDY SESSION"));
    QCOMPARE(view.start_btn()->height(), 50);
    view.tile_duration()->set_value("60");
    view.mirror_camera_check()->setChecked(false);
    QTest::mouseClick(view.start_btn(), Qt::LeftButton);
    // One click must emit start_session_clicked exactly once. The text and pdf limits keep their
    // initial 10,000 and 10, because only the duration was changed.
    QCOMPARE(sent.size(), std::size_t(1));
    QCOMPARE(sent[0].duration, 60);
    QCOMPARE(sent[0].text_limit, 10'000);
    QCOMPARE(sent[0].pdf_limit, 10);
    QVERIFY(sent[0].eye_tracking);
    QCOMPARE(sent[0].camera_index, -1);  // no camera found
    QVERIFY(!sent[0].mirror_camera);
    QVERIFY(sent[0].show_overlay);  // read from the settings
}

// The left meta line formats words with comma thousands separators and adds " | Studied Nx" only
// when the study count is above zero. A pdf row shows "Size: --" and "Type: PDF" whatever its word
// count.
void StudySelectionViewTest::row_texts_data() {
    QTest::addColumn<bool>("is_pdf");
    QTest::addColumn<qint64>("words");
    QTest::addColumn<qint64>("studied");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::newRow("text") << false << qint64(1234) << qint64(0) << "Words: 1,234"
                          << "Format: TXT";
    QTest::newRow("short text") << false << qint64(999) << qint64(0) << "Words: 999"
                                << "Format: TXT";
    QTest::newRow("empty text") << false << qint64(0) << qint64(0) << "Words: 0"
                                << "Format: TXT";
    QTest::newRow("studied text") << false << qint64(1'234'567) << qint64(1)
                                  << "Words: 1,234,567 | Studied 1x"
                                  << "Format: TXT";
    QTest::newRow("pdf") << true << qint64(0) << qint64(0) << "Size: --"
                         << "Type: PDF";
    QTest::newRow("studied pdf") << true << qint64(0) << qint64(3) << "Size: -- | Studied 3x"
                                 << "Type: PDF";
}

void StudySelectionViewTest::row_texts() {
    QFETCH(bool, is_pdf);
    QFETCH(qint64, words);
    QFETCH(qint64, studied);
    QFETCH(QString, left);
    QFETCH(QString, right);
    const CardListing document = is_pdf ? pdf_document(7, "Cell Atlas", studied)
                                        : text_document(7, "Cell Atlas", words, studied);
    // Separators are commas whatever the user's locale.
    const QLocale saved_locale;
    // German would normally group digits with dots. The default locale is restored right after
    // set_documents, so only building and filling the list run under it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    StudySelectionView view;
    view.set_documents({document});
    QLocale::setDefault(saved_locale);

    // Each row stores its id, title, both meta lines, its status mark and its pdf flag in separate
    // item roles, and the row delegate reads its texts from them.
    QListWidgetItem* item = view.docs_list()->item(0);
    QCOMPARE(item->data(Qt::UserRole).value<qint64>(), document.id);
    QCOMPARE(item->text(), QString::fromStdString(document.title));
    QCOMPARE(item->data(LEFT_META_ROLE).toString(), left);
    QCOMPARE(item->data(RIGHT_META_ROLE).toString(), right);
    QCOMPARE(item->data(STATUS_ROLE).toString(), QString("DUE"));  // never scheduled
    QCOMPARE(item->data(IS_PDF_ROLE).toBool(), is_pdf);

    // The drawn card shows meta upper-cased, the due mark as written and the icon of
    // its kind.
    const QModelIndex index = view.docs_list()->model()->index(0, 0);
    // card_for builds the AssetItemCard the delegate would paint for this index at the given size.
    // The last argument is the selected state, false here.
    const AssetItemCard* card = view.row_delegate()->card_for(index, QSize(600, 80), false);
    const QStringList shown = label_texts(card);
    QVERIFY2(shown.contains(QString::fromStdString(document.title)), qPrintable(shown.join('|')));
    QVERIFY2(shown.contains(left.toUpper()), qPrintable(shown.join('|')));
    QVERIFY2(shown.contains(right.toUpper()), qPrintable(shown.join('|')));
    QVERIFY2(shown.contains("DUE"), qPrintable(shown.join('|')));
    // The icon glyph is the "file" icon for a pdf and the "edit" icon for a text document.
    QVERIFY(shown.contains(get_icon_char(is_pdf ? "file" : "edit")));
}

void StudySelectionViewTest::rows_are_drawn_as_cards() {
    // The application stylesheet is set so that cards are polished with the same theme rules the
    // window uses. cleanup clears it again.
    qApp->setStyleSheet(get_theme_qss("Obsidian"));  // as the window sets it
    const std::string long_title =
        "The structure of cell membranes, the transport across them and the signals they "
        "carry between neighbouring cells";
    std::vector<CardListing> documents = {
        text_document(1, "Cells", 10), pdf_document(2, long_title), text_document(3, "Atoms", 5),
        text_document(4, "Genes " + long_title, 7, 2), pdf_document(5, "Scan")};
    // A card's natural width follows its meta line, and with it where a long title
    // wraps: every row carries a mark of the same length.
    for (CardListing& document : documents) document.next_review = "2099-01-01";
    StudySelectionView view;
    view.set_documents(documents);
    show_view(view);
    QListWidget* list = view.docs_list();
    // Multi selection lets a plain click toggle a row without a modifier key. With no focus, the
    // rows show no focus frame.
    QCOMPARE(list->selectionMode(), QAbstractItemView::MultiSelection);
    QCOMPARE(list->spacing(), 8);
    QCOMPARE(list->focusPolicy(), Qt::NoFocus);
    QVERIFY(list->findChildren<AssetItemCard*>().isEmpty());  // no widget per row

    // Each row is as tall as a card of its own would be (a long title takes two lines),
    // as wide as the list, and the rows follow each other at one even distance.
    std::set<int> heights;
    std::set<int> gaps;
    // For every row, a separate card is built from the same asset_row_texts and polished so that
    // its stylesheet applies. Its sizeHint height is the value the row's rectangle must match.
    for (int row = 0; row < list->count(); ++row) {
        const AssetRowTexts texts = asset_row_texts(documents[row]);
        AssetItemCard card(texts.title, texts.left_meta, texts.right_meta, texts.status,
                           texts.is_pdf);
        card.ensurePolished();
        const QRect rect = list->visualItemRect(list->item(row));
        QCOMPARE(rect.height(), card.sizeHint().height());
        // The row's width is the viewport width less the spacing on both sides. For example, a
        // viewport 1000 pixels wide gives rows 984 pixels wide with spacing 8.
        QCOMPARE(rect.width(), list->viewport()->width() - 2 * list->spacing());
        heights.insert(rect.height());
        if (row > 0) gaps.insert(rect.top() - list->visualItemRect(list->item(row - 1)).bottom());
    }
    // Exactly two heights appear: rows 1 and 3 have the long title on two lines, and the short
    // titles take one line. A single gap value means the spacing between rows does not depend on
    // their height.
    QCOMPARE(heights.size(), std::size_t(2));
    QCOMPARE(gaps.size(), std::size_t(1));

    // A selected row is outlined in the accent colour; the others keep their glass border.
    // The whole screen is drawn, as the window draws it.
    click_row(view, 1);
    const QImage image = view.grab().toImage();
    const QRgb accent = palette_color(COLORS["accent_cyan"]).rgb();
    // Samples the pixel on the row's left edge at its vertical centre. The point is mapped from
    // viewport coordinates into the view, because the grab covers the whole view.
    const auto left_edge = [&](int row) {
        const QRect rect = list->visualItemRect(list->item(row));
        return image.pixel(list->viewport()->mapTo(&view, QPoint(rect.left(), rect.center().y())));
    };
    QCOMPARE(left_edge(1), accent);
    QVERIFY(left_edge(0) != accent);
    QVERIFY(left_edge(2) != accent);
    const QModelIndex selected = list->model()->index(1, 0);
    // The last label of a selected card holds the "●" marker.
    QCOMPARE(view.row_delegate()
                 ->card_for(selected, QSize(600, 80), true)
                 ->findChildren<QLabel*>()
                 .last()
                 ->text(),
             QString("●"));
}

namespace {

// A document last graded some day before, next read on `next_review`; never graded
// when `graded` is false.
CardListing scheduled_document(qint64 id, const std::string& next_review, bool graded = true) {
    // Every scheduled document has 10 words and the title "Document <id>", so only the scheduling
    // fields vary.
    CardListing document = text_document(id, "Document " + std::to_string(id), 10);
    document.next_review = next_review;
    if (graded) document.last_review = "2024-03-01T09:00:00.000000";
    return document;
}

// Reads the ids in the order the rows are listed, which after set_documents is the due ordering
// rather than the input order.
std::vector<qint64> listed_ids(const StudySelectionView& view) {
    std::vector<qint64> ids;
    for (int row = 0; row < view.docs_list()->count(); ++row) {
        ids.push_back(view.docs_list()->item(row)->data(Qt::UserRole).value<qint64>());
    }
    return ids;
}

// Sorts the ids, so comparisons check which documents are selected and ignore the order they were
// selected in.
std::vector<qint64> selected_ids(const StudySelectionView& view) {
    std::vector<qint64> ids;
    for (const CardListing& document : view.selected_documents()) ids.push_back(document.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// With the clock pinned, documents 3 and 4 fall due before or on the pinned day, document 5 the
// day after and document 1 later. Document 2 has a past next_review but was never graded.
const std::vector<CardListing> SCHEDULED_DOCUMENTS = {
    scheduled_document(1, "2024-03-15"), scheduled_document(2, "2024-03-08", false),
    scheduled_document(3, "2024-03-07"), scheduled_document(4, "2024-03-10"),
    scheduled_document(5, "2024-03-11")};

}  // namespace

void StudySelectionViewTest::due_documents_come_first_with_their_marks() {
    // The clock is pinned so that how far due a document is depends only on the fixed next_review
    // values. cleanup clears this override.
    clock::set_now(clock::make_local(2024, 3, 10));
    StudySelectionView view;
    view.set_documents(SCHEDULED_DOCUMENTS);
    // Most overdue first; a document never graded counts from the day it came in.
    QCOMPARE(listed_ids(view), (std::vector<qint64>{3, 2, 4, 5, 1}));
    QStringList marks;
    for (int row = 0; row < view.docs_list()->count(); ++row) {
        marks << view.docs_list()->item(row)->data(STATUS_ROLE).toString();
    }
    // Document 3 is three days past its next_review and is marked "DUE 3d". Document 2 was never
    // graded and document 4 is due that same day, so both get plain "DUE". Documents not yet due
    // show "NEXT" followed by their date.
    QCOMPARE(marks, (QStringList{"DUE 3d", "DUE", "DUE", "NEXT 2024-03-11", "NEXT 2024-03-15"}));
    // Row 0 holds document 3, the most overdue, and its painted card must carry the same "DUE 3d"
    // text as its item.
    const QModelIndex late = view.docs_list()->model()->index(0, 0);
    QVERIFY(
        label_texts(view.row_delegate()->card_for(late, QSize(600, 80), false)).contains("DUE 3d"));
}

void StudySelectionViewTest::due_filter_and_select_due() {
    clock::set_now(clock::make_local(2024, 3, 10));
    StudySelectionView view;
    // The filter box and the select button are labelled before any documents arrive.
    QCOMPARE(view.due_filter_check()->text(), QStringLiteral("DUE"));
    QCOMPARE(view.select_due_btn()->text(), QStringLiteral("SELECT DUE"));
    view.set_documents(SCHEDULED_DOCUMENTS);
    show_view(view);
    QListWidget* list = view.docs_list();
    list->item(3)->setSelected(true);  // document 5, due tomorrow

    // Checking the filter hides rows 3 and 4 (documents 5 and 1), the two that are not due yet.
    // The counter then counts only the three visible rows.
    view.due_filter_check()->setChecked(true);
    QCOMPARE(view.asset_count()->text(), QStringLiteral("3 ASSETS LOADED"));
    for (int row = 0; row < list->count(); ++row) QCOMPARE(list->isRowHidden(row), row >= 3);
    QVERIFY(view.selected_documents().empty());  // a hidden document is never studied

    // SELECT DUE selects the three due documents: 2, 3 and 4.
    view.select_due_btn()->click();
    QCOMPARE(selected_ids(view), (std::vector<qint64>{2, 3, 4}));
    // A new list keeps the filter.
    view.set_documents(SCHEDULED_DOCUMENTS);
    // Row 4 is document 1 again after the reload, and it is still hidden, because the filter
    // stayed checked.
    QVERIFY(list->isRowHidden(4));
    view.due_filter_check()->setChecked(false);
    QCOMPARE(view.asset_count()->text(), QStringLiteral("5 ASSETS LOADED"));
    QVERIFY(!list->isRowHidden(4));

    // Without the filter it adds the due documents to what the user chose.
    list->item(4)->setSelected(true);
    // Row 4 is document 1, which is not due. It stays selected, and the three due documents are
    // added to it, giving 1, 2, 3 and 4.
    view.select_due_btn()->click();
    QCOMPARE(selected_ids(view), (std::vector<qint64>{1, 2, 3, 4}));
}

// The counter text follows every set_documents call, whether the list goes up to 600 rows or down
// to empty.
void StudySelectionViewTest::counter_follows_the_documents() {
    StudySelectionView view;
    QCOMPARE(view.asset_count()->text(), QString("0 ASSETS LOADED"));
    view.set_documents(numbered_documents(3));
    QCOMPARE(view.docs_list()->count(), 3);
    QCOMPARE(view.asset_count()->text(), QString("3 ASSETS LOADED"));
    view.set_documents(numbered_documents(600));
    QCOMPARE(view.docs_list()->count(), 600);
    QCOMPARE(view.asset_count()->text(), QString("600 ASSETS LOADED"));
    view.set_documents({});
    QCOMPARE(view.docs_list()->count(), 0);
    QCOMPARE(view.asset_count()->text(), QString("0 ASSETS LOADED"));
}

// selected_documents and get_selected_items return rows in the order they were clicked, not in row
// order.
void StudySelectionViewTest::selection_keeps_the_users_order() {
    StudySelectionView view;
    view.set_documents(numbered_documents(4));
    show_view(view);
    QSignalSpy changed(&view, &StudySelectionView::selection_changed);

    // Clicking rows 2, 0 and 3 selects ids 102, 100 and 103. Each click emits selection_changed
    // once.
    for (int row : {2, 0, 3}) click_row(view, row);
    QCOMPARE(changed.size(), 3);
    QCOMPARE(ids_of(view.selected_documents()), (std::vector<qint64>{102, 100, 103}));
    QCOMPARE(ids_of(view.get_selected_items()), (std::vector<qint64>{102, 100, 103}));
    QCOMPARE(view.selected_documents()[0].title, std::string("Document 2"));

    click_row(view, 0);  // a second click lets go of a row
    QCOMPARE(changed.size(), 4);
    QCOMPARE(ids_of(view.selected_documents()), (std::vector<qint64>{102, 103}));
    click_row(view, 0);  // and selecting it again puts it last
    QCOMPARE(ids_of(view.selected_documents()), (std::vector<qint64>{102, 103, 100}));

    // A reload loses the selection and says so.
    view.set_documents(numbered_documents(4));
    // After the earlier clicks the spy stood at 5. The reload adds one emission to announce that
    // the selection is now empty.
    QCOMPARE(changed.size(), 6);
    QVERIFY(view.selected_documents().empty());
    QVERIFY(view.get_selected_items().isEmpty());
    QVERIFY(view.docs_list()->selectedItems().isEmpty());
}

void StudySelectionViewTest::generate_button_shows_the_notice() {
    std::vector<MessageBoxRequest> boxes;
    // The handler stands in for the dialog. It records each request and returns Ok at once, so no
    // modal box blocks the test.
    MessageBox::set_handler([&boxes](const MessageBoxRequest& request) {
        boxes.push_back(request);
        return QMessageBox::Ok;
    });
    StudySelectionView view;
    view.set_documents(numbered_documents(3));
    show_view(view);
    QSignalSpy changed(&view, &StudySelectionView::selection_changed);
    QListWidget* list = view.docs_list();
    const QRect row = list->visualItemRect(list->item(1));
    // The button rectangle is computed from the row's rectangle and its index: 36 by 36 pixels,
    // inside the row and in its right half.
    const QRect button = view.row_delegate()->generate_button_rect(row, list->model()->index(1, 0));
    QCOMPARE(button.size(), QSize(36, 36));
    QVERIFY(row.contains(button));
    QVERIFY(button.left() > row.center().x());

    // This click lands on the button of the unselected row 1.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
    QCOMPARE(boxes.size(), std::size_t(1));
    QCOMPARE(boxes[0].icon, QMessageBox::Information);
    QCOMPARE(boxes[0].title, QString("AI INTEL"));
    QCOMPARE(boxes[0].text, QString("To generate AI intelligence cards for this document, please "
                                    "use the 'Library' vault view."));
    // The click belonged to the button, not to the row.
    QCOMPARE(changed.size(), 0);
    QVERIFY(list->selectedItems().isEmpty());

    // A click on the row body selects the row and opens no box, so the box count stays at one.
    click_row(view, 1);
    QCOMPARE(boxes.size(), std::size_t(1));
    QCOMPARE(ids_of(view.selected_documents()), (std::vector<qint64>{101}));
    // On a selected row the button still only shows the notice.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
    QCOMPARE(boxes.size(), std::size_t(2));
    QCOMPARE(ids_of(view.selected_documents()), (std::vector<qint64>{101}));
}

void StudySelectionViewTest::subjects_fill_the_chooser() {
    StudySelectionView view;
    QSignalSpy changed(&view, &StudySelectionView::subject_changed);
    // set_subjects puts ALL_SUBJECTS before the given names, makes it current, and emits
    // subject_changed with it.
    view.set_subjects({"Biology", "Physics"});
    QCOMPARE(combo_texts(view.subject_combo()),
             (QStringList{"ALL_SUBJECTS", "Biology", "Physics"}));
    QCOMPARE(view.subject_combo()->currentText(), QString("ALL_SUBJECTS"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), QString("ALL_SUBJECTS"));

    // Index 2 is Physics, because ALL_SUBJECTS takes index 0.
    view.subject_combo()->setCurrentIndex(2);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(1).at(0).toString(), QString("Physics"));

    // Filling again goes back to all subjects, also when it was current already.
    view.set_subjects({"Chemistry"});
    view.set_subjects({"Chemistry"});
    QCOMPARE(combo_texts(view.subject_combo()), (QStringList{"ALL_SUBJECTS", "Chemistry"}));
    // Each of the two fills emits once: the spy goes from 2 to 4, although ALL_SUBJECTS was
    // already current before the second fill.
    QCOMPARE(changed.size(), 4);
    QCOMPARE(changed.at(3).at(0).toString(), QString("ALL_SUBJECTS"));
    // The chooser keeps a minimum width of at least 150 pixels.
    QVERIFY(view.subject_combo()->minimumWidth() >= 150);
}

void StudySelectionViewTest::overlay_box_writes_the_settings() {
    AppConfig config;
    config.eyetrack.show_overlay = false;
    // Saving Daylight as the design lets the test see that clicking the box rewrites only
    // show_overlay and keeps the other saved keys.
    config.general.design = "Daylight";
    save_config(config);
    StudySelectionView view;
    QCOMPARE(view.show_overlay_check()->text(), QString("SHOW_WARNING_OVERLAY"));
    QVERIFY(!view.show_overlay_check()->isChecked());

    // Every click saves the new checked state at once. load_config reads it back from the file.
    view.show_overlay_check()->click();
    QVERIFY(load_config().eyetrack.show_overlay);
    QCOMPARE(load_config().general.design, std::string("Daylight"));  // only its own key
    view.show_overlay_check()->click();
    QVERIFY(!load_config().eyetrack.show_overlay);

    // Showing the screen takes the setting changed elsewhere.
    config = load_config();
    config.eyetrack.show_overlay = true;
    save_config(config);
    // The box took the setting at construction, and showing the screen reads it again. It must
    // also feed current_config.
    show_view(view);
    QVERIFY(view.show_overlay_check()->isChecked());
    QVERIFY(view.current_config().show_overlay);
}

void StudySelectionViewTest::overlay_box_keeps_an_unreadable_file() {
    StudySelectionView view;
    // The section header is left unclosed, so reading the file fails.
    const std::string hand_edited = "[general]\nlanguage = \"de\"\n[eyetrack\n";
    // Binary mode with truncation writes exactly these bytes, so the file can be compared byte for
    // byte after the click.
    std::ofstream(get_config_path(), std::ios::binary | std::ios::trunc) << hand_edited;
    QList<MessageBoxRequest> boxes;
    MessageBox::set_handler([&boxes](const MessageBoxRequest& request) {
        boxes << request;
        return QMessageBox::Ok;
    });
    // Captures console output while the failed save runs. Its text is not checked here.
    test::ConsoleCapture console;
    view.show_overlay_check()->click();

    std::ifstream in(get_config_path(), std::ios::binary);
    // The file must still hold exactly the hand-edited bytes, and the user is shown one "Not
    // Saved" box saying it could not be read.
    QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), hand_edited);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Not Saved"));
    QVERIFY2(boxes[0].text.contains("could not be read"), qPrintable(boxes[0].text));
}

void StudySelectionViewTest::theme_switch_restyles() {
    StudySelectionView view;
    view.set_documents(numbered_documents(1));
    // activate_theme changes COLORS, and update_theme then rebuilds the view's stylesheets from
    // it. Each check looks for a Daylight colour value inside the stylesheet text.
    activate_theme("Daylight");
    view.update_theme();
    QVERIFY(view.camera_disabled_label()->styleSheet().contains(COLORS["overlay_danger"]));
    QVERIFY(view.start_btn()->styleSheet().contains(COLORS["primary_button"]));
    const QModelIndex index = view.docs_list()->model()->index(0, 0);
    QVERIFY(view.row_delegate()
                ->card_for(index, QSize(600, 80), true)
                ->styleSheet()
                .contains(COLORS["accent_cyan"]));

    // The backdrop grid is drawn in grid_color, which Daylight has (its grid_line has none).
    const QImage image = view.grab().toImage();
    // Two pixels on the same pixel row of the grab are compared. They differ only if the backdrop
    // draws its grid.
    QVERIFY(image.pixel(0, 1) != image.pixel(20, 1));
}

// Holds the tests that use a camera. init enables the camera in settings, and each test points
// KESTROVA_CAMERA_VIDEO at a short recorded face video, which is the camera the screen finds.
class StudySelectionCameraTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { save_settings(true); }
    void camera_disabled_in_settings();
    void enabling_the_camera_probes_again();
    void preview_on_a_recorded_camera();
    void silent_camera_leaves_the_radar();
    void hidden_screen_never_opens_the_camera();
    void bad_frame_is_skipped();

private:
    // Writes ten copies of the test face picture as a video into dir_. A different name per test
    // keeps the files apart.
    std::string face_video(const char* name) {
        return test::write_video(dir_.path().toStdString(), name,
                                 std::vector<cv::Mat>(10, test::face_picture()));
    }

    // The temporary directory holds the videos and is removed together with the fixture.
    QTemporaryDir dir_;
};

void StudySelectionCameraTest::camera_disabled_in_settings() {
    save_settings(false);
    // The video is set up although the camera is disabled, so any probe or preview that still ran
    // would find a camera.
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", face_video("disabled"));
    StudySelectionView view;
    show_view(view);
    // With the camera disabled, the chooser holds only a placeholder whose data is -1. All camera
    // controls are hidden, and only the disabled label shows.
    QCOMPARE(combo_texts(view.camera_combo()), QStringList{"NO_CAMERAS_DETECTED"});
    QCOMPARE(view.camera_combo()->itemData(0).toInt(), -1);
    QVERIFY(!view.camera_combo()->isEnabled());
    QVERIFY(view.camera_combo()->isHidden());
    QVERIFY(view.refresh_camera_btn()->isHidden());
    QVERIFY(view.mirror_camera_check()->isHidden());
    QVERIFY(view.show_overlay_check()->isHidden());
    QVERIFY(view.radar()->isHidden());
    QVERIFY(view.camera_preview()->isHidden());
    QVERIFY(view.camera_disabled_label()->isVisible());
    QCOMPARE(view.camera_disabled_label()->text(), QString("CAMERA_SYSTEM_DISABLED_GLOBALLY"));
    QCOMPARE(view.current_config().camera_index, -1);
    QTest::qWait(700);  // past the preview's delay
    QVERIFY(!view.preview_worker());
}

// The screen is first shown with the camera disabled. The hide, save and show cycle checks that
// the next show reads the settings again and starts a probe.
void StudySelectionCameraTest::enabling_the_camera_probes_again() {
    save_settings(false);
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", face_video("enabled"));
    StudySelectionView view;
    show_view(view);
    view.hide();
    save_settings(true);  // the settings screen turned the camera on
    view.show();
    // While the probe runs, the chooser shows a single searching entry and stays disabled.
    QCOMPARE(combo_texts(view.camera_combo()), QStringList{"Looking for cameras…"});
    QVERIFY(!view.camera_combo()->isEnabled());
    wait_for_camera_list(view);
    QCOMPARE(view.camera_combo()->itemText(0), QString("Source: CAMERA_0"));
    QVERIFY(view.camera_combo()->isEnabled());
    QVERIFY(view.camera_combo()->isVisible());
    QVERIFY(view.radar()->isVisible());
    QVERIFY(view.camera_disabled_label()->isHidden());
    // The preview worker appears within 5 seconds of the list being filled, and hiding the screen
    // ends it at once.
    QTRY_VERIFY_WITH_TIMEOUT(view.preview_worker(), 5000);
    view.hide();
    QVERIFY(!view.preview_worker());
}

void StudySelectionCameraTest::preview_on_a_recorded_camera() {
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", face_video("preview"));
    StudySelectionView view;
    show_view(view);
    wait_for_camera_list(view);
    // The list holds the camera found, a separator entry with empty text, and three forced sources
    // for indices 0 to 2.
    QCOMPARE(combo_texts(view.camera_combo()),
             (QStringList{"Source: CAMERA_0", "", "Force Source: CAM_0", "Force Source: CAM_1",
                          "Force Source: CAM_2"}));
    QCOMPARE(view.camera_combo()->itemData(1, Qt::AccessibleDescriptionRole).toString(),
             QString("separator"));
    // Each pair is a chooser item and the camera index stored in its data. The detected camera and
    // the first forced source both use index 0.
    for (const auto& [item, index] : {std::pair{0, 0}, {2, 0}, {3, 1}, {4, 2}}) {
        QCOMPARE(view.camera_combo()->itemData(item).toInt(), index);
    }
    QVERIFY(view.camera_combo()->isEnabled());
    QCOMPARE(view.current_config().camera_index, 0);

    // The preview starts a moment after the list is there; until the first frame the
    // radar holds the place (on a busy machine that frame may come before the wait
    // below looks, so at that moment exactly one of the two shows).
    QVERIFY(!view.preview_worker());
    QVERIFY(view.radar()->isVisible());
    QVERIFY(view.camera_preview()->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(view.preview_worker(), 5000);
    // A QPointer becomes null when its worker object is deleted. The later checks use this to see
    // whether a worker was released.
    QPointer<CameraWorker> started = view.preview_worker();
    QCOMPARE(started->camera_index, 0);
    QVERIFY(started->mirror);
    QVERIFY(view.radar()->isVisible() != view.camera_preview()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(view.camera_preview()->isVisible(), 30000);
    QVERIFY(view.radar()->isHidden());
    // Once frames arrive, the preview is fixed at 300 pixels high, and each frame's pixmap is
    // scaled to the label's size.
    QTRY_COMPARE_WITH_TIMEOUT(view.camera_preview()->maximumHeight(), 300, 5000);
    QCOMPARE(view.camera_preview()->minimumHeight(), 300);
    QTRY_COMPARE_WITH_TIMEOUT(view.camera_preview()->pixmap().size(), view.camera_preview()->size(),
                              5000);
    // No second start follows the one the probe scheduled.
    QTest::qWait(700);
    QCOMPARE(view.preview_worker(), started.data());

    // The mirror box restarts the capture, back to the radar until its first frame.
    QPointer<CameraWorker> mirrored = view.preview_worker();
    view.mirror_camera_check()->setChecked(false);
    // Changing the mirror box deletes the old worker and starts a new unmirrored one before
    // setChecked returns. The preview collapses to height 0 and the radar shows until the new
    // worker's first frame.
    QVERIFY(mirrored.isNull());
    QVERIFY(view.preview_worker());
    QVERIFY(!view.preview_worker()->mirror);
    QVERIFY(view.radar()->isVisible());
    QCOMPARE(view.camera_preview()->maximumHeight(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(view.camera_preview()->isVisible(), 30000);

    // The refresh lets go of the camera for the probe and starts again a moment after it.
    QTest::mouseClick(view.refresh_camera_btn(), Qt::LeftButton);
    // Clicking refresh releases the worker at once, so the probe can open the camera. The refresh
    // button stays disabled while the probe runs.
    QVERIFY(!view.preview_worker());
    QVERIFY(view.radar()->isVisible());
    QVERIFY(view.probing_cameras());
    QVERIFY(!view.refresh_camera_btn()->isEnabled());
    wait_for_camera_list(view);
    // After the new probe the chooser is back on index 0, and a new preview follows.
    QCOMPARE(view.current_config().camera_index, 0);
    QTRY_VERIFY_WITH_TIMEOUT(view.preview_worker(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(view.camera_preview()->isVisible(), 30000);

    // Hiding the screen releases the camera before a session opens it.
    QPointer<CameraWorker> running = view.preview_worker();
    view.hide();
    // Hiding deletes the worker and collapses and hides the preview, and the radar takes its place
    // again.
    QVERIFY(running.isNull());
    QVERIFY(!view.preview_worker());
    QVERIFY(view.camera_preview()->isHidden());
    QCOMPARE(view.camera_preview()->maximumHeight(), 0);
    QVERIFY(!view.radar()->isHidden());
}

void StudySelectionCameraTest::silent_camera_leaves_the_radar() {
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", face_video("silent"));
    StudySelectionView view;
    show_view(view);
    wait_for_camera_list(view);
    // Index 3 forces camera 1, but the recorded source offers only camera 0, so that worker never
    // gets a frame.
    view.camera_combo()->setCurrentIndex(3);  // CAM_1 forced, though nothing is there
    QVERIFY(view.preview_worker());
    QCOMPARE(view.preview_worker()->camera_index, 1);
    QPointer<CameraWorker> silent = view.preview_worker();
    // Waits up to 20 seconds for the silent worker to end. The later checks show that nothing
    // replaces it and that the radar stays in place.
    QVERIFY(silent->wait(20000));
    QTest::qWait(700);  // past the delay of the start the probe scheduled
    QCOMPARE(view.preview_worker(), silent.data());
    QVERIFY(view.radar()->isVisible());
    QVERIFY(view.camera_preview()->isHidden());
    // The config still reports the forced index 1, even though that camera never sent a frame.
    QCOMPARE(view.current_config().camera_index, 1);
}

void StudySelectionCameraTest::hidden_screen_never_opens_the_camera() {
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", face_video("hidden"));
    // Counts camera opens from here, so that opens made by earlier tests are left out.
    const int opened_before = camera_open_attempts();
    StudySelectionView view;
    QTest::qWait(700);  // past the preview's delay
    QVERIFY(!view.preview_worker());
    // Changing the chooser or the mirror box on a screen that was never shown must not start a
    // preview.
    view.camera_combo()->setCurrentIndex(2);
    view.mirror_camera_check()->setChecked(false);
    QVERIFY(!view.preview_worker());
    // Built but never shown: no camera was probed or opened.
    QCOMPARE(camera_open_attempts(), opened_before);
    QCOMPARE(view.camera_combo()->count(), 0);

    // The first showing probes, once; showing again only restarts the preview.
    show_view(view);
    wait_for_camera_list(view);
    // The first showing has to open the camera at least once to build the list.
    const int opened_by_probe = camera_open_attempts() - opened_before;
    QVERIFY(opened_by_probe > 0);
    QCOMPARE(view.camera_combo()->itemText(0), QString("Source: CAMERA_0"));
    view.hide();
    const int opened_after_first_show = camera_open_attempts();
    show_view(view);
    view.hide();
    // The second showing opens fewer cameras than the probe did, which shows it only restarted the
    // preview and did not probe again.
    QVERIFY(camera_open_attempts() - opened_after_first_show < opened_by_probe);
}

void StudySelectionCameraTest::bad_frame_is_skipped() {
    // The camera is disabled, so only the two frames passed in directly reach the preview.
    save_settings(false);
    StudySelectionView view;
    test::ConsoleCapture output;
    // An empty Mat and a one-channel grey frame are each rejected with one console line. The
    // preview stays hidden with no pixmap.
    view._show_preview_frame(cv::Mat());
    view._show_preview_frame(cv::Mat(480, 640, CV_8UC1, cv::Scalar(0)));
    QCOMPARE(output.text(),
             std::string("Preview frame error: the frame is not a colour picture\n"
                         "Preview frame error: the frame is not a colour picture\n"));
    QVERIFY(view.camera_preview()->isHidden());
    QVERIFY(view.camera_preview()->pixmap().isNull());
}

KESTROVA_TEST(StudySelectionViewTest);
KESTROVA_TEST(StudySelectionCameraTest);
#include "test_study_selection_view.moc"
