// Host-side cost of the keyboard link and the state files, measured against the simulated
// keyboard with no protocol pauses. The share_of_* counters divide each cost by the budget it
// must fit (printed with an SI prefix: 17u is 0.000017): the 379 ms of pauses that a start-up
// read spends anyway, and one 60 Hz frame for a Save's change test and keymap.bin write.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "config/KeymapFile.h"
#include "keyboard/ConfigImage.h"
#include "link/ConfigurationRead.h"
#include "sim/SimulatedKeyboard.h"

namespace {

using namespace zentrik;

class NoPause final : public Pacer {
  public:
    void Pause(int) override {}
};

constexpr double StartupPauseSeconds = 0.379;
constexpr double FrameSeconds = 1.0 / 60;

void StartupRead(benchmark::State& state) {
    sim::SimulatedKeyboard keyboard;
    keyboard.SetDropAcknowledgements(true);
    NoPause pacer;
    ReportProtocol protocol(keyboard, pacer);
    auto image = std::make_unique<ConfigImage>();
    DeviceIdentity identity;
    for (auto _ : state) {
        if (ReadStartupConfiguration(protocol, *image, identity) != TransferStatus::Ok) {
            state.SkipWithError("the simulated keyboard stopped answering");
            break;
        }
    }
    state.counters["share_of_pauses"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * StartupPauseSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(StartupRead)->Unit(benchmark::kMicrosecond);

// The start-up read as the program runs it, with real sleeps: wall time over the sum of the
// protocol's pauses (379 ms), which the keyboard needs anyway. Target: at most 1.05.
void StartupReadWithRealPauses(benchmark::State& state) {
    sim::SimulatedKeyboard keyboard;
    keyboard.SetDropAcknowledgements(true);
    SleepingPacer pacer;
    ReportProtocol protocol(keyboard, pacer);
    auto image = std::make_unique<ConfigImage>();
    DeviceIdentity identity;
    double wall = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        if (ReadStartupConfiguration(protocol, *image, identity) != TransferStatus::Ok) {
            state.SkipWithError("the simulated keyboard stopped answering");
            break;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    state.counters["wall_over_pauses"] =
        wall / (static_cast<double>(state.iterations()) * StartupPauseSeconds);
}
BENCHMARK(StartupReadWithRealPauses)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void ChangeTestAndKeymapSave(benchmark::State& state) {
    auto image = std::make_unique<ConfigImage>();
    auto snapshot = std::make_unique<ConfigImage>();
    auto records = std::make_unique<KeyRecordTable>();
    image->diyBlocks[4][500] = 1;
    const auto file = std::filesystem::temp_directory_path() / "zentrik-bench-keymap.bin";
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindChanges(*image, *snapshot));
        benchmark::DoNotOptimize(SaveKeymapFile(file, *image, *records));
    }
    std::filesystem::remove(file);
    state.counters["share_of_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * FrameSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ChangeTestAndKeymapSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
