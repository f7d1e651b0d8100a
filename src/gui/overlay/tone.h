// The warning tone as raw samples: a sine wave in 16-bit signed PCM, mono, in the
// machine's byte order (what QAudioFormat::Int16 expects), with a short fade at both
// ends so the speaker does not click.
#pragma once

#include <QByteArray>

namespace kestrova {

// The loudest sample, as a fraction of full scale: a warning, not an alarm.
inline constexpr double TONE_PEAK = 0.5;
// Length of the fade in and of the fade out.
inline constexpr int TONE_FADE_MS = 5;

// duration_ms * sample_rate / 1000 samples; empty for a non-positive argument.
QByteArray sine_tone_pcm16(int frequency_hz, int duration_ms, int sample_rate);

}  // namespace kestrova
