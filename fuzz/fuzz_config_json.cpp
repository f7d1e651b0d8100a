// Settings given as a JSON tree of any shape: reading takes what fits and lists the
// rest, and the record read writes to TOML text that reads back to the same record
// without a single ignored value.
#include "core/config_json.h"
#include "core/config_toml.h"
#include "core/error.h"
#include "core/json_limits.h"
#include "fuzz_support.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto tree = parse_json_bounded_or_discarded(fuzz::as_text(data, size));
    // A settings tree is always a table (the file's root); anything else is refused.
    if (tree.is_discarded() || !tree.is_object()) return 0;

    AppConfig config;
    for (const ConfigIssue& issue : config_detail::read_config_json(tree, config)) {
        fuzz::expect(!issue.key.empty() && !issue.reason.empty(), "an issue names key and reason");
    }

    const std::string text = config_detail::format_toml(config_detail::config_to_json(config));
    nlohmann::ordered_json back;
    try {
        back = config_detail::parse_toml(text, "written");
    } catch (const Error&) {
        fuzz::broken("a record written as TOML reads back");
    }
    AppConfig reread;
    fuzz::expect(config_detail::read_config_json(back, reread).empty(),
                 "a record written as TOML has no ignored values");
    fuzz::expect(reread == config, "a record written as TOML reads back the same");
    return 0;
}
