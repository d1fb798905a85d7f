#pragma once
// The benchmarks that start programs repeat each measurement a few times. This takes the option
// that sets how many (like --runs=N) out of the arguments before Google Benchmark sees them; a
// smoke run's short minimum time (below 0.1 s) means once.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

inline int TakeRepeatOption(int& argc, char** argv, std::string_view option, int repeats) {
    constexpr std::string_view MinimumTime = "--benchmark_min_time=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with(option)) {
            repeats = std::max(1, std::atoi(argv[i] + option.size()));
            continue;
        }
        if (arg.starts_with(MinimumTime) &&
            std::strtod(argv[i] + MinimumTime.size(), nullptr) < 0.1) {
            repeats = 1;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    return repeats;
}
