/*
 * Copies the image and key records to and from their snapshots, for taking a baseline and for
 * cancelling.
 */
#include "config/AppState.h"

namespace zentrik {

void TakeSnapshot(AppState& state) {
    state.snapshot = state.image;
}

void SaveKeyRecords(AppState& state) {
    state.keyRecordSnapshot = state.keyRecords;
}

void RestoreFromSnapshot(AppState& state) {
    state.image = state.snapshot;
    state.keyRecords = state.keyRecordSnapshot;
}

}  // namespace zentrik
