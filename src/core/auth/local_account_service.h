// The account service this program brings along: when no service address is
// configured, the program starts the local account service (installed beside it)
// on a free loopback port and signs in against it. The service ends with the
// program however the program ends: it stops when its standard input, a pipe
// from this process, closes.
#pragma once

#include <QProcess>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/config.h"

namespace kestrova {

inline constexpr const char* LOCAL_ACCOUNT_SERVICE_PROGRAM = "kestrova_account_service";

// The address and key of the service this process started.
struct OwnAccountService {
    std::string url;
    std::string anon_key;
};

// True when sign-in has a service address of its own: SUPABASE_URL (also from
// .env, loaded before) or supabase.url of the configuration.
bool account_service_configured(const AppConfig& config);

// Where the local service keeps its accounts, keys and the anon key file:
// ~/.local/share/kestrova-account-service (XDG_DATA_HOME when set).
std::filesystem::path local_account_service_data_dir();

class LocalAccountService {
public:
    static constexpr int START_TIMEOUT_MS = 5'000;

    // Starts `program` on 127.0.0.1 with a free port, its data in `data_dir`
    // (made private to the user) and the anon key kept there, and waits until it
    // listens. Throws kestrova::Error saying why it did not start.
    LocalAccountService(const std::filesystem::path& program,
                        const std::filesystem::path& data_dir);
    // Stops the service and waits for it.
    ~LocalAccountService();
    LocalAccountService(const LocalAccountService&) = delete;
    LocalAccountService& operator=(const LocalAccountService&) = delete;

    const OwnAccountService& address() const { return address_; }
    // Hands the process to `thread`'s event loop (called on the thread that started
    // it), so that the starting thread may end while the service runs on.
    void move_to_thread(QThread* thread) { process_.moveToThread(thread); }
    qint64 process_id() const { return process_.processId(); }

private:
    QProcess process_;
    OwnAccountService address_;
};

// The service sign-in falls back to when none is configured (set by the start-up
// once its own service listens; cleared when it stops).
void set_own_account_service(std::optional<OwnAccountService> service);
std::optional<OwnAccountService> own_account_service();

// The start-up's part: without a configured service, starts the one beside the
// program and registers it. Absent (with a console line saying why) when a
// service is configured or the own one cannot start.
std::unique_ptr<LocalAccountService> start_own_account_service(const AppConfig& config);

}  // namespace kestrova
