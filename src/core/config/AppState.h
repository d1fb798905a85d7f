#pragma once
// Everything the program knows, in one object owned by main and passed by reference. The window
// thread owns it; workers read into their own images and hand them over.

#include <cstdint>

#include "base/Language.h"
#include "config/AssignState.h"
#include "config/FirmwareVersion.h"
#include "config/KeyRecord.h"
#include "config/MacroStore.h"
#include "keyboard/ConfigImage.h"
#include "keyboard/KeyLayout.h"

namespace zentrik {

struct AppState {
    ConfigImage image;
    DeviceSnapshot snapshot;
    KeyRecordTable keyRecords;
    KeyRecordSnapshot keyRecordSnapshot;
    AssignState assign;
    MacroTable macroStore;  // what MacroDefine.bin holds
    KeyModifiedFlags keyModifiedFlags{};
    LanguageId languageId = LanguageId::English;
    bool reloadKeyRecordsOnly = false;
    FirmwareVersion deviceFirmwareVersion;  // what the keyboard reports
    FirmwareVersion updaterFirmware;        // what VER.bin offers
};

// The image as the keyboard now holds it.
void TakeSnapshot(AppState& state);
// The key records as last saved to the keyboard.
void SaveKeyRecords(AppState& state);
// Cancel: the image and the key records go back to the snapshots.
void RestoreFromSnapshot(AppState& state);

}  // namespace zentrik
