// The one rule for the AI service's key, for scoring and generation alike: the
// key saved in the settings, else the OPENAI_API_KEY environment variable (which
// a .env file may fill at start-up).
#pragma once

#include <string>

namespace kestrova {

struct AppConfig;

// Empty when neither the settings nor the environment hold a key.
std::string openai_api_key(const AppConfig& config);

}  // namespace kestrova
