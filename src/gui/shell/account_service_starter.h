// Starts the program's own account service without holding up the window: the
// service is started, waited for and finally stopped on a thread of its own, whose
// event loop keeps the service's process while the program runs.
#pragma once

#include <QThread>
#include <memory>

#include "core/config.h"

namespace kestrova {

class LocalAccountService;

class AccountServiceStarter : public QThread {
    Q_OBJECT

public:
    explicit AccountServiceStarter(AppConfig config, QObject* parent = nullptr);
    // Stops the service (when it started) and waits for the thread.
    ~AccountServiceStarter() override;

Q_SIGNALS:
    // The service listens and is registered, or it was not wanted or could not start:
    // either way sign-in can be asked now.
    void settled();

protected:
    void run() override;

private:
    AppConfig config_;
};

}  // namespace kestrova
