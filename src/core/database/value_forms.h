// The forms values take in the database: database timestamps (UTC text), the
// "last N days" window, and key-point lists as JSON text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"

namespace kestrova::db_values {

// "YYYY-MM-DD HH:MM:SS" in UTC, the form of SQLite's CURRENT_TIMESTAMP.
std::string utc_timestamp(clock::TimePoint tp);
std::string utc_timestamp();

// The lower bound of the last `days` days: the current UTC time minus that many
// days, in the database timestamp form. Rows are compared to it as text, so a
// local "YYYY-MM-DDTHH:..." timestamp on the cutoff date always passes.
std::string window_start(int days);

// A list as JSON text, e.g. ["a","b"]; an empty list gives "[]".
std::string json_list(const std::vector<std::string>& items);

// Decodes a stored JSON list; null or empty text gives an empty list. Text that is
// not a JSON list throws kestrova::Error.
std::vector<std::string> decode_json_list(std::optional<std::string_view> text);

}  // namespace kestrova::db_values
