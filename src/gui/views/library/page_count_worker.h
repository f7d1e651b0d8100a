// Counts the pages of library PDFs on a thread of its own, one document after the
// other, so that a document list appears at once and its page counts follow:
// counting means reading the card's whole file, decoding it and opening it.
// Reports each count through a queued signal and never touches widgets.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

namespace kestrova {

class GUIDatabase;

class PageCountWorker : public QObject {
    Q_OBJECT
public:
    PageCountWorker(GUIDatabase& db, std::vector<qint64> card_ids, QObject* parent = nullptr);
    // Stops after the document being counted and waits for that.
    ~PageCountWorker() override;

    void start();
    // The documents not begun yet are skipped; `finished` still follows.
    void cancel() { cancelled_ = true; }
    bool is_running() const;
    // Blocks until the thread has ended.
    void wait();

    // The work itself, blocking, on the calling thread.
    void run();

    // Pages of a PDF's bytes; 0, with a warning, when they are not a readable PDF.
    static int count_pages(const QByteArray& bytes);

Q_SIGNALS:
    // A document that cannot be read or is no longer a PDF counts 0 pages.
    void counted(qint64 card_id, int pages);
    void finished();

private:
    GUIDatabase& db_;
    std::vector<qint64> card_ids_;
    std::atomic<bool> cancelled_ = false;
    std::unique_ptr<QThread> thread_;
};

}  // namespace kestrova
