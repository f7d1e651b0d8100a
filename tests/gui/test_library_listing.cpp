// What the library reads to show its lists: the subject grid built again only when
// its cards would change, and PDF page counts taken off the interface thread,
// remembered per card and forgotten when a card goes.
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "gui/documents/document_content.h"
#include "gui/kit/background_job.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/document_item.h"
#include "gui/kit/widgets/intel_subject_card.h"
#include "gui/views/library/recall_history_panel.h"
#include "gui/views/library_view.h"
#include "support/pdf_fixtures.h"
#include "support/test_registry.h"
#include "test_library_fixture.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

QString texts_of(const IntelSubjectCard* card) {
    QStringList texts;
    for (const QLabel* label : card->findChildren<QLabel*>()) texts << label->text();
    return texts.join('|');
}

IntelSubjectCard* card_showing(const LibraryView& view, const QString& name) {
    for (IntelSubjectCard* card : view.subject_cards()) {
        if (texts_of(card).contains(name)) return card;
    }
    return nullptr;
}

// Cards that exist and are not on their way out (a rebuilt grid hides the old ones
// until they are deleted).
int cards_built(const LibraryView& view) {
    int built = 0;
    for (const IntelSubjectCard* card : view.findChildren<IntelSubjectCard*>()) {
        built += !card->isHidden();
    }
    return built;
}

std::string pdf_of_pages(int pages) {
    QStringList texts;
    for (int i = 1; i <= pages; ++i) texts << QString::number(i);
    return pdf_card_content(write_pdf(texts));
}

}  // namespace

class LibraryListingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        activate_theme(DEFAULT_THEME);
        store_ = std::make_unique<LibraryStore>();
    }
    void cleanup() {
        store_.reset();
        activate_theme(DEFAULT_THEME);
    }

    void unchanged_grid_is_kept_and_changes_rebuild_it();
    void hidden_screen_builds_its_cards_when_shown();
    void pdf_pages_are_counted_after_the_list_shows();
    void page_counts_are_remembered_per_card();
    void new_pdf_on_a_deleted_pdfs_id_is_counted_afresh();
    void unreadable_pdf_counts_zero_pages();
    void closing_the_view_while_counting_waits_for_the_count();
    void first_document_stays_whole_on_a_laptop_screen_data();
    void first_document_stays_whole_on_a_laptop_screen();

private:
    GUIDatabase& db() { return store_->db; }
    std::unique_ptr<LibraryStore> store_;
};

void LibraryListingTest::unchanged_grid_is_kept_and_changes_rebuild_it() {
    db().create_subject("Biology");
    db().create_subject("Chemistry");
    db().create_topic("Biology", "Documents");
    LibraryView view(&db());
    const auto built = view.subject_cards();
    view.refresh();
    QVERIFY(view.subject_cards() == built);

    // A new document changes a count.
    db().create_card("Biology", "Documents", "Notes", "some words", "study_text");
    view.refresh();
    QVERIFY(view.subject_cards() != built);
    QVERIFY(texts_of(card_showing(view, "Biology")).contains("TEXTS_FOUND: 1"));

    // Cards take their colours when built, so another theme builds them again.
    const auto counted = view.subject_cards();
    activate_theme(QStringLiteral("Daylight"));
    view.refresh();
    QVERIFY(view.subject_cards() != counted);

    // A renamed subject.
    const auto themed = view.subject_cards();
    db().update_subject(db().get_subject_by_name("Chemistry")->id, "Physics", "#e94560");
    view.refresh();
    QVERIFY(view.subject_cards() != themed);
    QVERIFY(card_showing(view, "Physics"));
    QVERIFY(!card_showing(view, "Chemistry"));
}

void LibraryListingTest::hidden_screen_builds_its_cards_when_shown() {
    db().create_subject("Biology");
    LibraryView view(&db());
    db().create_subject("Chemistry");
    view.refresh();
    // Read, not built: no card exists while nobody can see one.
    QVERIFY(view.findChildren<IntelSubjectCard*>().empty());

    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(cards_built(view), 2);
    QVERIFY(card_showing(view, "Chemistry"));

    // A shown screen builds at once.
    db().create_subject("Physics");
    view.refresh();
    QTRY_COMPARE(cards_built(view), 3);
}

void LibraryListingTest::pdf_pages_are_counted_after_the_list_shows() {
    db().create_subject("Biology");
    db().create_topic("Biology", "Documents");
    db().create_card("Biology", "Documents", "Notes", "three short words", "study_text");
    db().create_card("Biology", "Documents", "Slides", pdf_of_pages(3), "pdf");
    db().create_card("Biology", "Documents", "Handout", pdf_of_pages(1), "pdf");
    LibraryView view(&db());
    click_card(card_showing(view, "Biology"));

    // The list is there at once; the first row (a text) is previewed.
    QCOMPARE(meta_lines(view),
             (QStringList{"STUDY_TEXT [3 WORDS]", "PDF [-- PAGES]", "PDF [-- PAGES]"}));
    QVERIFY(view.page_count_job());
    QTRY_COMPARE(meta_lines(view),
                 (QStringList{"STUDY_TEXT [3 WORDS]", "PDF [3 PAGES]", "PDF [1 PAGES]"}));
}

void LibraryListingTest::page_counts_are_remembered_per_card() {
    db().create_subject("Biology");
    db().create_subject("Chemistry");
    db().create_topic("Biology", "Documents");
    db().create_card("Biology", "Documents", "Slides", pdf_of_pages(2), "pdf");
    db().create_card("Biology", "Documents", "Handout", pdf_of_pages(4), "pdf");
    const auto studied = db().list_cards(std::string("Biology")).back().id;
    db().increment_card_study_count(studied);
    LibraryView view(&db());
    click_card(card_showing(view, "Biology"));
    // The previewed first PDF is counted from the card its preview read.
    QCOMPARE(meta_lines(view).front(), QStringLiteral("PDF [2 PAGES]"));
    QTRY_COMPARE(meta_lines(view), (QStringList{"PDF [2 PAGES]", "PDF [4 PAGES] • STUDIED 1x"}));
    QTRY_VERIFY(!view.page_count_job());

    click_card(card_showing(view, "Chemistry"));
    click_card(card_showing(view, "Biology"));
    QCOMPARE(meta_lines(view), (QStringList{"PDF [2 PAGES]", "PDF [4 PAGES] • STUDIED 1x"}));
    QVERIFY(!view.page_count_job());
}

void LibraryListingTest::new_pdf_on_a_deleted_pdfs_id_is_counted_afresh() {
    db().create_subject("Biology");
    db().create_topic("Biology", "Documents");
    db().create_card("Biology", "Documents", "Notes", "text", "study_text");
    const auto old_pdf = db().create_card("Biology", "Documents", "Old", pdf_of_pages(1), "pdf");
    LibraryView view(&db());
    click_card(card_showing(view, "Biology"));
    QTRY_COMPARE(meta_lines(view), (QStringList{"STUDY_TEXT [1 WORDS]", "PDF [1 PAGES]"}));

    {
        ScopedMessageBoxes yes;
        QTest::mouseClick(view.document_items()[1]->delete_btn(), Qt::LeftButton);
    }
    // SQLite gives the newest card's id again once that card is gone.
    const auto new_pdf = db().create_card("Biology", "Documents", "New", pdf_of_pages(3), "pdf");
    QCOMPARE(new_pdf, old_pdf);
    view.refresh();
    QTRY_COMPARE(meta_lines(view), (QStringList{"STUDY_TEXT [1 WORDS]", "PDF [3 PAGES]"}));
}

void LibraryListingTest::unreadable_pdf_counts_zero_pages() {
    db().create_subject("Biology");
    db().create_topic("Biology", "Documents");
    db().create_card("Biology", "Documents", "Notes", "text", "study_text");
    db().create_card("Biology", "Documents", "Broken", pdf_card_content("not a PDF at all"), "pdf");
    LibraryView view(&db());
    click_card(card_showing(view, "Biology"));
    QTRY_COMPARE(meta_lines(view), (QStringList{"STUDY_TEXT [1 WORDS]", "PDF [0 PAGES]"}));
}

void LibraryListingTest::closing_the_view_while_counting_waits_for_the_count() {
    db().create_subject("Biology");
    db().create_topic("Biology", "Documents");
    db().create_card("Biology", "Documents", "Notes", "text", "study_text");
    for (int i = 0; i < 5; ++i) {
        db().create_card("Biology", "Documents", "Slides " + std::to_string(i), pdf_of_pages(2),
                         "pdf");
    }
    auto view = std::make_unique<LibraryView>(&db());
    click_card(card_showing(*view, "Biology"));
    QVERIFY(view->page_count_job());
    view.reset();
    // The facade still answers: no unit of the worker is left behind.
    QCOMPARE(db().list_documents(std::string("Biology")).size(), std::size_t(6));
}

void LibraryListingTest::first_document_stays_whole_on_a_laptop_screen_data() {
    // The screen's share of the window below its title bar and above its status line.
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("room_for_a_row");
    QTest::newRow("1280 x 800") << 725 << "Cell Notes" << true;
    // The title and the meta line wrap: the row is as high as the list's width makes it.
    QTest::newRow("1280 x 800, a row that wraps")
        << 725 << "Cellular Respiration and the Electron Transport Chain" << true;
    // Too short for the whole row beside the preview and the history: the screen
    // still fits the window.
    QTest::newRow("1280 x 720, the smallest screen") << 645 << "Cell Notes" << false;
}

void LibraryListingTest::first_document_stays_whole_on_a_laptop_screen() {
    QFETCH(int, height);
    QFETCH(QString, title);
    QFETCH(bool, room_for_a_row);
    db().create_subject("Biology");
    db().create_topic("Biology", "Documents");
    const std::int64_t card = db().create_card("Biology", "Documents", title.toStdString(),
                                               "a few words of text", "study_text");
    db().increment_card_study_count(card);
    // Styled as the window styles it; the preview and the recall history are shown
    // beside the list.
    LibraryView view(&db());
    view.setStyleSheet(get_theme_qss());
    view.resize(1000, height);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    click_card(card_showing(view, "Biology"));
    QVERIFY(view.recall_history()->isVisible());
    QCOMPARE(view.height(), height);
    QVERIFY(view.minimumSizeHint().height() <= height);
    QCoreApplication::processEvents();

    const QWidget* viewport = view.document_scroll()->viewport();
    const DocumentItem* first = view.document_items().front();
    const QRect row(first->mapTo(viewport, QPoint(0, 0)), first->size());
    if (room_for_a_row) {
        QVERIFY2(viewport->rect().contains(row),
                 qPrintable(QStringLiteral("the first row (%1 px high) is cut to a list of %2 px")
                                .arg(row.height())
                                .arg(viewport->height())));
        QVERIFY(row.height() >= first->sizeHint().height());
    }
    // Nothing is pushed out at the bottom instead.
    const QRect upload(view.upload_btn()->mapTo(&view, QPoint(0, 0)), view.upload_btn()->size());
    QVERIFY2(view.rect().contains(upload), "the upload button is pushed out of the screen");
    QVERIFY(!view.recall_history()->geometry().intersects(view.preview()->geometry()));
}

KESTROVA_TEST(LibraryListingTest);

#include "test_library_listing.moc"
