/*
 * Keeps profiles as files in one folder and converts between UTF-16 names and file system paths.
 * The naming helpers build candidate names in a fixed order and ask a caller-supplied
 * ProfileNameTaken predicate about each until one is free. ProfileStore::Scan rebuilds its three
 * members from the folder's regular files on every call, sorting by name before it cuts the list.
 * ReadProfile fills heap copies and assigns to the caller's image and records only after every
 * check passes. CopyProfile, DeleteProfile and RenameProfile work on paths alone and report their
 * outcome as an enum or a bool.
 */
#include "config/ProfileStore.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "base/Bytes.h"
#include "base/Text.h"
#include "config/KeymapFile.h"

namespace zentrik {

namespace {

// The size check comes first so that substr never gets a start past the end; an empty `end`
// matches any text.
bool EndsWith(std::u16string_view text, std::u16string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// For an unsigned value to_string yields only ASCII digits, so each char widens unchanged into a
// char16_t.
std::u16string Decimal(unsigned value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

// Letters compared without case first, then exactly.
bool NameBefore(const std::u16string& a, const std::u16string& b) {
    const auto folded = [](std::u16string text) {
        for (auto& c : text) {
            if (c >= u'A' && c <= u'Z') {
                c = static_cast<char16_t>(c - u'A' + u'a');
            }
        }
        return text;
    };
    const auto foldedA = folded(a), foldedB = folded(b);
    // Only ASCII A-Z are folded. "apple" comes before "Banana" because "apple" is compared with
    // "banana". "Abc" and "abc" fold equal, so the exact comparison decides, and "Abc" comes first
    // because 'A' is below 'a'.
    return foldedA != foldedB ? foldedA < foldedB : a < b;
}

// The file name as UTF-16, or nothing when it is not valid UTF-8 (it could not be named again
// from the list's text).
std::optional<std::u16string> FileNameText(const std::filesystem::path& file) {
    const std::u8string raw = file.filename().u8string();
    const std::string bytes(raw.begin(), raw.end());
    std::u16string text = Utf16FromUtf8(bytes);
    // A name whose bytes are not valid UTF-8 converts to text that encodes back to different
    // bytes, so the mismatch rejects it.
    if (Utf8FromUtf16(text) != bytes) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::filesystem::path ProfileFolderOf(const std::filesystem::path& dataFolder) {
    return dataFolder / ProfileFolderName;
}

std::filesystem::path PathInFolder(const std::filesystem::path& folder,
                                   std::u16string_view fileName) {
    const std::string bytes = Utf8FromUtf16(fileName);
    return folder / std::u8string(bytes.begin(), bytes.end());
}

std::filesystem::path ProfilePath(const std::filesystem::path& folder, std::u16string_view name) {
    return PathInFolder(folder, std::u16string(name) + std::u16string(ProfileExtension));
}

std::u16string PathText(const std::filesystem::path& file) {
    const std::u8string raw = file.u8string();
    return Utf16FromUtf8(std::string(raw.begin(), raw.end()));
}

std::u16string RenamedFileName(std::u16string_view text) {
    std::u16string name(text);
    // The comparison is case-sensitive: "Work" becomes "Work.bin", "Work.bin" stays as it is, and
    // "Work.BIN" becomes "Work.BIN.bin".
    if (!EndsWith(name, ProfileExtension)) {
        name += ProfileExtension;
    }
    return name;
}

bool IsProfileFileName(std::u16string_view fileName) {
    // Requiring more than the extension rules out a bare ".bin", whose profile name would be
    // empty.
    return EndsWith(fileName, ProfileExtension) && fileName.size() > ProfileExtension.size() &&
           fileName.find_first_of(u"/\\") == std::u16string_view::npos &&
           fileName.find(u'\0') == std::u16string_view::npos;
}

std::optional<std::u16string> MakeNewProfileName(const ProfileNameTaken& taken) {
    for (unsigned n = 1; n <= ProfileNameCandidates; ++n) {
        // Traced: n=7 gives "Profile_7", n=42 gives "Profile042", n=99 gives "Profile99" and n=100
        // gives "Profile100".
        std::u16string candidate = n < 10   ? u"Profile_" + Decimal(n)
                                   : n < 99 ? u"Profile0" + Decimal(n)
                                            : u"Profile" + Decimal(n);
        if (!taken(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::u16string> MakeCopyName(std::u16string_view prefix, std::u16string_view source,
                                           const ProfileNameTaken& taken) {
    const std::u16string base = std::u16string(prefix) + u" " + std::u16string(source);
    // k=0 tries the bare base and k=1 onward append " 1", " 2", and so on, so at most
    // ProfileNameCandidates names are asked about.
    for (unsigned k = 0; k < ProfileNameCandidates; ++k) {
        std::u16string candidate = k == 0 ? base : base + u" " + Decimal(k);
        if (!taken(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

void ProfileStore::Scan() {
    // All three members are reset first, so a folder that cannot be opened leaves an empty list
    // rather than the last scan's.
    profilePaths.clear();
    profileNames.clear();
    profileCount = 0;

    struct Found {
        std::u16string name;
        std::filesystem::path path;
    };
    std::vector<Found> found;
    std::error_code error;
    // The error_code overloads keep a missing folder or a failed step from throwing; the loop
    // stops at the first error.
    std::filesystem::directory_iterator entries(profileFolder, error);
    const std::filesystem::directory_iterator end;
    for (; !error && entries != end; entries.increment(error)) {
        std::error_code typeError;
        // An entry whose type cannot be read counts as not a regular file and is skipped.
        if (!entries->is_regular_file(typeError)) {
            continue;
        }
        const auto name = FileNameText(entries->path());
        if (name && IsProfileFileName(*name)) {
            found.push_back(
                {name->substr(0, name->size() - ProfileExtension.size()), entries->path()});
        }
    }
    // Sorting before the cut makes the choice of kept files depend on names alone.
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return NameBefore(a.name, b.name); });

    for (const auto& file : found) {
        profilePaths.push_back(file.path);
        ++profileCount;
        // The seventh path is pushed before the break but its name is not. With nine files,
        // profilePaths holds seven, profileNames holds six and profileCount is 7.
        if (profileCount == ProfileScanLimit) {
            break;  // recorded, not listed
        }
        profileNames.push_back(file.name);
    }
}

FileWriteResult WriteProfile(const std::filesystem::path& file, const ConfigImage& image,
                             const KeyRecordTable& records) {
    return SaveKeymapFile(file, image, records);
}

ProfileLoad ReadProfile(const std::filesystem::path& file, ConfigImage& image,
                        KeyRecordTable& records) {
    // Read over copies: a refused file must not leave even part of itself behind, and what a
    // short file lacks keeps the bytes it had.
    auto readImage = std::make_unique<ConfigImage>(image);
    auto readRecords = std::make_unique<KeyRecordTable>(records);
    // The file fills the image copy first, then the records copy; bytes past the end of the file
    // keep the copies' existing contents.
    const FileRead read = ReadFileInto(file, {BytesOf(*readImage), BytesOf(*readRecords)});
    if (read.result == FileReadResult::Missing) {
        return ProfileLoad::Missing;
    }
    if (read.bytesRead < sizeof(ConfigImage)) {
        return ProfileLoad::TooShort;
    }
    const auto& keyMap = readImage->keyMap;
    // A key map counts as empty when every entry equals a value-initialised KeyMapEntry.
    if (std::all_of(keyMap.begin(), keyMap.end(),
                    [](const KeyMapEntry& entry) { return entry == KeyMapEntry{}; })) {
        return ProfileLoad::EmptyKeyMap;
    }
    // The keyVk restore runs on the copy, so the caller's image and records change only in the two
    // assignments that follow.
    RestoreLayoutVks(*readRecords);
    image = *readImage;
    records = *readRecords;
    return ProfileLoad::Loaded;
}

ProfileText ProfileLoadProblem(const std::filesystem::path& file, ProfileLoad result) {
    const std::u16string name = PathText(file);
    const std::u16string imageSize = Decimal(static_cast<unsigned>(sizeof(ConfigImage)));
    switch (result) {
        case ProfileLoad::Loaded:
            return {};
        case ProfileLoad::Missing:
            return {u"Cannot read " + name, u"无法读取 " + name};
        case ProfileLoad::TooShort:
            return {name + u" is not a usable profile: it is shorter than a configuration (" +
                        imageSize + u" bytes); nothing was loaded.",
                    name + u" 不是可用的配置：文件短于一份配置（" + imageSize +
                        u" 字节）；未加载任何内容。"};
        case ProfileLoad::EmptyKeyMap:
            return {
                name +
                    u" is not a usable profile: its key map is empty and would leave the "
                    u"keyboard without keys; nothing was loaded.",
                name + u" 不是可用的配置：其按键映射为空，会使键盘失去所有按键；未加载任何内容。"};
    }
    // Reached only for a value outside the enumerators handled above.
    return {};
}

ProfileCopy CopyProfile(const std::filesystem::path& from, const std::filesystem::path& to) {
    // The buffer is zero-filled at full size, so a short source leaves trailing zeros and a longer
    // one is cut at KeymapFileSize.
    std::vector<std::uint8_t> bytes(KeymapFileSize, 0);
    if (ReadFileInto(from, {bytes}).result == FileReadResult::Missing) {
        return ProfileCopy::SourceUnreadable;
    }
    return WriteFileAtomically(to, bytes) == FileWriteResult::Written ? ProfileCopy::Copied
                                                                      : ProfileCopy::WriteFailed;
}

bool DeleteProfile(const std::filesystem::path& file) {
    std::error_code error;
    // Removing a missing file is not an error, so deleting a file that is already gone returns
    // true. exists reuses `error`, so only the check afterwards decides the result.
    std::filesystem::remove(file, error);
    return !std::filesystem::exists(file, error) && !error;
}

ProfileRename RenameProfile(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    // A failed existence check gives Failed instead of risking an overwrite.
    const bool exists = std::filesystem::exists(to, error);
    if (error) {
        return ProfileRename::Failed;
    }
    // When both paths name the same file, as with a change of letter case alone on a
    // case-insensitive file system, the rename goes ahead.
    if (exists && !std::filesystem::equivalent(from, to, error)) {
        return ProfileRename::TargetExists;
    }
    std::filesystem::rename(from, to, error);
    return error ? ProfileRename::Failed : ProfileRename::Renamed;
}

}  // namespace zentrik
