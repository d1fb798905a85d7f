// zentrikctl beside the window: `zentrikctl show --json` run on its own (it opens the keyboard,
// reads all of it and closes it again) against the same command handed to a running window over
// its socket (the window has the keyboard read already). Both on one simulated keyboard kept in
// a file, with a runtime folder of the benchmark's own.
//
// Handover: the wall time from starting zentrikctl to its end, median of five runs each way
// (--runs=N to change; one in a smoke run, --benchmark_min_time below 0.1 s); the counters give
// both medians and the handed run's share of the stand-alone one. Both ways print the same JSON.
// A first run each way, not counted, makes the keyboard's file and the data folder and waits
// until the window has the keyboard.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ChildOutput.h"
#include "KeyboardOwner.h"
#include "LocalSocket.h"
#include "RepeatOption.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const fs::path BinDir = ZENTRIK_BIN_DIR;

int Runs = 5;
fs::path Root;
std::string Summary;

fs::path Runtime() {
    return Root / "runtime";
}
fs::path Keyboard() {
    return Root / "kb.sim";
}
fs::path DataDir() {
    return Root / "data";
}

std::vector<std::string> Command(const std::string& program, std::vector<std::string> rest) {
    std::vector<std::string> command{(BinDir / program).string(),
                                     "--simulate=" + Keyboard().string(), "--data-dir",
                                     DataDir().string()};
    command.insert(command.end(), rest.begin(), rest.end());
    return command;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& string : strings) {
        result.push_back(string.data());
    }
    result.push_back(nullptr);
    return result;
}

// Starts `args` (this process's environment: the runtime folder and the offscreen platform),
// standard output into `output` when it is a descriptor, else discarded with standard error.
pid_t Start(std::vector<std::string> args, int output) {
    const auto argv = Pointers(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        child = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

struct Finished {
    double seconds = 0;
    std::string output;
    bool succeeded = false;
};

Finished ShowJson() {
    Finished finished;
    std::array<int, 2> pipe{};
    if (::pipe2(pipe.data(), O_CLOEXEC) != 0) {
        return finished;
    }
    const auto start = Clock::now();
    const pid_t child = Start(Command("zentrikctl", {"show", "--json"}), pipe[1]);
    ::close(pipe[1]);
    if (child > 0) {
        ChildOutput result = CollectChild(child, pipe[0]);
        finished.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        finished.output = std::move(result.output);
        finished.succeeded = result.succeeded;
    }
    ::close(pipe[0]);
    return finished;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// `Runs` counted runs; nothing when one fails.
std::optional<std::vector<Finished>> Timed() {
    std::vector<Finished> runs;
    for (int i = 0; i < Runs; ++i) {
        runs.push_back(ShowJson());
        if (!runs.back().succeeded) {
            return std::nullopt;
        }
    }
    return runs;
}

double MedianSeconds(const std::vector<Finished>& runs) {
    std::vector<double> seconds;
    for (const auto& run : runs) {
        seconds.push_back(run.seconds);
    }
    return Median(seconds);
}

bool Ended(pid_t child, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    do {
        if (::waitpid(child, nullptr, WNOHANG) == child) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    } while (Clock::now() < deadline);
    return false;
}

// The window, ended with SIGTERM when the benchmark is done (SIGKILL when that does not end it).
class Window {
  public:
    Window() : pid_(Start(Command("zentrik", {}), -1)) {}
    ~Window() {
        if (pid_ <= 0) {
            return;
        }
        ::kill(pid_, SIGTERM);
        if (!Ended(pid_, 5s)) {
            std::fprintf(stderr, "bench_handover: the window did not end on SIGTERM\n");
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Until its socket answers; false when it ended or did not listen within `limit`.
    bool Listening(const fs::path& socket, std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (pid_ > 0 && Clock::now() < deadline) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            if (fs::exists(socket)) {
                if (const int connection = zentrik::platform::ConnectLocal(socket);
                    connection >= 0) {
                    zentrik::platform::CloseDescriptor(connection);
                    return true;
                }
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

  private:
    pid_t pid_;
};

void Handover(benchmark::State& state) {
    for (auto _ : state) {
        const auto files = zentrik::cli::OwnerFilesFor(Runtime(), true, Keyboard());
        if (!ShowJson().succeeded) {
            state.SkipWithError("zentrikctl show --json failed; build zentrikctl");
            return;
        }
        const auto alone = Timed();
        if (!alone) {
            state.SkipWithError("zentrikctl show --json failed on its own");
            return;
        }

        Window window;
        if (!window.Listening(files->socket, 30s)) {
            state.SkipWithError("the window did not listen on its socket; build zentrik and skins");
            return;
        }
        // The window may listen before it has the keyboard read; the first handed run waits.
        const auto deadline = Clock::now() + 30s;
        while (!ShowJson().succeeded) {
            if (Clock::now() >= deadline) {
                state.SkipWithError("the window did not carry out zentrikctl's command");
                return;
            }
            std::this_thread::sleep_for(100ms);
        }
        const auto handed = Timed();
        if (!handed) {
            state.SkipWithError("zentrikctl show --json handed to the window failed");
            return;
        }
        if (handed->back().output != alone->back().output || alone->back().output.empty()) {
            state.SkipWithError("the window's JSON differs from zentrikctl's own");
            return;
        }

        const double aloneSeconds = MedianSeconds(*alone);
        const double handedSeconds = MedianSeconds(*handed);
        state.SetIterationTime(handedSeconds);
        state.counters["alone_ms"] = aloneSeconds * 1000;
        state.counters["window_ms"] = handedSeconds * 1000;
        state.counters["window_share"] = handedSeconds / aloneSeconds;
        char line[160];
        std::snprintf(line, sizeof line,
                      "bench_handover: show --json %.1f ms on its own, %.1f ms handed to the "
                      "window (%.2f of it), same JSON\n",
                      aloneSeconds * 1000, handedSeconds * 1000, handedSeconds / aloneSeconds);
        Summary = line;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Runs = TakeRepeatOption(argc, argv, "--runs=", Runs);
    Root = fs::temp_directory_path() / ("zentrik-bench-handover-" + std::to_string(::getpid()));
    fs::create_directories(Runtime());
    fs::create_directories(DataDir());
    fs::permissions(Runtime(), fs::perms::owner_all, fs::perm_options::replace);
    // Everything started from here finds the window in this folder, and no other window.
    ::setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    benchmark::RegisterBenchmark("Handover/show_json", Handover)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fputs(Summary.c_str(), stdout);
    std::error_code ignored;
    fs::remove_all(Root, ignored);
    return 0;
}
