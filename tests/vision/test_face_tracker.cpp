// The camera worker's tracker against the whole search on every frame: on recorded
// scenes (a face that sways) the focus events come out the same and at most one frame
// later; frames keep their look between searches.
#include <QTest>

#include <cmath>

#include <opencv2/core.hpp>

#include "face_video.h"
#include "support/test_registry.h"
#include "vision/camera_worker.h"
#include "vision/face_tracker.h"
#include "vision/focus_meter.h"

using namespace kestrova;

namespace {

using Clock = FaceTracker::Clock;
// 33 334 µs per frame, so 30 frames span about one second; this is also the most a tracker event
// may lag behind.
constexpr auto FRAME_PERIOD = std::chrono::microseconds(33'334);  // a 30-frame camera

// A scene: `count` frames of the face shifted by `dx` (nullopt: nobody there).
struct Shot {
    // The number of consecutive frames in the shot.
    int count;
    // Horizontal shift in pixels, before the sway is added.
    std::optional<int> dx;
};

// Builds the frame list shot by shot; blank frames still advance the frame count that drives the
// sway.
std::vector<cv::Mat> film(const std::vector<Shot>& shots) {
    std::vector<cv::Mat> frames;
    const cv::Mat face = test::face_picture();
    for (const Shot& shot : shots) {
        for (int index = 0; index < shot.count; ++index) {
            if (!shot.dx) {
                frames.push_back(test::blank_frame());
                continue;
            }
            // Sway of up to ±5 px taken from the running frame index: frame 14 gives 5·sin(14/9) ≈
            // 5.0, so the face moves between frames and the tracker has to follow it.
            const double sway = 5.0 * std::sin(static_cast<double>(frames.size()) / 9.0);
            frames.push_back(test::shifted(face, *shot.dx + static_cast<int>(std::lround(sway))));
        }
    }
    return frames;
}

struct Event {
    QString kind;
    Clock::time_point at;
};

template <class Decide>
std::vector<Event> focus_events(const std::vector<cv::Mat>& frames, Decide decide) {
    // A fresh meter for each run, with a 1 s threshold and a 0.5 s grace, so both runs start from
    // the same state.
    FocusMeter meter;
    meter.set_threshold(1.0);
    meter.set_grace_period(0.5);
    // Time starts at the clock's zero, so the first frame lands one period later.
    Clock::time_point now{};
    meter.start(now);
    std::vector<Event> events;
    for (const cv::Mat& recorded : frames) {
        now += FRAME_PERIOD;
        // A copy for each frame, because the decider draws on it; the recorded frames stay
        // untouched for the second run.
        cv::Mat frame = recorded.clone();
        const GazeDecision decision = decide(frame, now);
        const FocusMeter::Events happened =
            meter.on_frame(now, decision.is_looking, decision.landmarks);
        // Checked in this order, so a frame that produces several events lists them as lost,
        // distraction, restored.
        if (happened.focus_lost) events.push_back({"lost", now});
        if (happened.distraction_detected) events.push_back({"distraction", now});
        if (happened.focus_restored) events.push_back({"restored", now});
    }
    return events;
}

// Renders the events as kind@milliseconds, for example "lost@700", for the failure message.
QString describe(const std::vector<Event>& events) {
    QStringList parts;
    for (const Event& event : events) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(event.at.time_since_epoch());
        parts << event.kind + "@" + QString::number(ms.count());
    }
    return parts.join(' ');
}

}  // namespace

// Needed so QTest can carry a std::vector<Shot> as column data.
Q_DECLARE_METATYPE(std::vector<Shot>)

class FaceTrackerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Without the classifier no face would be found, and both runs would match without testing
    // anything.
    void initTestCase() { QVERIFY(face_classifier()); }
    void same_focus_events_as_searching_every_frame_data();
    void same_focus_events_as_searching_every_frame();
    void every_frame_gets_the_look_of_the_last_decision();
};

void FaceTrackerTest::same_focus_events_as_searching_every_frame_data() {
    QTest::addColumn<std::vector<Shot>>("shots");
    // Shots are {count, dx}: 20 frames centred, then 60 (about 2 s) shifted 150 px left, then 20
    // centred.
    QTest::newRow("looks aside") << std::vector<Shot>{{20, 0}, {60, -150}, {20, 0}};
    // Nine blank frames last about 0.3 s, which is under the 0.5 s grace.
    QTest::newRow("a glance away within the grace") << std::vector<Shot>{{20, 0}, {9, {}}, {20, 0}};
    QTest::newRow("long gone: a distraction every second")
        << std::vector<Shot>{{10, 0}, {130, {}}, {10, 0}};
    QTest::newRow("nobody, then the face, then aside")
        << std::vector<Shot>{{30, {}}, {30, 0}, {40, -150}, {10, 0}};
}

void FaceTrackerTest::same_focus_events_as_searching_every_frame() {
    QFETCH(std::vector<Shot>, shots);
    const std::vector<cv::Mat> frames = film(shots);
    // The reference run: a full search on every frame.
    const std::vector<Event> everywhere =
        focus_events(frames, [](cv::Mat& frame, Clock::time_point) {
            return process_frame(frame, true, OverlayColors{});
        });
    FaceTracker tracker;
    const std::vector<Event> tracked =
        focus_events(frames, [&](cv::Mat& frame, Clock::time_point now) {
            return tracker.process(frame, true, OverlayColors{}, now);
        });
    // A scene that produced no events would pass the comparison without testing anything.
    QVERIFY2(!everywhere.empty(), "the scene moves the focus");
    const QString message =
        "whole search: " + describe(everywhere) + "\ntracker: " + describe(tracked);
    QVERIFY2(everywhere.size() == tracked.size(), qPrintable(message));
    for (std::size_t index = 0; index < everywhere.size(); ++index) {
        QVERIFY2(tracked[index].kind == everywhere[index].kind, qPrintable(message));
        // The tracker may be late by at most one frame and never early: an event at frame 40 of
        // the reference may come at frame 41.
        const auto late = tracked[index].at - everywhere[index].at;
        QVERIFY2(late >= Clock::duration::zero() && late <= FRAME_PERIOD, qPrintable(message));
    }
    // Half the frames of a 30-frame camera are searched at most.
    QVERIFY(tracker.analysed_frames() <= static_cast<int>(frames.size() + 1) / 2);
}

void FaceTrackerTest::every_frame_gets_the_look_of_the_last_decision() {
    FaceTracker tracker;
    Clock::time_point now{};
    cv::Mat searched = test::face_picture();
    // The first call searches because none has been done yet; analysed_frames counts the searches.
    const GazeDecision first = tracker.process(searched, true, OverlayColors{}, now);
    QVERIFY(first.is_looking);
    QCOMPARE(tracker.analysed_frames(), 1);

    // The next frame comes before the next search is due: not searched, still darkened
    // grey, with the face box of the decision drawn.
    cv::Mat between = test::face_picture();
    now += FRAME_PERIOD;
    // One period after the search is too soon for another one, so the last decision is reused.
    const GazeDecision second = tracker.process(between, true, OverlayColors{}, now);
    QCOMPARE(tracker.analysed_frames(), 1);
    QCOMPARE(second.landmarks.face_x, first.landmarks.face_x);
    // Built the way an unsearched frame should look: mirrored, grey-filtered, then the first
    // decision's face box drawn on it.
    cv::Mat expected = test::face_picture();
    cv::flip(expected, expected, 1);
    apply_obsidian_filter(expected);
    draw_tracking_overlay(expected, first.face, OverlayColors{});
    // A NORM_INF of 0 means every pixel matches exactly.
    QCOMPARE(cv::norm(between, expected, cv::NORM_INF), 0.0);
}

KESTROVA_TEST(FaceTrackerTest);
#include "test_face_tracker.moc"
