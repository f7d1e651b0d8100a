/*
 * Keeps a shared set of translations read from a JSON object in the locales resources, and answers
 * dotted keys by walking nested objects. load_language validates the code and falls back to
 * English for a missing file. On a read or parse failure it leaves an empty object, so every
 * lookup then returns its fallback or the key.
 */
#include "core/i18n.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "core/console.h"
#include "core/json_limits.h"
#include "core/paths.h"

namespace kestrova {

namespace {

// A language code names a file; anything but letters, digits, '-' and '_' could
// point outside the locales folder and is treated as a missing language.
bool is_language_code(const std::string& lang) {
    // For example "pt-BR" passes, while "../x" fails on '.' and '/'.
    return !lang.empty() && lang.size() <= 16 &&
           std::all_of(lang.begin(), lang.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

// Each dot-separated part selects a member of the current object: "nav.dashboard" finds "nav" at
// the top, then "dashboard" inside it; with no dot left, npos minus start makes substr take the
// rest of the key.
std::optional<std::string> lookup(const nlohmann::json& translations, const std::string& key) {
    const nlohmann::json* node = &translations;
    std::string::size_type start = 0;
    while (true) {
        const auto dot = key.find('.', start);
        // A key deeper than the file, such as "nav.dashboard.x" when "dashboard" is a string, ends
        // here.
        if (!node->is_object()) return std::nullopt;
        const auto it = node->find(key.substr(start, dot - start));
        if (it == node->end()) return std::nullopt;
        node = &*it;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (node->is_string()) return node->get<std::string>();
    // Numbers come back as their JSON text, so 3 gives "3"; booleans, null, arrays and objects
    // count as missing.
    if (node->is_number()) return node->dump();
    return std::nullopt;
}

}  // namespace

I18N& I18N::get_instance(const std::string& lang) {
    // A function-local static, so construction happens only once, even when the first calls race.
    static I18N instance(lang);
    return instance;
}

I18N::I18N(const std::string& lang) : current_lang_(lang) { load_language(lang); }

void I18N::load_language(const std::string& lang) {
    const std::filesystem::path path = resource_path("locales/" + lang + ".json");
    std::error_code ec;
    if (!is_language_code(lang) || !std::filesystem::exists(path, ec)) {
        if (lang != "en") {
            console::print(console::Category::Language, "I18N Warning: Missing language file ",
                           path.string(), ", falling back to English.");
            // Recurses at most once, since "en" always takes the other branch.
            load_language("en");
        } else {
            console::print(console::Category::Language,
                           "I18N Error: Missing default language file ", path.string());
            translations_ = nlohmann::json::object();
        }
        return;
    }
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open the file");
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        nlohmann::json data = parse_json_bounded<nlohmann::json>(text, "The language file");
        if (!data.is_object()) throw std::runtime_error("the file does not hold a JSON object");
        // The language changes only after a full, valid parse; a failure below empties the
        // translations and keeps current_lang_ as it was.
        translations_ = std::move(data);
        current_lang_ = lang;
    } catch (const std::exception& error) {
        console::print(console::Category::Language, "I18N Error: Failed to load ", path.string(),
                       ": ", error.what());
        translations_ = nlohmann::json::object();
    }
}

std::string I18N::t(const std::string& key) const {
    return lookup(translations_, key).value_or(key);
}

std::string I18N::t(const std::string& key, const std::string& fallback) const {
    return lookup(translations_, key).value_or(fallback);
}

std::string _(const std::string& key) { return I18N::get_instance().t(key); }

std::string _(const std::string& key, const std::string& fallback) {
    return I18N::get_instance().t(key, fallback);
}

}  // namespace kestrova
