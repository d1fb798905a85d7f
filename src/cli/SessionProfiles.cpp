// zentrikctl profile: the profile manager's files from a terminal. A profile is a whole
// configuration in the keymap.bin format, kept in the data folder's "Configure" folder; save and
// load also take the path of such a file anywhere (a name with a '/').

#include <filesystem>
#include <system_error>

#include "Session.h"
#include "base/Text.h"
#include "config/ProfileStore.h"
#include "keyboard/KeyLayout.h"

namespace zentrik::cli {

namespace {

bool IsPath(const std::string& name) {
    return name.find('/') != std::string::npos;
}

}  // namespace

int Session::CheckProfileUsage() {
    const auto& arguments = options_.arguments;
    const auto verb = arguments.empty() ? std::string() : arguments[0];
    if (verb == "list" && arguments.size() == 1) {
        return Success;
    }
    if ((verb == "save" || verb == "load") && arguments.size() == 2 && IsPath(arguments[1])) {
        // Saving replaces the file: only a profile's, so that a slip cannot overwrite another.
        if (verb == "save" && !arguments[1].ends_with(".bin")) {
            return Usage("a profile file's name ends in .bin: " + arguments[1]);
        }
        return Success;
    }
    if ((verb == "save" || verb == "load" || verb == "delete") && arguments.size() == 2) {
        if (!IsProfileFileName(RenamedFileName(Utf16FromUtf8(arguments[1])))) {
            return Usage("a profile name is a file name in the profile folder: " + arguments[1]);
        }
        return Success;
    }
    return Usage("profile takes list, save NAME|PATH, load NAME|PATH or delete NAME");
}

int Session::Profile() {
    ProfileStore store;
    store.profileFolder = ProfileFolderOf(folder_.state);
    store.Scan();
    const auto& arguments = options_.arguments;
    if (arguments[0] == "list") {
        for (const auto& name : store.profileNames) {
            out_ << Utf8FromUtf16(name) << '\n';
        }
        if (store.profileCount > store.profileNames.size()) {
            Warning("the profile folder holds more profiles than the window lists (six)");
        }
        return Success;
    }

    const bool path = IsPath(arguments[1]);
    const std::u16string name = Utf16FromUtf8(arguments[1]);
    const auto file =
        path ? std::filesystem::path(arguments[1]) : ProfilePath(store.profileFolder, name);
    std::error_code error;
    const bool exists = std::filesystem::is_regular_file(file, error);
    if (arguments[0] == "save" && path) {
        // Atomically, like every profile: a failed save leaves an earlier file whole.
        if (WriteProfile(file, state_->image, state_->keyRecords) != FileWriteResult::Written) {
            Error("cannot write " + file.string());
            return DeviceError;
        }
        out_ << "Saved the keyboard's configuration to " << arguments[1] << ".\n";
        return Success;
    }
    if (arguments[0] == "save") {
        if (!exists && store.profileNames.size() >= ProfileListLimit) {
            Error("there are six profiles already; delete one first");
            return UsageError;
        }
        std::filesystem::create_directories(store.profileFolder, error);
        if (WriteProfile(file, state_->image, state_->keyRecords) != FileWriteResult::Written) {
            Error("cannot write " + file.string());
            return DeviceError;
        }
        out_ << "Saved the keyboard's configuration as profile " << arguments[1] << ".\n";
        return Success;
    }
    if (!exists) {
        Error(path ? arguments[1] + ": no such file"
                   : "there is no profile " + arguments[1] + " (zentrikctl profile list)");
        return UsageError;
    }
    if (arguments[0] == "delete") {
        // As in the window: the last profile stays.
        if (store.profileNames.size() <= 1) {
            Error("the last profile is kept");
            return UsageError;
        }
        if (!DeleteProfile(file)) {
            Error("cannot delete " + file.string());
            return DeviceError;
        }
        out_ << "Deleted profile " << arguments[1] << ".\n";
        return Success;
    }
    // load: the profile becomes the configuration, and the keyboard gets it as with Save. A
    // profile that would leave the keyboard without keys is refused before anything is sent.
    if (const ProfileLoad load = ReadProfile(file, state_->image, state_->keyRecords);
        load != ProfileLoad::Loaded) {
        Error(Utf8FromUtf16(ProfileLoadProblem(file, load).english));
        return DeviceError;
    }
    RecomputeKeyModifiedFlags(state_->image, state_->keyRecords, state_->keyModifiedFlags);
    return Save();
}

}  // namespace zentrik::cli
