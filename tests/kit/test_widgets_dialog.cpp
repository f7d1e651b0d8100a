/*
 * Checks the confirmation dialog: its frameless, translucent panel with a floating shadow, a
 * window that grows to fit a long message, buttons that close it with an answer, exec returning
 * the clicked answer, and an answer handler that replies without the dialog ever showing. init
 * switches to the Obsidian theme before each test. cleanup clears the answer handler after each
 * test, so a handler set by one test cannot answer dialogs in the next. The three answer tests
 * share one table of CONFIRM and CANCEL rows.
 */
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/pro_confirm_dialog.h"
#include "support/test_registry.h"

using namespace kestrova;

class WidgetDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void shows_title_and_message_on_floating_panel();
    void long_message_is_shown_whole();
    void buttons_close_with_their_answer_data();
    void buttons_close_with_their_answer();
    void modal_run_returns_the_clicked_answer_data();
    void modal_run_returns_the_clicked_answer();
    void answer_handler_answers_without_showing_data();
    void answer_handler_answers_without_showing();
};

void WidgetDialogTest::init() { activate_theme("Obsidian"); }

void WidgetDialogTest::cleanup() { ProConfirmDialog::set_answer_handler(nullptr); }

void WidgetDialogTest::shows_title_and_message_on_floating_panel() {
    ProConfirmDialog dialog("erase_command", "ARE YOU SURE?");
    QCOMPARE(dialog.windowTitle(), QString("erase_command"));
    // The dialog starts at a fixed 400 x 220; the long message test relies on the height growing
    // past 220 while the width stays 400.
    QCOMPARE(dialog.size(), QSize(400, 220));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(dialog.findChild<QFrame*>("confirmContainer"));
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    // Besides the plain text, the labels hold a "?" glyph and the title upper-cased, while the
    // window title keeps "erase_command" as given.
    QVERIFY(texts.contains("?"));
    QVERIFY(texts.contains("ERASE_COMMAND"));
    QVERIFY(texts.contains("ARE YOU SURE?"));
    QCOMPARE(dialog.confirm_btn()->text(), QString("CONFIRM"));
    QCOMPARE(dialog.cancel_btn()->text(), QString("CANCEL"));
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(dialog.graphicsEffect());
    QVERIFY(shadow);
    // The blur must equal the theme's "floating" depth entry, so the expected value follows that
    // style table rather than a fixed number.
    QCOMPARE(shadow->blurRadius(), COLORS.depth.find("floating")->blur_radius);
}

void WidgetDialogTest::long_message_is_shown_whole() {
    const QString message =
        "ARE YOU SURE YOU WANT TO DELETE 'MOLECULAR BIOLOGY AND GENETICS'?\n\nTHIS WILL "
        "PERMANENTLY ERASE ALL DOCUMENTS, CARDS, AND STUDY SESSIONS ASSOCIATED WITH THIS SUBJECT.";
    ProConfirmDialog dialog("ERASE_COMMAND", message);
    dialog.show();
    // Sizes are read only after the window is exposed, once layout has run; before that they would
    // still be the initial ones.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.width(), 400);
    QVERIFY(dialog.height() > 220);
    QLabel* shown = nullptr;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == message) shown = label;
    }
    QVERIFY(shown);
    // heightForWidth gives the height the wrapped text needs at the label's width, so a shorter
    // label would cut off lines of the message.
    QVERIFY(shown->height() >= shown->heightForWidth(shown->width()));
}

void WidgetDialogTest::buttons_close_with_their_answer_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("CONFIRM") << true;
    QTest::newRow("CANCEL") << false;
}

void WidgetDialogTest::buttons_close_with_their_answer() {
    QFETCH(bool, confirm);
    ProConfirmDialog dialog("DELETE", "Sure?");
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The row's bool picks the button; exactly one of accepted or rejected must fire, and the
    // dialog must hide.
    QTest::mouseClick(confirm ? dialog.confirm_btn() : dialog.cancel_btn(), Qt::LeftButton);
    QCOMPARE(dialog.result(), confirm ? QDialog::Accepted : QDialog::Rejected);
    QCOMPARE(accepted.count(), confirm ? 1 : 0);
    QCOMPARE(rejected.count(), confirm ? 0 : 1);
    QVERIFY(!dialog.isVisible());
}

void WidgetDialogTest::modal_run_returns_the_clicked_answer_data() {
    // Reuses the CONFIRM and CANCEL rows of the button test.
    buttons_close_with_their_answer_data();
}

void WidgetDialogTest::modal_run_returns_the_clicked_answer() {
    QFETCH(bool, confirm);
    ProConfirmDialog dialog("DELETE", "Sure?");
    QPushButton* button = confirm ? dialog.confirm_btn() : dialog.cancel_btn();
    // exec blocks in its own event loop, so the click is posted beforehand with a zero timer and
    // runs once that modal loop is spinning.
    QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    QCOMPARE(dialog.exec(), confirm ? QDialog::Accepted : QDialog::Rejected);
}

void WidgetDialogTest::answer_handler_answers_without_showing_data() {
    buttons_close_with_their_answer_data();
}

void WidgetDialogTest::answer_handler_answers_without_showing() {
    QFETCH(bool, confirm);
    QStringList asked;
    // The handler records what it was asked and returns the row's answer; with it installed, exec
    // must return that answer without showing the dialog.
    ProConfirmDialog::set_answer_handler([&](const QString& title, const QString& message) {
        asked << title << message;
        return confirm;
    });
    ProConfirmDialog dialog("ERASE_COMMAND", "ARE YOU SURE YOU WANT TO DELETE 'BIOLOGY'?");
    QSignalSpy finished(&dialog, &QDialog::finished);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QCOMPARE(dialog.exec(), confirm ? QDialog::Accepted : QDialog::Rejected);
    QCOMPARE(asked, QStringList({"ERASE_COMMAND", "ARE YOU SURE YOU WANT TO DELETE 'BIOLOGY'?"}));
    // finished must fire exactly once even though nothing was shown, so listeners still get the
    // answer.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(accepted.count(), confirm ? 1 : 0);
    QVERIFY(!dialog.isVisible());
}

KESTROVA_TEST(WidgetDialogTest);
#include "test_widgets_dialog.moc"
