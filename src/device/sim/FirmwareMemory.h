#pragma once
// What the simulated keyboard stores, its factory state, and the simulation file that keeps it
// across runs: an 8-byte magic followed by the memory record, byte for byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "keyboard/ConfigImage.h"

namespace zentrik::sim {

// The keyboard's memory in the form it goes on the wire (the speed byte is the keyboard's own
// 1..10 value). Single bytes only, so its object representation is the same on every platform.
struct FirmwareMemory {
    std::uint8_t reportRate = 1;
    std::uint8_t responseTime = 5;
    std::uint8_t lightEffect = 3;  // Wave
    std::uint8_t speedByte = 5;
    std::uint8_t brightness = 50;
    std::uint8_t colourSelect = 8;
    std::uint8_t direction = 1;
    std::array<Colour, ColourSlotCount> colours{};
    std::uint8_t gameMode = 0;
    std::array<std::uint8_t, KeyEnableMaskSize> enableMask{};
    std::array<KeyMapEntry, KeyMapSize / 4> keyMap{};
    std::array<MacroBlock, MacroBlockCount> macroBlocks{};
    std::array<DiyBlock, DiyBlockCount> diyBlocks{};
    std::uint8_t firmwareMajor = 1;
    std::uint8_t firmwareMinor = 12;

    bool operator==(const FirmwareMemory&) const = default;
};

inline constexpr std::size_t FirmwareMemorySize = 9265;
static_assert(sizeof(FirmwareMemory) == FirmwareMemorySize);
static_assert(alignof(FirmwareMemory) == 1);

// The state of a factory-new keyboard.
FirmwareMemory FactoryMemory();

inline constexpr std::array<std::uint8_t, 8> SimulationFileMagic{'Z', 'N', 'T', 'K',
                                                                 'S', 'I', 'M', '1'};
inline constexpr std::size_t SimulationFileSize = SimulationFileMagic.size() + FirmwareMemorySize;

std::vector<std::uint8_t> EncodeSimulationFile(const FirmwareMemory& memory);
// The memory held by a simulation file's bytes; nothing when the length or the magic is wrong.
std::optional<FirmwareMemory> DecodeSimulationFile(std::span<const std::uint8_t> bytes);

}  // namespace zentrik::sim
