#include "core/database/value_forms.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "core/error.h"

namespace kestrova::db_values {

std::string utc_timestamp(clock::TimePoint tp) {
    const std::time_t t = std::chrono::system_clock::to_time_t(tp);
    std::tm tm{};
#ifdef _WIN32
    gmtime_s(&tm, &t);
#else
    gmtime_r(&t, &tm);
#endif
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string utc_timestamp() { return utc_timestamp(clock::now()); }

std::string window_start(int days) {
    return utc_timestamp(clock::now() - std::chrono::days(days));
}

std::string json_list(const std::vector<std::string>& items) {
    // Invalid UTF-8 in a text is replaced rather than failing the write.
    return nlohmann::json(items).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<std::string> decode_json_list(const std::optional<std::string>& text) {
    if (!text || text->empty()) return {};
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
        throw Error(std::string("Stored list is not valid JSON: ") + e.what());
    }
    if (!parsed.is_array()) throw Error("Stored list is not a JSON array: " + *text);
    std::vector<std::string> items;
    items.reserve(parsed.size());
    for (const auto& item : parsed) {
        items.push_back(item.is_string() ? item.get<std::string>() : item.dump());
    }
    return items;
}

}  // namespace kestrova::db_values
