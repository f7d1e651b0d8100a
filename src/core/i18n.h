// Translations of dotted keys ("nav.dashboard") from locales/<code>.json.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace kestrova {

class I18N {
public:
    // The shared instance, created with `lang` on the first call; later calls
    // ignore their argument.
    static I18N& get_instance(const std::string& lang = "en");

    explicit I18N(const std::string& lang = "en");

    // Loads another language; a missing file falls back to English.
    void load_language(const std::string& lang);

    // The translation of a dotted key; `fallback` (or the key itself) when missing.
    std::string t(const std::string& key) const;
    std::string t(const std::string& key, const std::string& fallback) const;

    const std::string& language() const { return current_lang_; }

private:
    std::string current_lang_;
    nlohmann::json translations_ = nlohmann::json::object();
};

// Shorthand for I18N::get_instance().t(...).
std::string _(const std::string& key);
std::string _(const std::string& key, const std::string& fallback);

}  // namespace kestrova
