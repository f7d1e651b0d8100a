#include "gui/shell/account_service_starter.h"

#include "core/auth/local_account_service.h"

namespace kestrova {

AccountServiceStarter::AccountServiceStarter(AppConfig config, QObject* parent)
    : QThread(parent), config_(std::move(config)) {}

AccountServiceStarter::~AccountServiceStarter() {
    quit();
    wait();
}

void AccountServiceStarter::run() {
    // The service's process belongs to this thread: it is started, watched and
    // stopped here, never from the interface thread.
    std::unique_ptr<LocalAccountService> service = start_own_account_service(config_);
    Q_EMIT settled();
    if (service) exec();
}

}  // namespace kestrova
