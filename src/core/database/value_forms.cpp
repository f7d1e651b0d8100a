#include "core/database/value_forms.h"

#include <algorithm>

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

std::string window_start(int days) { return utc_timestamp(clock::now() - std::chrono::days(days)); }

std::string json_list(const std::vector<std::string>& items) {
    // Invalid UTF-8 in a text is replaced rather than failing the write.
    return nlohmann::json(items).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

// Reads a JSON list of texts straight into strings, without building a JSON tree
// first (card lists decode one per card). A number, truth value or null element is
// kept as its JSON text; nested lists or objects are refused.
class TextListReader : public nlohmann::json_sax<nlohmann::json> {
public:
    std::vector<std::string> items;
    std::string problem;

    bool null() override { return add("null"); }
    bool boolean(bool value) override { return add(value ? "true" : "false"); }
    bool number_integer(number_integer_t value) override { return add(std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return add(std::to_string(value)); }
    bool number_float(number_float_t, const string_t& text) override { return add(text); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t&) override { return refuse(); }
    bool start_object(std::size_t) override { return refuse(); }
    bool key(string_t&) override { return refuse(); }
    bool end_object() override { return refuse(); }
    bool start_array(std::size_t) override {
        if (depth_++ != 0) return refuse();
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override {
        problem = std::string("Stored list is not valid JSON: ") + error.what();
        return false;
    }

private:
    bool add(std::string text) {
        if (depth_ != 1) return refuse();
        items.push_back(std::move(text));
        return true;
    }
    bool refuse() {
        problem = "Stored list is not a JSON list of texts";
        return false;
    }
    int depth_ = 0;
};

// The form this store writes, ["a","b"] without escapes or blanks, read directly;
// nullopt for anything else, which the full JSON reader then takes.
std::optional<std::vector<std::string>> read_plain_list(std::string_view text) {
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
    std::vector<std::string> items;
    size_t at = 1;
    const size_t end = text.size() - 1;
    if (at == end) return items;
    // Each item has two quotes: the count of quotes sizes the list in one go.
    items.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '"')) / 2);
    while (true) {
        if (text[at] != '"') return std::nullopt;
        const size_t close = text.find('"', at + 1);
        if (close == std::string_view::npos || close >= end) return std::nullopt;
        const std::string_view item = text.substr(at + 1, close - at - 1);
        for (const char c : item) {
            if (c == '\\' || static_cast<unsigned char>(c) < 0x20) return std::nullopt;
        }
        items.emplace_back(item);
        at = close + 1;
        if (at == end) return items;
        if (text[at] != ',') return std::nullopt;
        ++at;
    }
}

}  // namespace

std::vector<std::string> decode_json_list(std::optional<std::string_view> stored) {
    if (!stored || stored->empty()) return {};
    const std::string_view text = *stored;
    if (auto plain = read_plain_list(text)) return std::move(*plain);
    TextListReader reader;
    if (!nlohmann::json::sax_parse(text, &reader)) {
        throw Error(reader.problem + ": " + std::string(text));
    }
    return std::move(reader.items);
}

}  // namespace kestrova::db_values
