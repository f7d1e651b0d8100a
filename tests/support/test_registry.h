// Test classes register themselves here; the area's runner executes them all.
#pragma once

#include <QMetaType>
#include <QObject>
#include <functional>
#include <optional>
#include <string>

// Column types of data-driven tests, declared once for every test program.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::optional<std::string>)
Q_DECLARE_METATYPE(std::optional<int>)

namespace kestrova::test {

using TestFactory = std::function<QObject*()>;

int register_test(const char* name, TestFactory factory);

}  // namespace kestrova::test

// Place after a test class: KESTROVA_TEST(ConfigTest)
#define KESTROVA_TEST(Class)                            \
    static const int kestrova_test_registered_##Class = \
        kestrova::test::register_test(#Class, [] { return static_cast<QObject*>(new Class); })
