/*
 * Runs the account service program as a child process for tests and talks to it over loopback
 * HTTP. The constructor starts it on port 0 with a private data folder and a random API key, then
 * waits for it to write its URL into a ready file. post, get_user and sign_up send requests
 * carrying that key, and the destructor stops the process. The free functions give raw HTTP calls,
 * access to the configuration file, and access tokens re-signed with a chosen key and expiry.
 */
#include "account/account_fixture.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QThread>
#include <filesystem>
#include <fstream>

#include "core/error.h"

namespace kestrova::test {

namespace {

constexpr int START_TIMEOUT_MS = 20'000;

// A failed request gives the default answer with status 0; a missing Location header leaves
// location empty.
HttpAnswer answer_of(const httplib::Result& result) {
    HttpAnswer answer;
    if (!result) return answer;
    answer.status = result->status;
    answer.body = result->body;
    answer.location = result->get_header_value("Location");
    return answer;
}

httplib::Client client_for(int port) {
    httplib::Client client("127.0.0.1", port);
    // Redirects are not followed, so tests see a 303 and its Location themselves.
    client.set_follow_location(false);
    client.set_connection_timeout(std::chrono::seconds(5));
    client.set_read_timeout(std::chrono::seconds(30));
    return client;
}

}  // namespace

AccountServiceProcess::AccountServiceProcess() : anon_key_(account::random_token(24)) {
    const QString program = QCoreApplication::applicationDirPath() + "/kestrova_account_service";
    const QString ready = dir_.path() + "/ready";
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets the program pick its own port, which is why the URL is read back from the ready
    // file.
    process_.start(program, {"--data", data_dir(), "--anon-key", QString::fromStdString(anon_key_),
                             "--port", "0", "--ready-file", ready});
    if (!process_.waitForStarted(START_TIMEOUT_MS)) {
        throw Error("cannot start " + program.toStdString() + ": " +
                    process_.errorString().toStdString());
    }
    QElapsedTimer waited;
    waited.start();
    // Polls every 20 ms until the ready file appears, giving up when the process exits or 20
    // seconds pass.
    while (!QFile::exists(ready)) {
        if (process_.state() == QProcess::NotRunning || waited.elapsed() > START_TIMEOUT_MS) {
            throw Error("the account service did not start");
        }
        QThread::msleep(20);
    }
    QFile file(ready);
    file.open(QIODevice::ReadOnly);
    url_ = QString::fromUtf8(file.readAll()).trimmed().toStdString();
    // The port is the text after the last colon, so a URL ending in :43117 gives 43117.
    port_ = std::stoi(url_.substr(url_.rfind(':') + 1));
}

AccountServiceProcess::~AccountServiceProcess() {
    // Asks the process to end and kills it if it has not exited within 10 seconds. It then waits
    // again so the process is gone before the temporary folder is removed along with the members.
    process_.terminate();
    if (!process_.waitForFinished(10'000)) process_.kill();
    process_.waitForFinished(10'000);
}

account::SigningKey AccountServiceProcess::signing_key() const {
    account::SigningKey key{};
    // Reads as many bytes as the key holds; the key starts zeroed.
    std::ifstream in((data_dir() + "/signing.key").toStdString(), std::ios::binary);
    in.read(reinterpret_cast<char*>(key.data()), static_cast<std::streamsize>(key.size()));
    return key;
}

AppConfig AccountServiceProcess::config() const {
    AppConfig config;
    config.supabase.url = url_;
    config.supabase.anon_key = anon_key_;
    return config;
}

HttpAnswer AccountServiceProcess::post(const std::string& route, const nlohmann::json& body,
                                       const std::string& bearer) const {
    httplib::Headers headers{{"apikey", anon_key_}};
    if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
    auto client = client_for(port_);
    return answer_of(
        client.Post(("/auth/v1/" + route).c_str(), headers, body.dump(), "application/json"));
}

HttpAnswer AccountServiceProcess::get_user(const std::string& access_token) const {
    auto client = client_for(port_);
    return answer_of(client.Get(
        "/auth/v1/user", {{"apikey", anon_key_}, {"Authorization", "Bearer " + access_token}}));
}

nlohmann::json AccountServiceProcess::sign_up(const std::string& email,
                                              const std::string& password) const {
    const HttpAnswer answer = post("signup", {{"email", email}, {"password", password}});
    if (answer.status != 200) throw Error("sign-up failed: " + answer.body);
    return answer.json();
}

int free_port() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

HttpAnswer http_get(int port, const std::string& target) {
    auto client = client_for(port);
    return answer_of(client.Get(target.c_str()));
}

HttpAnswer http_post_form(int port, const std::string& target, const std::string& form,
                          const std::string& origin) {
    httplib::Headers headers;
    if (!origin.empty()) headers.emplace("Origin", origin);
    auto client = client_for(port);
    return answer_of(
        client.Post(target.c_str(), headers, form, "application/x-www-form-urlencoded"));
}

void remove_config_file() {
    std::error_code ec;
    std::filesystem::remove(get_config_path(), ec);
}

std::string config_file_text() {
    std::ifstream in(get_config_path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string forged_token(const account::SigningKey& key, const nlohmann::json& session,
                         long long expires_at) {
    // Decodes the claims from the middle dot-separated part of the genuine token, replaces exp and
    // sets iat an hour earlier, then signs the result with the given key. An undecodable payload
    // starts from empty claims.
    const std::string token = session["access_token"].get<std::string>();
    const auto first = token.find('.');
    const auto last = token.rfind('.');
    nlohmann::json claims = nlohmann::json::parse(
        account::base64url_decode(token.substr(first + 1, last - first - 1)).value_or("{}"));
    claims["exp"] = expires_at;
    claims["iat"] = expires_at - 3600;
    return account::sign_access_token(key, claims);
}

}  // namespace kestrova::test
