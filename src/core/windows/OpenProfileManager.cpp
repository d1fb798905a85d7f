/*
 * Runs the profile window, then hands read-finished handling its source whatever the window
 * returned, and passes that result back.
 */
#include "windows/OpenProfileManager.h"

namespace zentrik {

ProfileManagerClose OpenProfileManager(
    const Rect& mainWindow, const std::function<ProfileManagerClose(const Rect&)>& run,
    const std::function<void(ReadFinishedSource)>& readFinished) {
    const ProfileManagerClose result = run(mainWindow);
    readFinished(ReadFinishedSource::ProfileManager);
    return result;
}

}  // namespace zentrik
