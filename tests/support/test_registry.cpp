/*
 * Keeps the test factories that KESTROVA_TEST adds during static initialisation, in a
 * function-local static that exists before the first registration reaches it.
 */
#include "support/test_registry.h"

#include "support/test_registry_internal.h"

namespace kestrova::test {

std::vector<std::pair<std::string, TestFactory>>& registered_tests() {
    static std::vector<std::pair<std::string, TestFactory>> tests;
    return tests;
}

int register_test(const char* name, TestFactory factory) {
    registered_tests().emplace_back(name, std::move(factory));
    return static_cast<int>(registered_tests().size());
}

}  // namespace kestrova::test
