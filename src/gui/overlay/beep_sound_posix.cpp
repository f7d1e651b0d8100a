#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>

#include "gui/overlay/beep_sound.h"
#include "gui/overlay/tone.h"

namespace kestrova::platform {
namespace {

constexpr int SAMPLE_RATE = 48000;
// The sound server plays the samples a little after it takes them, and stopping the
// sink drops what it has not played yet: stopping right at the tone's length cut off
// its last 20-30 ms (the fade out, so the click came back) on a PulseAudio sink.
constexpr int PLAY_OUT_MS = 100;

// Mono 16-bit at our rate, or at the device's own rate when it will not take ours;
// invalid when the device takes neither.
QAudioFormat tone_format(const QAudioDevice& device) {
    QAudioFormat format;
    format.setSampleRate(SAMPLE_RATE);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isFormatSupported(format)) return format;
    format.setSampleRate(device.preferredFormat().sampleRate());
    return device.isFormatSupported(format) ? format : QAudioFormat{};
}

}  // namespace

// The tone is made in memory and played on the calling thread, which waits for its
// length and the play-out; a machine without a sound device stays silent.
void play_beep(int frequency_hz, int duration_ms) {
    if (frequency_hz <= 0 || duration_ms <= 0) return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;
    const QAudioFormat format = tone_format(device);
    if (!format.isValid()) return;

    QByteArray samples = sine_tone_pcm16(frequency_hz, duration_ms, format.sampleRate());
    QBuffer source(&samples);
    source.open(QIODevice::ReadOnly);
    QAudioSink sink(device, format);
    // The sink works through this thread's events, hence the local loop. It ends once
    // the tone has been played, or at once when the device gives up.
    QEventLoop loop;
    QObject::connect(&sink, &QAudioSink::stateChanged, &loop, [&loop](QAudio::State state) {
        if (state == QAudio::StoppedState) loop.quit();
    });
    QTimer::singleShot(duration_ms + PLAY_OUT_MS, &loop, &QEventLoop::quit);
    sink.start(&source);
    if (sink.state() == QAudio::StoppedState) return;
    loop.exec();
    sink.stop();
}

}  // namespace kestrova::platform
