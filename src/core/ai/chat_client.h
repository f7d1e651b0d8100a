// Our client of the chat-completions API: one blocking POST per completion.
// Each call builds its own network manager and waits in a local event loop, so
// any thread may call it (also one without a running event loop) and calls on
// different threads share nothing.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace kestrova {

// Whether this build carries an HTTP client for the service (Qt Network).
#ifdef QT_NETWORK_LIB
inline constexpr bool CHAT_CLIENT_AVAILABLE = true;
#else
inline constexpr bool CHAT_CLIENT_AVAILABLE = false;
#endif

inline constexpr const char* DEFAULT_OPENAI_BASE_URL = "https://api.openai.com/v1";

// What a call says when its thread was asked to stop (QThread::requestInterruption).
inline constexpr const char* CANCELLED_MESSAGE = "The request to the AI service was cancelled.";

// The service's address: OPENAI_BASE_URL when set (self-hosted compatible
// servers), else the public service.
std::string openai_base_url();

struct ChatMessage {
    std::string role;
    std::string content;
};

struct ChatRequest {
    std::string model;
    std::vector<ChatMessage> messages;
    double temperature = 1.0;
    bool json_object_response = false;  // sends response_format {"type": "json_object"}
};

class ChatClient {
public:
    static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT{120'000};

    // The key goes only into the Authorization header; it is never printed.
    explicit ChatClient(std::string api_key, std::string base_url = openai_base_url(),
                        std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);

    // The text of the first choice's message. Throws AiError with a readable
    // text: NoAnswer for HTTP errors (the service's own message), network
    // failures and the time-out, UnreadableReply for replies of the wrong shape,
    // Cancelled (CANCELLED_MESSAGE) as soon as the calling thread is asked to stop.
    std::string complete(const ChatRequest& request) const;

    const std::string& base_url() const { return base_url_; }

private:
    std::string api_key_;
    std::string base_url_;
    std::chrono::milliseconds timeout_;
};

}  // namespace kestrova
