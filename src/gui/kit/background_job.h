// One piece of blocking work (a PDF's text, a call to the AI service) on a thread of
// its own. Its result comes back on the owner's thread, and only while the owner
// lives and nobody has stopped the job; the work sees a stop through its token, and
// the network calls see it as the thread's interruption request.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace kestrova {

// What a running job reads to learn that its result is no longer wanted.
class JobStop {
public:
    JobStop() : flag_(std::make_shared<std::atomic<bool>>(false)) {}
    bool requested() const { return flag_->load(); }
    void request() const { flag_->store(true); }
    // The flag itself, for readers that watch an std::atomic<bool> (MuPDF's page
    // loop); it lives as long as any copy of this token.
    const std::atomic<bool>& flag() const { return *flag_; }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

// What a running job hands its owner before the result (a count, a status line).
// Each report reaches the owner's thread in the order given and before the result,
// and only while the job is not stopped.
template <class Report>
class JobProgress {
public:
    void operator()(Report report) const { post_(std::move(report)); }

private:
    friend class BackgroundJob;
    explicit JobProgress(std::function<void(Report)> post) : post_(std::move(post)) {}
    std::function<void(Report)> post_;
};

// The work's value, or the text of what it threw.
template <class Value>
struct JobResult {
    std::optional<Value> value;
    QString error;
};

class BackgroundJob : public QObject {
    Q_OBJECT
public:
    // Runs `work(const JobStop&)` on a new thread and hands `deliver` a
    // JobResult of its value on the owner's thread. The job is the owner's child:
    // when the owner goes, the job asks the work to stop and waits for it.
    template <class Work, class Deliver>
    static BackgroundJob* start(QObject* owner, Work work, Deliver deliver);

    // The same for `work(const JobStop&, const JobProgress<Report>&)`, whose reports
    // go to `on_report(Report)` on the owner's thread.
    template <class Report, class Work, class OnReport, class Deliver>
    static BackgroundJob* start_reporting(QObject* owner, Work work, OnReport on_report,
                                          Deliver deliver);

    // The result is dropped and the work asked to stop; the job deletes itself once
    // its thread has ended. Call it also after the delivery, to free the job.
    void abandon();
    bool is_running() const { return thread_ && thread_->isRunning(); }
    // Blocks until the thread has ended (tests, benchmarks).
    void wait();

    ~BackgroundJob() override;

private:
    explicit BackgroundJob(QObject* owner) : QObject(owner) {}
    template <class Work, class Deliver>
    void run(Work work, Deliver deliver);
    void launch(QThread* thread);

    JobStop stop_;
    std::unique_ptr<QThread> thread_;
};

template <class Work, class Deliver>
BackgroundJob* BackgroundJob::start(QObject* owner, Work work, Deliver deliver) {
    auto* job = new BackgroundJob(owner);
    job->run(std::move(work), std::move(deliver));
    return job;
}

template <class Report, class Work, class OnReport, class Deliver>
BackgroundJob* BackgroundJob::start_reporting(QObject* owner, Work work, OnReport on_report,
                                              Deliver deliver) {
    auto* job = new BackgroundJob(owner);
    const JobStop stop = job->stop_;
    // Queued to the job like the result, so reports arrive in order and before it.
    const JobProgress<Report> progress(
        [job, stop, on_report = std::make_shared<OnReport>(std::move(on_report))](Report report) {
            QMetaObject::invokeMethod(
                job,
                [stop, on_report, report = std::move(report)]() mutable {
                    if (!stop.requested()) (*on_report)(std::move(report));
                },
                Qt::QueuedConnection);
        });
    job->run([work = std::move(work),
              progress](const JobStop& token) mutable { return work(token, progress); },
             std::move(deliver));
    return job;
}

template <class Work, class Deliver>
void BackgroundJob::run(Work work, Deliver deliver) {
    using Value = std::invoke_result_t<Work&, const JobStop&>;
    BackgroundJob* job = this;
    const JobStop stop = stop_;
    launch(QThread::create(
        [job, stop, work = std::move(work), deliver = std::move(deliver)]() mutable {
            JobResult<Value> result;
            try {
                result.value.emplace(work(stop));
            } catch (const std::exception& e) {
                result.error = QString::fromUtf8(e.what());
            } catch (...) {
                result.error = QStringLiteral("Unknown error");
            }
            // Queued to the job's thread; Qt drops the call if the job is gone by then.
            QMetaObject::invokeMethod(
                job,
                [stop, deliver = std::move(deliver), result = std::move(result)]() mutable {
                    if (!stop.requested()) deliver(std::move(result));
                },
                Qt::QueuedConnection);
        }));
}

}  // namespace kestrova
