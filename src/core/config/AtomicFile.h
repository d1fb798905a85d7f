#pragma once
// Whole-file reads and writes for the program's state files. A write goes to a temporary file
// beside the target and is renamed over it only when complete, so a failed or interrupted write
// leaves the old file whole.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>

namespace zentrik {

enum class FileWriteResult { Written, Failed };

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
