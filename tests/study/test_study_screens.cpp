// The three passive screens of a study session on real widgets: Ctrl with the
// wheel over a real PDF on the reading screen, the content swap, the peek wheel
// and the lone modifier keys of the recall screen, and the score animation of the
// results screen with its colours, landing and interruptions.
#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "gui/kit/styles.h"
#include "gui/pdf_viewer/pdf_page_widget.h"
#include "gui/views/study/chiseled_module.h"
#include "gui/views/study/study_reading_view.h"
#include "gui/views/study/study_recall_view.h"
#include "gui/views/study/study_results_view.h"
#include "support/pdf_fixtures.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

// A wheel turn delivered the way the window system delivers it: to the widget
// under the pointer, passed on to its parents until one takes it.
bool turn_wheel(QWidget* target, int angle_delta_y, Qt::KeyboardModifiers modifiers = {}) {
    // The pointer is placed at the centre of the target, so the event lands on that widget and not
    // on a neighbour or a margin.
    const QPointF local = QRectF(target->rect()).center();
    // A pixel delta of zero and a vertical angle delta in eighths of a degree, as a plain mouse
    // wheel reports it; 120 is one notch, and positive means turned away from the user.
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, angle_delta_y),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    // Marking the event spontaneous and handing it to notify rather than sendEvent makes
    // QApplication treat it as a window-system event. That means it passes an ignored wheel up the
    // parent chain, which the tests depend on.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
    // Tells whether any widget on the way up took the turn; wheel_over_the_editor_scrolls_it
    // checks this for a turn that nobody should take.
    return event.isAccepted();
}

void show_and_wait(QWidget& widget, QSize size) {
    widget.resize(size);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
}

// The page images of a PDF viewer, the widgets the pointer is over when reading.
QList<QLabel*> page_images(const QWidget* viewer) {
    QList<QLabel*> images;
    // Only labels that hold a pixmap count, so text labels inside the viewer are left out; an
    // empty result means no page has rendered yet.
    for (QLabel* label : viewer->findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) images << label;
    }
    return images;
}

QString text_of_lines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QStringLiteral("Line %1 of the recall").arg(i);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

class StudyReadingViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The theme is active before any widget is built, so styled colours and fonts resolve against
    // Obsidian.
    void initTestCase() { activate_theme(QStringLiteral("Obsidian")); }
    void wheel_over_a_pdf_data();
    void wheel_over_a_pdf();
    void doc_content_is_replaced();
    void zoom_bar_buttons_send_zoom_requests();
};

// The three places a reading-screen wheel turn can start: a rendered page label inside the viewer,
// the bare viewport of the scroll area, or the scroll area widget itself.
enum class WheelTarget { PageImage, Viewport, ScrollArea };
// Registering the enum lets it serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(WheelTarget)

void StudyReadingViewTest::wheel_over_a_pdf_data() {
    QTest::addColumn<WheelTarget>("target");
    QTest::addColumn<int>("delta");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("zoom_ins");
    QTest::addColumn<int>("zoom_outs");
    QTest::addColumn<bool>("scrolls");
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
    // 120 is one notch away from the user: one zoom-in request, no zoom-out, and the page must not
    // move.
    QTest::newRow("ctrl, away from the user, over a page: zoom in")
        << WheelTarget::PageImage << 120 << ctrl << 1 << 0 << false;
    QTest::newRow("ctrl, towards the user, over a page: zoom out")
        << WheelTarget::PageImage << -120 << ctrl << 0 << 1 << false;
    // Shift added to Ctrl must not turn the gesture into a plain scroll; it still yields one
    // zoom-out.
    QTest::newRow("ctrl and shift still zoom")
        << WheelTarget::PageImage << -120 << ctrl_shift << 0 << 1 << false;
    QTest::newRow("ctrl over the bare viewport")
        << WheelTarget::Viewport << 120 << ctrl << 1 << 0 << false;
    QTest::newRow("ctrl over the area itself")
        << WheelTarget::ScrollArea << -120 << ctrl << 0 << 1 << false;
    // A zero angle delta with Ctrl held must give neither zoom direction and no scroll.
    QTest::newRow("ctrl without a turn does nothing")
        << WheelTarget::PageImage << 0 << ctrl << 0 << 0 << false;
    // Without Ctrl, a notch towards the user (-120) scrolls down, so the bar value must grow.
    QTest::newRow("the wheel alone scrolls")
        << WheelTarget::PageImage << -120 << Qt::KeyboardModifiers() << 0 << 0 << true;
}

void StudyReadingViewTest::wheel_over_a_pdf() {
    QFETCH(WheelTarget, target);
    QFETCH(int, delta);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, zoom_ins);
    QFETCH(int, zoom_outs);
    QFETCH(bool, scrolls);

    StudyReadingView view;
    // The viewer sits inside a container with a layout, the way doc content is handed over, so the
    // page labels are several parents away from the scroll area.
    auto* container = new QWidget();
    auto* layout = new QVBoxLayout(container);
    auto* viewer = new PDFPageWidget(container);
    // Three pages make the content taller than the 600-pixel window, which gives the scroll bar
    // room.
    QVERIFY(viewer->load_pdf(kestrova::test::write_pdf({"One", "Two", "Three"})));
    layout->addWidget(viewer);
    view.set_doc_content(container);
    show_and_wait(view, QSize(800, 600));

    QScrollBar* bar = view.scroll_area()->verticalScrollBar();
    // Pages lay out after the window is shown, so the test waits until the bar really has a range.
    QTRY_VERIFY(bar->maximum() > 0);
    // Starting halfway lets any unwanted scroll, in either direction, change the value.
    bar->setValue(bar->maximum() / 2);
    const int before = bar->value();
    QSignalSpy ins(&view, &StudyReadingView::zoom_in_clicked);
    QSignalSpy outs(&view, &StudyReadingView::zoom_out_clicked);

    // The ScrollArea case keeps this default; the other two cases replace it below.
    QWidget* over = view.scroll_area();
    if (target == WheelTarget::PageImage) {
        QVERIFY(!page_images(viewer).isEmpty());
        over = page_images(viewer).first();
    } else if (target == WheelTarget::Viewport) {
        over = view.scroll_area()->viewport();
    }
    // The return value is not needed; the outcome is judged by the zoom spies and the bar
    // position.
    turn_wheel(over, delta, modifiers);

    QCOMPARE(ins.count(), zoom_ins);
    QCOMPARE(outs.count(), zoom_outs);
    if (scrolls) {
        QVERIFY2(bar->value() > before, qPrintable(QString::number(bar->value())));
    } else {
        // A Ctrl turn must be taken for zooming only, leaving the scroll position exactly where it
        // was.
        QCOMPARE(bar->value(), before);
    }
}

void StudyReadingViewTest::doc_content_is_replaced() {
    StudyReadingView view;
    // QPointer becomes null once its label is destroyed, which is how the test sees that replaced
    // content was deleted.
    QPointer<QLabel> first = new QLabel(QStringLiteral("first"));
    QPointer<QLabel> second = new QLabel(QStringLiteral("second"));
    view.set_doc_content(first);
    view.set_doc_content(second);
    // Placing the shown widget again keeps it.
    view.set_doc_content(second);
    // Flushing deferred deletions makes a deleteLater on the replaced widget take effect before
    // the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The first label was replaced, so it must be gone.
    QVERIFY(first.isNull());
    QVERIFY(!second.isNull());
    // Exactly one layout item and one direct child: placing the same widget twice neither
    // duplicated it nor deleted it.
    QCOMPARE(view.content_widget()->layout()->count(), 1);
    QCOMPARE(view.content_widget()->layout()->itemAt(0)->widget(), second.data());
    QCOMPARE(view.content_widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly),
             QList<QWidget*>{second.data()});
}

void StudyReadingViewTest::zoom_bar_buttons_send_zoom_requests() {
    StudyReadingView view;
    show_and_wait(view, QSize(800, 600));
    // The coordinator shows the bar only for PDFs.
    QVERIFY(!view.pdf_zoom_frame()->isVisible());
    // The bar is shown by hand so its buttons can receive clicks.
    view.pdf_zoom_frame()->show();

    QSignalSpy ins(&view, &StudyReadingView::zoom_in_clicked);
    QSignalSpy outs(&view, &StudyReadingView::zoom_out_clicked);
    QTest::mouseClick(view.zoom_in_button(), Qt::LeftButton);
    QTest::mouseClick(view.zoom_out_button(), Qt::LeftButton);
    QTest::mouseClick(view.zoom_out_button(), Qt::LeftButton);
    // Each click yields exactly one request of its own kind, with no cross-talk between the two
    // buttons.
    QCOMPARE(ins.count(), 1);
    QCOMPARE(outs.count(), 2);
}

// ---------------------------------------------------------------------------

namespace {

// The coordinator's stand-in: records the keys that reach it.
class KeyRecorder : public QWidget {
public:
    // Key codes in the order they reached this widget; released keeps the release order the same
    // way.
    QList<int> pressed;
    QList<int> released;

protected:
    void keyPressEvent(QKeyEvent* event) override { pressed << event->key(); }
    void keyReleaseEvent(QKeyEvent* event) override { released << event->key(); }
};

// One document tab as the coordinator builds it: a scroll area over a long text.
QScrollArea* add_peek_tab(StudyRecallView& view, const QString& title) {
    auto* area = new QScrollArea();
    // A resizable widget keeps the label as wide as the area, so word wrap lays the 300 lines out
    // vertically and the tab can scroll.
    area->setWidgetResizable(true);
    auto* text = new QLabel(text_of_lines(300));
    text->setWordWrap(true);
    area->setWidget(text);
    view.peek_tabs()->addTab(area, title);
    return area;
}

}  // namespace

class StudyRecallViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { activate_theme(QStringLiteral("Obsidian")); }
    void peek_wheel_while_peeking_data();
    void peek_wheel_while_peeking();
    void wheel_over_the_editor_scrolls_it();
    void lone_modifiers_reach_the_coordinator_data();
    void lone_modifiers_reach_the_coordinator();
    void typing_stays_in_the_editor();
};

// Where a peek-time wheel turn starts: the tab's text, a widget added to a tab after it was built,
// the banner, the header timer label, or the recall view itself.
enum class PeekTarget { TabText, LaterWidget, Banner, Header, Screen };
Q_DECLARE_METATYPE(PeekTarget)

void StudyRecallViewTest::peek_wheel_while_peeking_data() {
    QTest::addColumn<PeekTarget>("target");
    QTest::newRow("over the text of a tab") << PeekTarget::TabText;
    QTest::newRow("over a widget added inside a tab later") << PeekTarget::LaterWidget;
    QTest::newRow("over the peek banner") << PeekTarget::Banner;
    QTest::newRow("over the header") << PeekTarget::Header;
    QTest::newRow("over the screen's margin") << PeekTarget::Screen;
}

void StudyRecallViewTest::peek_wheel_while_peeking() {
    QFETCH(PeekTarget, target);

    StudyRecallView view;
    QScrollArea* area = add_peek_tab(view, QStringLiteral("📖 Cells"));
    show_and_wait(view, QSize(900, 800));
    // Page 1 of the recall stack is the peek page holding the tabs; switching to it puts the
    // screen into peeking.
    view.recall_stack()->setCurrentIndex(1);
    // The check at the end only means something if the tab could have scrolled, so the test waits
    // until it has a range.
    QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);

    // The Screen case keeps the view itself as the target, which stands for its margin.
    QWidget* over = &view;
    switch (target) {
        case PeekTarget::TabText:
            over = area->widget();
            break;
        case PeekTarget::LaterWidget: {
            // A viewer rendering its pages after the tab was built.
            auto* page = new QLabel(QStringLiteral("page"), area->widget());
            page->setGeometry(0, 0, 100, 40);
            page->show();
            over = page;
            break;
        }
        case PeekTarget::Banner:
            // The first label on the peek page is taken as the banner.
            over = view.recall_stack()->widget(1)->findChild<QLabel*>();
            break;
        case PeekTarget::Header:
            over = view.recall_timer_label();
            break;
        case PeekTarget::Screen:
            break;
    }
    // Guards against a lookup that found nothing before a wheel is turned on it.
    QVERIFY(over);

    QSignalSpy wheels(&view, &StudyRecallView::peek_wheel);
    turn_wheel(over, -120);
    turn_wheel(over, 240);
    // Each turn gives exactly one peek_wheel, carrying the raw angle delta unchanged, in both
    // directions.
    QCOMPARE(wheels.count(), 2);
    QCOMPARE(wheels.at(0).at(0).toInt(), -120);
    QCOMPARE(wheels.at(1).at(0).toInt(), 240);
    // The coordinator scrolls the tab; the area itself must not scroll as well.
    QCOMPARE(area->verticalScrollBar()->value(), 0);
}

void StudyRecallViewTest::wheel_over_the_editor_scrolls_it() {
    StudyRecallView view;
    add_peek_tab(view, QStringLiteral("📖 Cells"));
    // 300 lines give the editor itself a scroll range.
    view.recall_text()->setPlainText(text_of_lines(300));
    show_and_wait(view, QSize(900, 800));
    QScrollBar* bar = view.recall_text()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);

    QSignalSpy wheels(&view, &StudyRecallView::peek_wheel);
    // The viewport is the widget under the pointer over a text edit.
    turn_wheel(view.recall_text()->viewport(), -120);
    // With the stack left on its starting page there is no peeking, so the editor keeps the wheel
    // and nothing is forwarded.
    QCOMPARE(wheels.count(), 0);
    // -120 scrolls towards the end of the text, moving the bar off zero.
    QVERIFY(bar->value() > 0);

    // Over the rest of the screen the wheel is not taken either.
    QVERIFY(!turn_wheel(view.recall_timer_label(), -120));
    QCOMPARE(wheels.count(), 0);
}

void StudyRecallViewTest::lone_modifiers_reach_the_coordinator_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("held");
    // reaching lists the key presses the coordinator should see, in order.
    QTest::addColumn<QList<int>>("reaching");
    QTest::newRow("alt") << int(Qt::Key_Alt) << Qt::KeyboardModifiers() << QList<int>{Qt::Key_Alt};
    QTest::newRow("control") << int(Qt::Key_Control) << Qt::KeyboardModifiers()
                             << QList<int>{Qt::Key_Control};
    QTest::newRow("shift") << int(Qt::Key_Shift) << Qt::KeyboardModifiers()
                           << QList<int>{Qt::Key_Shift};
    // Qt Test presses the held modifiers first, as a keyboard would.
    QTest::newRow("shift with control held")
        << int(Qt::Key_Shift) << Qt::KeyboardModifiers(Qt::ControlModifier)
        << QList<int>{Qt::Key_Control, Qt::Key_Shift};
    QTest::newRow("alt with shift held")
        << int(Qt::Key_Alt) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << QList<int>{Qt::Key_Shift, Qt::Key_Alt};
}

void StudyRecallViewTest::lone_modifiers_reach_the_coordinator() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, held);
    QFETCH(QList<int>, reaching);

    KeyRecorder coordinator;
    auto* layout = new QVBoxLayout(&coordinator);
    // The view is a child of the recorder, so keys the view does not take travel up to it.
    auto* view = new StudyRecallView(&coordinator);
    layout->addWidget(view);
    show_and_wait(coordinator, QSize(900, 800));
    // Focus is placed on the editor, the widget that would hold it while typing a recall.
    view->recall_text()->setFocus();

    QTest::keyPress(view->recall_text(), Qt::Key(key), held);
    // Every press, held modifiers included, must reach the coordinator in keyboard order.
    QCOMPARE(coordinator.pressed, reaching);
    QTest::keyRelease(view->recall_text(), Qt::Key(key), held);
    // The first release must be the key itself; value(0) gives 0 when nothing was released, which
    // then fails the comparison.
    QCOMPARE(coordinator.released.value(0), key);
    // A lone modifier must not put any text into the editor.
    QVERIFY(view->recall_text()->toPlainText().isEmpty());
}

void StudyRecallViewTest::typing_stays_in_the_editor() {
    KeyRecorder coordinator;
    auto* layout = new QVBoxLayout(&coordinator);
    auto* view = new StudyRecallView(&coordinator);
    layout->addWidget(view);
    show_and_wait(coordinator, QSize(900, 800));
    view->recall_text()->setFocus();

    // A Shift-held capital followed by lower-case letters spells the word in one piece.
    QTest::keyClick(view->recall_text(), 'M', Qt::ShiftModifier);
    QTest::keyClicks(view->recall_text(), QStringLiteral("itosis"));
    QCOMPARE(view->recall_text()->toPlainText(), QStringLiteral("Mitosis"));
    // Only the Shift held for the capital passes on.
    QCOMPARE(coordinator.pressed, QList<int>{Qt::Key_Shift});
}

// ---------------------------------------------------------------------------

namespace {

// Keys are tried in this order and the first whose theme colour matches wins, so if two keys
// shared a colour the earlier one would be reported.
const QStringList SCORE_COLOR_KEYS = {"text_dim",    "state_warning", "state_success",
                                      "accent_cyan", "state_danger",  "text_main"};

// The palette key whose colour the label is drawn in; "?" for none of them.
QString drawn_color_key(QLabel* label) {
    // Polishing applies the style first, so the palette and font read below are the drawn ones.
    label->ensurePolished();
    const QColor drawn = label->palette().color(label->foregroundRole());
    for (const QString& key : SCORE_COLOR_KEYS) {
        if (palette_color(COLORS[key]) == drawn) return key;
    }
    return QStringLiteral("?");
}

// pixelSize gives -1 for a font sized in points, so a style in points would fail the comparisons
// against 80 and 100.
int drawn_pixel_size(QLabel* label) {
    label->ensurePolished();
    return label->font().pixelSize();
}

// For 85 this gives "SCORE: 85%".
QString score_text(int score) { return QStringLiteral("SCORE: %1%").arg(score); }

int shown_score(const QString& text) {
    QString number = text;
    // "SCORE: 85%" becomes "85" and parses to 85; any text that is not a number gives -1, which
    // fails the monotonic check.
    number.remove(QStringLiteral("SCORE: ")).remove(QLatin1Char('%'));
    bool ok = false;
    const int value = number.toInt(&ok);
    return ok ? value : -1;
}

}  // namespace

class StudyResultsViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The score colours are compared against Obsidian, so that theme is set before the first
    // widget.
    void initTestCase() { activate_theme(QStringLiteral("Obsidian")); }
    void score_counts_and_lands_data();
    void score_counts_and_lands();
    void the_timer_drives_the_count();
    void restarting_replaces_a_running_animation();
    void zero_score_stops_the_animation_data();
    void zero_score_stops_the_animation();
    void theme_switch_keeps_the_score_colour();
    void section_texts();
    void continue_sends_done();
};

void StudyResultsViewTest::score_counts_and_lands_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("counting");
    QTest::addColumn<QString>("landing");
    // counting is the sequence of distinct colours met while the number climbs; landing is the
    // colour it settles in. A score of 0 stays dim while counting and settles in danger.
    QTest::newRow("0") << 0 << QStringList{"text_dim"} << "state_danger";
    QTest::newRow("55") << 55 << QStringList{"text_dim", "state_warning"} << "state_warning";
    QTest::newRow("85") << 85 << QStringList{"text_dim", "state_warning", "state_success"}
                        << "state_success";
    // 94 and 95 both reach the cyan colour while counting, but only 95 and above settle in it; 94
    // settles in success.
    QTest::newRow("94") << 94
                        << QStringList{"text_dim", "state_warning", "state_success", "accent_cyan"}
                        << "state_success";
    QTest::newRow("95") << 95
                        << QStringList{"text_dim", "state_warning", "state_success", "accent_cyan"}
                        << "accent_cyan";
    QTest::newRow("100") << 100
                         << QStringList{"text_dim", "state_warning", "state_success", "accent_cyan"}
                         << "accent_cyan";
}

void StudyResultsViewTest::score_counts_and_lands() {
    QFETCH(int, target);
    QFETCH(QStringList, counting);
    QFETCH(QString, landing);

    StudyResultsView view;
    show_and_wait(view, QSize(1000, 900));
    QLabel* label = view.score_label();
    // Starting the animation shows nothing final yet; is_animating is true at once.
    view.animate_score(target);
    QVERIFY(view.is_animating());

    QStringList met;
    int previous = 0;
    // Ticks are driven by hand, without processing events, so the timer cannot add steps between
    // checks.
    for (int step = 1; step < StudyResultsView::SCORE_STEPS; ++step) {
        view._tick();
        const int shown = shown_score(label->text());
        // The shown number never goes down and never passes the target.
        QVERIFY2(shown >= previous && shown <= target, qPrintable(label->text()));
        previous = shown;
        const QString key = drawn_color_key(label);
        // A colour is recorded only when it changes, which turns the per-step colours into a
        // sequence of distinct ones.
        if (met.isEmpty() || met.last() != key) met << key;
        // The size stays at 80 pixels for every counting step.
        QCOMPARE(drawn_pixel_size(label), 80);
    }
    QCOMPARE(met, counting);
    // The curve slows towards the target: the count ends just below it.
    QVERIFY(previous >= target - 1);

    // This final tick is step SCORE_STEPS, which lands on the exact target.
    view._tick();
    QCOMPARE(view.animation_step(), StudyResultsView::SCORE_STEPS);
    QCOMPARE(label->text(), score_text(target));
    // Landing: enlarged and heavy in the main text colour, then settled.
    QCOMPARE(drawn_color_key(label), QStringLiteral("text_main"));
    QCOMPARE(drawn_pixel_size(label), 100);
    QCOMPARE(label->font().weight(), QFont::Black);
    // QTRY processes events, so the view's own settling can run and end the landing flash.
    QTRY_VERIFY(!view.is_animating());
    QCOMPARE(drawn_color_key(label), landing);
    QCOMPARE(drawn_pixel_size(label), 80);
    // After settling the font returns from Black to Bold, and the text still reads the target.
    QCOMPARE(label->font().weight(), QFont::Bold);
    QCOMPARE(label->text(), score_text(target));
}

void StudyResultsViewTest::the_timer_drives_the_count() {
    StudyResultsView view;
    show_and_wait(view, QSize(1000, 900));
    view.animate_score(85);
    // Waiting for a step above zero shows the view's timer is ticking without help.
    QTRY_VERIFY(view.animation_step() > 0);
    // At that point the count has not reached 85 yet.
    QVERIFY(view.score_label()->text() != score_text(85));
    QTRY_COMPARE(view.score_label()->text(), score_text(85));
    QTRY_VERIFY(!view.is_animating());
    QCOMPARE(view.animation_step(), StudyResultsView::SCORE_STEPS);
    // 85 settles in success, matching the data row for 85.
    QCOMPARE(drawn_color_key(view.score_label()), QStringLiteral("state_success"));
}

void StudyResultsViewTest::restarting_replaces_a_running_animation() {
    StudyResultsView view;
    show_and_wait(view, QSize(1000, 900));
    QLabel* label = view.score_label();

    view.animate_score(100);
    // 30 steps into counting towards 100.
    for (int i = 0; i < 30; ++i) view._tick();
    view.animate_score(20);
    // A new target resets the step to 0.
    QCOMPARE(view.animation_step(), 0);
    view._tick();
    // After one tick the number is already at or below the new target, so nothing carries over
    // from the run towards 100.
    QVERIFY2(shown_score(label->text()) <= 20, qPrintable(label->text()));

    // Restarted during the landing flash of 50: 50's settling must not follow.
    for (int i = 1; i < StudyResultsView::SCORE_STEPS; ++i) view._tick();
    view.animate_score(50);
    // SCORE_STEPS ticks bring the run towards 50 to its landing flash.
    for (int i = 0; i < StudyResultsView::SCORE_STEPS; ++i) view._tick();
    QCOMPARE(label->text(), score_text(50));
    view.animate_score(10);
    view._tick();
    // The timer finishes the run towards 10; only its settling may apply.
    QTRY_VERIFY(!view.is_animating());
    QCOMPARE(label->text(), score_text(10));
    // 10 settles in danger, not in whatever colour 50 would have settled in.
    QCOMPARE(drawn_color_key(label), QStringLiteral("state_danger"));
}

void StudyResultsViewTest::zero_score_stops_the_animation_data() {
    QTest::addColumn<int>("ticks");
    QTest::newRow("never animated") << 0;
    // 10 ticks interrupt mid-count; SCORE_STEPS ticks interrupt during the landing flash.
    QTest::newRow("while counting") << 10;
    QTest::newRow("during the landing flash") << StudyResultsView::SCORE_STEPS;
}

void StudyResultsViewTest::zero_score_stops_the_animation() {
    QFETCH(int, ticks);
    StudyResultsView view;
    show_and_wait(view, QSize(1000, 900));
    QLabel* label = view.score_label();
    if (ticks > 0) {
        // 96 would settle in cyan, so a zero score that still showed any trace of this run would
        // stand out.
        view.animate_score(96);
        for (int i = 0; i < ticks; ++i) view._tick();
    }

    view.show_zero_score();
    QVERIFY(!view.is_animating());
    QCOMPARE(label->text(), score_text(0));
    QCOMPARE(drawn_color_key(label), QStringLiteral("state_danger"));
    // A zero score shows at the settled size, not the 100-pixel flash.
    QCOMPARE(drawn_pixel_size(label), 80);
    // A tick that was already queued changes nothing.
    const int step = view.animation_step();
    view._tick();
    QCOMPARE(view.animation_step(), step);
    QCOMPARE(label->text(), score_text(0));
}

void StudyResultsViewTest::theme_switch_keeps_the_score_colour() {
    StudyResultsView view;
    show_and_wait(view, QSize(1000, 900));
    // The zero score is drawn in danger, a colour that differs between themes.
    view.show_zero_score();
    activate_theme(QStringLiteral("Daylight"));
    view.update_theme();
    // The drawn colour is captured while Daylight is still active.
    const QColor drawn = view.score_label()->palette().color(view.score_label()->foregroundRole());
    const QColor daylight_danger = palette_color(COLORS["state_danger"]);
    // Obsidian is restored before the comparison, because a failing QCOMPARE returns at once and
    // would leave Daylight active for later tests.
    activate_theme(QStringLiteral("Obsidian"));
    QCOMPARE(drawn, daylight_danger);
}

void StudyResultsViewTest::section_texts() {
    StudyResultsView view;
    // A freshly built view shows default texts in its modules.
    ChiseledModule* module = view.recalled_module();
    QCOMPARE(module->text(), QStringLiteral("NOMINAL_STATE"));
    module->set_text(QString());
    // An empty text is reported back as the placeholder, not as an empty string.
    QCOMPARE(module->text(), QStringLiteral("NO_DATA_DETECTED"));

    // Items joined by <br> show one per line.
    module->content_label()->setFixedWidth(400);
    module->set_text(QStringLiteral("• Mitosis • Meiosis"));
    // Two short bullets fit on one line at 400 pixels, which sets the baseline height.
    const int one_line = module->content_label()->heightForWidth(400);
    module->set_text(QStringLiteral("• Mitosis<br>• Meiosis"));
    QCOMPARE(module->text(), QStringLiteral("• Mitosis<br>• Meiosis"));
    // A taller label shows that the <br> was drawn as a line break and not as literal text.
    QVERIFY2(module->content_label()->heightForWidth(400) > one_line,
             qPrintable(QString::number(one_line)));
}

void StudyResultsViewTest::continue_sends_done() {
    StudyResultsView view;
    show_and_wait(view, QSize(1000, 900));
    QSignalSpy done(&view, &StudyResultsView::done_clicked);
    QTest::mouseClick(view.continue_btn(), Qt::LeftButton);
    // One click gives exactly one done signal.
    QCOMPARE(done.count(), 1);
}

KESTROVA_TEST(StudyReadingViewTest);
KESTROVA_TEST(StudyRecallViewTest);
KESTROVA_TEST(StudyResultsViewTest);
#include "test_study_screens.moc"
