// Shared pieces of the account tests: the real account service program on a free
// loopback port with its own data folder, plain HTTP calls to it, and the
// configuration file of the test's private home.
#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "account_service/token_codec.h"
#include "core/config.h"

namespace kestrova::test {

struct HttpAnswer {
    int status = 0;  // 0: no answer (connection failed)
    std::string body;
    std::string location;
    nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
};

class AccountServiceProcess {
public:
    // Starts the program and waits until it listens; throws kestrova::Error when
    // it does not start.
    AccountServiceProcess();
    ~AccountServiceProcess();

    const std::string& url() const { return url_; }
    const std::string& anon_key() const { return anon_key_; }
    int port() const { return port_; }
    QString data_dir() const { return dir_.path() + "/data"; }
    // The key the service signs access tokens with (read from its data folder).
    account::SigningKey signing_key() const;
    // An AppConfig whose supabase section points at this service.
    AppConfig config() const;

    // POST /auth/v1/{route} with the API key (and a bearer token when given).
    HttpAnswer post(const std::string& route, const nlohmann::json& body,
                    const std::string& bearer = {}) const;
    HttpAnswer get_user(const std::string& access_token) const;
    // A new account; its session as the service answers (access_token, refresh_token, user).
    nlohmann::json sign_up(const std::string& email,
                           const std::string& password = "correct horse") const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    std::string anon_key_;
    std::string url_;
    int port_ = 0;
};

// A loopback port that was free a moment ago (nothing listens on it now).
int free_port();

// GET/POST on 127.0.0.1:`port` without following redirects; status 0 when nothing answers.
HttpAnswer http_get(int port, const std::string& target);
HttpAnswer http_post_form(int port, const std::string& target, const std::string& form,
                          const std::string& origin = {});

// Removes the configuration file of the private home, so each test starts from defaults.
void remove_config_file();
// The file's raw text ("" when missing).
std::string config_file_text();

// An access token signed with `key` for the user and session of `session`,
// expiring at `expires_at` (seconds since the epoch).
std::string forged_token(const account::SigningKey& key, const nlohmann::json& session,
                         long long expires_at);

}  // namespace kestrova::test
