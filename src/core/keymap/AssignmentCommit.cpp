/*
 * Applies the assignment window's choice to one key. CommitAssignment bundles references to the
 * key's layout entry, record, key-map entry in the image and modified flag, plus a copy of its
 * factory entry, into a KeyUnderCommit. A restore request or pendingKind then picks one Commit*
 * helper, which writes through those references. Each path through CommitAssignment ends with
 * Save, which writes the image and records to keymap.bin. ApplyKeyEnabledFlag is the separate
 * follow-up that turns keyEnabledFlag into the image's enable bit.
 */
#include "keymap/AssignmentCommit.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "config/KeyRecord.h"
#include "config/KeymapFile.h"
#include "keymap/FunctionCatalogue.h"

namespace zentrik {

namespace {

// The bytes a host-action record keeps in keyList[0..3], whatever entry it writes.
constexpr std::array<std::uint8_t, 4> HostActionListBytes{3, 0, 0x23, 2};

// The text of a zero-terminated UTF-16 buffer; all of it when it holds no terminator.
template <std::size_t N>
std::u16string_view TextOf(const std::array<char16_t, N>& buffer) {
    // With no terminator, find returns end(), so the view spans all N units.
    const auto end = std::find(buffer.begin(), buffer.end(), u'\0');
    return {buffer.data(), static_cast<std::size_t>(end - buffer.begin())};
}

// Only keyList[0..3] are written; the rest of the list keeps what it held.
void CopyEntryIntoList(KeyRecord& record, const KeyMapEntry& entry) {
    record.keyList[0] = entry.entryType;
    record.keyList[1] = entry.code1;
    record.keyList[2] = entry.code2;
    record.keyList[3] = entry.code3;
}

KeymapSaved Save(const AppState& state, const std::filesystem::path& keymapFile) {
    // Only FileWriteResult::Written counts as saved; every other result maps to No.
    return SaveKeymapFile(keymapFile, state.image, state.keyRecords) == FileWriteResult::Written
               ? KeymapSaved::Yes
               : KeymapSaved::No;
}

// Helpers take this by value, but the reference members still point into AppState, so their writes
// reach the real record, entry and flag. Only factory is a copy.
struct KeyUnderCommit {
    const KeyLayoutEntry& layout;
    KeyRecord& record;
    KeyMapEntry& entry;
    std::uint8_t& modifiedFlag;
    KeyMapEntry factory;
};

void CommitSingle(const AssignState& assign, KeyUnderCommit key) {
    key.record.assignKind = static_cast<std::uint8_t>(AssignKind::Single);
    key.record.keyList = assign.capturedKeys;
    // keyCount keeps only the low byte of capturedCount, while the whole captured list is copied.
    key.record.keyCount = static_cast<std::uint8_t>(assign.capturedCount & 0xFF);
    // With zero or several captured keys only the record changes; the entry and the modified flag
    // stay as they were.
    if (assign.capturedCount != 1) {
        return;
    }
    const std::uint8_t captured = assign.capturedKeys[0];
    if (captured == key.layout.vk) {
        // Assigning a key to itself is restoring it: the key gets its factory entry back, which
        // is not always the usage of its own code (the key left of Enter sends 0x31, not 0x32).
        ResetRecord(key.record);
        key.modifiedFlag = 0;
        key.entry = key.factory;
        return;
    }
    // For example, capturing 0x41 on any key whose own code is not 0x41 marks the key modified and
    // gives it SingleEntryOf(0x41).
    key.modifiedFlag = 1;
    key.entry = SingleEntryOf(captured);
}

void CommitCombine(const AssignState& assign, KeyUnderCommit key) {
    key.record.assignKind = static_cast<std::uint8_t>(AssignKind::Combine);
    key.record.keyList = assign.capturedKeys;
    key.record.keyCount = static_cast<std::uint8_t>(assign.capturedCount & 0xFF);
    // The entry is built from the first three captured keys only; the record keeps the full list.
    key.entry = CombineEntryOf(std::span(assign.capturedKeys).first(3));
    // With one or no captured key the flag stays as the caller left it.
    if (assign.capturedCount > 1) {
        key.modifiedFlag = 1;
    }
}

void CommitMacro(const AssignState& assign, const MacroTable& macros, ConfigImage& image,
                 KeyUnderCommit key) {
    // A pendingMacro of -1 becomes 0xFF here, so the record still gets the kind and list bytes of
    // a macro entry.
    const auto macroByte = static_cast<std::uint8_t>(assign.pendingMacro & 0xFF);
    const KeyMapEntry macroEntry{static_cast<std::uint8_t>(EntryType::MacroPlay), 1, macroByte, 0};
    key.record.assignKind = static_cast<std::uint8_t>(AssignKind::Macro);
    CopyEntryIntoList(key.record, macroEntry);
    if (assign.pendingMacro == -1) {
        return;
    }
    key.entry = macroEntry;
    key.modifiedFlag = 1;
    ExportMacroBlocks(macros, image);
}

void CommitFunction(const AssignState& assign, LanguageId languageId, KeyUnderCommit key) {
    key.record.assignKind = static_cast<std::uint8_t>(AssignKind::Function);
    // The flag is set before the lookup, so an unknown label leaves the key marked modified with
    // its entry and list unchanged.
    key.modifiedFlag = 1;
    const CatalogueFunction* function =
        FindFunctionByLabel(TextOf(assign.pendingFunction), languageId);
    if (function == nullptr) {
        return;
    }
    key.entry = function->entry;
    CopyEntryIntoList(key.record, function->entry);
}

// Returns false, changing nothing, when the path does not fit the record.
bool CommitHostAction(const AssignState& assign, KeyUnderCommit key) {
    const std::u16string_view path = TextOf(assign.pendingPath);
    // The length check comes before any write, which is what lets the caller report a refused path
    // with nothing changed.
    if (path.size() >= ActionPathUnits) {
        return false;
    }
    key.modifiedFlag = 1;
    key.record.assignKind = assign.pendingKind;
    key.entry.code2 = key.record.keyVk;  // read before it is put back from the layout
    key.record.keyVk = key.layout.vk;
    std::copy(HostActionListBytes.begin(), HostActionListBytes.end(), key.record.keyList.begin());
    key.entry.entryType = static_cast<std::uint8_t>(EntryType::HostEvent);
    key.entry.code1 = 0;
    key.entry.code3 = 0;
    return SetActionPath(key.record, path);
}

}  // namespace

CommitResult CommitAssignment(AppState& state, const MacroTable& macros,
                              const std::filesystem::path& keymapFile) {
    AssignState& assign = state.assign;
    // A negative selectedKey becomes a huge unsigned value and fails the bound check below.
    const auto k = static_cast<std::size_t>(assign.selectedKey);
    CommitResult result;
    if (k >= static_cast<std::size_t>(KeyCount)) {
        result.keymapSaved = Save(state, keymapFile);
        return result;
    }
    const KeyUnderCommit key{KeyLayout[k], state.keyRecords[k],
                             KeyMapEntryOf(state.image, static_cast<int>(k)),
                             state.keyModifiedFlags[k], FactoryEntryOf(static_cast<int>(k))};

    if (assign.capturedCount == RestoreDefaultRequest) {
        ResetRecord(key.record);
        key.entry = key.factory;
        SetEnableBit(state.image, key.layout.enableBit, true);
        assign.keyEnabledFlag = 1;
    } else {
        switch (assign.pendingKind) {
            case static_cast<std::uint8_t>(AssignKind::Single):
                CommitSingle(assign, key);
                break;
            case static_cast<std::uint8_t>(AssignKind::Combine):
                CommitCombine(assign, key);
                break;
            case static_cast<std::uint8_t>(AssignKind::Macro):
                CommitMacro(assign, macros, state.image, key);
                break;
            case static_cast<std::uint8_t>(AssignKind::Function):
                CommitFunction(assign, state.languageId, key);
                break;
            case static_cast<std::uint8_t>(AssignKind::PlaySound):
            case static_cast<std::uint8_t>(AssignKind::Startup):
            case static_cast<std::uint8_t>(AssignKind::OpenFile):
            case static_cast<std::uint8_t>(AssignKind::OpenFolder):
                result.pathRefused = !CommitHostAction(assign, key);
                break;
            // Unlike the restore request, this leaves the enable bit and keyEnabledFlag untouched.
            case static_cast<std::uint8_t>(AssignKind::Restore):
                ResetRecord(key.record);
                key.entry = key.factory;
                break;
            default:  // nothing was chosen
                break;
        }
    }

    result.keymapSaved = Save(state, keymapFile);
    return result;
}

void ApplyKeyEnabledFlag(AppState& state) {
    const auto k = static_cast<std::size_t>(state.assign.selectedKey);
    if (k >= static_cast<std::size_t>(KeyCount)) {
        return;
    }
    // Any value other than 1 counts as disabled.
    const bool enabled = state.assign.keyEnabledFlag == 1;
    SetEnableBit(state.image, KeyLayout[k].enableBit, enabled);
    if (!enabled) {
        // Enabling a key leaves its modified flag as it was; only disabling sets it.
        state.keyModifiedFlags[k] = 1;
    }
}

KeymapSaved ApplyKeyEnabledFlag(AppState& state, const std::filesystem::path& keymapFile) {
    ApplyKeyEnabledFlag(state);
    return Save(state, keymapFile);
}

}  // namespace zentrik
