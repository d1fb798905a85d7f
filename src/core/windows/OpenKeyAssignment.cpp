/*
 * Runs the key assignment window for one layout key. The key's index and virtual-key code go into
 * the assignment state, and the key records are reloaded from keymap.bin first. Only an OK close
 * clears the key's modified flag, commits, applies the enable bit and saves through the callback.
 */
#include "windows/OpenKeyAssignment.h"

#include "config/KeymapFile.h"
#include "keymap/AssignmentCommit.h"

namespace zentrik {

KeyAssignmentOutcome OpenKeyAssignment(
    AppState& state, int keyIndex, const std::filesystem::path& keymapFile,
    const std::function<KeyAssignmentClose()>& run,
    const std::function<void(const ConfigImage&, const KeyRecordTable&)>& saveKeymap) {
    // Out-of-range indices return before any state is touched.
    if (keyIndex < 0 || keyIndex >= KeyCount) {
        return KeyAssignmentOutcome::Cancelled;
    }
    const auto k = static_cast<std::size_t>(keyIndex);
    state.assign.selectedKey = static_cast<std::uint8_t>(keyIndex);
    state.assign.currentKeyVk = KeyLayout[k].vk;
    state.reloadKeyRecordsOnly = true;
    (void)LoadKeymapFile(keymapFile, state.image, state.keyRecords, state.reloadKeyRecordsOnly);

    if (run() != KeyAssignmentClose::Ok) {
        return KeyAssignmentOutcome::Cancelled;
    }
    state.keyModifiedFlags[k] = 0;
    const CommitResult commit = CommitAssignment(state, state.macroStore, keymapFile);
    ApplyKeyEnabledFlag(state);
    saveKeymap(state.image, state.keyRecords);
    return commit.pathRefused ? KeyAssignmentOutcome::PathRefused : KeyAssignmentOutcome::Committed;
}

}  // namespace zentrik
