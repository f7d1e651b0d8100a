// A background job whose owner wants its one result and nothing more: the job
// frees itself once it has delivered, and goes (asking its work to stop) with
// the owner before that.
#pragma once

#include <QPointer>
#include <memory>
#include <utility>

#include "gui/kit/background_job.h"

namespace kestrova {

template <class Work, class Deliver>
BackgroundJob* run_job_once(QObject* owner, Work work, Deliver deliver) {
    auto job = std::make_shared<QPointer<BackgroundJob>>();
    *job = BackgroundJob::start(owner, std::move(work),
                                [job, deliver = std::move(deliver)](auto result) mutable {
                                    if (*job) (*job)->abandon();
                                    deliver(std::move(result));
                                });
    return *job;
}

}  // namespace kestrova
