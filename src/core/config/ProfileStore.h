#pragma once
// Profiles: whole configurations kept as files in the keymap.bin format in the folder
// "Configure" of the data folder. A profile's name is its file name without the final ".bin".
// The store remembers what the last scan found; the file operations here never overwrite a file
// they were not asked to write, and every write is atomic.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/AtomicFile.h"
#include "config/KeyRecord.h"
#include "keyboard/ConfigImage.h"

namespace zentrik {

inline constexpr std::string_view ProfileFolderName = "Configure";
inline constexpr std::u16string_view ProfileExtension = u".bin";
// The profile window lists at most six profiles; a scan records a seventh file, so that a
// rename cannot take its name, and stops there.
inline constexpr std::size_t ProfileListLimit = 6;
inline constexpr std::size_t ProfileScanLimit = 7;
// How many candidates the naming below tries before it gives up.
inline constexpr unsigned ProfileNameCandidates = 10000;

std::filesystem::path ProfileFolderOf(const std::filesystem::path& dataFolder);

// `folder`/`fileName`, from a UTF-16 file name (an unpaired surrogate becomes U+FFFD).
std::filesystem::path PathInFolder(const std::filesystem::path& folder,
                                   std::u16string_view fileName);
// `folder`/`name`.bin.
std::filesystem::path ProfilePath(const std::filesystem::path& folder, std::u16string_view name);
// A path as the window shows it in a message.
std::u16string PathText(const std::filesystem::path& file);

// The file name an edited list text stands for: the text itself when it ends in ".bin", else
// the text with ".bin" appended (so that the renamed file is still a profile).
std::u16string RenamedFileName(std::u16string_view text);
// A file name a profile may have: it ends in ".bin" with something before it and names a file
// inside the profile folder (no '/' or '\', no NUL).
bool IsProfileFileName(std::u16string_view fileName);

// Whether a candidate name is already used (by a list item or a file).
using ProfileNameTaken = std::function<bool(std::u16string_view name)>;

// Both give the first candidate that is not taken, or nothing when the first
// ProfileNameCandidates are all taken (as every name is when the profile folder cannot be
// searched).
// Profile_1 .. Profile_9, then Profile010 .. Profile098, then Profile99, Profile100, ...
std::optional<std::u16string> MakeNewProfileName(const ProfileNameTaken& taken);
// `prefix` (with its own trailing space), a space and the source name; then the same followed by
// " 1", " 2", ... "Copy of " and "Profile_2" give "Copy of  Profile_2" (two spaces), then
// "Copy of  Profile_2 1".
std::optional<std::u16string> MakeCopyName(std::u16string_view prefix, std::u16string_view source,
                                           const ProfileNameTaken& taken);

// What the profile window lists. State is public, as the window and the tests read it.
struct ProfileStore {
    std::filesystem::path profileFolder;  // the data folder's "Configure"; never created by a scan
    // The listed profiles' files in list order, then the seventh file when the scan found one.
    std::vector<std::filesystem::path> profilePaths;
    std::size_t profileCount = 0;              // files recorded by the last scan, at most 7
    std::vector<std::u16string> profileNames;  // the listed names, at most 6

    // Looks for profiles afresh. The files are taken in name order (letters compared without
    // case, then exactly), so that which six are listed does not depend on the file system.
    // Directories, names that are not UTF-8 and a bare ".bin" are skipped. A missing folder
    // lists nothing.
    void Scan();
};

// The image, then the key records: the keymap.bin format, 206920 bytes. New, Save and the
// command line's save all write profiles this way.
FileWriteResult WriteProfile(const std::filesystem::path& file, const ConfigImage& image,
                             const KeyRecordTable& records);

enum class ProfileLoad {
    Loaded,       // the image and the key records now hold the profile
    Missing,      // the file could not be opened
    TooShort,     // it ends inside the configuration image
    EmptyKeyMap,  // its key map is all zeros
};
// Loads a profile into the image and the key records, or changes nothing at all. A file that
// ends inside the image, or whose key map is all zeros, is refused: sent to the keyboard it
// would leave the keyboard without keys. A file that ends inside the key records loads what it
// has; what it lacks keeps its bytes. After a load the layout records get their own keyVk back,
// as after a keymap.bin load.
ProfileLoad ReadProfile(const std::filesystem::path& file, ConfigImage& image,
                        KeyRecordTable& records);

struct ProfileText {
    std::u16string english, chinese;
};
// What to tell the user when ReadProfile did not load `file`: names the file and says why.
// Empty after Loaded.
ProfileText ProfileLoadProblem(const std::filesystem::path& file, ProfileLoad result);

enum class ProfileCopy { Copied, SourceUnreadable, WriteFailed };
// Writes a full-size copy (206920 bytes): what a short source lacks is written as zeros. A
// source that cannot be read gives no copy.
ProfileCopy CopyProfile(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes the file; false when it is still there afterwards.
bool DeleteProfile(const std::filesystem::path& file);

enum class ProfileRename { Renamed, TargetExists, Failed };
// Renames in one step, never over an existing file (a change of letter case alone is allowed on
// a file system that ignores case).
ProfileRename RenameProfile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace zentrik
