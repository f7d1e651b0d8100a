// What the settings tests share: a private home folder holding the configuration
// file, message boxes answered by the test, restarts recorded instead of run, and a
// readable difference between two configurations.
#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/config.h"
#include "core/config_json.h"
#include "gui/dialogs/message_box.h"
#include "gui/views/settings/app_restart.h"
#include "support/fake_openai_server.h"

namespace kestrova::test {

// HOME points at a fresh folder while this lives, so the configuration file is
// ~/.kestrova/config.toml inside it.
struct PrivateHome {
    QTemporaryDir dir;
    ScopedEnvVar home{"HOME", dir.path().toStdString()};

    std::filesystem::path config_file() const {
        return std::filesystem::path(dir.path().toStdString()) / ".kestrova" / "config.toml";
    }
};

inline std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Answers every box with `answer` and keeps what each one said; `during` runs
// while a box is up (the moment a person would be reading it).
struct BoxAnswers {
    QList<MessageBoxRequest> seen;
    QMessageBox::StandardButton answer = QMessageBox::No;
    std::function<void(const MessageBoxRequest&)> during;

    BoxAnswers() {
        MessageBox::set_handler([this](const MessageBoxRequest& request) {
            seen << request;
            if (during) during(request);
            return answer;
        });
    }
    ~BoxAnswers() { MessageBox::set_handler(nullptr); }
    BoxAnswers(const BoxAnswers&) = delete;
    BoxAnswers& operator=(const BoxAnswers&) = delete;

    QStringList titles() const {
        QStringList result;
        for (const MessageBoxRequest& request : seen) result << request.title;
        return result;
    }
};

// Counts restarts instead of quitting the test program.
struct RestartRecorder {
    int restarts = 0;
    RestartRecorder() {
        AppRestart::set_handler([this] { ++restarts; });
    }
    ~RestartRecorder() { AppRestart::set_handler(nullptr); }
    RestartRecorder(const RestartRecorder&) = delete;
    RestartRecorder& operator=(const RestartRecorder&) = delete;
};

// "key: expected -> actual" for every field that differs.
inline QString config_difference(const AppConfig& expected, const AppConfig& actual) {
    const auto want = config_detail::config_to_json(expected).flatten();
    const auto got = config_detail::config_to_json(actual).flatten();
    QString text;
    for (auto it = want.begin(); it != want.end(); ++it) {
        const auto other = got.find(it.key());
        if (other == got.end() || *other != it.value()) {
            text += QString::fromStdString(it.key() + ": " + it.value().dump() + " -> " +
                                           (other == got.end() ? "missing" : other->dump())) +
                    "\n";
        }
    }
    return text;
}

}  // namespace kestrova::test
