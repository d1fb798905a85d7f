#include "config/ProfileStore.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "base/Bytes.h"
#include "base/Text.h"
#include "config/KeymapFile.h"

namespace zentrik {

namespace {

bool EndsWith(std::u16string_view text, std::u16string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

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
    return foldedA != foldedB ? foldedA < foldedB : a < b;
}

// The file name as UTF-16, or nothing when it is not valid UTF-8 (it could not be named again
// from the list's text).
std::optional<std::u16string> FileNameText(const std::filesystem::path& file) {
    const std::u8string raw = file.filename().u8string();
    const std::string bytes(raw.begin(), raw.end());
    std::u16string text = Utf16FromUtf8(bytes);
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

std::u16string RenamedFileName(std::u16string_view text) {
    std::u16string name(text);
    if (!EndsWith(name, ProfileExtension)) {
        name += ProfileExtension;
    }
    return name;
}

bool IsProfileFileName(std::u16string_view fileName) {
    return EndsWith(fileName, ProfileExtension) && fileName.size() > ProfileExtension.size() &&
           fileName.find_first_of(u"/\\") == std::u16string_view::npos &&
           fileName.find(u'\0') == std::u16string_view::npos;
}

std::u16string MakeNewProfileName(const ProfileNameTaken& taken) {
    for (unsigned n = 1;; ++n) {
        std::u16string candidate = n < 10   ? u"Profile_" + Decimal(n)
                                   : n < 99 ? u"Profile0" + Decimal(n)
                                            : u"Profile" + Decimal(n);
        if (!taken(candidate)) {
            return candidate;
        }
    }
}

std::u16string MakeCopyName(std::u16string_view prefix, std::u16string_view source,
                            const ProfileNameTaken& taken) {
    const std::u16string base = std::u16string(prefix) + u" " + std::u16string(source);
    for (unsigned k = 0;; ++k) {
        std::u16string candidate = k == 0 ? base : base + u" " + Decimal(k);
        if (!taken(candidate)) {
            return candidate;
        }
    }
}

void ProfileStore::Scan() {
    profilePaths.clear();
    profileNames.clear();
    profileCount = 0;

    struct Found {
        std::u16string name;
        std::filesystem::path path;
    };
    std::vector<Found> found;
    std::error_code error;
    std::filesystem::directory_iterator entries(profileFolder, error);
    const std::filesystem::directory_iterator end;
    for (; !error && entries != end; entries.increment(error)) {
        std::error_code typeError;
        if (!entries->is_regular_file(typeError)) {
            continue;
        }
        const auto name = FileNameText(entries->path());
        if (name && IsProfileFileName(*name)) {
            found.push_back(
                {name->substr(0, name->size() - ProfileExtension.size()), entries->path()});
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return NameBefore(a.name, b.name); });

    for (const auto& file : found) {
        profilePaths.push_back(file.path);
        ++profileCount;
        if (profileCount == ProfileScanLimit) {
            break;  // recorded, not listed
        }
        profileNames.push_back(file.name);
    }
}

FileWriteResult WriteNewProfile(const std::filesystem::path& file) {
    const std::vector<std::uint8_t> zeros(NewProfileSize, 0);
    return WriteFileAtomically(file, zeros);
}

FileWriteResult WriteProfile(const std::filesystem::path& file, const ConfigImage& image,
                             const KeyRecordTable& records) {
    return SaveKeymapFile(file, image, records);
}

FileReadResult ReadProfile(const std::filesystem::path& file, ConfigImage& image,
                           KeyRecordTable& records) {
    const FileRead read = ReadFileInto(file, {BytesOf(image), BytesOf(records)});
    if (read.result != FileReadResult::Missing) {
        RestoreLayoutVks(records);
    }
    return read.result;
}

ProfileCopy CopyProfile(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::vector<std::uint8_t> bytes(KeymapFileSize, 0);
    if (ReadFileInto(from, {bytes}).result == FileReadResult::Missing) {
        return ProfileCopy::SourceUnreadable;
    }
    return WriteFileAtomically(to, bytes) == FileWriteResult::Written ? ProfileCopy::Copied
                                                                      : ProfileCopy::WriteFailed;
}

bool DeleteProfile(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::remove(file, error);
    return !std::filesystem::exists(file, error) && !error;
}

ProfileRename RenameProfile(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    const bool exists = std::filesystem::exists(to, error);
    if (error) {
        return ProfileRename::Failed;
    }
    if (exists && !std::filesystem::equivalent(from, to, error)) {
        return ProfileRename::TargetExists;
    }
    std::filesystem::rename(from, to, error);
    return error ? ProfileRename::Failed : ProfileRename::Renamed;
}

}  // namespace zentrik
