// The window program's start-up against a bare Qt window of the same size (bare_window), both
// started in the same run on the same platform, alternately, so that the machine's load weighs on
// both alike. Offscreen always; on the X display in DISPLAY as well when there is one.
//
// FirstFrame: the wall time from starting the process to its first painted frame (the process
// ends there), median of the runs; target: the program within 1.15 times the bare window's time.
// The processor time of the same runs (cpu_ratio) is reported beside it.
// ResidentMemory: VmRSS once the first frame is painted (and, for the program, the start-up read
// of the simulated keyboard is in); target: at most 4 MB above the bare window's.
//
// Each window starts five times per figure (--pairs=N to change), once in a smoke run
// (--benchmark_min_time below 0.1 s). A first start of each, not counted, fills the data folder
// and the disk cache.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ChildOutput.h"
#include "RepeatOption.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const std::filesystem::path BinDir = ZENTRIK_BIN_DIR;
const std::filesystem::path BareWindowProgram = ZENTRIK_BARE_WINDOW;

constexpr double TimeRatioTarget = 1.15;
constexpr double MemoryDifferenceTargetMB = 4;

int Pairs = 5;
std::filesystem::path DataDir;

struct Finished {
    double seconds = 0;
    double processorSeconds = 0;
    std::string output;
    bool succeeded = false;
};

// Runs `args` with QT_QPA_PLATFORM set to `platform`, standard error discarded.
Finished Run(const std::vector<std::string>& args, const std::string& platform) {
    std::vector<std::string> environment{"QT_QPA_PLATFORM=" + platform};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!std::string_view(*entry).starts_with("QT_QPA_PLATFORM=")) {
            environment.emplace_back(*entry);
        }
    }
    const auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> result;
        for (auto& string : strings) {
            result.push_back(string.data());
        }
        result.push_back(nullptr);
        return result;
    };
    std::vector<std::string> arguments = args;
    const auto argv = pointers(arguments);
    const auto envp = pointers(environment);

    Finished finished;
    std::array<int, 2> pipe{};
    if (::pipe(pipe.data()) != 0) {
        return finished;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (spawned == 0) {
        ChildOutput result = CollectChild(child, pipe[0]);
        finished.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        finished.processorSeconds = result.processorSeconds;
        finished.output = std::move(result.output);
        finished.succeeded = result.succeeded;
    }
    ::close(pipe[0]);
    return finished;
}

// The window's size, from the header of its background picture; the program's fallback size
// without one.
std::string WindowSizeOption() {
    std::ifstream png(BinDir / "png" / "english" / "main.png", std::ios::binary);
    std::array<unsigned char, 24> header{};
    int width = 1000;
    int height = 640;
    if (png.read(reinterpret_cast<char*>(header.data()), header.size())) {
        const auto big = [&](int at) {
            return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
        };
        width = big(16);
        height = big(20);
    }
    return "--size=" + std::to_string(width) + "x" + std::to_string(height);
}

std::vector<std::string> ProgramCommand(const std::string& mode) {
    return {(BinDir / "zentrik").string(), "--simulate", "--data-dir", DataDir.string(), mode};
}

std::vector<std::string> BareCommand(const std::string& mode) {
    return {BareWindowProgram.string(), WindowSizeOption(), mode};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The last "resident memory ...: N kB" figure printed, in MB.
std::optional<double> ResidentMB(const std::string& output) {
    const auto line = output.rfind("resident memory");
    if (line == std::string::npos) {
        return std::nullopt;
    }
    const auto colon = output.find(": ", line);
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    return std::strtod(output.c_str() + colon + 2, nullptr) / 1024;
}

// Starts the bare window and the program alternately `Pairs` times each with `mode`; false (the
// benchmark skipped) when either fails.
bool RunPairs(benchmark::State& state, const std::string& platform, const std::string& mode,
              std::vector<Finished>& program, std::vector<Finished>& bare) {
    (void)Run(BareCommand(mode), platform);
    (void)Run(ProgramCommand(mode), platform);
    for (int i = 0; i < Pairs; ++i) {
        bare.push_back(Run(BareCommand(mode), platform));
        program.push_back(Run(ProgramCommand(mode), platform));
        if (!bare.back().succeeded || !program.back().succeeded) {
            state.SkipWithError(bare.back().succeeded
                                    ? "the program did not start; build zentrik and skins"
                                    : "the bare window did not start");
            return false;
        }
    }
    return true;
}

void FirstFrame(benchmark::State& state, const std::string& platform) {
    for (auto _ : state) {
        std::vector<Finished> program;
        std::vector<Finished> bare;
        if (!RunPairs(state, platform, "--quit-after-first-frame", program, bare)) {
            return;
        }
        const auto median = [](const std::vector<Finished>& runs, double Finished::*figure) {
            std::vector<double> values;
            for (const auto& run : runs) {
                values.push_back(run.*figure);
            }
            return Median(values);
        };
        const double programSeconds = median(program, &Finished::seconds);
        const double bareSeconds = median(bare, &Finished::seconds);
        state.SetIterationTime(programSeconds);
        state.counters["program_ms"] = programSeconds * 1000;
        state.counters["bare_ms"] = bareSeconds * 1000;
        state.counters["time_ratio"] = programSeconds / bareSeconds;
        state.counters["share_of_ratio_1.15"] = programSeconds / bareSeconds / TimeRatioTarget;
        // The processor time of both, for a machine that others keep busy.
        const double programProcessor = median(program, &Finished::processorSeconds);
        const double bareProcessor = median(bare, &Finished::processorSeconds);
        state.counters["program_cpu_ms"] = programProcessor * 1000;
        state.counters["bare_cpu_ms"] = bareProcessor * 1000;
        state.counters["cpu_ratio"] = programProcessor / bareProcessor;
    }
}

void ResidentMemory(benchmark::State& state, const std::string& platform) {
    for (auto _ : state) {
        std::vector<Finished> program;
        std::vector<Finished> bare;
        if (!RunPairs(state, platform, "--print-memory", program, bare)) {
            return;
        }
        const auto megabytes = [&](const std::vector<Finished>& runs) -> std::optional<double> {
            std::vector<double> values;
            for (const auto& run : runs) {
                const auto figure = ResidentMB(run.output);
                if (!figure) {
                    return std::nullopt;
                }
                values.push_back(*figure);
            }
            return Median(values);
        };
        const auto programMB = megabytes(program);
        const auto bareMB = megabytes(bare);
        if (!programMB || !bareMB) {
            state.SkipWithError("no memory figure printed");
            return;
        }
        state.counters["program_MB"] = *programMB;
        state.counters["bare_MB"] = *bareMB;
        state.counters["difference_MB"] = *programMB - *bareMB;
        state.counters["share_of_4MB"] = (*programMB - *bareMB) / MemoryDifferenceTargetMB;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Pairs = TakeRepeatOption(argc, argv, "--pairs=", Pairs);
    DataDir = std::filesystem::temp_directory_path() /
              ("zentrik-bench-startup-" + std::to_string(::getpid()));
    std::filesystem::create_directories(DataDir);

    std::vector<std::string> platforms{"offscreen"};
    if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display != '\0') {
        platforms.emplace_back("xcb");
    }
    for (const auto& platform : platforms) {
        benchmark::RegisterBenchmark(("FirstFrame/" + platform).c_str(), FirstFrame, platform)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ResidentMemory/" + platform).c_str(), ResidentMemory,
                                     platform)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(DataDir);
    return 0;
}
