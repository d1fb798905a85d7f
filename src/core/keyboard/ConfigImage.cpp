/*
 * Keeps the host's configuration image and the device snapshot in step, one change unit at a time.
 * FindChanges compares them unit by unit, CopyUnits copies the same units, and MergeDeviceFields
 * takes in a whole read while leaving the reserved bytes alone. The enable-bit helpers and the Win
 * Lock pair translate between the host-only winLock byte and Left Win's bit in keyEnableMask. That
 * bit is the only form in which FindChanges sees Win Lock.
 */
#include "keyboard/ConfigImage.h"

namespace zentrik {

bool IsEnableBitSet(const ConfigImage& image, int bit) {
    // Bit n lives in byte n / 8 at position n % 8, lowest bit first, so bit 8 is byte 1's bit 0.
    // There is no range check: bit must be below 144, the 18 bytes of the mask.
    return (image.keyEnableMask[static_cast<std::size_t>(bit / 8)] >> (bit % 8) & 1) != 0;
}

void SetEnableBit(ConfigImage& image, int bit, bool enabled) {
    auto& byte = image.keyEnableMask[static_cast<std::size_t>(bit / 8)];
    const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
    byte =
        enabled ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

void ApplyWinLockFixUp(ConfigImage& image) {
    // Only a winLock of exactly 1 clears the bit; 0 or any other value sets it.
    SetEnableBit(image, LeftWinEnableBit, image.winLock != 1);
}

void StoreReceivedEnableMask(ConfigImage& image,
                             const std::array<std::uint8_t, KeyEnableMaskSize>& mask) {
    // The mask is stored first because IsEnableBitSet reads the image, not the argument.
    image.keyEnableMask = mask;
    image.winLock = IsEnableBitSet(image, WinLockReportBit) ? 0 : 1;
}

bool IsDiyEffect(std::uint8_t lightEffect) {
    return lightEffect >= FirstDiyEffect;
}

bool ChangeSet::AnySettings() const {
    // lightMode is left out here; only Any adds it.
    return colours || gameMode || reportRate || responseTime || keyMap || keyEnable ||
           macroBlocks.any() || diyBlocks.any();
}

ChangeSet FindChanges(const ConfigImage& image, const DeviceSnapshot& snapshot) {
    ChangeSet changes;
    changes.colours = image.lightColours != snapshot.lightColours;
    changes.gameMode = image.gameMode != snapshot.gameMode;
    changes.reportRate = image.reportRate != snapshot.reportRate;
    changes.responseTime = image.responseTime != snapshot.responseTime;
    changes.keyMap = image.keyMap != snapshot.keyMap;
    // winLock is never compared directly. A change to it counts only after ApplyWinLockFixUp has
    // moved it into keyEnableMask.
    changes.keyEnable = image.keyEnableMask != snapshot.keyEnableMask;
    for (std::size_t i = 0; i < MacroBlockCount; ++i) {
        changes.macroBlocks[i] = image.macroBlocks[i] != snapshot.macroBlocks[i];
    }
    for (std::size_t k = 0; k < DiyBlockCount; ++k) {
        changes.diyBlocks[k] = image.diyBlocks[k] != snapshot.diyBlocks[k];
    }
    // The five light fields form one unit: a change to any of them marks lightMode, and CopyUnits
    // copies all five together.
    changes.lightMode = image.lightEffect != snapshot.lightEffect ||
                        image.lightSpeed != snapshot.lightSpeed ||
                        image.lightBrightness != snapshot.lightBrightness ||
                        image.lightColourSelect != snapshot.lightColourSelect ||
                        image.lightDirection != snapshot.lightDirection;
    return changes;
}

}  // namespace zentrik

namespace zentrik {

void MergeDeviceFields(ConfigImage& image, const ConfigImage& read) {
    // Every device field is copied whatever it held; only the reserved arrays and bytes keep the
    // image's content.
    image.reportRate = read.reportRate;
    image.keyMap = read.keyMap;
    image.macroBlocks = read.macroBlocks;
    image.responseTime = read.responseTime;
    image.lightEffect = read.lightEffect;
    image.lightSpeed = read.lightSpeed;
    image.lightBrightness = read.lightBrightness;
    image.lightColourSelect = read.lightColourSelect;
    image.lightDirection = read.lightDirection;
    image.lightColours = read.lightColours;
    image.gameMode = read.gameMode;
    image.keyEnableMask = read.keyEnableMask;
    image.winLock = read.winLock;
    image.diyBlocks = read.diyBlocks;
}

}  // namespace zentrik

namespace zentrik {

// The grouping matches FindChanges. So copying from the image into the snapshot the units
// FindChanges reported makes a second FindChanges report none of them.
void CopyUnits(ConfigImage& target, const ConfigImage& source, const ChangeSet& units) {
    if (units.colours) {
        target.lightColours = source.lightColours;
    }
    if (units.gameMode) {
        target.gameMode = source.gameMode;
    }
    if (units.reportRate) {
        target.reportRate = source.reportRate;
    }
    if (units.responseTime) {
        target.responseTime = source.responseTime;
    }
    if (units.keyMap) {
        target.keyMap = source.keyMap;
    }
    if (units.keyEnable) {
        target.keyEnableMask = source.keyEnableMask;
    }
    for (std::size_t i = 0; i < MacroBlockCount; ++i) {
        if (units.macroBlocks[i]) {
            target.macroBlocks[i] = source.macroBlocks[i];
        }
    }
    for (std::size_t k = 0; k < DiyBlockCount; ++k) {
        if (units.diyBlocks[k]) {
            target.diyBlocks[k] = source.diyBlocks[k];
        }
    }
    if (units.lightMode) {
        target.lightEffect = source.lightEffect;
        target.lightSpeed = source.lightSpeed;
        target.lightBrightness = source.lightBrightness;
        target.lightColourSelect = source.lightColourSelect;
        target.lightDirection = source.lightDirection;
    }
}

}  // namespace zentrik
