#pragma once
// Turns what the key assignment window left in AssignState into the key's record, the key's
// key-map entry and keymap.bin. Nothing here talks to the keyboard: the changed key map, macro
// blocks and enable mask reach it at the main window's next Save.

#include <filesystem>

#include "config/AppState.h"
#include "config/MacroStore.h"

namespace zentrik {

enum class KeymapSaved { Yes, No };

struct CommitResult {
    // Whether keymap.bin was written. A failed write is not reported to the user; the image
    // and the records are changed in memory all the same.
    KeymapSaved keymapSaved = KeymapSaved::No;
    // A host-action path of more than 255 UTF-16 units (pendingPath without a terminator) was
    // refused: neither the record nor the entry changed. The caller tells the user.
    bool pathRefused = false;
};

// Applies the choice for key `state.assign.selectedKey`, then saves keymap.bin to `keymapFile`.
// The restore request (capturedCount 255) wins over pendingKind: the record is reset, the key
// gets its own usage back and is enabled, and keyEnabledFlag becomes 1. Otherwise pendingKind
// decides: Single, Combine, Macro (also re-exports every named macro into the macro blocks),
// Function (by label in the current language), the four host actions, Restore; any other value
// changes nothing but keymap.bin is still saved. AssignState is left as it was apart from
// keyEnabledFlag.
//
// The caller clears the key's modified flag before, and calls ApplyKeyEnabledFlag after.
// A selectedKey outside the 108 layout keys changes nothing; keymap.bin is still saved.
CommitResult CommitAssignment(AppState& state, const MacroTable& macros,
                              const std::filesystem::path& keymapFile);

// The main window's follow-up once the window closed with OK and the commit ran: keyEnabledFlag
// 1 sets the key's enable bit; 0 clears it and marks the key as modified. Nothing for a
// selectedKey outside the layout keys.
void ApplyKeyEnabledFlag(AppState& state);
// The same, then keymap.bin is saved again.
KeymapSaved ApplyKeyEnabledFlag(AppState& state, const std::filesystem::path& keymapFile);

}  // namespace zentrik
