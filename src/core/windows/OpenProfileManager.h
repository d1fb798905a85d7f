#pragma once
// The main window's profile button: the profile window runs modally over the main window, and
// whatever it returns, the main window is then brought in line with the configuration in memory
// (which Load may have replaced): the read-finished handling for the profile window refreshes
// the sliders and the key marks and saves keymap.bin. The keyboard is not touched; a loaded
// profile reaches it with the next Save.
//
// No pause lies between the two: the profile window's file operations are complete when it
// returns, and nothing else runs on this path that a pause could wait for.

#include <functional>

#include "link/SyncEngine.h"
#include "windows/ProfileManagerModel.h"

namespace zentrik {

// `mainWindow` is the main window's rectangle on the screen as the button is clicked. `run`
// shows the profile window placed by it (ProfileManagerModel::Open) and returns how it closed.
// `readFinished` is the synchronisation engine's OnReadFinished; it is given
// ReadFinishedSource::ProfileManager.
ProfileManagerClose OpenProfileManager(const Rect& mainWindow,
                                       const std::function<ProfileManagerClose(const Rect&)>& run,
                                       const std::function<void(ReadFinishedSource)>& readFinished);

}  // namespace zentrik
