// One camera frame's work on the face fixture (640 × 480). `process_frame` is the
// whole work done afresh on one frame: mirror, face detection at full size, the
// looking decision, the darkened look and the overlay. The FaceTracker rows are what
// the camera worker does now, on a moving face with camera noise: the face looked
// for on a half-size frame, near its last place first, at most 15 times a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "vision/camera_worker.h"
#include "vision/face_tracker.h"

using namespace kestrova;

namespace {

cv::Mat fixture() {
    static const cv::Mat picture =
        cv::imread(KESTROVA_SOURCE_DIR "/tests/fixtures/faces/astronaut-640x480.jpg");
    return picture;
}

// Two seconds of a face that sways a few pixels, with a webcam's noise on every frame.
const std::vector<cv::Mat>& moving_face() {
    static const std::vector<cv::Mat> frames = [] {
        std::vector<cv::Mat> made;
        cv::RNG random(7);
        for (int index = 0; index < 60; ++index) {
            const cv::Mat move = (cv::Mat_<double>(2, 3) << 1, 0, 6.0 * std::sin(index / 15.0), 0,
                                  1, 3.0 * std::sin(index / 23.0));
            cv::Mat moved;
            cv::warpAffine(fixture(), moved, move, fixture().size(), cv::INTER_LINEAR,
                           cv::BORDER_REPLICATE);
            cv::Mat noise(moved.size(), CV_16SC3);
            random.fill(noise, cv::RNG::NORMAL, 0, 3);
            cv::Mat noisy;
            moved.convertTo(noisy, CV_16SC3);
            noisy += noise;
            noisy.convertTo(moved, CV_8UC3);
            made.push_back(moved);
        }
        return made;
    }();
    return frames;
}

void BM_process_frame_with_face(benchmark::State& state) {
    const cv::Mat picture = fixture();
    face_classifier();
    for (auto _ : state) {
        cv::Mat frame = picture.clone();
        benchmark::DoNotOptimize(process_frame(frame, true, OverlayColors{}));
    }
}

void BM_process_frame_empty(benchmark::State& state) {
    const cv::Mat picture(480, 640, CV_8UC3, cv::Scalar(40, 40, 40));
    face_classifier();
    for (auto _ : state) {
        cv::Mat frame = picture.clone();
        benchmark::DoNotOptimize(process_frame(frame, true, OverlayColors{}));
    }
}

// The tracker over the moving face with frames `step` apart: 33 ms is a 30-frame
// camera; 66 ms analyses every frame near the last face; 1 s searches every frame
// whole (at half size).
void BM_tracker(benchmark::State& state) {
    const auto step = std::chrono::milliseconds(state.range(0));
    face_classifier();
    FaceTracker tracker;
    FaceTracker::Clock::time_point now{};
    std::size_t index = 0;
    for (auto _ : state) {
        cv::Mat frame = moving_face()[index++ % moving_face().size()].clone();
        now += step;
        benchmark::DoNotOptimize(tracker.process(frame, true, OverlayColors{}, now));
    }
    state.counters["analysed"] = benchmark::Counter(static_cast<double>(tracker.analysed_frames()) /
                                                    static_cast<double>(index));
}

}  // namespace

BENCHMARK(BM_process_frame_with_face)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_process_frame_empty)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tracker)
    ->Arg(33)
    ->Arg(66)
    ->Arg(1000)
    ->MeasureProcessCPUTime()
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
