/*
 * Shares the registration list between the registry and the test runner.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/test_registry.h"

namespace kestrova::test {

std::vector<std::pair<std::string, TestFactory>>& registered_tests();

}  // namespace kestrova::test
