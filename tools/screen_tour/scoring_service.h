// A stand-in for the chat-completions service on 127.0.0.1, so that the tour can
// score a recall without a network or a key: every request is answered, after a
// short pause that leaves time to capture the scoring state, with one fixed
// review of the recall.
#pragma once

#include <memory>
#include <thread>

namespace httplib {
class Server;
}

namespace kestrova::tour {

class ScoringService {
public:
    // Listening when constructed; points the program's AI client at itself.
    ScoringService();
    ~ScoringService();
    ScoringService(const ScoringService&) = delete;
    ScoringService& operator=(const ScoringService&) = delete;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
};

}  // namespace kestrova::tour
