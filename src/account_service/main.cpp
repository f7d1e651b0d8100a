// kestrova_account_service --data DIR --anon-key KEY [--port N] [--ready-file FILE]
//                          [--access-token-seconds N] [--stop-when-input-closes]
// Serves the account API and the sign-in page on 127.0.0.1 until SIGINT or
// SIGTERM, or, when asked, until its standard input closes: the program that
// starts it holds the other end of that pipe, so the service ends with it even
// when it is killed. Prints the address it listens on, and writes it to FILE.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <poll.h>
#include <unistd.h>

#include "account_service/account_service.h"
#include "core/console.h"

namespace {

namespace console = kestrova::console;

std::atomic<bool> quit_requested{false};

void on_signal(int) { quit_requested.store(true); }

// True once standard input has reached its end (or failed): whoever held the
// other end is gone. What arrives on it is read and dropped.
bool input_closed() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0) return false;
    if (input.revents & (POLLERR | POLLNVAL)) return true;
    char buffer[256];
    return ::read(STDIN_FILENO, buffer, sizeof buffer) <= 0;
}

int usage(const std::string& problem) {
    console::print_error(
        console::Category::Service, "kestrova_account_service: ", problem,
        "\nUsage: kestrova_account_service --data DIR --anon-key KEY [--port N] "
        "[--ready-file FILE] [--access-token-seconds N] [--stop-when-input-closes]");
    return 2;
}

bool parse_number(const std::string& text, long long& out) {
    try {
        std::size_t used = 0;
        out = std::stoll(text, &used);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

// Written beside and renamed, so a reader never sees half an address.
void write_ready_file(const std::filesystem::path& path, const std::string& url) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    std::ofstream(temporary) << url << "\n";
    std::filesystem::rename(temporary, path);
}

}  // namespace

int main(int argc, char** argv) {
    kestrova::account::ServiceOptions options;
    std::filesystem::path ready_file;
    bool stop_when_input_closes = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--stop-when-input-closes") {
            stop_when_input_closes = true;
            continue;
        }
        if (i + 1 >= argc) return usage("missing value after " + arg);
        const std::string value = argv[++i];
        long long number = 0;
        if (arg == "--data") {
            options.data_dir = value;
        } else if (arg == "--anon-key") {
            options.anon_key = value;
        } else if (arg == "--ready-file") {
            ready_file = value;
        } else if (arg == "--port" && parse_number(value, number) && number >= 0 &&
                   number < 65536) {
            options.port = static_cast<int>(number);
        } else if (arg == "--access-token-seconds" && parse_number(value, number) && number > 0) {
            options.access_token_seconds = number;
        } else {
            return usage("bad argument " + arg);
        }
    }
    if (options.data_dir.empty()) return usage("--data is required");
    if (options.anon_key.empty()) return usage("--anon-key is required");

    try {
        kestrova::account::AccountService service(options);
        std::signal(SIGINT, on_signal);
        std::signal(SIGTERM, on_signal);
        std::thread watcher([&service, stop_when_input_closes] {
            while (!quit_requested.load()) {
                if (stop_when_input_closes && input_closed()) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            service.stop();
        });
        console::print(console::Category::Service, "[AccountService] Listening on ",
                       service.base_url());
        if (!ready_file.empty()) write_ready_file(ready_file, service.base_url());
        service.run();
        quit_requested.store(true);
        watcher.join();
        console::print(console::Category::Service, "[AccountService] Stopped");
    } catch (const std::exception& error) {
        console::print_error(console::Category::Service,
                             "kestrova_account_service: ", error.what());
        return 1;
    }
    return 0;
}
