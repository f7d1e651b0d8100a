// The bracket scans that guard the JSON parser, checked against the parser itself.
// The nesting scan agrees exactly with the depth the parser walks (up to the NUL
// where the parser stops), so it neither lets deeper text through nor refuses a file
// that fits; an object scan that passes means no parsed object has more keys. Small
// bounds let the fuzzer reach both sides of each.
#include <algorithm>

#include "core/json_limits.h"
#include "fuzz_support.h"

using namespace kestrova;
using Json = nlohmann::json;

namespace {

constexpr std::size_t DEPTH = 4;
constexpr std::size_t KEYS = 3;

// The deepest level the parser opens, duplicate keys included (the parsed value
// keeps only the last of them).
struct DepthWatch : nlohmann::json_sax<Json> {
    std::size_t depth = 0;
    std::size_t deepest = 0;

    bool open() {
        deepest = std::max(deepest, ++depth);
        return true;
    }
    bool close() {
        --depth;
        return true;
    }
    bool start_object(std::size_t) override { return open(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool key(string_t&) override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }
};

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
    DepthWatch watch;
    fuzz::expect(Json::sax_parse(text, &watch), "text that parses also parses event by event");
    const std::string_view read = std::string_view(text).substr(0, text.find('\0'));
    fuzz::expect(json_nesting_within(read, DEPTH) == (watch.deepest <= DEPTH),
                 "the nesting scan agrees with the depth the parser walks");
    if (json_objects_within(text, KEYS)) {
        fuzz::expect(most_keys(parsed) <= KEYS, "an object scan that passes bounds every object");
    }
    return 0;
}
