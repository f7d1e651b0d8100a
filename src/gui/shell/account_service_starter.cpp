#include "gui/shell/account_service_starter.h"

#include <QThread>

#include "core/auth/local_account_service.h"
#include "gui/kit/run_job_once.h"

namespace kestrova {

void start_account_service_job(QObject* owner, AppConfig config, AccountServiceSettled settled) {
    QThread* owner_thread = owner->thread();
    run_job_once(
        owner,
        [config = std::move(config), owner_thread](const JobStop&) {
            std::shared_ptr<LocalAccountService> service = start_own_account_service(config);
            // The process is watched from the owner's event loop from now on: the
            // worker ends as soon as the service listens.
            if (service) service->move_to_thread(owner_thread);
            return service;
        },
        [settled = std::move(settled)](JobResult<std::shared_ptr<LocalAccountService>> result) {
            settled(result.value.value_or(nullptr));
        });
}

}  // namespace kestrova
