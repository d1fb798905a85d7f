/*
 * Sets the window's unsaved edits aside before an outside change and lays them back afterwards.
 * The snapshots taken with them tell which bytes and key records the outside change left alone.
 */
#include "app/PendingEdits.h"

#include <cstddef>

#include "keyboard/KeyLayout.h"

#include "base/Bytes.h"

namespace zentrik {

PendingEdits SetEditsAside(AppState& state) {
    PendingEdits edits{state.image, state.snapshot, state.keyRecords, state.keyRecordSnapshot};
    RestoreFromSnapshot(state);
    return edits;
}

void RestoreEdits(AppState& state, const PendingEdits& edits) {
    const auto image = BytesOf(state.image);
    const auto edited = BytesOf(edits.image);
    const auto before = BytesOf(edits.snapshot);
    for (std::size_t i = 0; i < image.size(); ++i) {
        // Still equal to the old snapshot means the outside change left this byte alone, so the
        // window's edit returns.
        if (image[i] == before[i]) {
            image[i] = edited[i];
        }
    }
    for (std::size_t key = 0; key < state.keyRecords.size(); ++key) {
        if (state.keyRecords[key] == edits.keyRecordSnapshot[key]) {
            state.keyRecords[key] = edits.keyRecords[key];
        }
    }
    RecomputeKeyModifiedFlags(state.image, state.keyRecords, state.keyModifiedFlags);
}

}  // namespace zentrik
