// Draws the library's thumbnail of a PDF's first page on a thread of its own, for
// pages too heavy to draw at once on the interface thread. Reports through queued
// signals and never touches widgets.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>

namespace kestrova {

class ThumbnailWorker : public QObject {
    Q_OBJECT
public:
    ThumbnailWorker(qint64 card_id, QByteArray pdf_bytes, QObject* parent = nullptr);
    // Stops the drawing and waits for it (MuPDF stops within a few milliseconds).
    ~ThumbnailWorker() override;

    void start();
    // The page stops at MuPDF's next check; `error` follows.
    void cancel() { cancelled_ = true; }
    bool is_running() const;
    void wait();

    // The work itself, blocking, on the calling thread.
    void run();

Q_SIGNALS:
    void finished(qint64 card_id, const QImage& thumbnail);
    void error(qint64 card_id, const QString& message);

private:
    qint64 card_id_;
    QByteArray bytes_;
    std::atomic<bool> cancelled_ = false;
    std::unique_ptr<QThread> thread_;
};

}  // namespace kestrova
