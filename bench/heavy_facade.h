// The main of the benchmarks that run against the facade on the heavy library
// (heavy_library.h): `facade` points at it while the registered benchmarks run.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "gui/db/gui_database.h"
#include "heavy_library.h"

namespace kestrova::bench {

inline int run_on_heavy_library(int argc, char** argv, GUIDatabase*& facade) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    auto shared = std::make_unique<GUIDatabase>(cached_heavy_library());
    shared->connect();
    facade = shared.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared->close();
    facade = nullptr;
    return 0;
}

}  // namespace kestrova::bench
