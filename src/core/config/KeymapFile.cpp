/*
 * Reads and writes keymap.bin as two back-to-back byte views, the image then the record table, and
 * puts back the layout keys' keyVk values after every load, whatever the file held.
 */
#include "config/KeymapFile.h"

#include <algorithm>
#include <vector>

#include "base/Bytes.h"

namespace zentrik {

KeymapLoad LoadKeymapFile(const std::filesystem::path& file, ConfigImage& image,
                          KeyRecordTable& records, bool& reloadKeyRecordsOnly) {
    FileRead read{};
    if (reloadKeyRecordsOnly) {
        // The image bytes must still be read to reach the records, so they land in a throwaway
        // copy.
        ConfigImage discarded;
        read = ReadFileInto(file, {BytesOf(discarded), BytesOf(records)});
        if (read.result != FileReadResult::Missing) {
            reloadKeyRecordsOnly = false;
        }
    } else {
        read = ReadFileInto(file, {BytesOf(image), BytesOf(records)});
    }

    if (read.result == FileReadResult::Missing) {
        // The new file holds the current image and an all-zero table; the layout keyVk values are
        // put back only in memory, after the write.
        records.fill(KeyRecord{});
        const auto status = SaveKeymapFile(file, image, records);
        RestoreLayoutVks(records);
        return status == FileWriteResult::Written ? KeymapLoad::Created : KeymapLoad::CreateFailed;
    }
    RestoreLayoutVks(records);
    return read.result == FileReadResult::Complete ? KeymapLoad::Loaded : KeymapLoad::Short;
}

FileWriteResult SaveKeymapFile(const std::filesystem::path& file, const ConfigImage& image,
                               const KeyRecordTable& records) {
    // The image fills the first 10060 bytes and the records fill the remaining 196860.
    std::vector<std::uint8_t> bytes(KeymapFileSize);
    const auto imageBytes = BytesOf(image);
    const auto recordBytes = BytesOf(records);
    std::copy(imageBytes.begin(), imageBytes.end(), bytes.begin());
    std::copy(recordBytes.begin(), recordBytes.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(imageBytes.size()));
    return WriteFileAtomically(file, bytes);
}

}  // namespace zentrik
