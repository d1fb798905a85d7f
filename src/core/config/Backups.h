#pragma once
// Backups of the keyboard's configuration. Before every change written to the keyboard, what the
// keyboard held (and the program's state files that go with it) is kept as a file in the data
// folder's "backups" folder, so that the change can be undone later.
//
// A backup file: a 20-byte header (the magic "ZKBACKUP", the format version, the length of the
// content and its CRC-32, little-endian), then the content: the time (UTC seconds), a short text
// saying what was about to change, the configuration image, the key records and the macro store.
// A file that is short, damaged or not a backup is refused whole; nothing of it is used.
//
// A backup is named by its UTC time, "20261212-203015.zbk", with "-2", "-3", ... when more than
// one falls in the same second. Its ID is the name without ".zbk".

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/AppState.h"
#include "config/AtomicFile.h"
#include "config/KeyRecord.h"
#include "config/MacroStore.h"
#include "keyboard/ConfigImage.h"

namespace zentrik {

inline constexpr std::string_view BackupFolderName = "backups";
inline constexpr std::string_view BackupExtension = ".zbk";
// The newest this many are kept; older ones go after each new backup.
inline constexpr std::size_t BackupsKept = 30;
inline constexpr std::uint32_t BackupFormatVersion = 1;
// The "what changed" text is cut to this many bytes.
inline constexpr std::size_t BackupNoteLimit = 1000;

std::filesystem::path BackupFolderOf(const std::filesystem::path& dataFolder);

struct Backup {
    std::int64_t utcSeconds = 0;
    std::string whatChanged;    // e.g. "colours, key assignments" or "factory reset"
    ConfigImage image;          // what the keyboard held
    KeyRecordTable keyRecords;  // the key records that went with it
    MacroTable macroStore;      // what MacroDefine.bin held
};

enum class BackupProblem {
    None,
    Unreadable,  // the file could not be opened
    Short,       // the file ends early
    Foreign,     // not a backup of this program
    NewerFormat,
    Damaged,  // the checksum or the lengths inside do not match
};

// A clause for messages: "is cut short", "is damaged (its checksum does not match)", ...
std::string DescribeBackupProblem(BackupProblem problem);

std::vector<std::uint8_t> EncodeBackup(const Backup& backup);

struct BackupRead {
    BackupProblem problem = BackupProblem::None;
    std::unique_ptr<Backup> backup;  // only when there is no problem
};

BackupRead DecodeBackup(std::span<const std::uint8_t> bytes);
BackupRead ReadBackup(const std::filesystem::path& file);

// "20261212-203015" for that second, UTC.
std::string BackupIdFor(std::int64_t utcSeconds);
// Whether `id` has the form of a backup ID (the time, and "-N" with N >= 2 for later ones).
bool IsBackupId(std::string_view id);

// The IDs of the backup files in the folder, newest first. Other files are never listed.
std::vector<std::string> ListBackupIds(const std::filesystem::path& folder);

struct BackupWrite {
    FileWriteResult result = FileWriteResult::Failed;
    std::filesystem::path file;  // the file written, or the one that could not be
};

// Writes the backup under the first free name for its time (the folder is created when
// missing); after a successful write only the newest BackupsKept backups stay.
BackupWrite WriteBackup(const std::filesystem::path& folder, const Backup& backup);

struct BackupLoad {
    enum class Status {
        Loaded,
        NoBackups,  // there is none to restore
        Unknown,    // no backup has that ID
        Unusable,   // the file is refused; see problem
    };
    Status status = Status::NoBackups;
    std::string id;
    BackupProblem problem = BackupProblem::None;
    bool macroFileUnwritable = false;  // loaded, but MacroDefine.bin kept its old content
};

// A clause for messages, e.g. "backup 20261212-203015 is cut short; nothing was changed".
std::string DescribeBackupLoad(const BackupLoad& load);

// Puts backup `id` (the newest when empty) into the state: the image, the key records and the
// macro store, which is also written to `macroFile`. The keyboard gets it with the next Save. A
// backup that cannot be used changes nothing.
BackupLoad LoadBackupIntoState(const std::filesystem::path& folder, std::string_view id,
                               AppState& state, const std::filesystem::path& macroFile);

}  // namespace zentrik
