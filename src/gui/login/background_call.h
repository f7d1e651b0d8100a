// Runs a blocking call (a request to the account service) on a thread of its own
// and hands the result to `done` on the interface thread, unless `context` is
// gone by then.
#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

namespace kestrova {

template <class Result>
void run_in_background(QObject* context, std::function<Result()> work,
                       std::function<void(Result)> done) {
    auto result = std::make_shared<Result>();
    QThread* thread = QThread::create([work = std::move(work), result] { *result = work(); });
    QObject::connect(thread, &QThread::finished, context,
                     [result, done = std::move(done)] { done(std::move(*result)); });
    // Not a child of `context`: the thread may outlive it and must finish first.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

}  // namespace kestrova
