// Builds a session's study material off the interface thread: the documents' texts
// in order, a PDF contributing the text of its pages, cut to the session's limit.
// Extracting a long PDF takes seconds, so the reading phase starts meanwhile; the
// material is only needed when the recall is scored.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrova {

struct StudyMaterialSource {
    std::string card_type;  // "pdf" or "study_text"
    std::string content;    // the text, or the PDF's Base64
};

class StudyMaterialWorker : public QObject {
    Q_OBJECT
public:
    // `limit`: characters to keep; nothing keeps all.
    StudyMaterialWorker(std::vector<StudyMaterialSource> sources, std::optional<std::int64_t> limit,
                        QObject* parent = nullptr);
    // Asks a running extraction to stop and waits for it.
    ~StudyMaterialWorker() override;

    // Emits `finished` exactly once, from the worker thread (queued to receivers).
    void start();
    // The extraction stops at the next page; `finished` is not sent.
    void cancel() { cancelled_ = true; }
    bool is_running() const;
    void wait();

    // The work itself, blocking, on the calling thread; empty when cancelled.
    QString build();

Q_SIGNALS:
    void finished(const QString& material);

private:
    std::vector<StudyMaterialSource> sources_;
    std::optional<std::int64_t> limit_;
    std::atomic<bool> cancelled_{false};
    std::unique_ptr<QThread> thread_;
};

}  // namespace kestrova
