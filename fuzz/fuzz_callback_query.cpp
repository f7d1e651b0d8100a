// The query of a request to the sign-in callback, as any page or program on the
// machine may send it: each key comes once, in order of first appearance, with its
// first non-empty value.
#include <set>

#include "core/auth/callback_server.h"
#include "fuzz_support.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string query = fuzz::as_text(data, size);
    const auto params = parse_callback_query(query);
    std::set<std::string> keys;
    for (const auto& [key, value] : params) {
        fuzz::expect(keys.insert(key).second, "each key comes once");
        fuzz::expect(!value.empty(), "a key comes with a value");
        fuzz::expect(value.size() <= query.size(), "decoding never lengthens a value");
    }
    return 0;
}
