/*
 * The key saved in the settings wins; only when it is empty is OPENAI_API_KEY read, and an unset
 * variable gives an empty key.
 */
#include "core/ai/openai_key.h"

#include <QString>
#include <QtGlobal>

#include "core/config.h"

namespace kestrova {

std::string openai_api_key(const AppConfig& config) {
    if (!config.openai.api_key.empty()) return config.openai.api_key;
    return qEnvironmentVariable("OPENAI_API_KEY").toStdString();
}

}  // namespace kestrova
