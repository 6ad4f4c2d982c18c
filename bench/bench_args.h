#pragma once
// Size arguments of the benchmarks ("--rows=N", "--lines=N"), taken out of argv before Google
// Benchmark reads its own flags.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

inline int TakeCountArgument(int &argc, char **argv, const char *prefix, int defaultCount, int minimum) {
    const std::size_t length = std::strlen(prefix);
    int count = defaultCount;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, length) != 0)
            continue;
        count = std::max(minimum, std::atoi(argv[i] + length));
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        --i;
    }
    return count;
}

// Runs the benchmarks registered so far: Google Benchmark's flags, then every run; 1 on a flag
// it does not know.
inline int RunRegisteredBenchmarks(int &argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
