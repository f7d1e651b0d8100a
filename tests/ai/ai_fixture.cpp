/*
 * Holds the helpers shared by the AI tests. save_openai_config writes only the OpenAI key and
 * model into a fresh configuration. error_of and failure_of run a call and turn whatever it throws
 * into text that tests compare. The fixture saves its configuration when constructed and deletes
 * the configuration file when destroyed. Its server, base-URL and environment members are built
 * before the constructor body runs, so they exist by the time the configuration is saved.
 */
#include "ai_fixture.h"

#include <filesystem>

#include "core/ai/ai_error.h"
#include "core/config.h"
#include "core/error.h"

namespace kestrova::test {

void save_openai_config(const std::optional<std::string>& api_key, const std::string& model) {
    AppConfig config;
    // An absent key is written as an empty string, which the tests use as a configuration holding
    // no key.
    config.openai.api_key = api_key.value_or("");
    config.openai.model = model;
    save_config(config);
}

std::string error_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& error) {
        return error.what();
    }
    return "<no error>";
}

std::string failure_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const AiError& error) {
        switch (error.kind()) {
            // Each failure kind maps to a fixed phrase, so test rows can name the expected kind as
            // plain text.
            case AiFailure::MissingKey:
                return "missing key";
            case AiFailure::NoAnswer:
                return "no answer";
            case AiFailure::UnreadableReply:
                return "unreadable reply";
            case AiFailure::Cancelled:
                return "cancelled";
        }
    } catch (const std::exception&) {
        return "<not an AiError>";
    }
    return "<no error>";
}

AiFixture::AiFixture(const std::optional<std::string>& api_key, const std::string& model) {
    save_openai_config(api_key, model);
}

AiFixture::~AiFixture() {
    // The error_code overload of remove keeps the destructor from throwing when the file is
    // already gone or cannot be removed.
    std::error_code ignored;
    std::filesystem::remove(get_config_path(), ignored);
}

std::string request_dump(const RecordedRequest& request) { return request.json().dump(2); }

}  // namespace kestrova::test
