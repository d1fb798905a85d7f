#pragma once
// The main window's macro button: the macro manager runs modally, and only when it closes with
// OK are the macros converted into the keyboard's macro blocks and both state files written.
// The blocks reach the keyboard at the next Save.

#include <filesystem>
#include <functional>

#include "config/AppState.h"
#include "config/AtomicFile.h"
#include "windows/MacroManagerModel.h"

namespace zentrik {

enum class MacroManagerOutcome {
    Cancelled,            // nothing changed: the store, the image and the files are as they were
    Saved,                // the blocks exported, keymap.bin and MacroDefine.bin written
    MacroFileUnwritable,  // as Saved, but MacroDefine.bin could not be written (the old one stays)
};

// `run` shows the macro manager and returns how it closed. `saveKeymap` writes keymap.bin (the
// synchronisation engine's SaveKeymap, which reports an unwritable file itself). `macroFile` is
// MacroDefine.bin in the data folder; it is written atomically.
MacroManagerOutcome OpenMacroManager(
    AppState& state, const std::function<MacroManagerClose()>& run,
    const std::function<void(const ConfigImage&, const KeyRecordTable&)>& saveKeymap,
    const std::filesystem::path& macroFile);

}  // namespace zentrik
