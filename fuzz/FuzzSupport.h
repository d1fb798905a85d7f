#pragma once
// What the fuzz targets share: invariant checks, reading the input, the state of a factory-new
// keyboard as the program holds it after its first read, scratch files in memory, and the check
// that what `show --json` prints is taken back by `apply` as changing nothing.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ConfigJson.h"
#include "config/AppState.h"
#include "config/KeyRecord.h"
#include "link/ConfigurationRead.h"
#include "link/ReportProtocol.h"
#include "sim/SimulatedKeyboard.h"

namespace zentrik::fuzz {

inline void Require(bool condition, const char* what, std::string_view detail = {}) {
    if (!condition) {
        std::fprintf(stderr, "fuzz: invariant broken: %s\n%.*s\n", what,
                     static_cast<int>(detail.size()), detail.data());
        std::abort();
    }
}

// The input read front to back; bytes past its end read as 0.
class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool More() const { return offset_ < size_; }
    std::size_t Left() const { return size_ - offset_; }
    std::uint8_t Byte() { return offset_ < size_ ? data_[offset_++] : 0; }
    std::uint32_t Bytes3() {
        const std::uint32_t low = Byte();
        const std::uint32_t middle = Byte();
        return low | (middle << 8) | (static_cast<std::uint32_t>(Byte()) << 16);
    }
    std::size_t Take(std::uint8_t* out, std::size_t count) {
        const std::size_t n = std::min(count, Left());
        std::copy(data_ + offset_, data_ + offset_ + n, out);
        offset_ += n;
        return n;
    }
    std::string_view Rest() {
        const std::string_view rest(reinterpret_cast<const char*>(data_ + offset_), Left());
        offset_ = size_;
        return rest;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// A file of a known format built from a little input, so that the fuzzer reaches every part of
// a large file: three bytes of length (taken modulo `maxSize` + 1), then patches of three bytes
// of offset (modulo the length), one byte of count and that many bytes, laid over `base`
// (zeros past its end).
inline std::vector<std::uint8_t> PatchedFile(Input& input, const std::vector<std::uint8_t>& base,
                                             std::size_t maxSize) {
    std::vector<std::uint8_t> bytes(input.Bytes3() % (maxSize + 1), 0);
    std::copy_n(base.begin(), std::min(base.size(), bytes.size()), bytes.begin());
    while (input.More() && !bytes.empty()) {
        const std::size_t offset = input.Bytes3() % bytes.size();
        const std::size_t count = std::min<std::size_t>(input.Byte(), bytes.size() - offset);
        input.Take(bytes.data() + offset, count);
    }
    return bytes;
}

// A file of this process in memory (/dev/shm when there is one), rewritten for each input.
inline std::filesystem::path ScratchFile(const std::string& name) {
    static const std::filesystem::path folder = [] {
        std::error_code error;
        const std::filesystem::path shm = "/dev/shm";
        const auto root = std::filesystem::is_directory(shm, error)
                              ? shm
                              : std::filesystem::temp_directory_path();
        auto path = root / ("zentrik-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    // The folder lives in memory: it goes when the run ends.
    static const struct Removal {
        std::filesystem::path path;
        ~Removal() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } removal{folder};
    return folder / name;
}

inline void WriteScratch(const std::filesystem::path& file,
                         const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    Require(static_cast<bool>(out), "the scratch file cannot be written");
}

class NoPauses final : public Pacer {
  public:
    void Pause(int) override {}
};

// The program's state after the first read of a factory-new keyboard: its settings, cleared key
// records with the layout's keyVk, no macros.
inline const AppState& FactoryState() {
    static const std::unique_ptr<AppState> state = [] {
        auto made = std::make_unique<AppState>();
        sim::SimulatedKeyboard keyboard;
        NoPauses pauses;
        ReportProtocol protocol(keyboard, pauses);
        DeviceIdentity identity;
        Require(ReadStartupConfiguration(protocol, made->image, identity) == TransferStatus::Ok,
                "the simulated keyboard cannot be read");
        ResetKeyRecords(made->keyRecords);
        TakeSnapshot(*made);
        return made;
    }();
    return *state;
}

// One of a few states kept for the whole run and reset to FactoryState() here: the states are
// large, and allocating them for every input would cost more than the input's checks.
inline AppState& FreshState(std::size_t slot) {
    static std::array<std::unique_ptr<AppState>, 4> states;
    auto& state = states.at(slot);
    if (!state) {
        state = std::make_unique<AppState>();
    }
    *state = FactoryState();
    return *state;
}

// Whether this input also gets the costly checks of whole documents: one input in eight, chosen
// by its bytes, so that a failing input fails again when it is run alone.
inline bool Sampled(const std::uint8_t* data, std::size_t size) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 16777619u;
    }
    return hash % 8 == 0;
}

// What show --json prints for a state, given back to apply on the same state, changes nothing.
inline void RequireShowTakenBack(const AppState& state) {
    const std::string shown = cli::ConfigurationJson(state);
    const auto parsed = cli::ParseConfigDocument(shown);
    Require(parsed.document.has_value(), "show --json is not a document apply takes",
            parsed.error + "\n" + shown);
    const auto planning = cli::PlanConfig(*parsed.document, state);
    Require(planning.plan.has_value(), "apply refuses what show --json printed",
            planning.error + "\n" + shown);
    std::string changes;
    for (const auto& setting : planning.plan->settings) {
        changes += setting + "\n";
    }
    for (const auto& macro : planning.plan->macros) {
        changes += "macro " + std::to_string(macro.number) + "\n";
    }
    for (const auto& key : planning.plan->keys) {
        changes += "key " + std::to_string(key.request.keyIndex) + "\n";
    }
    Require(planning.plan->Empty(), "apply of what show --json printed changes something",
            changes + shown);
}

}  // namespace zentrik::fuzz
