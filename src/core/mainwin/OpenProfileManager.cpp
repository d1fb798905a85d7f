/*
 * Runs the profile manager over the main window's rectangle, reports the read as finished by the
 * profile manager, then returns how it closed.
 */
#include "mainwin/OpenProfileManager.h"

namespace zentrik {

ProfileManagerClose OpenProfileManager(
    const ScreenRect& mainWindow, const std::function<ProfileManagerClose(const ScreenRect&)>& run,
    const std::function<void(ReadFinishedSource)>& readFinished) {
    const ProfileManagerClose result = run(mainWindow);
    readFinished(ReadFinishedSource::ProfileManager);
    return result;
}

}  // namespace zentrik
