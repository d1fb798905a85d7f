#pragma once
// The window's edits that are not saved yet, set aside while a change that came from outside the
// window (a command zentrikctl handed to it) goes to the keyboard, then laid back over the
// result: the outside change writes only itself, and the window's edits stay unsaved edits.

#include "config/AppState.h"

namespace zentrik {

struct PendingEdits {
    ConfigImage image;
    DeviceSnapshot snapshot;
    KeyRecordTable keyRecords;
    KeyRecordSnapshot keyRecordSnapshot;
};

// Takes the edits out of `state`: its image and key records become their snapshots again.
PendingEdits SetEditsAside(AppState& state);

// Lays the edits back over `state`: every byte of the image and every key record that the
// outside change left as the keyboard had it gets the window's edit again; where the outside
// change wrote something, it stands. The key-modified flags follow.
void RestoreEdits(AppState& state, const PendingEdits& edits);

}  // namespace zentrik
