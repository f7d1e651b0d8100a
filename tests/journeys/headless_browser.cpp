/*
 * Drives a headless Chromium through chromedriver's WebDriver HTTP interface, and stands in for
 * the desktop's default web browser with a script that only records addresses. Together these let
 * a journey catch the link the program opens and follow it in Chromium. HeadlessBrowser starts
 * chromedriver on a free loopback port and creates one session. It sends every command through
 * call(), which turns each answer into JSON or notes why it failed. sign_in_through_browser joins
 * the two halves: the program's button, the recorded address, then the form in Chromium.
 */
#include "journeys/headless_browser.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

#include "journeys/journey_program.h"

namespace kestrova::test {
namespace {

// Key under which the driver's answer to an element search holds the element id; element() reads
// it, and fill() and click() put that id into their paths.
constexpr const char* ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";

void write_file(const QString& path, const QByteArray& content, bool executable = false) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    file.close();
    if (executable) {
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }
}

// Listening on port 0 lets the system pick a free loopback port; the probe closes when it leaves
// scope, so the number is passed on to chromedriver unbound.
int free_loopback_port() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace

// The script appends its first argument to the opened file, and the desktop entry passes the
// address as that argument through %u. mimeapps.list names the entry as the handler for http and
// https. These files are found because JourneyProgram points HOME, XDG_DATA_HOME and
// XDG_CONFIG_HOME into this same home.
QString install_recording_browser(const QString& home) {
    const QString recorder = home + QStringLiteral("/record-browser");
    const QString opened = home + QStringLiteral("/opened");
    write_file(recorder,
               QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(opened).toUtf8(),
               true);
    write_file(home + QStringLiteral("/.local/share/applications/record-browser.desktop"),
               QStringLiteral("[Desktop Entry]\nType=Application\nName=Recorder\nExec=%1 %u\n"
                              "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
                   .arg(recorder)
                   .toUtf8());
    write_file(home + QStringLiteral("/.config/mimeapps.list"),
               "[Default Applications]\nx-scheme-handler/http=record-browser.desktop\n"
               "x-scheme-handler/https=record-browser.desktop\n");
    return opened;
}

// Keeps the last line of the whole file: for a file holding the lines a and b it returns b, while
// a missing or empty file gives an empty string.
QString last_opened_address(const QString& recorder_file) {
    QFile file(recorder_file);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last().trimmed());
}

// Any failed step returns early and leaves session_ empty, which ready() reports; if chromedriver
// never starts, client_ stays null and every later call() returns nothing.
HeadlessBrowser::HeadlessBrowser(const QString& profile) {
    const int port = free_loopback_port();
    driver_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    driver_.setStandardOutputFile(QProcess::nullDevice());
    driver_.start(QStringLiteral("chromedriver"), {QStringLiteral("--port=%1").arg(port)});
    if (!driver_.waitForStarted(10000)) return;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port);
    client_->set_read_timeout(60, 0);
    // chromedriver needs a moment after starting before it answers, so /status is polled for up to
    // 15 seconds before the session is requested.
    if (!JourneyProgram::wait_until([this] { return call("GET", "/status").has_value(); }, 15000)) {
        return;
    }
    // The Chromium binary is looked up on PATH and given profile as its user data folder.
    const nlohmann::json capabilities = {
        {"capabilities",
         {{"alwaysMatch",
           {{"browserName", "chrome"},
            {"goog:chromeOptions",
             {{"binary", QStandardPaths::findExecutable(QStringLiteral("chromium")).toStdString()},
              {"args",
               {"--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--no-first-run", "--user-data-dir=" + profile.toStdString()}}}}}}}}};
    const auto created = call("POST", "/session", capabilities);
    if (created && created->contains("value") && created->at("value").contains("sessionId")) {
        session_ = created->at("value").at("sessionId").get<std::string>();
    }
}

// The session is deleted while chromedriver still runs so the driver can close its Chromium; the
// driver then gets five seconds to end before it is killed.
HeadlessBrowser::~HeadlessBrowser() {
    if (!session_.empty()) call("DELETE", "/session/" + session_);
    driver_.terminate();
    if (!driver_.waitForFinished(5000)) driver_.kill();
    driver_.waitForFinished(5000);
}

// Any method other than GET and DELETE is sent as a POST with the JSON body, which defaults to an
// empty object. A missing answer or a status other than 200 returns nothing and stores a message
// in last_error_, with the driver's text cut to 400 characters. An answer that is not JSON also
// returns nothing.
std::optional<nlohmann::json> HeadlessBrowser::call(const std::string& method,
                                                    const std::string& path,
                                                    const nlohmann::json& body) {
    if (!client_) return std::nullopt;
    httplib::Result result = method == "GET" ? client_->Get(path)
                             : method == "DELETE"
                                 ? client_->Delete(path)
                                 : client_->Post(path, body.dump(), "application/json");
    if (!result) {
        last_error_ = method + " " + path + ": no answer from chromedriver";
        return std::nullopt;
    }
    if (result->status != 200) {
        last_error_ = method + " " + path + ": " + result->body.substr(0, 400);
        return std::nullopt;
    }
    auto parsed = nlohmann::json::parse(result->body, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

bool HeadlessBrowser::open(const std::string& url) {
    return call("POST", "/session/" + session_ + "/url", {{"url", url}}).has_value();
}

std::string HeadlessBrowser::title() {
    const auto answer = call("GET", "/session/" + session_ + "/title");
    return answer && answer->at("value").is_string() ? answer->at("value").get<std::string>()
                                                     : std::string();
}

bool HeadlessBrowser::wait_for_title(const std::string& wanted, int timeout_ms) {
    return JourneyProgram::wait_until([&] { return title() == wanted; }, timeout_ms);
}

// Returns an empty string when nothing matches or the call fails, which fill() and click() test
// before acting.
std::string HeadlessBrowser::element(const std::string& css) {
    const auto answer = call("POST", "/session/" + session_ + "/element",
                             {{"using", "css selector"}, {"value", css}});
    if (!answer || !answer->at("value").contains(ELEMENT_KEY)) return {};
    return answer->at("value").at(ELEMENT_KEY).get<std::string>();
}

// The && short-circuits, so no text is sent when the selector found nothing; the optional answer
// counts as true when the driver accepted the keys.
bool HeadlessBrowser::fill(const std::string& css, const std::string& text) {
    const std::string id = element(css);
    return !id.empty() &&
           call("POST", "/session/" + session_ + "/element/" + id + "/value", {{"text", text}});
}

bool HeadlessBrowser::click(const std::string& css) {
    const std::string id = element(css);
    return !id.empty() && call("POST", "/session/" + session_ + "/element/" + id + "/click");
}

std::optional<std::string> sign_in_through_browser(JourneyProgram& program,
                                                   HeadlessBrowser& browser,
                                                   const QString& recorder_file,
                                                   const std::string& action) {
    // Removing the recorder file first keeps an address recorded by an earlier sign-in from being
    // taken for this one.
    QFile::remove(recorder_file);
    if (!program.click(named("loginButton").with_text("SIGN IN WITH WEBSITE"))) {
        return "the lock screen shows no sign-in button";
    }
    if (!JourneyProgram::wait_until([&] { return !last_opened_address(recorder_file).isEmpty(); },
                                    15000)) {
        return "the sign-in button opened no browser";
    }
    const std::string address = last_opened_address(recorder_file).toStdString();
    // The address must contain both a /signin? path and a state= parameter; anything else is
    // reported together with the address.
    if (address.find("/signin?") == std::string::npos ||
        address.find("state=") == std::string::npos) {
        return "unexpected sign-in page: " + address;
    }
    if (!browser.open(address) || !browser.wait_for_title("Kestrova Sign-in", 15000)) {
        return "the sign-in page did not load: " + browser.last_error() + " (title \"" +
               browser.title() + "\")";
    }
    // The button is found by the id given in action, for example #signup.
    if (!browser.fill("#email", "first@user.test") ||
        !browser.fill("#password", "a long password") || !browser.click("#" + action)) {
        return "the sign-in form could not be filled";
    }
    if (!browser.wait_for_title("Authentication Complete", 20000)) {
        return "the browser did not complete the " + action;
    }
    // The sign-in counts only when the program itself drops its login overlay, not just when the
    // browser reports completion.
    if (!program.wait_until_gone(named("loginOverlay"), 20000)) {
        return "the lock did not go after the " + action;
    }
    return std::nullopt;
}

}  // namespace kestrova::test
