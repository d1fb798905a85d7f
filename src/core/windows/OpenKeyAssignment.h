#pragma once
// The main window's key click in key-map mode: the key records go back to what keymap.bin holds,
// the key assignment window runs modally on the key, and only when it closes with OK is the
// choice committed, the key's enable bit applied and keymap.bin written. Everything reaches the
// keyboard at the next Save.

#include <filesystem>
#include <functional>

#include "config/AppState.h"
#include "windows/KeyAssignmentModel.h"

namespace zentrik {

enum class KeyAssignmentOutcome {
    Cancelled,    // no commit: keyMap, keyEnableMask, keyModifiedFlags and the reloaded key
                  // records are as they were
    Committed,    // the choice is in the record, the key map and the enable mask; files written
    PathRefused,  // as Committed, but a host-action path too long for the record changed nothing
};

// `keyIndex` is a layout key (0..107); any other does nothing. `keymapFile` is keymap.bin in the
// data folder: the records are reloaded from it and the commit writes it. `run` shows the window
// and returns how it closed; a window that ends with OK has put its working copy of the key's
// record into the table for the commit, any other ending leaves the reloaded records as they
// are. `saveKeymap` writes keymap.bin once more after the enable bit (the synchronisation
// engine's SaveKeymap, which reports an unwritable file itself).
KeyAssignmentOutcome OpenKeyAssignment(
    AppState& state, int keyIndex, const std::filesystem::path& keymapFile,
    const std::function<KeyAssignmentClose()>& run,
    const std::function<void(const ConfigImage&, const KeyRecordTable&)>& saveKeymap);

}  // namespace zentrik
