// Starts the program's own account service without holding up the window: the
// service is started and waited for on a worker, then handed to the owner's thread,
// whose event loop keeps the service's process while the program runs.
#pragma once

#include <functional>
#include <memory>

#include "core/config.h"

class QObject;

namespace kestrova {

class LocalAccountService;

// Called on the owner's thread once the service listens and is registered, or was
// not wanted or could not start (then empty): either way sign-in can be asked now.
// The receiver keeps the service; dropping it stops the service.
using AccountServiceSettled = std::function<void(std::shared_ptr<LocalAccountService>)>;

// A job of `owner`'s: when the owner goes first, the start is waited for and the
// service stopped, so that no child process outlives the program.
void start_account_service_job(QObject* owner, AppConfig config, AccountServiceSettled settled);

}  // namespace kestrova
