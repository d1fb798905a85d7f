/*
 * Manages the macro table that MacroDefine.bin mirrors: names and loop counts are packed
 * little-endian into record bytes, the named macros form an unbroken run from record 0 that
 * adding, removing and renaming keep, and the named records among the first 32 are copied into the
 * image's macro blocks. SparseMacroTable keeps only the non-empty records with their indexes, so
 * that a table can be held cheaply, compared with a full one and written back out.
 */
#include "config/MacroStore.h"

#include <algorithm>

#include "base/Bytes.h"

namespace zentrik {

void SparseMacroTable::Assign(const MacroTable& table) {
    // Records are pushed in rising index order, which Equals relies on to walk both sequences in
    // step.
    records_.clear();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] != MacroRecord{}) {
            records_.emplace_back(i, table[i]);
        }
    }
}

bool SparseMacroTable::Equals(const MacroTable& table) const {
    auto kept = records_.begin();
    for (std::size_t i = 0; i < table.size(); ++i) {
        // An index held in records_ must match its kept record exactly; any other index must hold
        // an all-zero record.
        if (kept != records_.end() && kept->first == i) {
            if (table[i] != kept->second) {
                return false;
            }
            ++kept;
        } else if (table[i] != MacroRecord{}) {
            return false;
        }
    }
    return true;
}

void SparseMacroTable::CopyTo(MacroTable& table) const {
    // Clearing first makes every index absent from records_ come out empty.
    table.fill(MacroRecord{});
    for (const auto& [index, record] : records_) {
        table[index] = record;
    }
}

namespace {

char16_t NameUnit(const MacroRecord& record, std::size_t i) {
    // Low byte first: bytes 0x4D,0x00 give u'M'.
    return static_cast<char16_t>(record.macroName[2 * i] | (record.macroName[2 * i + 1] << 8));
}

}  // namespace

std::u16string MacroName(const MacroRecord& record) {
    std::u16string name;
    // Reading stops after 254 units, so the field's last unit is never read as part of a name.
    for (std::size_t i = 0; i < MacroNameMaxLength; ++i) {
        const char16_t unit = NameUnit(record, i);
        if (unit == 0) {
            break;
        }
        name.push_back(unit);
    }
    return name;
}

bool IsNamed(const MacroRecord& record) {
    return NameUnit(record, 0) != 0;
}

MacroNameCheck CheckMacroName(std::u16string_view name) {
    if (name.empty()) {
        return MacroNameCheck::Empty;
    }
    if (name.size() > MacroNameMaxLength) {
        return MacroNameCheck::TooLong;
    }
    if (name.find(u'\0') != std::u16string_view::npos) {
        return MacroNameCheck::HasZero;
    }
    return MacroNameCheck::Accepted;
}

bool SetMacroName(MacroRecord& record, std::u16string_view name) {
    const auto check = CheckMacroName(name);
    // Empty passes here so that a name can be cleared; TooLong and HasZero are refused.
    if (check != MacroNameCheck::Accepted && check != MacroNameCheck::Empty) {
        return false;
    }
    record.macroName.fill(0);
    for (std::size_t i = 0; i < name.size(); ++i) {
        record.macroName[2 * i] = static_cast<std::uint8_t>(name[i] & 0xFF);
        record.macroName[2 * i + 1] = static_cast<std::uint8_t>(name[i] >> 8);
    }
    return true;
}

std::uint16_t LoopCount(const MacroRecord& record) {
    return static_cast<std::uint16_t>(record.loopCount[0] | (record.loopCount[1] << 8));
}

void SetLoopCount(MacroRecord& record, std::uint16_t count) {
    record.loopCount[0] = static_cast<std::uint8_t>(count & 0xFF);
    record.loopCount[1] = static_cast<std::uint8_t>(count >> 8);
}

std::size_t NamedMacroCount(const MacroTable& store) {
    // E.g. named records 0 and 1 and an unnamed record 2 give 2, whatever the later records hold.
    const auto unused = std::find_if(store.begin(), store.end(),
                                     [](const MacroRecord& record) { return !IsNamed(record); });
    return static_cast<std::size_t>(unused - store.begin());
}

std::optional<std::size_t> AddMacro(MacroTable& store, std::u16string_view name) {
    const std::size_t k = NamedMacroCount(store);
    if (k >= MacroLimit || CheckMacroName(name) != MacroNameCheck::Accepted) {
        return std::nullopt;
    }
    // Clearing drops whatever bytes the unused record still held before it is named.
    store[k] = MacroRecord{};
    SetMacroName(store[k], name);
    return k;
}

bool RemoveMacro(MacroTable& store, std::size_t k) {
    const std::size_t named = NamedMacroCount(store);
    if (k >= named) {
        return false;
    }
    // Every record after k shifts down one place, e.g. removing 1 of 3 named macros puts the old
    // record 2 at 1; the slot just past the shortened run, named - 1, is then cleared.
    std::move(store.begin() + static_cast<std::ptrdiff_t>(k) + 1, store.end(),
              store.begin() + static_cast<std::ptrdiff_t>(k));
    store[named - 1] = MacroRecord{};
    return true;
}

MacroRename RenameMacro(MacroTable& store, std::size_t k, std::u16string_view name) {
    if (k >= NamedMacroCount(store)) {
        return MacroRename::NoSuchMacro;
    }
    if (CheckMacroName(name) != MacroNameCheck::Accepted) {
        return MacroRename::Refused;
    }
    SetMacroName(store[k], name);
    return MacroRename::Renamed;
}

std::u16string MakeMacroName(std::span<const std::u16string> names) {
    for (int i = 1;; ++i) {
        const std::string digits = std::to_string(i);
        // Below 10 two zeros pad the number, from 10 on only one does: 1 gives Macro_001, 10 gives
        // Macro_010, 100 gives Macro_0100.
        std::u16string candidate = i < 10 ? u"Macro_00" : u"Macro_0";
        candidate.append(digits.begin(), digits.end());
        if (std::find(names.begin(), names.end(), candidate) == names.end()) {
            return candidate;
        }
    }
}

void ExportMacroBlocks(const MacroTable& store, ConfigImage& image) {
    for (std::size_t i = 0; i < MacroBlockCount && IsNamed(store[i]); ++i) {
        MacroBlock& block = image.macroBlocks[i];
        // The loop count goes high byte first, and the loop stops at the first unnamed macro: 300
        // (0x012C), stored as 0x2C,0x01, becomes 0x01,0x2C.
        block[0] = store[i].loopCount[1];
        block[1] = store[i].loopCount[0];
        std::copy(store[i].deviceEvents.begin(), store[i].deviceEvents.end(), block.begin() + 2);
    }
}

MacroLoad LoadMacroFile(const std::filesystem::path& file, MacroTable& store) {
    const auto bytes = BytesOf(store);
    const FileRead read = ReadFileInto(file, {bytes});
    switch (read.result) {
        case FileReadResult::Missing:
            // A missing file is created from the store as it stands, which stays unchanged.
            return SaveMacroFile(file, store) == FileWriteResult::Written ? MacroLoad::Created
                                                                          : MacroLoad::CreateFailed;
        case FileReadResult::Short:
            // Bytes the file did not cover are zeroed rather than kept from the earlier store.
            std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(read.bytesRead), bytes.end(), 0);
            return MacroLoad::Short;
        case FileReadResult::Complete:
            break;
    }
    return MacroLoad::Loaded;
}

FileWriteResult SaveMacroFile(const std::filesystem::path& file, const MacroTable& store) {
    return WriteFileAtomically(file, BytesOf(store));
}

}  // namespace zentrik
