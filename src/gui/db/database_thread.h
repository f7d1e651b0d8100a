// The one background thread that runs every database unit of the process, one
// after another. Callers block until their own unit has finished and get its
// result, or its exception rethrown unchanged.
#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace kestrova {

class DatabaseThread {
public:
    // The process's database thread, started on first use. It is never stopped and
    // never joined, so it does not hold the process back at exit.
    static DatabaseThread& instance();

    // Runs `unit` on the database thread and waits for it. Must not be called from
    // the database thread itself: the unit would wait for its own caller.
    template <class Unit>
    std::invoke_result_t<Unit&> run(Unit unit) {
        using Result = std::invoke_result_t<Unit&>;
        check_caller();
        std::packaged_task<Result()> task(std::move(unit));
        std::future<Result> result = task.get_future();
        // The queue owns the task until it has run, so the result state outlives
        // the thread's last touch of it.
        submit(std::packaged_task<void()>([task = std::move(task)]() mutable { task(); }));
        return result.get();
    }

    bool on_database_thread() const { return std::this_thread::get_id() == thread_id_; }

    // Units waiting behind the one that is running.
    std::size_t queued() const;

private:
    DatabaseThread();
    void check_caller() const;
    void submit(std::packaged_task<void()> unit);
    void serve();

    mutable std::mutex mutex_;
    std::condition_variable pending_;
    std::deque<std::packaged_task<void()>> queue_;
    std::thread::id thread_id_;
};

}  // namespace kestrova
