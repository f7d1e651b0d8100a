// The thread that plays one warning beep, so the sound never blocks the interface.
#pragma once

#include <QThread>

namespace kestrova {

class BeepWorker : public QThread {
    Q_OBJECT

public:
    explicit BeepWorker(int frequency_hz = 800, int duration_ms = 200, QObject* parent = nullptr);

    int frequency_hz() const { return frequency_hz_; }
    int duration_ms() const { return duration_ms_; }

protected:
    void run() override;

private:
    int frequency_hz_;
    int duration_ms_;
};

}  // namespace kestrova
