// One camera frame's work on the face fixture (640 × 480): mirror, face detection,
// the looking decision, the darkened look and the overlay, as the camera worker does
// it for every frame.
#include <benchmark/benchmark.h>

#include <opencv2/imgcodecs.hpp>

#include "vision/camera_worker.h"

using namespace kestrova;

namespace {

cv::Mat fixture() {
    static const cv::Mat picture =
        cv::imread(KESTROVA_SOURCE_DIR "/tests/fixtures/faces/astronaut-640x480.jpg");
    return picture;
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

}  // namespace

BENCHMARK(BM_process_frame_with_face)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_process_frame_empty)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
