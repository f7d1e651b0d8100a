// The background-job helper on real threads: where the work runs and where its
// result lands, failures, and the three ways a result must not land (stopped,
// owner gone, delivered twice).
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <atomic>

#include "gui/kit/background_job.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

// Spins until the job is asked to stop, as a page loop or a network wait does.
int wait_for_stop(const JobStop& stop, std::atomic<bool>& saw_interruption) {
    while (!stop.requested()) QThread::msleep(5);
    saw_interruption = QThread::currentThread()->isInterruptionRequested();
    return -1;
}

}  // namespace

class BackgroundJobTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void delivers_on_the_owners_thread() {
        QObject owner;
        QThread* work_thread = nullptr;
        QThread* deliver_thread = nullptr;
        std::optional<int> value;
        BackgroundJob::start(
            &owner,
            [&work_thread](const JobStop&) {
                work_thread = QThread::currentThread();
                return 42;
            },
            [&](JobResult<int> result) {
                deliver_thread = QThread::currentThread();
                value = result.value;
            });
        QTRY_VERIFY(value.has_value());
        QCOMPARE(*value, 42);
        QVERIFY(work_thread != QThread::currentThread());
        QCOMPARE(deliver_thread, QThread::currentThread());
    }

    void a_throwing_work_delivers_its_message() {
        QObject owner;
        std::optional<JobResult<int>> delivered;
        BackgroundJob::start(
            &owner, [](const JobStop&) -> int { throw std::runtime_error("disk on fire"); },
            [&](JobResult<int> result) { delivered = std::move(result); });
        QTRY_VERIFY(delivered.has_value());
        QVERIFY(!delivered->value);
        QCOMPARE(delivered->error, QStringLiteral("disk on fire"));
    }

    // Abandoned while running: the work sees the stop (and the thread's interruption,
    // which the network calls watch), nothing is delivered, the job frees itself.
    void an_abandoned_job_delivers_nothing_and_goes() {
        QObject owner;
        std::atomic<bool> saw_interruption = false;
        bool delivered = false;
        QPointer<BackgroundJob> job = BackgroundJob::start(
            &owner,
            [&saw_interruption](const JobStop& stop) {
                return wait_for_stop(stop, saw_interruption);
            },
            [&delivered](JobResult<int>) { delivered = true; });
        QVERIFY(job->is_running());
        job->abandon();
        QTRY_VERIFY(job.isNull());
        QTest::qWait(20);
        QVERIFY(!delivered);
        QVERIFY(saw_interruption);
    }

    // A result already queued when the job is abandoned is dropped as well.
    void a_result_queued_before_the_stop_is_dropped() {
        QObject owner;
        bool delivered = false;
        QPointer<BackgroundJob> job = BackgroundJob::start(
            &owner, [](const JobStop&) { return 1; },
            [&delivered](JobResult<int>) { delivered = true; });
        job->wait();  // the result now waits in the event queue
        job->abandon();
        QTRY_VERIFY(job.isNull());
        QVERIFY(!delivered);
    }

    // Reports reach the owner's thread in order and all of them before the result.
    void reports_arrive_in_order_before_the_result() {
        QObject owner;
        QStringList seen;
        bool report_on_owner_thread = true;
        BackgroundJob::start_reporting<int>(
            &owner,
            [](const JobStop&, const JobProgress<int>& progress) {
                for (int i = 1; i <= 50; ++i) progress(i);
                return QStringLiteral("done");
            },
            [&](int report) {
                report_on_owner_thread &= QThread::currentThread() == owner.thread();
                seen << QString::number(report);
            },
            [&](JobResult<QString> result) { seen << *result.value; });
        QTRY_COMPARE(seen.size(), 51);
        QStringList expected;
        for (int i = 1; i <= 50; ++i) expected << QString::number(i);
        QCOMPARE(seen, expected << QStringLiteral("done"));
        QVERIFY(report_on_owner_thread);
    }

    // A stopped job's reports are dropped, queued ones too, and the work sees the
    // stop through the token's flag, the form MuPDF's page loop watches.
    void a_stopped_jobs_reports_are_dropped() {
        QObject owner;
        int reports = 0;
        std::atomic<bool> flag_seen = false;
        std::atomic<bool> posted = false;
        QPointer<BackgroundJob> job = BackgroundJob::start_reporting<int>(
            &owner,
            [&](const JobStop& stop, const JobProgress<int>& progress) {
                progress(1);
                posted = true;
                const std::atomic<bool>& flag = stop.flag();
                while (!flag.load()) QThread::msleep(5);
                flag_seen = true;
                progress(2);
                return 0;
            },
            [&reports](int) { ++reports; }, [](JobResult<int>) {});
        // Without handling events, so the first report waits in the queue.
        while (!posted) QThread::msleep(1);
        job->abandon();
        QTRY_VERIFY(job.isNull());
        QVERIFY(flag_seen);
        QCOMPARE(reports, 0);
    }

    // The owner goes first: its jobs stop, are awaited and deliver nothing.
    void the_owners_end_stops_its_jobs() {
        std::atomic<bool> saw_interruption = false;
        bool delivered = false;
        {
            QObject owner;
            BackgroundJob::start(
                &owner,
                [&saw_interruption](const JobStop& stop) {
                    return wait_for_stop(stop, saw_interruption);
                },
                [&delivered](JobResult<int>) { delivered = true; });
        }
        QVERIFY(saw_interruption);
        QCoreApplication::processEvents();
        QVERIFY(!delivered);
    }
};

KESTROVA_TEST(BackgroundJobTest);
#include "test_background_job.moc"
