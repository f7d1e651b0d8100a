// The bracket scans that guard the JSON parser, checked against the parser itself:
// on text that parses, the nesting scan agrees with the parsed depth exactly, and an
// object scan that passes means no parsed object has more keys. Small bounds let the
// fuzzer reach both sides of each; the real bounds must never crash either.
#include <algorithm>

#include "core/json_limits.h"
#include "fuzz_support.h"

using namespace kestrova;
using Json = nlohmann::json;

namespace {

constexpr std::size_t DEPTH = 4;
constexpr std::size_t KEYS = 3;

std::size_t depth_of(const Json& value) {
    if (!value.is_structured()) return 0;
    std::size_t deepest = 0;
    for (const Json& item : value) deepest = std::max(deepest, depth_of(item));
    return deepest + 1;
}

std::size_t most_keys(const Json& value) {
    if (!value.is_structured()) return 0;
    std::size_t most = value.is_object() ? value.size() : 0;
    for (const Json& item : value) most = std::max(most, most_keys(item));
    return most;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::as_text(data, size);
    json_objects_within(text);
    const Json parsed = parse_json_bounded_or_discarded<Json>(text);
    if (parsed.is_discarded()) {
        fuzz::expect(!Json::accept(text) || !json_nesting_within(text),
                     "only text too deep or not JSON is discarded");
        return 0;
    }
    // The scan must never let deeper text through; and since it guards what the parser
    // reads, it agrees with the parser exactly, up to the NUL where the parser stops.
    const bool within = depth_of(parsed) <= DEPTH;
    if (json_nesting_within(text, DEPTH)) fuzz::expect(within, "the nesting scan bounds the depth");
    fuzz::expect(
        json_nesting_within(std::string_view(text).substr(0, text.find('\0')), DEPTH) == within,
        "the nesting scan agrees with the parsed depth");
    if (json_objects_within(text, KEYS)) {
        fuzz::expect(most_keys(parsed) <= KEYS, "an object scan that passes bounds every object");
    }
    return 0;
}
