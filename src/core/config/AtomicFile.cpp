/*
 * Fills the caller's buffers in order from the start of a file. It stops at the first buffer the
 * file cannot fill and reports how many bytes arrived.
 */
#include "config/AtomicFile.h"

#include <fstream>
#include <system_error>

namespace zentrik {

FileRead ReadFileInto(const std::filesystem::path& file,
                      std::initializer_list<std::span<std::uint8_t>> buffers) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        return {FileReadResult::Missing, 0};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {FileReadResult::Missing, 0};
    }
    std::size_t total = 0;
    for (const auto buffer : buffers) {
        in.read(reinterpret_cast<char*>(buffer.data()),
                static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        total += got;
        // Example: buffers of 10 and 20 bytes over a 15-byte file give Short with 15, and the
        // second buffer keeps its last 15 bytes.
        if (got < buffer.size()) {
            return {FileReadResult::Short, total};
        }
    }
    return {FileReadResult::Complete, total};
}

}  // namespace zentrik
