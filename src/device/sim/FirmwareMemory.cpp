/*
 * Builds the factory memory and converts memory to and from the simulation file. The file is the
 * magic followed by the raw object bytes of the record, and decoding reverses the copy.
 */
#include "sim/FirmwareMemory.h"

#include <algorithm>

#include "base/Bytes.h"
#include "keyboard/KeyLayout.h"

namespace zentrik::sim {

FirmwareMemory FactoryMemory() {
    FirmwareMemory memory;
    // The colour triples fill the slots in order, starting at slot 0.
    memory.colours = {{{255, 0, 0},
                       {255, 128, 0},
                       {255, 255, 0},
                       {0, 255, 0},
                       {0, 255, 255},
                       {0, 0, 255},
                       {128, 0, 255}}};
    // Every bit of the key enable mask starts set.
    memory.enableMask.fill(0xFF);
    memory.keyMap = FactoryKeyMapRowMajor();
    return memory;
}

std::vector<std::uint8_t> EncodeSimulationFile(const FirmwareMemory& memory) {
    std::vector<std::uint8_t> bytes(SimulationFileSize);
    // copy returns the position just past the magic. The body then fills exactly the rest, because
    // SimulationFileSize is the magic size plus the record size.
    const auto afterMagic =
        std::copy(SimulationFileMagic.begin(), SimulationFileMagic.end(), bytes.begin());
    const auto body = BytesOf(memory);
    std::copy(body.begin(), body.end(), afterMagic);
    return bytes;
}

std::optional<FirmwareMemory> DecodeSimulationFile(std::span<const std::uint8_t> bytes) {
    // Only an exact length is accepted, so a truncated or overlong file is rejected before any
    // byte is copied.
    if (bytes.size() != SimulationFileSize ||
        !std::equal(SimulationFileMagic.begin(), SimulationFileMagic.end(), bytes.begin())) {
        return std::nullopt;
    }
    FirmwareMemory memory;
    const auto body = bytes.subspan(SimulationFileMagic.size());
    // Field values are taken as they are, with no range check. Any byte pattern of the right
    // length and magic decodes.
    std::copy(body.begin(), body.end(), BytesOf(memory).begin());
    return memory;
}

}  // namespace zentrik::sim
