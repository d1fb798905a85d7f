#pragma once
// keymap.bin: the configuration image (10060 bytes) followed by the key record table (196860
// bytes), 206920 bytes in all, no header. Profiles use the same format.

#include <cstddef>
#include <filesystem>

#include "config/AtomicFile.h"
#include "config/KeyRecord.h"
#include "keyboard/ConfigImage.h"

namespace zentrik {

inline constexpr std::size_t KeymapFileSize = sizeof(ConfigImage) + sizeof(KeyRecordTable);
static_assert(KeymapFileSize == 206920);

enum class KeymapLoad {
    Loaded,
    Short,         // the file ended early; what it did not cover kept its previous bytes
    Created,       // there was none: written from the image and a cleared record table
    CreateFailed,  // there was none and none could be written; the record table is cleared
};

// Loads keymap.bin into the image and the record table. With `reloadKeyRecordsOnly` set, only
// the records are loaded, the image is left alone and the flag is cleared (it stays set when
// the file is missing). After any load the 108 layout records get their own keyVk back.
KeymapLoad LoadKeymapFile(const std::filesystem::path& file, ConfigImage& image,
                          KeyRecordTable& records, bool& reloadKeyRecordsOnly);

// Writes the image, then the table, atomically: a failed save leaves the old file whole.
FileWriteResult SaveKeymapFile(const std::filesystem::path& file, const ConfigImage& image,
                               const KeyRecordTable& records);

}  // namespace zentrik
