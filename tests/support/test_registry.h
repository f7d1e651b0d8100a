// Test classes register themselves here; the area's runner executes them all.
#pragma once

#include <QObject>
#include <functional>

namespace kestrova::test {

using TestFactory = std::function<QObject*()>;

int register_test(const char* name, TestFactory factory);

}  // namespace kestrova::test

// Place after a test class: KESTROVA_TEST(ConfigTest)
#define KESTROVA_TEST(Class)                            \
    static const int kestrova_test_registered_##Class = \
        kestrova::test::register_test(#Class, [] { return static_cast<QObject*>(new Class); })
