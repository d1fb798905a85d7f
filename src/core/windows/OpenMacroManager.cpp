/*
 * Runs the macro manager; on OK only, the store is exported into the image's macro blocks,
 * keymap.bin is saved through the callback and then MacroDefine.bin, whose write alone decides the
 * outcome.
 */
#include "windows/OpenMacroManager.h"

namespace zentrik {

MacroManagerOutcome OpenMacroManager(
    AppState& state, const std::function<MacroManagerClose()>& run,
    const std::function<void(const ConfigImage&, const KeyRecordTable&)>& saveKeymap,
    const std::filesystem::path& macroFile) {
    if (run() != MacroManagerClose::Ok) {
        return MacroManagerOutcome::Cancelled;
    }
    ExportMacroBlocks(state.macroStore, state.image);
    saveKeymap(state.image, state.keyRecords);
    return SaveMacroFile(macroFile, state.macroStore) == FileWriteResult::Written
               ? MacroManagerOutcome::Saved
               : MacroManagerOutcome::MacroFileUnwritable;
}

}  // namespace zentrik
