// The warning tone's samples, and a beep on a machine without a sound device.
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gui/overlay/beep_worker.h"
#include "gui/overlay/tone.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

std::vector<std::int16_t> samples_of(const QByteArray& pcm) {
    std::vector<std::int16_t> samples(static_cast<size_t>(pcm.size()) / sizeof(std::int16_t));
    std::memcpy(samples.data(), pcm.constData(), samples.size() * sizeof(std::int16_t));
    return samples;
}

int largest(const std::vector<std::int16_t>& samples, size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
    return peak;
}

// Sign changes, with exact zeros skipped.
int zero_crossings(const std::vector<std::int16_t>& samples) {
    int crossings = 0;
    int previous = 0;
    for (const std::int16_t sample : samples) {
        if (sample == 0) continue;
        const int sign = sample > 0 ? 1 : -1;
        if (previous != 0 && sign != previous) ++crossings;
        previous = sign;
    }
    return crossings;
}

}  // namespace

class ToneTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sine_tone_data();
    void sine_tone();
    void nonsense_arguments_give_silence_data();
    void nonsense_arguments_give_silence();
    void beep_without_sound_device_finishes();
};

void ToneTest::sine_tone_data() {
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("duration_ms");
    QTest::addColumn<int>("rate");

    QTest::newRow("the warning beep") << 800 << 150 << 48000;
    QTest::newRow("CD rate, no whole samples per period") << 800 << 150 << 44100;
    QTest::newRow("low rate, long tone") << 440 << 1000 << 8000;
    QTest::newRow("shorter than both fades") << 1000 << 6 << 48000;
}

void ToneTest::sine_tone() {
    QFETCH(int, frequency);
    QFETCH(int, duration_ms);
    QFETCH(int, rate);
    const QByteArray pcm = sine_tone_pcm16(frequency, duration_ms, rate);
    const size_t count = static_cast<size_t>(rate) * duration_ms / 1000;
    QCOMPARE(static_cast<size_t>(pcm.size()), count * 2);  // 16-bit mono
    const std::vector<std::int16_t> samples = samples_of(pcm);

    // Loud enough to hear, never louder than the chosen level.
    const double peak = TONE_PEAK * 32767.0;
    const int loudest = largest(samples, 0, count);
    QVERIFY2(loudest <= std::lround(peak), qPrintable(QString::number(loudest)));
    QVERIFY2(loudest >= 0.9 * peak, qPrintable(QString::number(loudest)));

    // Its pitch: a sine crosses zero twice per period.
    const double expected = 2.0 * frequency * duration_ms / 1000.0;
    QVERIFY2(std::abs(zero_crossings(samples) - expected) <= 2,
             qPrintable(QString("%1 crossings").arg(zero_crossings(samples))));

    // No click: silent at both ends and, over the first and last fifth of the fades
    // (which share a short tone between them), far below full loudness; no jump larger
    // than the sine's own steepest slope.
    QCOMPARE(int{samples.front()}, 0);
    QCOMPARE(int{samples.back()}, 0);
    const size_t edge =
        std::min<size_t>(static_cast<size_t>(rate) * TONE_FADE_MS / 1000, count / 2) / 5;
    QVERIFY(largest(samples, 0, edge) < 0.1 * peak);
    QVERIFY(largest(samples, count - edge, count) < 0.1 * peak);
    const double steepest = peak * 2.0 * M_PI * frequency / rate + 1.0;
    for (size_t i = 1; i < count; ++i) {
        QVERIFY2(std::abs(samples[i] - samples[i - 1]) <= steepest,
                 qPrintable(QString("jump at sample %1").arg(i)));
    }
}

void ToneTest::nonsense_arguments_give_silence_data() {
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("duration_ms");
    QTest::addColumn<int>("rate");
    QTest::newRow("no frequency") << 0 << 150 << 48000;
    QTest::newRow("negative frequency") << -800 << 150 << 48000;
    QTest::newRow("no duration") << 800 << 0 << 48000;
    QTest::newRow("negative duration") << 800 << -150 << 48000;
    QTest::newRow("no sample rate") << 800 << 150 << 0;
}

void ToneTest::nonsense_arguments_give_silence() {
    QFETCH(int, frequency);
    QFETCH(int, duration_ms);
    QFETCH(int, rate);
    QVERIFY(sine_tone_pcm16(frequency, duration_ms, rate).isEmpty());
}

void ToneTest::beep_without_sound_device_finishes() {
    // The test machines have no sound device: the beep must stay a silent no-op, not
    // an error and not a thread that never ends.
    BeepWorker worker(800, 150);
    worker.start();
    QVERIFY(worker.wait(10000));
    BeepWorker nonsense(0, -1);
    nonsense.start();
    QVERIFY(nonsense.wait(10000));
}

KESTROVA_TEST(ToneTest);

#include "test_tone.moc"
