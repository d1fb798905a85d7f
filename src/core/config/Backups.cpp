/*
 * Writes and reads backups of the image, key records and macro table. A file is an 8-byte magic, a
 * format version, the content length and a CRC-32 of the content, each little-endian. The content
 * follows: the time in UTC seconds, a note with a two-byte length, and the three records as raw
 * bytes. WriteBackup names files from the time, adds a suffix within one second and prunes the
 * oldest ids past BackupsKept. ListBackupIds sorts ids newest first, which LoadBackupIntoState
 * uses when no id is given.
 */
#include "config/Backups.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include "base/Bytes.h"
#include "keyboard/KeyLayout.h"

namespace zentrik {

namespace {

constexpr std::array<std::uint8_t, 8> Magic = {'Z', 'K', 'B', 'A', 'C', 'K', 'U', 'P'};
// 20 is 8 bytes of magic plus 4 each for the version, the content length and the CRC-32.
constexpr std::size_t HeaderSize = 20;           // magic, version, content length, CRC-32
constexpr std::size_t FixedContentSize = 8 + 2;  // the time and the text's length
constexpr std::size_t RecordsSize =
    sizeof(ConfigImage) + sizeof(KeyRecordTable) + sizeof(MacroTable);
// The note's length field is two bytes, so no valid content is larger; DecodeBackup reports a
// larger stated length as damaged.
constexpr std::size_t LargestContent = FixedContentSize + 0xFFFF + RecordsSize;
constexpr std::size_t IdLength = 15;  // YYYYMMDD-HHMMSS
constexpr int LargestSuffix = 9999;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            // The reflected CRC-32 polynomial; the whole table is built at compile time.
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr auto CrcTable = MakeCrcTable();

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) {
        // One table lookup per byte; starting from all ones and inverting the result match the
        // standard CRC-32.
        crc = CrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

std::uint64_t GetLittleEndian(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    // Builds from the highest byte down, so bytes 01 02 at `at` give 0x0201.
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

template <typename Record>
void Append(std::vector<std::uint8_t>& out, const Record& record) {
    const auto bytes = BytesOf(record);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

template <typename Record>
std::size_t Take(Record& record, std::span<const std::uint8_t> bytes, std::size_t at) {
    std::memcpy(BytesOf(record).data(), bytes.data() + at, sizeof(Record));
    return at + sizeof(Record);
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Later backups of the same second sort after the first: "-10" after "-9".
std::pair<std::string_view, int> SortKey(std::string_view id) {
    // An id with no suffix is the first of its second and ranks as 1, below -2. An id ending -10
    // ranks above one ending -9, where text order would put -10 first.
    const int suffix = id.size() > IdLength ? std::stoi(std::string(id.substr(IdLength + 1))) : 1;
    return {id.substr(0, IdLength), suffix};
}

std::filesystem::path BackupFile(const std::filesystem::path& folder, std::string_view id) {
    return folder / (std::string(id) + std::string(BackupExtension));
}

}  // namespace

std::filesystem::path BackupFolderOf(const std::filesystem::path& dataFolder) {
    return dataFolder / BackupFolderName;
}

// Each phrase finishes a sentence that DescribeBackupLoad starts with "backup <id>".
std::string DescribeBackupProblem(BackupProblem problem) {
    switch (problem) {
        case BackupProblem::None:
            return "can be used";
        case BackupProblem::Unreadable:
            return "cannot be read";
        case BackupProblem::Short:
            return "is cut short";
        case BackupProblem::Foreign:
            return "is not a backup of this program";
        case BackupProblem::NewerFormat:
            return "was written by a newer version of the program";
        case BackupProblem::Damaged:
            return "is damaged (its checksum or lengths do not match)";
    }
    return {};
}

std::vector<std::uint8_t> EncodeBackup(const Backup& backup) {
    // The note is cut at BackupNoteLimit bytes before its length goes into two bytes.
    const std::string_view note = std::string_view(backup.whatChanged).substr(0, BackupNoteLimit);
    std::vector<std::uint8_t> content;
    content.reserve(FixedContentSize + note.size() + RecordsSize);
    PutLittleEndian(content, static_cast<std::uint64_t>(backup.utcSeconds), 8);
    PutLittleEndian(content, note.size(), 2);
    content.insert(content.end(), note.begin(), note.end());
    Append(content, backup.image);
    Append(content, backup.keyRecords);
    Append(content, backup.macroStore);

    std::vector<std::uint8_t> file(Magic.begin(), Magic.end());
    file.reserve(HeaderSize + content.size());
    PutLittleEndian(file, BackupFormatVersion, 4);
    PutLittleEndian(file, content.size(), 4);
    // The CRC covers the content only, not the header.
    PutLittleEndian(file, Crc32(content), 4);
    file.insert(file.end(), content.begin(), content.end());
    return file;
}

BackupRead DecodeBackup(std::span<const std::uint8_t> bytes) {
    // Comparing only the bytes present lets a short prefix of a real backup count as Short rather
    // than Foreign.
    const std::size_t magicSeen = std::min(bytes.size(), Magic.size());
    if (!std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(magicSeen),
                    Magic.begin())) {
        return {BackupProblem::Foreign, nullptr};
    }
    if (bytes.size() < HeaderSize) {
        return {BackupProblem::Short, nullptr};
    }
    const auto version = GetLittleEndian(bytes, 8, 4);
    // A newer version is caught before the length field is read.
    if (version > BackupFormatVersion) {
        return {BackupProblem::NewerFormat, nullptr};
    }
    const auto length = GetLittleEndian(bytes, 12, 4);
    // An older version number is also damaged: only this format's layout is read.
    if (version != BackupFormatVersion || length > LargestContent) {
        return {BackupProblem::Damaged, nullptr};
    }
    // bytes.size() is at least HeaderSize here, so the subtraction does not wrap.
    if (bytes.size() - HeaderSize < length) {
        return {BackupProblem::Short, nullptr};
    }
    const auto content = bytes.subspan(HeaderSize);
    // Trailing bytes past the stated length make the sizes differ and count as damage. The length
    // is checked against FixedContentSize before the note length at content offsets 8 and 9 is
    // read. With a 5-byte note, the content must be 10 + 5 + RecordsSize bytes.
    if (content.size() != length || Crc32(content) != GetLittleEndian(bytes, 16, 4) ||
        length < FixedContentSize ||
        length != FixedContentSize + GetLittleEndian(content, 8, 2) + RecordsSize) {
        return {BackupProblem::Damaged, nullptr};
    }

    auto backup = std::make_unique<Backup>();
    backup->utcSeconds = static_cast<std::int64_t>(GetLittleEndian(content, 0, 8));
    // By the checks above, this equals the stored two-byte note length.
    const std::size_t noteSize = length - FixedContentSize - RecordsSize;
    backup->whatChanged.assign(reinterpret_cast<const char*>(content.data()) + FixedContentSize,
                               noteSize);
    std::size_t at = FixedContentSize + noteSize;
    at = Take(backup->image, content, at);
    at = Take(backup->keyRecords, content, at);
    (void)Take(backup->macroStore, content, at);
    return {BackupProblem::None, std::move(backup)};
}

BackupRead ReadBackup(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    if (error || !in) {
        return {BackupProblem::Unreadable, nullptr};
    }
    // Enough to tell a file that is longer than any backup from one that is not.
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min<std::uintmax_t>(size, HeaderSize + LargestContent + 1)));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file larger than any backup keeps one byte past the largest content, so its content cannot
    // match its stated length and decodes as damaged.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return DecodeBackup(bytes);
}

std::string BackupIdFor(std::int64_t utcSeconds) {
    using namespace std::chrono;
    // floor to days splits the calendar day from the time of day, also for times before the epoch.
    const sys_seconds time{seconds{utcSeconds}};
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    char text[32];
    // The fixed widths give IdLength characters for years 0 to 9999.
    std::snprintf(text, sizeof text, "%04d%02u%02u-%02d%02d%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

bool IsBackupId(std::string_view id) {
    // Eight digits, a hyphen and six digits; the digits are not checked as a real date or time.
    if (id.size() < IdLength || !AllDigits(id.substr(0, 8)) || id[8] != '-' ||
        !AllDigits(id.substr(9, 6))) {
        return false;
    }
    if (id.size() == IdLength) {
        return true;
    }
    const auto suffix = id.substr(IdLength + 1);
    // Allows -2 to -9999 with no leading zero, exactly the suffixes WriteBackup tries; four digits
    // at most keep stoi in range.
    return id[IdLength] == '-' && AllDigits(suffix) && suffix.size() <= 4 && suffix[0] != '0' &&
           std::stoi(std::string(suffix)) >= 2;
}

std::vector<std::string> ListBackupIds(const std::filesystem::path& folder) {
    std::vector<std::string> ids;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!name.ends_with(BackupExtension) || !entry->is_regular_file(error)) {
            continue;
        }
        const std::string id = name.substr(0, name.size() - BackupExtension.size());
        if (IsBackupId(id)) {
            ids.push_back(id);
        }
    }
    // Newest first: fixed-width digits compare as text in time order, and the suffix compares as a
    // number.
    std::sort(ids.begin(), ids.end(),
              [](const std::string& a, const std::string& b) { return SortKey(a) > SortKey(b); });
    return ids;
}

BackupWrite WriteBackup(const std::filesystem::path& folder, const Backup& backup) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string first = BackupIdFor(backup.utcSeconds);
    BackupWrite write;
    bool free = false;
    // Tries the plain id, then -2, -3 and so on up to -9999, taking the first name not in the
    // folder.
    for (int suffix = 1; suffix <= LargestSuffix && !free; ++suffix) {
        write.file = BackupFile(folder, suffix == 1 ? first : first + "-" + std::to_string(suffix));
        free = !std::filesystem::exists(write.file, error);
        if (error) {
            return write;  // the folder cannot be searched
        }
    }
    if (!free) {
        return write;  // never over an earlier backup
    }
    write.result = WriteFileAtomically(write.file, EncodeBackup(backup));
    if (write.result != FileWriteResult::Written) {
        return write;
    }
    // The folder is listed after the write, so the new file counts. Every id past the first
    // BackupsKept, the oldest by id, is removed, and a failed removal is ignored.
    const auto ids = ListBackupIds(folder);
    for (std::size_t i = BackupsKept; i < ids.size(); ++i) {
        std::filesystem::remove(BackupFile(folder, ids[i]), error);
    }
    return write;
}

std::string DescribeBackupLoad(const BackupLoad& load) {
    switch (load.status) {
        case BackupLoad::Status::Loaded:
            return "backup " + load.id + " loaded";
        case BackupLoad::Status::NoBackups:
            return "there is no backup to restore yet";
        case BackupLoad::Status::Unknown:
            return "there is no backup " + load.id;
        case BackupLoad::Status::Unusable:
            return "backup " + load.id + " " + DescribeBackupProblem(load.problem) +
                   "; nothing was changed";
    }
    return {};
}

BackupLoad LoadBackupIntoState(const std::filesystem::path& folder, std::string_view id,
                               AppState& state, const std::filesystem::path& macroFile) {
    BackupLoad load;
    load.id = std::string(id);
    const auto ids = ListBackupIds(folder);
    // An empty id means the newest backup; with none, the load goes back as constructed.
    if (id.empty()) {
        if (ids.empty()) {
            return load;
        }
        load.id = ids.front();
    } else if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
        load.status = BackupLoad::Status::Unknown;
        return load;
    }
    const BackupRead read = ReadBackup(BackupFile(folder, load.id));
    // The state changes only after the whole backup decodes, so an unusable one leaves it as it
    // was.
    if (read.problem != BackupProblem::None) {
        load.status = BackupLoad::Status::Unusable;
        load.problem = read.problem;
        return load;
    }
    state.image = read.backup->image;
    state.keyRecords = read.backup->keyRecords;
    RestoreLayoutVks(state.keyRecords);
    state.macroStore = read.backup->macroStore;
    // The modified flags are recomputed from the loaded image and records, not taken from the
    // backup.
    RecomputeKeyModifiedFlags(state.image, state.keyRecords, state.keyModifiedFlags);
    // The macro file is written last; a failed write is reported, while the loaded state stays.
    load.macroFileUnwritable =
        SaveMacroFile(macroFile, state.macroStore) != FileWriteResult::Written;
    load.status = BackupLoad::Status::Loaded;
    return load;
}

}  // namespace zentrik
