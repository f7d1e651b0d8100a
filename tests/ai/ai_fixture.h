// What every AI test needs: a fake chat service, the clients pointed at it, and
// a saved configuration holding (or lacking) a key.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "support/fake_openai_server.h"

namespace kestrova::test {

inline constexpr const char* TEST_API_KEY = "sk-test-1234567890";
inline constexpr const char* TEST_MODEL = "gpt-test-model";

// Saves openai.api_key and openai.model (nothing for the key leaves it empty).
void save_openai_config(const std::optional<std::string>& api_key,
                        const std::string& model = TEST_MODEL);

struct AiFixture {
    explicit AiFixture(const std::optional<std::string>& api_key = TEST_API_KEY,
                       const std::string& model = TEST_MODEL);
    ~AiFixture();

    FakeOpenAIServer server;
    ScopedOpenAIBaseUrl base_url{server};
    // The generator would fall back on it; the tests say when it is set.
    ScopedEnvVar environment_key{"OPENAI_API_KEY", std::nullopt};
};

// The text of the kestrova::Error a call throws, or "<no error>" when it succeeds.
std::string error_of(const std::function<void()>& call);

// The kind of AiError a call throws ("missing key", "no answer", "unreadable
// reply", "cancelled"), "<no error>" when it succeeds, "<not an AiError>" otherwise.
std::string failure_of(const std::function<void()>& call);

// The request body as indented JSON, for readable comparisons.
std::string request_dump(const RecordedRequest& request);

}  // namespace kestrova::test
