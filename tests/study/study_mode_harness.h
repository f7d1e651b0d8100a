// What a study-mode test needs: a store, the fake scoring service, answered boxes,
// a hand-moved clock and the view, with the steps a user takes through a session.
#pragma once

#include <QListWidget>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../ai/ai_fixture.h"
#include "../gui/test_gui_database_fixture.h"
#include "../gui/test_library_fixture.h"
#include "core/config.h"
#include "gui/documents/document_content.h"
#include "gui/kit/widgets/mission_tile.h"
#include "gui/views/study/modular_tile.h"
#include "gui/views/study/study_recall_view.h"
#include "gui/views/study/study_selection_view.h"
#include "gui/views/study_mode_view.h"
#include "support/pdf_fixtures.h"

namespace kestrova::test {

using Clock = StudyModeView::Clock;

// Builds the content the fake scoring service returns: a score, recalled and missed lists,
// feedback and a rating. ordered_json keeps the keys in the order written.
inline std::string score_reply(double score) {
    return nlohmann::ordered_json{{"score", score},
                                  {"recalled", {"photosynthesis needs light", "a <b> tag"}},
                                  {"missed", {"chlorophyll"}},
                                  {"feedback", "Good start."},
                                  {"suggested_sm2_rating", 4}}
        .dump();
}

// Everything a session needs: a store, the fake scoring service, answered boxes,
// a hand-moved clock and the view.
struct Harness {
    // Sessions track focus by default; no test here may wait for a real camera.
    test::ScopedEnvVar no_camera{"KESTROVA_CAMERA_VIDEO", "/nonexistent/camera.avi"};
    FacadeFixture store;
    AiFixture ai;
    ScopedMessageBoxes boxes;
    // A fixed start, 1000 hours after the clock's epoch. Time moves only by what advance and
    // press_peek add, independent of the wall clock.
    Clock::time_point now = Clock::time_point(std::chrono::hours(1000));
    AppConfig config;
    std::unique_ptr<StudyModeView> view;
    // Filled by the signal connections made in open().
    std::vector<QString> phases;
    int started = 0;
    int ended = 0;

    // By default the service scores 80. Two subjects get a "Documents" topic each, which is where
    // add_text and add_pdf put their cards.
    Harness() {
        ai.server.reply_with_content(score_reply(80));
        store.facade->create_subject("Biology");
        store.facade->create_topic("Biology", "Documents");
        store.facade->create_subject("History");
        store.facade->create_topic("History", "Documents");
    }

    // Returns the new card's id, which start() looks up in the documents list.
    std::int64_t add_text(const std::string& title, const std::string& text,
                          const std::string& subject = "Biology") {
        return store.facade->create_card(subject, "Documents", title, text, "study_text");
    }
    std::int64_t add_pdf(const std::string& title, const QStringList& pages,
                         const std::string& subject = "Biology") {
        return store.facade->create_card(subject, "Documents", title,
                                         pdf_card_content(test::write_pdf(pages)), "pdf");
    }

    // Must run before start, advance or the peek helpers, which all use view; calling it again
    // replaces the view. The view reads time only from now.
    StudyModeView& open() {
        view = std::make_unique<StudyModeView>(store.facade.get(), &config);
        view->set_clock([this] { return now; });
        view->resize(1200, 800);
        QObject::connect(view.get(), &StudyModeView::phase_changed,
                         [this](const QString& phase) { phases.push_back(phase); });
        QObject::connect(view.get(), &StudyModeView::session_started, [this] { ++started; });
        QObject::connect(view.get(), &StudyModeView::session_ended, [this] { ++ended; });
        return *view;
    }

    // Selects the documents in this order and presses start with `minutes`.
    void start(const std::vector<std::int64_t>& ids, int minutes = 5) {
        // Selects every row whose UserRole data equals each id, in the order given. A failed check
        // returns from this helper only, not from the calling test.
        QListWidget* list = view->selection_view()->docs_list();
        for (std::int64_t id : ids) {
            bool found = false;
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->data(Qt::UserRole).toLongLong() == id) {
                    list->item(row)->setSelected(true);
                    found = true;
                }
            }
            QVERIFY2(found, "document not listed");
        }
        // The duration is entered as minutes text through the tile. Start must be enabled, and its
        // click must bring up the reading page.
        view->selection_view()->tile_duration()->set_value(QString::number(minutes));
        QVERIFY(view->selection_view()->start_btn()->isEnabled());
        view->selection_view()->start_btn()->click();
        QCOMPARE(view->stack()->currentIndex(), int(StudyModeView::ReadingPage));
    }

    // Adds fractional seconds, converted to the clock's own duration, then calls _tick so the view
    // reacts at once rather than waiting for a timer.
    void advance(double seconds) {
        now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        view->_tick();
    }

    void wait_material() { QTRY_VERIFY(view->material_ready()); }

    // Moves from reading to recall by the clock.
    void reach_recall() {
        // Half the session's total seconds is expected to pass the switch from reading to recall;
        // the page check confirms it.
        advance(static_cast<double>(view->_total_seconds()) / 2);
        QCOMPARE(view->stack()->currentIndex(), int(StudyModeView::RecallPage));
    }

    // Without release_after only the press is sent. Otherwise the clock moves by held_seconds
    // without a tick, and the release goes to whatever widget the recall stack shows after the
    // press, not necessarily the text box.
    void press_peek(bool release_after = false, double held_seconds = 0) {
        QTest::keyPress(view->recall_view()->recall_text(), view->peek_key());
        if (!release_after) return;
        now += std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(held_seconds));
        QTest::keyRelease(view->recall_view()->recall_stack()->currentWidget(), view->peek_key());
    }

    // Read back from the store, so it reflects what the session saved.
    std::int64_t study_count(std::int64_t id) { return store.facade->get_card(id)->study_count; }
};

}  // namespace kestrova::test
