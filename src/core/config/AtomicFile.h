#pragma once
// Whole-file reads and writes for the program's state files and profiles.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>

namespace zentrik {

enum class FileWriteResult { Written, Failed };

// Replaces the file's content in one step. The bytes go to a new file with a short hidden name
// in the same folder, reach the disk, and only then take the target's name, so a failed write
// or a crash at any moment leaves either the old file whole or the new one complete, and no
// temporary file stays behind a failed write. Any name the file system accepts as the target
// works. A new file gets 0666 less the umask. Defined by the platform library (zentrik_platform).
FileWriteResult WriteFileAtomically(const std::filesystem::path& file,
                                    std::span<const std::uint8_t> bytes);

enum class FileReadResult {
    Complete,  // the whole buffer was filled
    Short,     // the file ended early; the rest of the buffer keeps its bytes
    Missing,   // the file could not be opened
};

struct FileRead {
    FileReadResult result;
    std::size_t bytesRead;
};

// Reads the start of the file into each buffer in turn, as far as the file goes.
FileRead ReadFileInto(const std::filesystem::path& file,
                      std::initializer_list<std::span<std::uint8_t>> buffers);

}  // namespace zentrik
