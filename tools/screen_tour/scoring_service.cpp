/*
 * Answers every POST to /v1/chat/completions on a loopback port with one fixed chat-completion
 * body, after a fixed delay. The constructor binds the server to a free port, runs it on its own
 * thread, then sets OPENAI_BASE_URL and the openai.api_key config value so the program's client
 * calls it. The destructor must stop the server before joining, because listen_after_bind blocks
 * that thread until stop.
 */
#include "screen_tour/scoring_service.h"

#include <httplib.h>

#include <QByteArray>
#include <chrono>
#include <nlohmann/json.hpp>

#include "core/config.h"
#include "core/error.h"

namespace kestrova::tour {

namespace {

constexpr auto REPLY_DELAY = std::chrono::milliseconds(1500);

// The review goes in as a JSON string in the message content, as a chat completion carries the
// model's text, so the client has to parse the content a second time.
std::string review_completion() {
    const nlohmann::ordered_json review = {
        {"score", 78},
        {"recalled",
         {"Mitochondria release energy from food", "The nucleus holds the genetic material",
          "Ribosomes build proteins"}},
        {"missed", {"The Golgi apparatus packs proteins for export", "Lysosomes digest waste"}},
        {"feedback",
         "A solid recall of the main organelles. Go back over how proteins leave the cell."},
        {"suggested_sm2_rating", 4}};
    const nlohmann::ordered_json completion = {
        {"id", "chatcmpl-tour"},
        {"object", "chat.completion"},
        {"choices",
         {{{"index", 0},
           {"message", {{"role", "assistant"}, {"content", review.dump()}}},
           {"finish_reason", "stop"}}}}};
    return completion.dump();
}

}  // namespace

ScoringService::ScoringService() : server_(std::make_unique<httplib::Server>()) {
    server_->Post(R"(/v1/chat/completions)", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(REPLY_DELAY);
        res.set_content(review_completion(), "application/json");
    });
    // bind_to_any_port returns the chosen port, or a value of zero or less when binding failed.
    const int port = server_->bind_to_any_port("127.0.0.1");
    if (port <= 0) throw Error("the tour's scoring service found no free port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // The URL ends in /v1, so the client's /chat/completions request reaches the route registered
    // above.
    qputenv("OPENAI_BASE_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(port) + "/v1");
    set_config_value("openai.api_key", "sk-screen-tour");
}

ScoringService::~ScoringService() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace kestrova::tour
