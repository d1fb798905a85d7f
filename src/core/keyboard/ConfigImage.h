#pragma once
// The host's mirror of the keyboard's whole configuration, byte for byte as keymap.bin and the
// profile files store it. Every device command reads into or writes from one fixed stretch.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

namespace zentrik {

// What a key-map entry does: byte 0 of the entry.
enum class EntryType : std::uint8_t {
    Keys = 0,
    Fn = 2,
    Consumer = 3,
    MacroPlay = 4,
    HostEvent = 10,
};

// One 4-byte unit of the key-map block (and of FactoryKeyMap).
struct KeyMapEntry {
    std::uint8_t entryType = 0;
    std::uint8_t code1 = 0;
    std::uint8_t code2 = 0;
    std::uint8_t code3 = 0;

    bool operator==(const KeyMapEntry&) const = default;
};
static_assert(sizeof(KeyMapEntry) == 4);

inline constexpr std::size_t MacroBlockCount = 32;
inline constexpr std::size_t MacroBlockSize = 192;
inline constexpr std::size_t DiyBlockCount = 5;
inline constexpr std::size_t DiyBlockSize = 512;
inline constexpr std::size_t ColourSlotCount = 7;
inline constexpr std::size_t KeyMapSize = 512;
inline constexpr std::size_t KeyEnableMaskSize = 18;
inline constexpr std::uint8_t FirstDiyEffect = 51;  // DIY1; DIY2..DIY5 follow

using MacroBlock = std::array<std::uint8_t, MacroBlockSize>;
using DiyBlock = std::array<std::uint8_t, DiyBlockSize>;
using Colour = std::array<std::uint8_t, 3>;  // red, green, blue

struct ConfigImage {
    std::array<std::uint8_t, 11> reserved0{};
    std::uint8_t reportRate = 0;  // 0..3
    std::array<std::uint8_t, 780> reserved1{};
    std::array<KeyMapEntry, KeyMapSize / 4> keyMap{};  // 6 rows of 21 entries, then 8 spare bytes
    std::array<MacroBlock, MacroBlockCount> macroBlocks{};
    std::uint8_t reserved2 = 0;
    std::uint8_t responseTime = 0;       // 1..10, times 2 ms
    std::uint8_t lightEffect = 0;        // effect code, DIY effects from 51
    std::uint8_t lightSpeed = 0;         // 0..9; the wire carries 10 - step
    std::uint8_t lightBrightness = 0;    // 0..50
    std::uint8_t lightColourSelect = 0;  // 1..7 colour slot, 8 multicolour
    std::uint8_t lightDirection = 0;     // 1..4
    std::array<Colour, ColourSlotCount> lightColours{};
    std::uint8_t gameMode = 0;                                    // 0 off, 1 on
    std::array<std::uint8_t, KeyEnableMaskSize> keyEnableMask{};  // set bit = key active
    std::array<std::uint8_t, 3> reserved3{};
    std::uint8_t winLock = 0;  // host side only; reaches the keyboard as a disabled Left Win
    std::array<DiyBlock, DiyBlockCount> diyBlocks{};
    std::uint8_t reserved4 = 0;

    bool operator==(const ConfigImage&) const = default;
};

// What the keyboard is believed to contain; the write-back compares the image against it.
using DeviceSnapshot = ConfigImage;

static_assert(sizeof(ConfigImage) == 10060);
static_assert(offsetof(ConfigImage, reportRate) == 11);
static_assert(offsetof(ConfigImage, keyMap) == 792);
static_assert(offsetof(ConfigImage, macroBlocks) == 1304);
static_assert(offsetof(ConfigImage, responseTime) == 7449);
static_assert(offsetof(ConfigImage, lightEffect) == 7450);
static_assert(offsetof(ConfigImage, lightSpeed) == 7451);
static_assert(offsetof(ConfigImage, lightBrightness) == 7452);
static_assert(offsetof(ConfigImage, lightColourSelect) == 7453);
static_assert(offsetof(ConfigImage, lightDirection) == 7454);
static_assert(offsetof(ConfigImage, lightColours) == 7455);
static_assert(offsetof(ConfigImage, gameMode) == 7476);
static_assert(offsetof(ConfigImage, keyEnableMask) == 7477);
static_assert(offsetof(ConfigImage, winLock) == 7498);
static_assert(offsetof(ConfigImage, diyBlocks) == 7499);
static_assert(offsetof(ConfigImage, reserved4) == 10059);

// Bit of keyEnableMask owned by the Left Win key, and the bit where the keyboard reports Win Lock.
inline constexpr int LeftWinEnableBit = 1;
inline constexpr int WinLockReportBit = 8;

bool IsEnableBitSet(const ConfigImage& image, int bit);
void SetEnableBit(ConfigImage& image, int bit, bool enabled);

// Left Win is disabled exactly when Win Lock is on. Run before every comparison and after every
// game-mode write.
void ApplyWinLockFixUp(ConfigImage& image);

// Stores a mask read from the keyboard: Win Lock is on when the mask's bit 8 is clear.
void StoreReceivedEnableMask(ConfigImage& image,
                             const std::array<std::uint8_t, KeyEnableMaskSize>& mask);

bool IsDiyEffect(std::uint8_t lightEffect);

// Which change units differ between the image and the snapshot. Reserved bytes and winLock are
// never compared.
struct ChangeSet {
    bool colours = false;
    bool gameMode = false;
    bool reportRate = false;
    bool responseTime = false;
    bool keyMap = false;
    bool keyEnable = false;
    std::bitset<MacroBlockCount> macroBlocks;
    std::bitset<DiyBlockCount> diyBlocks;
    bool lightMode = false;

    // Anything but the light mode.
    bool AnySettings() const;
    bool Any() const { return AnySettings() || lightMode; }
};

ChangeSet FindChanges(const ConfigImage& image, const DeviceSnapshot& snapshot);

}  // namespace zentrik

namespace zentrik {

// Copies every field that a whole read from the keyboard fills (winLock with the enable mask)
// from `read` into `image`; reserved bytes keep what `image` held (keymap.bin's content).
void MergeDeviceFields(ConfigImage& image, const ConfigImage& read);

}  // namespace zentrik

namespace zentrik {

// Copies the bytes of every unit marked in `units` from `source` into `target`.
void CopyUnits(ConfigImage& target, const ConfigImage& source, const ChangeSet& units);

}  // namespace zentrik
