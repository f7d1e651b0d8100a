// Headless Chromium driven over WebDriver (chromedriver on a loopback port), and a
// default browser for the program that only records the address it was asked to
// open, so that a journey can follow it in Chromium as a person follows a link.
#pragma once

#include <QProcess>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace httplib {
class Client;
}

namespace kestrova::test {

// Makes a recorder the default web browser of `home` (XDG); returns the file each
// opened address is appended to.
QString install_recording_browser(const QString& home);
// The last address the recorder was asked to open; empty when none.
QString last_opened_address(const QString& recorder_file);

class HeadlessBrowser {
public:
    // Starts chromedriver and one Chromium session with its profile under `profile`.
    explicit HeadlessBrowser(const QString& profile);
    ~HeadlessBrowser();
    HeadlessBrowser(const HeadlessBrowser&) = delete;
    HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

    bool ready() const { return !session_.empty(); }
    bool open(const std::string& url);
    std::string title();
    bool wait_for_title(const std::string& title, int timeout_ms);
    bool fill(const std::string& css, const std::string& text);
    bool click(const std::string& css);
    // What the driver said about the last call that failed.
    const std::string& last_error() const { return last_error_; }

private:
    std::optional<nlohmann::json> call(const std::string& method, const std::string& path,
                                       const nlohmann::json& body = nlohmann::json::object());
    std::string element(const std::string& css);

    QProcess driver_;
    std::unique_ptr<httplib::Client> client_;
    std::string session_;
    std::string last_error_;
};

// The sign-in a new user makes: the lock screen's button, the recorded address in
// Chromium, the form with `action` ("signup" or "signin"), and the lock gone.
// Returns what went wrong, or nothing.
class JourneyProgram;
std::optional<std::string> sign_in_through_browser(JourneyProgram& program,
                                                   HeadlessBrowser& browser,
                                                   const QString& recorder_file,
                                                   const std::string& action);

}  // namespace kestrova::test
