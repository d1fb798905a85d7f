// zentrikctl backup: the configurations the keyboard held before each change, kept in the data
// folder's "backups" folder, listed and put back.

#include <ctime>
#include <ostream>

#include "Session.h"
#include "config/Backups.h"

namespace zentrik::cli {

namespace {

// Formats seconds since the epoch as local time, for example "2026-12-12 20:30:15"; the buffer
// starts as "?" so that this is what comes back when localtime_r fails.
std::string LocalTime(std::int64_t utcSeconds) {
    const auto time = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    char text[32] = "?";
    if (localtime_r(&time, &local) != nullptr) {
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    }
    return text;
}

}  // namespace

// Checks only the shape of the words. An ID is checked by its form through IsBackupId; whether
// such a backup exists is found out only when Backups loads it. With no arguments the verb is
// empty and matches nothing, so the usage line is shown.
int Session::CheckBackupUsage() {
    const auto& arguments = options_.arguments;
    const auto verb = arguments.empty() ? std::string() : arguments[0];
    if (verb == "list" && arguments.size() == 1) {
        return Success;
    }
    if (verb == "restore" && arguments.size() <= 2) {
        if (arguments.size() == 2 && !IsBackupId(arguments[1])) {
            return Usage(arguments[1] +
                         " is not a backup ID; an ID looks like 20261212-203015 (zentrikctl "
                         "backup list)");
        }
        return Success;
    }
    return Usage("backup takes list or restore [ID]");
}

int Session::Backups() {
    const auto folder = BackupFolderOf(folder_.state);
    const auto& arguments = options_.arguments;
    if (arguments[0] == "list") {
        for (const auto& id : ListBackupIds(folder)) {
            // Pads the ID to 17 columns, then two spaces. A 15-character ID such as
            // 20261212-203015 gets 2 padding spaces; an ID of 17 or more characters gets none.
            out_ << id << std::string(id.size() < 17 ? 17 - id.size() : 0, ' ') << "  ";
            const BackupRead read = ReadBackup(folder / (id + std::string(BackupExtension)));
            // A backup that cannot be read still gets its line, naming the problem, and the
            // listing goes on to the next ID.
            if (read.problem != BackupProblem::None) {
                out_ << "(this backup " << DescribeBackupProblem(read.problem) << ")\n";
            } else {
                out_ << LocalTime(read.backup->utcSeconds) << "  " << read.backup->whatChanged
                     << '\n';
            }
        }
        return Success;
    }

    // restore: the backup becomes the configuration, and the keyboard gets it as with Save,
    // which first keeps what the keyboard holds now as a backup of its own.
    const auto macroFile = folder_.StateFile(MacroFileName);
    // The backup is loaded into the live state and its macros into MacroDefine.bin before anything
    // is sent, so Save below writes what was loaded.
    const BackupLoad load = LoadBackupIntoState(
        folder, arguments.size() == 2 ? arguments[1] : std::string(), *state_, macroFile);
    // Maps each outcome to an exit code: a missing or unknown backup is the user's mistake
    // (UsageError, pointing at the list), while an unusable one is a DeviceError.
    switch (load.status) {
        case BackupLoad::Status::Loaded:
            break;
        case BackupLoad::Status::NoBackups:
        case BackupLoad::Status::Unknown:
            Error(DescribeBackupLoad(load) + " (zentrikctl backup list)");
            return UsageError;
        case BackupLoad::Status::Unusable:
            Error(DescribeBackupLoad(load));
            return DeviceError;
    }
    // An unwritable macro file is reported, but the restore still goes on to Save.
    if (load.macroFileUnwritable) {
        StateFileUnwritable(macroFile);
    }
    out_ << "Restoring backup " << load.id << ".\n";
    // Labels the backup that Save makes next with this restore, so the list shows why it was
    // taken.
    engine_->NoteNextBackup("restore of backup " + load.id);
    return Save();
}

}  // namespace zentrik::cli
