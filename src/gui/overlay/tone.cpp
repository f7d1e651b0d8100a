/*
 * Produces the warning tone's samples: a sine at the requested frequency, scaled to half of 16-bit
 * full scale and shaped by a raised-cosine fade at each end, written one sample at a time into a
 * byte array.
 */
#include "gui/overlay/tone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace kestrova {

QByteArray sine_tone_pcm16(int frequency_hz, int duration_ms, int sample_rate) {
    if (frequency_hz <= 0 || duration_ms <= 0 || sample_rate <= 0) return {};
    // The 64-bit product keeps long tones from overflowing int; 150 ms at 48000 Hz gives 7200
    // samples.
    const auto count =
        static_cast<qsizetype>(static_cast<std::int64_t>(duration_ms) * sample_rate / 1000);
    // Short tones fade over half their length each way rather than not at all.
    const qsizetype fade = std::min<qsizetype>(
        static_cast<qsizetype>(static_cast<std::int64_t>(TONE_FADE_MS) * sample_rate / 1000),
        count / 2);
    // Phase advance per sample in radians; the fade above is 240 samples at 48000 Hz, but a
    // 288-sample tone caps it at 144.
    const double step = 2.0 * std::numbers::pi * frequency_hz / sample_rate;
    const double peak = TONE_PEAK * 32767.0;

    QByteArray pcm(count * static_cast<qsizetype>(sizeof(std::int16_t)), Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i) {
        // Raised-cosine envelope: 0 at the first and last sample, 1 between the fades.
        const qsizetype from_edge = std::min(i, count - 1 - i);
        // With a fade of 240, a sample 120 from an edge gets 0.5 × (1 − cos(π/2)) = 0.5.
        const double envelope =
            from_edge >= fade
                ? 1.0
                : 0.5 * (1.0 - std::cos(std::numbers::pi * static_cast<double>(from_edge) /
                                        static_cast<double>(fade)));
        const auto sample = static_cast<std::int16_t>(
            std::lround(peak * envelope * std::sin(step * static_cast<double>(i))));
        // memcpy writes the int16 in native byte order, as the header requires.
        std::memcpy(pcm.data() + i * static_cast<qsizetype>(sizeof sample), &sample, sizeof sample);
    }
    return pcm;
}

}  // namespace kestrova
