/*
 * Starts the account service that is installed beside the program as a child process and records
 * where it listens. The constructor makes the data folder owner-only and reads or creates the anon
 * key there. It then starts the program with port 0 and a ready-file path, and polls until that
 * file appears; the listening address is read from it. A mutex-guarded optional in this file holds
 * the running service's address for sign-in to fall back to: start_own_account_service fills it,
 * and the destructor clears it only while it still names this instance's URL.
 */
#include "core/auth/local_account_service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <mutex>

#include "core/console.h"
#include "core/error.h"
#include "core/paths.h"

namespace kestrova {
namespace {

// 24 random bytes encode to exactly 32 URL-safe base64 characters, so no padding is ever dropped.
constexpr int ANON_KEY_BYTES = 24;
// Each wait on the process is bounded by this, so the destructor may block for up to twice this:
// once after terminate and once after kill.
constexpr int STOP_TIMEOUT_MS = 3'000;

// Guards own_service, which callers on any thread read and replace through the functions below.
std::mutex own_mutex;
std::optional<OwnAccountService> own_service;

QString native(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// The key clients present; kept, so that a session signed in earlier stays valid.
std::string anon_key_in(const std::filesystem::path& data_dir) {
    const QString path = native(data_dir / "anon.key");
    QFile file(path);
    // A missing or unreadable file, and one holding only whitespace, fall through to making and
    // writing a new key.
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll().trimmed();
        if (!key.isEmpty()) return key.toStdString();
        file.close();
    }
    QByteArray random(ANON_KEY_BYTES, '\0');
    QRandomGenerator::system()->generate(random.begin(), random.end());
    const QByteArray key =
        random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // Permissions are narrowed right after opening, before any key bytes are written. A failed
    // open or permission change, a short write or a failed flush all throw, which makes the
    // constructor fail.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(key) != key.size() || !file.flush()) {
        throw Error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    }
    return key.toStdString();
}

}  // namespace

// Only the address decides: a key configured without a URL still counts as unconfigured. A
// whitespace-only environment value counts as unset.
bool account_service_configured(const AppConfig& config) {
    return !config.supabase.url.empty() ||
           !qEnvironmentVariable("SUPABASE_URL").trimmed().isEmpty();
}

std::filesystem::path local_account_service_data_dir() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return std::filesystem::path(data.toStdString()) / "kestrova-account-service";
}

LocalAccountService::LocalAccountService(const std::filesystem::path& program,
                                         const std::filesystem::path& data_dir) {
    if (!std::filesystem::exists(program)) throw Error(program.string() + " is not installed");
    // mkpath also succeeds on an existing folder, and the owner-only permissions are applied again
    // on every start.
    if (!QDir().mkpath(native(data_dir)) ||
        !QFile::setPermissions(native(data_dir), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner)) {
        throw Error("cannot make the folder " + data_dir.string());
    }
    address_.anon_key = anon_key_in(data_dir);

    // The temporary folder and its ready file are removed when the constructor returns or throws.
    QTemporaryDir ready_dir;
    if (!ready_dir.isValid()) throw Error("cannot make a temporary folder");
    const QString ready = ready_dir.filePath(QStringLiteral("ready"));
    // Its lines go to this program's console; its input is the pipe whose closing
    // (this process ending, however it ends) stops it.
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    // Port 0 lets the service pick a free port. The real address only becomes known through the
    // ready file.
    process_.start(
        native(program),
        {QStringLiteral("--data"), native(data_dir), QStringLiteral("--anon-key"),
         QString::fromStdString(address_.anon_key), QStringLiteral("--port"), QStringLiteral("0"),
         QStringLiteral("--ready-file"), ready, QStringLiteral("--stop-when-input-closes")});
    if (!process_.waitForStarted(START_TIMEOUT_MS)) {
        throw Error("cannot start " + program.string() + ": " +
                    process_.errorString().toStdString());
    }
    QElapsedTimer waited;
    waited.start();
    // Polled every 20 ms until one of three outcomes: the file appears, the process exits, or
    // START_TIMEOUT_MS passes.
    while (!QFile::exists(ready)) {
        if (process_.state() == QProcess::NotRunning) {
            throw Error(program.string() + " ended at start with code " +
                        std::to_string(process_.exitCode()));
        }
        if (waited.elapsed() > START_TIMEOUT_MS) {
            // The process is stopped here so that it does not keep running after a failed start.
            process_.kill();
            process_.waitForFinished(STOP_TIMEOUT_MS);
            throw Error(program.string() + " did not start listening");
        }
        QThread::msleep(20);
    }
    QFile file(ready);
    // An unreadable or blank ready file leaves url empty, and the next line throws.
    if (file.open(QIODevice::ReadOnly)) address_.url = file.readAll().trimmed().toStdString();
    if (address_.url.empty()) throw Error(program.string() + " gave no address");
}

LocalAccountService::~LocalAccountService() {
    {
        std::lock_guard lock(own_mutex);
        // The registration is cleared only while it names this service, so a different service
        // registered meanwhile stays.
        if (own_service && own_service->url == address_.url) own_service.reset();
    }
    if (process_.state() == QProcess::NotRunning) return;
    // terminate asks the process to end; kill follows only if it has not finished within
    // STOP_TIMEOUT_MS.
    process_.terminate();
    if (!process_.waitForFinished(STOP_TIMEOUT_MS)) {
        process_.kill();
        process_.waitForFinished(STOP_TIMEOUT_MS);
    }
}

void set_own_account_service(std::optional<OwnAccountService> service) {
    std::lock_guard lock(own_mutex);
    own_service = std::move(service);
}

std::optional<OwnAccountService> own_account_service() {
    std::lock_guard lock(own_mutex);
    return own_service;
}

std::unique_ptr<LocalAccountService> start_own_account_service(const AppConfig& config) {
    // A configured service takes precedence, so nothing is started.
    if (account_service_configured(config)) return nullptr;
    try {
        auto service = std::make_unique<LocalAccountService>(
            executable_dir() / LOCAL_ACCOUNT_SERVICE_PROGRAM, local_account_service_data_dir());
        // Registered before returning, so a SupabaseManager built afterwards finds it through
        // own_account_service().
        set_own_account_service(service->address());
        console::print(console::Category::Auth, "[AccountService] Local account service at ",
                       service->address().url);
        return service;
    } catch (const std::exception& error) {
        console::print(
            console::Category::Auth,
            "[AccountService] The local account service could not start: ", error.what());
        return nullptr;
    }
}

}  // namespace kestrova
