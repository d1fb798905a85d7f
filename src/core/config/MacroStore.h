#pragma once
// Macros: named sequences of key and mouse-button presses and releases with the pause before
// each, and a loop count. All of them live in one table that MacroDefine.bin mirrors byte for
// byte; the keyboard gets the first 32 as its macro blocks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/AtomicFile.h"
#include "keyboard/ConfigImage.h"

namespace zentrik {

inline constexpr std::size_t MacroRecordCount = 190;
inline constexpr std::size_t MacroEventBytes = 190;
inline constexpr std::size_t MacroNameUnits = 255;  // 254 characters and the terminator
inline constexpr std::size_t MacroNameMaxLength = MacroNameUnits - 1;
// The keyboard holds this many macros; the store never names more.
inline constexpr std::size_t MacroLimit = MacroBlockCount;

using MacroEventList = std::array<std::uint8_t, MacroEventBytes>;

struct MacroRecord {
    std::array<std::uint8_t, MacroNameUnits * 2> macroName{};  // UTF-16LE, zero-terminated
    std::array<std::uint8_t, 2> loopCount{};                   // little-endian
    std::uint8_t recordDelays = 0;
    MacroEventList deviceEvents{};  // keyboard codes: what the keyboard plays
    MacroEventList vkEvents{};      // Windows virtual-key codes: what the screen names
    std::uint8_t reserved = 0;

    bool operator==(const MacroRecord&) const = default;
};
static_assert(sizeof(MacroRecord) == 894);
static_assert(offsetof(MacroRecord, loopCount) == 510);
static_assert(offsetof(MacroRecord, recordDelays) == 512);
static_assert(offsetof(MacroRecord, deviceEvents) == 513);
static_assert(offsetof(MacroRecord, vkEvents) == 703);

// The macro store and the macro manager's draft share this shape.
using MacroTable = std::array<MacroRecord, MacroRecordCount>;
static_assert(sizeof(MacroTable) == 169860);

// A macro table kept as its records that are not empty (all zero): most of a table's records are,
// and a whole table is 170 kB.
class SparseMacroTable {
  public:
    explicit SparseMacroTable(const MacroTable& table) { Assign(table); }
    void Assign(const MacroTable& table);
    bool Equals(const MacroTable& table) const;
    // Writes the whole table, empty records included, into `table`.
    void CopyTo(MacroTable& table) const;

  private:
    std::vector<std::pair<std::size_t, MacroRecord>> records_;  // by index, rising
};

// The name up to its terminator (at most 254 units; a damaged record without a terminator
// reads as its first 254 units). An empty name marks an unused record.
std::u16string MacroName(const MacroRecord& record);
bool IsNamed(const MacroRecord& record);

enum class MacroNameCheck {
    Accepted,
    Empty,    // would make the record look unused
    TooLong,  // more than 254 units
    HasZero,  // a 0 unit would end the name early
};
MacroNameCheck CheckMacroName(std::u16string_view name);

// Stores the name, zero-filling the rest of the field. Refuses (record unchanged, false) a name
// longer than 254 units or one holding a 0 unit; an empty name is accepted here and clears the
// record's name.
bool SetMacroName(MacroRecord& record, std::u16string_view name);

std::uint16_t LoopCount(const MacroRecord& record);
void SetLoopCount(MacroRecord& record, std::uint16_t count);

// The length of the run of named records that starts at record 0.
std::size_t NamedMacroCount(const MacroTable& store);

// Clears record k = NamedMacroCount() and names it; returns k. Refused (nullopt, store
// unchanged) when the name is not acceptable or MacroLimit macros exist already.
std::optional<std::size_t> AddMacro(MacroTable& store, std::u16string_view name);

// Moves records k + 1 .. 189 one place down and clears the record the last named macro held.
// Key bindings that carry macro numbers are not touched. False (store unchanged) when k is not
// a named macro.
bool RemoveMacro(MacroTable& store, std::size_t k);

enum class MacroRename { Renamed, NoSuchMacro, Refused };

// Renames named macro k. An empty name is refused, so the named records stay an unbroken run.
MacroRename RenameMacro(MacroTable& store, std::size_t k, std::u16string_view name);

// The default name of a new macro: the first of Macro_001, Macro_002, ... Macro_010, ... that is
// none of `names` (exact comparison). `names` are the macro list's items.
std::u16string MakeMacroName(std::span<const std::u16string> names);

// Block i of the image's macro blocks <- loop count (high byte first) and the device events of
// macro i, for i = 0, 1, ... while macro i is named and i < 32. Later blocks keep their bytes.
void ExportMacroBlocks(const MacroTable& store, ConfigImage& image);

// MacroDefine.bin: the store's 169860 bytes, no header.
inline constexpr std::size_t MacroFileSize = sizeof(MacroTable);

enum class MacroLoad {
    Loaded,
    Short,         // the file ended early; the rest of the store is zero
    Created,       // there was none: written from the store as it was
    CreateFailed,  // there was none and none could be written; the store is unchanged
};

// Reads MacroDefine.bin into the store as it is; the contents are not checked.
MacroLoad LoadMacroFile(const std::filesystem::path& file, MacroTable& store);

// Writes the store atomically: a failed save leaves the old file whole.
FileWriteResult SaveMacroFile(const std::filesystem::path& file, const MacroTable& store);

}  // namespace zentrik
