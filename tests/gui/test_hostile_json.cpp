// A question file nested far too deeply: picked for import it is refused with a
// message, and one already stored does not bring the library down when its
// subject is opened.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "gui/dialogs/import_document_dialog.h"
#include "gui/kit/widgets/document_item.h"
#include "gui/kit/widgets/document_preview_widget.h"
#include "gui/kit/widgets/intel_subject_card.h"
#include "gui/views/library_view.h"
#include "support/test_registry.h"
#include "test_library_fixture.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// 400 KB: one question whose text is 200,000 nested lists, far more than a
// thread's stack holds when copied or printed recursively.
QByteArray deep_question_file() {
    return "[{\"question\": " + QByteArray(200000, '[') + QByteArray(200000, ']') +
           ", \"options\": [\"a\"], \"correct\": [0]}]";
}

}  // namespace

class HostileJsonTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deep_file_picked_for_import_is_refused();
    void deep_stored_document_opens_without_crash();
};

void HostileJsonTest::deep_file_picked_for_import_is_refused() {
    QTemporaryDir dir;
    ScopedFileChooser chooser({write_file(dir, "deep.json", deep_question_file())});
    ImportDocumentDialog dialog("Biology");
    dialog.type_combo()->setCurrentIndex(MCQ_TYPE);
    QTest::mouseClick(dialog.browse_btn(), Qt::LeftButton);

    QCOMPARE(
        dialog.preview_text()->toPlainText(),
        QStringLiteral("Error reading file: The file is nested too deeply (more than 256 levels)"));
    QVERIFY(!dialog.import_btn()->isEnabled());
}

void HostileJsonTest::deep_stored_document_opens_without_crash() {
    LibraryStore store;
    store.db.create_subject("Biology", "#3498DB");
    store.db.create_topic("Biology", "Documents");
    const QByteArray content = deep_question_file();
    store.db.create_card("Biology", "Documents", "Deep", content.toStdString(), "mcq");
    LibraryView view(&store.db);

    const auto cards = view.subject_cards();
    QCOMPARE(cards.size(), std::size_t{1});
    QTest::mouseClick(cards.front(), Qt::LeftButton, {}, QPoint(100, 90));
    QTRY_COMPARE(view.document_items().size(), std::size_t{1});
    QVERIFY(view.document_items().front()->is_selected());
    // Not a question list it can read, so the document shows as the text it is.
    QVERIFY(view.preview()->content_label()->text().contains("[[[["));
}

KESTROVA_TEST(HostileJsonTest);

#include "test_hostile_json.moc"
