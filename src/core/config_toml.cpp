#include "core/config_toml.h"

#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string_view>

#include "core/error.h"
#include "core/json_limits.h"

namespace kestrova::config_detail {

namespace {

using Json = nlohmann::ordered_json;

// Every value on one line, texts in double quotes with escapes.
constexpr toml::format_flags VALUE_FLAGS = toml::toml_formatter::default_flags &
                                           ~toml::format_flags::allow_literal_strings &
                                           ~toml::format_flags::allow_multi_line_strings;

template <class Node>
std::string toml_text(const Node& node) {
    std::ostringstream out;
    out << toml::toml_formatter{node, VALUE_FLAGS};
    return out.str();
}

Json to_json(const toml::node& node) {
    if (const auto* table = node.as_table()) {
        Json object = Json::object();
        for (const auto& [key, value] : *table) object[std::string(key.str())] = to_json(value);
        return object;
    }
    if (const auto* array = node.as_array()) {
        Json list = Json::array();
        for (const auto& item : *array) list.push_back(to_json(item));
        return list;
    }
    if (const auto* text = node.as_string()) return text->get();
    if (const auto* integer = node.as_integer()) return integer->get();
    if (const auto* real = node.as_floating_point()) return real->get();
    if (const auto* boolean = node.as_boolean()) return boolean->get();
    return toml_text(node);
}

// Shortest text that reads back to the same double (toml++ writes 0.7 as
// 0.69999999999999996), always recognisable as a TOML float.
std::string format_real(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    if (text.find_first_of(".eni") == std::string::npos) text += ".0";
    return text;
}

// A key as TOML reads it back: bare when it can be, quoted otherwise (a file may
// hold keys of its own, "max words" or "a.b", which are kept when it is saved).
std::string format_key(const std::string& key) {
    // ASCII only, whatever the locale says of other bytes.
    const auto bare = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    };
    if (!key.empty() && std::all_of(key.begin(), key.end(), bare)) return key;
    return toml_text(toml::value<std::string>(key));
}

std::string format_value(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return toml_text(toml::value<std::string>(value.get<std::string>()));
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return value.dump();
        case Json::value_t::number_float:
            return format_real(value.get<double>());
        case Json::value_t::array: {
            std::string text = "[";
            for (const auto& item : value) {
                text += text.size() > 1 ? ", " : " ";
                text += format_value(item);
            }
            return text + (value.empty() ? "]" : " ]");
        }
        // Only inside arrays: a table's own sub-tables are written as tables.
        case Json::value_t::object: {
            std::string text = "{";
            for (const auto& [key, item] : value.items()) {
                text += text.size() > 1 ? ", " : " ";
                text += format_key(key) + " = " + format_value(item);
            }
            return text + (value.empty() ? "}" : " }");
        }
        default:
            throw Error("cannot write a value of type " + std::string(value.type_name()) +
                        " to TOML");
    }
}

void format_table(std::string& out, const std::string& name, const Json& table) {
    if (!out.empty()) out += "\n";
    out += "[" + name + "]\n";
    for (const auto& [key, value] : table.items()) {
        if (!value.is_object()) out += format_key(key) + " = " + format_value(value) + "\n";
    }
    for (const auto& [key, value] : table.items()) {
        if (value.is_object()) format_table(out, name + "." + format_key(key), value);
    }
}

// The parser bounds arrays and inline tables but not dotted keys, and a table
// nested by a key of 100,000 parts takes the stack down (in parsing, converting
// and destroying alike). A key's parts are the dots between two of = , { } [ ]
// or a line end, outside strings and comments.
bool dotted_keys_within(std::string_view text, std::size_t max_parts) {
    std::size_t dots = 0;
    std::size_t at = 0;
    const auto skip_string = [&](std::string_view quote, bool escapes) {
        at += quote.size();
        while (at < text.size()) {
            if (escapes && text[at] == '\\') {
                at += 2;
            } else if (text.compare(at, quote.size(), quote) == 0) {
                at += quote.size();
                return;
            } else if (quote.size() == 1 && text[at] == '\n') {
                return;
            } else {
                ++at;
            }
        }
    };
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"' || c == '\'') {
            const bool triple = text.compare(at, 3, std::string(3, c)) == 0;
            skip_string(triple ? text.substr(at, 3) : text.substr(at, 1), c == '"');
            continue;
        }
        if (c == '#') {
            while (at < text.size() && text[at] != '\n') ++at;
            continue;
        }
        if (c == '.') {
            if (++dots >= max_parts) return false;
        } else if (c == '=' || c == ',' || c == '{' || c == '}' || c == '[' || c == ']' ||
                   c == '\n') {
            dots = 0;
        }
        ++at;
    }
    return true;
}

}  // namespace

nlohmann::ordered_json parse_toml(const std::string& text, const std::string& source) {
    if (!dotted_keys_within(text, MAX_JSON_DEPTH)) throw json_too_deep("The file");
    try {
        const toml::table table = toml::parse(std::string_view(text), std::string_view(source));
        return to_json(table);
    } catch (const toml::parse_error& error) {
        std::ostringstream message;
        message << error.description() << " (line " << error.source().begin.line << ", column "
                << error.source().begin.column << ")";
        throw Error(message.str());
    }
}

std::string format_toml(const nlohmann::ordered_json& root) {
    std::string out;
    for (const auto& [name, table] : root.items()) format_table(out, format_key(name), table);
    return out;
}

}  // namespace kestrova::config_detail
