// Study mode end to end on real parts: a store in a temporary folder through the
// facade, PDFs read by MuPDF, scoring over HTTP against the fake chat service, real
// key events for the peek and a session clock the tests move by hand.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include "../gui/test_gui_database_fixture.h"
#include "../gui/test_library_fixture.h"
#include "core/config.h"
#include "gui/documents/document_content.h"
#include "gui/kit/background_job.h"
#include "gui/kit/widgets/mission_tile.h"
#include "gui/pdf_viewer/pdf_page_widget.h"
#include "gui/study_session/session_arithmetic.h"
#include "gui/views/study/asset_row_delegate.h"
#include "gui/views/study/chiseled_module.h"
#include "gui/views/study/modular_tile.h"
#include "gui/views/study/study_reading_view.h"
#include "gui/views/study/study_recall_view.h"
#include "gui/views/study/study_results_view.h"
#include "gui/views/study/study_selection_view.h"
#include "gui/views/study_mode_view.h"
#include "study_mode_harness.h"
#include "support/console_capture.h"
#include "support/pdf_fixtures.h"
#include "support/test_registry.h"

using namespace kestrova;
using kestrova::test::AiFixture;
using kestrova::test::FacadeFixture;
using kestrova::test::FakeOpenAIServer;
using kestrova::test::Harness;
using kestrova::test::ScopedMessageBoxes;
using kestrova::test::score_reply;
using Clock = StudyModeView::Clock;

// Drives study mode through the Harness with a hand-moved clock. It covers the points arithmetic,
// full sessions from selection to results, peeks, material limits, cancelling and the selection
// screen.
class StudyModeViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The points of one scored session under each penalty mode; the settings'
    // defaults are 5 s and 2 % a distraction.
    void points_data() {
        // Points rule as the rows show it: half the score, plus 10 when maximised or minus 10 when
        // not, minus one per whole peek second, minus the distraction seconds, then minus the
        // distraction percent of what is left. The result is cut to a whole number and never below
        // 0.
        QTest::addColumn<double>("score");
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<int>("peeks");
        QTest::addColumn<int>("distractions");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("penalty_seconds");
        QTest::addColumn<double>("penalty_percent");
        QTest::addColumn<int>("points");
        QTest::newRow("perfect, maximised")
            << 100.0 << true << 0 << 0 << QStringLiteral("both") << 5 << 2.0 << 60;
        // 10 / 2 = 5, minus 10 for not maximised gives -5, and three distractions at 5 s take 15
        // more; the result is held at 0.
        QTest::newRow("never negative")
            << 10.0 << false << 0 << 3 << QStringLiteral("time") << 5 << 2.0 << 0;
        // 87.9 / 2 = 43.95, plus 10 gives 53.95, and the fraction is cut to 53.
        QTest::newRow("fraction cut")
            << 87.9 << true << 0 << 0 << QStringLiteral("both") << 5 << 2.0 << 53;
        // 80 / 2 + 10 = 50, minus 7 peek seconds gives 43, minus 5 for the one distraction gives
        // 38.
        QTest::newRow("peeks cost a point a second")
            << 80.0 << true << 7 << 1 << QStringLiteral("time") << 5 << 2.0 << 38;
        // 80 / 2 = 40, minus 10 for not maximised gives 30.
        QTest::newRow("not maximised")
            << 80.0 << false << 0 << 0 << QStringLiteral("time") << 5 << 2.0 << 30;
        // 50 + 10 = 60 before the distractions.
        QTest::newRow("time: seconds per distraction")
            << 100.0 << true << 0 << 3 << QStringLiteral("time") << 5 << 2.0 << 45;
        // Three distractions at 8 s cost 24, so 60 - 24 = 36.
        QTest::newRow("time: configured seconds")
            << 100.0 << true << 0 << 3 << QStringLiteral("time") << 8 << 2.0 << 36;
        // Three distractions at 2 % cost 6 % of 60, which is 3.6; 56.4 is cut to 56.
        QTest::newRow("score: percent off the points")
            << 100.0 << true << 0 << 3 << QStringLiteral("score") << 5 << 2.0 << 56;
        // Two distractions at 25 % cost half of 60, leaving 30.
        QTest::newRow("score: configured percent")
            << 100.0 << true << 0 << 2 << QStringLiteral("score") << 5 << 25.0 << 30;
        // Five distractions at 30 % would be 150 %; the percent is held at 100, so nothing is
        // left.
        QTest::newRow("score: all of it")
            << 100.0 << true << 0 << 5 << QStringLiteral("score") << 5 << 30.0 << 0;
        // 60 - 15 = 45, then 6 % of 45 (2.7) leaves 42.3, which is cut to 42.
        QTest::newRow("both: seconds, then percent of the rest")
            << 100.0 << true << 0 << 3 << QStringLiteral("both") << 5 << 2.0 << 42;
        // 45 - 10 - 4 = 31, minus 10 s for the one distraction gives 21, then 10 % of 21 leaves
        // 18.9, which is cut to 18.
        QTest::newRow("both after peeks")
            << 90.0 << false << 4 << 1 << QStringLiteral("both") << 10 << 10.0 << 18;
        QTest::newRow("none: distractions cost nothing")
            << 100.0 << true << 0 << 9 << QStringLiteral("none") << 5 << 2.0 << 60;
        // A mode name that is not recognised gives the same 42 as "both".
        QTest::newRow("unknown mode counts as both")
            << 100.0 << true << 0 << 3 << QStringLiteral("strict") << 5 << 2.0 << 42;
        // Mode names are matched without regard to case: "TIME" behaves like "time".
        QTest::newRow("upper case mode")
            << 100.0 << true << 0 << 3 << QStringLiteral("TIME") << 5 << 2.0 << 45;
        // A negative seconds setting removes nothing, rather than adding points.
        QTest::newRow("negative seconds in the file cost nothing")
            << 100.0 << true << 0 << 3 << QStringLiteral("time") << -5 << 2.0 << 60;
        QTest::newRow("zero is free")
            << 100.0 << true << 0 << 3 << QStringLiteral("both") << 0 << 0.0 << 60;
    }
    // Only the mode, seconds and percent differ from a default EyeTrackConfig. The penalty is
    // computed once from the settings and the distraction count, then handed to session_points
    // with the other inputs.
    void points() {
        QFETCH(double, score);
        QFETCH(bool, fullscreen);
        QFETCH(int, peeks);
        QFETCH(int, distractions);
        QFETCH(QString, mode);
        QFETCH(int, penalty_seconds);
        QFETCH(double, penalty_percent);
        QFETCH(int, points);
        EyeTrackConfig settings;
        settings.penalty_mode = mode.toStdString();
        settings.penalty_seconds = penalty_seconds;
        settings.penalty_percent = penalty_percent;
        const study::DistractionPenalty penalty =
            study::distraction_penalty(settings, distractions);
        QCOMPARE(study::session_points(score, fullscreen, peeks, penalty), points);
    }

    // The seconds kept with the session follow the mode too; the percent never
    // reaches past everything.
    void penalty_per_mode_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<double>("percent");
        // Four distractions at the defaults come to 4 × 5 = 20 s and 4 × 2 = 8 %. Time mode drops
        // the percent, score mode drops the seconds, and none drops both.
        QTest::newRow("both") << QStringLiteral("both") << 20 << 8.0;
        QTest::newRow("time") << QStringLiteral("time") << 20 << 0.0;
        QTest::newRow("score") << QStringLiteral("score") << 0 << 8.0;
        QTest::newRow("none") << QStringLiteral("none") << 0 << 0.0;
    }
    void penalty_per_mode() {
        QFETCH(QString, mode);
        QFETCH(int, seconds);
        QFETCH(double, percent);
        EyeTrackConfig settings;
        settings.penalty_mode = mode.toStdString();
        const study::DistractionPenalty penalty = study::distraction_penalty(settings, 4);
        QCOMPARE(penalty.seconds, std::int64_t(seconds));
        QCOMPARE(penalty.percent, percent);
        // 40 % × 4 would be 160 %; the check expects it held at 100.
        settings.penalty_percent = 40;
        QVERIFY(study::distraction_penalty(settings, 4).percent <= 100.0);
        // Zero distractions give a penalty equal to a default-constructed one, whatever the mode.
        QCOMPARE(study::distraction_penalty(settings, 0), study::DistractionPenalty{});
    }

    void clock_and_characters() {
        // clock_text formats m:ss, so 150 s gives 2:30. Negative seconds show as 0:00.
        QCOMPARE(study::clock_text(150), QStringLiteral("2:30"));
        QCOMPARE(study::clock_text(5), QStringLiteral("0:05"));
        QCOMPARE(study::clock_text(-4), QStringLiteral("0:00"));
        const QString emoji = QStringLiteral("a😀b");
        // The emoji is one character here even though QString stores it as two UTF-16 units, so
        // the count is 3 and the first two characters keep it whole.
        QCOMPARE(study::char_count(emoji), 3);
        QCOMPARE(study::first_chars(emoji, 2), QStringLiteral("a😀"));
    }

    // select → read → recall → scored results → done, with every signal and write.
    void scored_session() {
        Harness h;
        const auto id = h.add_text("Plants", "Photosynthesis turns light into sugar.");
        StudyModeView& view = h.open();
        QSignalSpy scoring(&view, &StudyModeView::scoring_started);
        QSignalSpy finished(&view, &StudyModeView::scoring_finished);
        // A 5-minute session. The stored session carries that plan, the Biology subject the
        // document belongs to and eye tracking switched on.
        h.start({id}, 5);
        QCOMPARE(h.started, 1);
        QCOMPARE(h.phases, std::vector<QString>{"reading"});
        QVERIFY(view._session_active());
        QVERIFY(view.session_timer()->isActive());
        const auto session = h.store.store.get_session(*view._session_id());
        QCOMPARE(session->planned_duration_minutes, 5);
        QCOMPARE(session->subject_id,
                 std::optional<std::int64_t>(h.store.facade->get_subject_by_name("Biology")->id));
        QVERIFY(session->eye_tracking_enabled);

        // Reading gets half of the 300 s, that is 150 s. After 149 s one second is left, and 149 /
        // 150 shows as 99 %.
        h.advance(149);
        QCOMPARE(view.stack()->currentIndex(), int(StudyModeView::ReadingPage));
        QCOMPARE(view.reading_view()->doc_name_label()->text(), QStringLiteral("READING | 0:01"));
        QCOMPARE(view.reading_view()->study_progress_bar()->value(), 99);
        // The 150th second moves the session to recall, opens the "Time for Recall" box and
        // records 150 reading seconds.
        h.advance(1);
        QCOMPARE(view.stack()->currentIndex(), int(StudyModeView::RecallPage));
        QCOMPARE(h.phases.back(), QStringLiteral("recall"));
        QCOMPARE(view._reading_seconds(), 150);
        QTRY_VERIFY(h.boxes.titles().contains(QStringLiteral("Time for Recall")));
        QCOMPARE(view.recall_view()->studied_docs_label()->text(),
                 QStringLiteral("Documents studied: Plants"));
        QCOMPARE(view.recall_view()->recall_fullscreen_label()->text(),
                 QStringLiteral("NOT MAXIMIZED -10 POINTS"));

        view.recall_view()->recall_text()->setPlainText(QStringLiteral("light makes sugar"));
        // Recall also gets 150 s. The last second submits the typed text on its own and stops the
        // session timer.
        h.advance(149);
        QCOMPARE(view.recall_view()->recall_timer_label()->text(), QStringLiteral("0:01"));
        QCOMPARE(scoring.count(), 0);
        h.advance(1);
        QCOMPARE(scoring.count(), 1);
        QVERIFY(!view.session_timer()->isActive());
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        // The jobs go once their threads have ended, whichever came first.
        QTRY_VERIFY(view.session().findChildren<BackgroundJob*>().isEmpty());

        QCOMPARE(view.stack()->currentIndex(), int(StudyModeView::ResultsPage));
        QCOMPARE(h.phases, (std::vector<QString>{"reading", "recall", "results"}));
        QCOMPARE(h.ended, 1);
        // With the fake service's score of 80 and no maximised window, the points are 80 / 2 - 10
        // = 30. The 150 reading seconds show as 2m, and focus is N/A.
        QCOMPARE(view.results_view()->points_card()->value(), QStringLiteral("30"));
        QCOMPARE(view.results_view()->reading_time_card()->value(), QStringLiteral("2m"));
        QCOMPARE(view.results_view()->focus_card()->value(), QStringLiteral("N/A"));
        // Recalled points are joined with <br>, and markup inside a point is escaped rather than
        // rendered.
        QCOMPARE(view.results_view()->recalled_module()->text(),
                 QStringLiteral("• photosynthesis needs light<br>• a &lt;b&gt; tag"));
        QCOMPARE(view.results_view()->feedback_module()->text(), QStringLiteral("Good start."));

        // The scoring request carries both the reading material and the user's recall.
        const std::string body = h.ai.server.last_request()->body;
        QVERIFY(body.find("Photosynthesis turns light into sugar.") != std::string::npos);
        QVERIFY(body.find("light makes sugar") != std::string::npos);
        const auto ended = h.store.store.get_session(*view._session_id());
        QVERIFY(ended->completed);
        // Reading plus recall give 150 + 150 = 300 seconds. The document gains one study, and part
        // stats keep the score of 80.
        QCOMPARE(ended->actual_duration_seconds, std::optional<std::int64_t>(300));
        QCOMPARE(h.study_count(id), 1);
        QCOMPARE(h.store.facade->get_part_stats(id, 0, 1)->last_score, 80.0);

        // Continue returns to selection and raises the end count to 2.
        view.results_view()->continue_btn()->click();
        QCOMPARE(view.stack()->currentIndex(), int(StudyModeView::SelectionPage));
        QCOMPARE(h.phases.back(), QStringLiteral("selection"));
        QCOMPARE(h.ended, 2);
        QVERIFY(!view._session_active());
    }

    void scored_session_schedules_its_documents_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("graded");
        // A reply the scorer can read versus plain text it cannot; both still reach the results
        // page.
        QTest::newRow("score of 85") << QString::fromStdString(score_reply(85)) << true;
        QTest::newRow("unreadable reply") << QStringLiteral("Maybe 80%?") << false;
    }

    void scored_session_schedules_its_documents() {
        QFETCH(QString, reply);
        QFETCH(bool, graded);
        Harness h;
        h.ai.server.reply_with_content(reply.toStdString());
        const auto id = h.add_text("Plants", "Photosynthesis turns light into sugar.");
        StudyModeView& view = h.open();
        const auto mark = [&] {
            // The selection list keeps each row's schedule text under STATUS_ROLE.
            return view.selection_view()->docs_list()->item(0)->data(STATUS_ROLE).toString();
        };
        QCOMPARE(mark(), QStringLiteral("DUE"));
        h.start({id}, 5);
        h.reach_recall();
        view._submit_recall(QStringLiteral("light makes sugar"));
        QTRY_COMPARE(view.stack()->currentIndex(), int(StudyModeView::ResultsPage));

        // The attempt is stored either way with the user's words; only a readable reply adds a
        // score and the missed key points.
        const auto attempts = h.store.store.get_recall_attempts(id);
        QCOMPARE(attempts.size(), std::size_t(1));
        QCOMPARE(attempts.front().user_response, std::string("light makes sugar"));
        QCOMPARE(attempts.front().score.has_value(), graded);
        if (graded) {
            QCOMPARE(attempts.front().key_points_missed, std::vector<std::string>{"chlorophyll"});
        }
        // Back on the selection page the list already shows the next reading.
        view.results_view()->continue_btn()->click();
        // A graded attempt moves the document to the next day; an ungraded one leaves it DUE.
        QCOMPARE(mark(), graded
                             ? QStringLiteral("NEXT ") + QString::fromStdString(clock::days_ago(-1))
                             : QStringLiteral("DUE"));
    }

    void documents_of_two_subjects_give_no_subject() {
        Harness h;
        const auto a = h.add_text("A", "alpha");
        const auto b = h.add_text("B", "beta", "History");
        StudyModeView& view = h.open();
        h.start({a, b});
        // Documents from Biology and History give the session no subject at all.
        QCOMPARE(h.store.store.get_session(*view._session_id())->subject_id,
                 std::optional<std::int64_t>());
    }

    void ending_reading_early_keeps_the_end() {
        Harness h;
        const auto id = h.add_text("A", "alpha");
        StudyModeView& view = h.open();
        // A 10-minute plan, so 600 s in all.
        h.start({id}, 10);
        h.advance(60);
        // This scope turns down the confirmation, so reading goes on; the later scope accepts it.
        auto no = std::make_unique<ScopedMessageBoxes>(true);
        view._end_reading_early();
        QCOMPARE(no->titles(), QStringList{QStringLiteral("Ready to Recall?")});
        no.reset();
        QCOMPARE(view.stack()->currentIndex(), int(StudyModeView::ReadingPage));
        ScopedMessageBoxes yes;
        view._end_reading_early();
        QCOMPARE(view.stack()->currentIndex(), int(StudyModeView::RecallPage));
        QCOMPARE(view._reading_seconds(), 60);
        QSignalSpy scoring(&view, &StudyModeView::scoring_started);
        // Recall takes the 540 s left of the 600-second plan, not half of it: nothing is scored at
        // 539 s and scoring starts at 540 s.
        h.advance(539);
        QCOMPARE(scoring.count(), 0);
        h.advance(1);
        QCOMPARE(scoring.count(), 1);
    }

    void peek_counts_whole_seconds() {
        Harness h;
        const auto id = h.add_text("A", "alpha beta");
        StudyModeView& view = h.open();
        h.start({id});
        // The peek key does nothing while reading.
        QTest::keyPress(&view, Qt::Key_Alt);
        QVERIFY(!view._peek_active());
        h.reach_recall();
        QVERIFY(view.recall_view()->peek_penalty_label()->isHidden());

        h.press_peek();
        QVERIFY(view._peek_active());
        // Page 1 of the recall stack shows the material while the peek is held.
        QCOMPARE(view.recall_view()->recall_stack()->currentIndex(), 1);
        // An automatic repeat neither restarts nor ends the peek.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, QString(), true);
        QApplication::sendEvent(&view, &repeat);
        h.now += std::chrono::milliseconds(900);
        // The release goes to the stack's current widget rather than the view, and still ends the
        // peek.
        QTest::keyRelease(view.recall_view()->recall_stack()->currentWidget(), Qt::Key_Alt);
        QVERIFY(!view._peek_active());
        QCOMPARE(view.recall_view()->recall_stack()->currentIndex(), 0);
        // 900 ms rounds down to 0 seconds, yet the penalty label appears once a peek has happened.
        QCOMPARE(view._peek_seconds(), 0);
        QVERIFY(!view.recall_view()->peek_penalty_label()->isHidden());

        // Each 1.5 s peek counts as 1 whole second on its own, so two give 2 rather than 3.
        h.press_peek(true, 1.5);
        h.press_peek(true, 1.5);
        QCOMPARE(view._peek_seconds(), 2);
        QCOMPARE(view.recall_view()->peek_penalty_label()->text(),
                 QStringLiteral("PEEK_PENALTY: -2 POINTS"));

        // Points: 80 / 2 - 10 - 2.
        view._submit_recall(QStringLiteral("alpha"));
        QTRY_COMPARE(view.stack()->currentIndex(), int(StudyModeView::ResultsPage));
        QCOMPARE(view.results_view()->points_card()->value(), QStringLiteral("28"));

        // The next session starts from nothing.
        view.results_view()->continue_btn()->click();
        // A new session resets the peek seconds and hides the label again.
        h.start({id});
        QCOMPARE(view._peek_seconds(), 0);
        QVERIFY(view.recall_view()->peek_penalty_label()->isHidden());
    }

    void peek_held_when_the_page_changes_ends_and_counts() {
        Harness h;
        const auto id = h.add_text("A", "alpha");
        StudyModeView& view = h.open();
        h.start({id});
        h.reach_recall();
        h.press_peek();
        // The peek is still held when the recall is submitted. The page change ends it and counts
        // the 3 s, so 80 / 2 - 10 - 3 = 27.
        h.now += std::chrono::seconds(3);
        view._submit_recall(QString());
        QTRY_COMPARE(view.stack()->currentIndex(), int(StudyModeView::ResultsPage));
        QVERIFY(!view._peek_active());
        QCOMPARE(view._peek_seconds(), 3);
        QCOMPARE(view.results_view()->points_card()->value(), QStringLiteral("27"));
    }

    void peek_key_from_configuration() {
        Harness h;
        // The setting "ctrl" maps to Key_Control, and the hint and instruction texts name that
        // key.
        h.config.general.peek_keybind = "ctrl";
        StudyModeView& view = h.open();
        QCOMPARE(view.peek_key(), Qt::Key_Control);
        QCOMPARE(view.recall_view()->peek_hint_label()->text(),
                 QStringLiteral("Hold CTRL to peek"));
        QCOMPARE(view.recall_view()->recall_instructions()->text(),
                 QStringLiteral("Write everything you remember.\nHold CTRL to peek (penalty: "
                                "1pt/sec)."));
        // After reread_settings, "meta" gives Alt, and the hint text follows.
        h.config.general.peek_keybind = "meta";
        view.reread_settings();
        QCOMPARE(view.peek_key(), Qt::Key_Alt);
        QCOMPARE(view.recall_view()->peek_hint_label()->text(), QStringLiteral("Hold ALT to peek"));
    }

    void text_limit_on_reading_page_and_material_data() {
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<int>("labels");
        // The limit is 10,000 characters a session. A 12,000-character first text fills it alone,
        // so only one label shows; three 4,000-character texts still get three labels.
        QTest::newRow("long text first hides the rest") << QList<int>{12'000, 100} << 1;
        QTest::newRow("three short texts all shown") << QList<int>{4'000, 4'000, 4'000} << 3;
    }
    void text_limit_on_reading_page_and_material() {
        QFETCH(QList<int>, lengths);
        QFETCH(int, labels);
        Harness h;
        std::vector<std::int64_t> ids;
        std::string all;
        for (int i = 0; i < lengths.size(); ++i) {
            // Each text repeats its own letter ('a', 'b', ...), so the combined material shows
            // both order and cut point.
            const std::string text(static_cast<size_t>(lengths[i]), static_cast<char>('a' + i));
            all += text;
            ids.push_back(h.add_text("Doc " + std::to_string(i), text));
        }
        StudyModeView& view = h.open();
        h.start(ids);
        QCOMPARE(view._max_chars_per_session(), 10'000);
        const auto shown = view.reading_view()->content_widget()->findChildren<QLabel*>();
        QCOMPARE(shown.size(), labels);
        QCOMPARE(shown.front()->text().size(), std::min(lengths.front(), 10'000));
        h.wait_material();
        // The material for scoring is the concatenation cut at 10,000 characters.
        QCOMPARE(view._combined_content(), QString::fromStdString(all.substr(0, 10'000)));

        // The peek shows each text in full.
        h.reach_recall();
        // The peek has one tab per document, and each tab holds its text in full, not cut to the
        // limit.
        QCOMPARE(view.recall_view()->peek_tabs()->count(), int(ids.size()));
        auto* area = qobject_cast<QScrollArea*>(view.recall_view()->peek_tabs()->widget(0));
        QCOMPARE(qobject_cast<QLabel*>(area->widget())->text().size(), lengths.front());
        QCOMPARE(view.recall_view()->peek_tabs()->tabText(0), QStringLiteral("📖 Doc 0"));
    }

    // Text first, then the PDF's page text; "ALL" pages everywhere.
    void text_and_pdf_material() {
        Harness h;
        const auto text = h.add_text("Notes", "Intro. ");
        const auto pdf =
            h.add_pdf("A very long handbook title", {"First page", "Second page", "Third page"});
        StudyModeView& view = h.open();
        // ALL lifts both the PDF page limit and the text limit.
        view.selection_view()->tile_pdf_limit()->set_value(QStringLiteral("ALL"));
        view.selection_view()->tile_text_limit()->set_value(QStringLiteral("ALL"));
        h.start({text, pdf});
        QCOMPARE(view._pdf_widgets().size(), size_t(1));
        // One PDF widget shows pages up to 3, and the zoom frame is visible while a PDF is on the
        // page.
        QCOMPARE(view._pdf_widgets().front()->end_page(), 3);
        QVERIFY(view.reading_view()->pdf_zoom_frame()->isVisibleTo(view.reading_view()));
        h.wait_material();
        const QString material = view._combined_content();
        // Text cards come first in the material, then the PDF pages in page order.
        QVERIFY(material.startsWith(QStringLiteral("Intro. ")));
        const auto first = material.indexOf(QStringLiteral("First page"));
        const auto third = material.indexOf(QStringLiteral("Third page"));
        QVERIFY(first > 0 && third > first);

        view.reading_view()->zoom_in_clicked();
        QCOMPARE(view.reading_view()->pdf_zoom_label()->text(), QStringLiteral("125%"));

        h.reach_recall();
        // Tab titles get an icon by kind, and the long PDF title is cut to its first 15
        // characters.
        QCOMPARE(view.recall_view()->peek_tabs()->tabText(1), QStringLiteral("📄 A very long han"));
        auto* area = qobject_cast<QScrollArea*>(view.recall_view()->peek_tabs()->widget(1));
        QCOMPARE(qobject_cast<PDFPageWidget*>(area->widget())->end_page(), 3);
    }

    void a_broken_pdf_does_not_stop_the_session() {
        Harness h;
        // A card marked pdf whose content cannot be read as a PDF.
        const auto broken =
            h.store.facade->create_card("Biology", "Documents", "Broken", "bm90IGEgcGRm", "pdf");
        const auto text = h.add_text("Notes", "still here");
        StudyModeView& view = h.open();
        test::ConsoleCapture out;
        h.start({broken, text});
        h.wait_material();
        // The readable text card is still studied, and the extraction error goes to the console.
        QCOMPARE(view._combined_content(), QStringLiteral("still here"));
        QVERIFY(out.text().find("Error extracting PDF text") != std::string::npos);
    }

    void cancel_while_reading_returns_to_selection() {
        Harness h;
        const auto id = h.add_text("A", "alpha");
        StudyModeView& view = h.open();
        h.start({id});
        // Cancelling while reading goes straight back to selection, ends the session once, stops
        // the timer and shows no box.
        view._cancel_session();
        QCOMPARE(view.stack()->currentIndex(), int(StudyModeView::SelectionPage));
        QCOMPARE(h.phases, (std::vector<QString>{"reading", "selection"}));
        QCOMPARE(h.ended, 1);
        QVERIFY(!view._session_active());
        QVERIFY(!view.session_timer()->isActive());
        QVERIFY(h.boxes.requests.empty());
    }

    // A cancel during scoring shows the zero results; the late score is dropped.
    void late_score_after_cancel_is_discarded() {
        Harness h;
        const auto id = h.add_text("A", "alpha");
        // The fake service waits 300 ms before it answers, leaving time to cancel while the
        // request is on its way.
        h.ai.server.set_reply({200, FakeOpenAIServer::completion_body(score_reply(90)),
                               "application/json", std::chrono::milliseconds(300)});
        StudyModeView& view = h.open();
        QSignalSpy finished(&view, &StudyModeView::scoring_finished);
        h.start({id});
        h.wait_material();
        h.reach_recall();
        view._submit_recall(QStringLiteral("alpha"));
        QVERIFY(view.is_scoring());
        // The request is on its way when the user cancels.
        QTRY_COMPARE(h.ai.server.request_count(), size_t(1));
        view._cancel_session();
        // Cancelling during scoring shows the results page at 0 % and a "Session Cancelled" box.
        QCOMPARE(view.stack()->currentIndex(), int(StudyModeView::ResultsPage));
        QCOMPARE(view.results_view()->score_label()->text(), QStringLiteral("SCORE: 0%"));
        QTRY_VERIFY(h.boxes.titles().contains(QStringLiteral("Session Cancelled")));
        // Long enough for the delayed reply to arrive and be dropped.
        QTest::qWait(600);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(view.results_view()->score_label()->text(), QStringLiteral("SCORE: 0%"));
        QVERIFY(!h.store.store.get_session(*view._session_id())->completed);
        QCOMPARE(h.study_count(id), 0);
    }

    // Moving the wall clock an hour on does not end the reading phase.
    void wall_clock_changes_do_not_move_the_session() {
        Harness h;
        const auto id = h.add_text("A", "alpha");
        StudyModeView& view = h.open();
        // A 30-minute plan gives a 900-second reading phase.
        h.start({id}, 30);
        // Moves the fake wall clock; the session clock the harness moves by hand is separate, so
        // after 10 s the label reads 900 - 10 = 14:50.
        FacadeFixture::go_to_day(0, 15);
        h.advance(10);
        QCOMPARE(view.stack()->currentIndex(), int(StudyModeView::ReadingPage));
        QCOMPARE(view.reading_view()->doc_name_label()->text(), QStringLiteral("READING | 14:50"));
    }

    void refresh_fills_the_chooser_and_clears_the_selection() {
        Harness h;
        const auto id = h.add_text("A", "alpha");
        h.add_text("B", "beta", "History");
        StudyModeView& view = h.open();
        QComboBox* subjects = view.selection_view()->subject_combo();
        // The chooser holds ALL_SUBJECTS plus one entry per subject, here 3; choosing History
        // filters the list to its one document.
        QCOMPARE(subjects->count(), 3);
        QCOMPARE(subjects->itemText(0), QStringLiteral("ALL_SUBJECTS"));
        QCOMPARE(view.selection_view()->docs_list()->count(), 2);
        QCOMPARE(view.selection_view()->asset_count()->text(), QStringLiteral("2 ASSETS LOADED"));
        subjects->setCurrentText(QStringLiteral("History"));
        QCOMPARE(view.selection_view()->docs_list()->count(), 1);

        subjects->setCurrentIndex(0);
        view.selection_view()->docs_list()->item(0)->setSelected(true);
        QVERIFY(view.selection_view()->start_btn()->isEnabled());
        QCOMPARE(view._selected_card_ids().size(), size_t(1));
        // Refresh clears the selection, so start is disabled again.
        view.refresh();
        QVERIFY(!view.selection_view()->start_btn()->isEnabled());
        Q_UNUSED(id);
    }

    void distraction_reports_lost_focus() {
        Harness h;
        const auto id = h.add_text("A", "alpha");
        StudyModeView& view = h.open();
        QSignalSpy focus(&view, &StudyModeView::focus_changed);
        view._on_distraction();
        // Without a session a distraction emits nothing; during one it reports focus lost with
        // false.
        QCOMPARE(focus.count(), 0);  // no session, nothing to lose focus on
        h.start({id});
        view._on_distraction();
        QCOMPARE(focus.count(), 1);
        QCOMPARE(focus.first().first().toBool(), false);
    }

    void without_a_facade_nothing_starts() {
        // Built without a facade or store, the view lists no documents, and submit and end-early
        // start nothing.
        StudyModeView view(nullptr, nullptr);
        QCOMPARE(view.selection_view()->docs_list()->count(), 0);
        QVERIFY(!view.selection_view()->start_btn()->isEnabled());
        view._submit_recall(QStringLiteral("x"));
        view._end_reading_early();
        QVERIFY(!view._session_active());
    }
};

KESTROVA_TEST(StudyModeViewTest);
#include "test_study_mode_view.moc"
