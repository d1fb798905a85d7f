#include "config/AtomicFile.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <system_error>

namespace zentrik {

namespace {

// A name that no other writer in this or another process picks at the same moment.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    auto name = file;
    name += ".tmp-" + std::to_string(stamp) + "-" + std::to_string(counter++);
    return name;
}

}  // namespace

FileWriteResult WriteFileAtomically(const std::filesystem::path& file,
                                    std::span<const std::uint8_t> bytes) {
    const auto temporary = TemporaryNameFor(file);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return FileWriteResult::Failed;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return FileWriteResult::Failed;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return FileWriteResult::Failed;
    }
    return FileWriteResult::Written;
}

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
        if (got < buffer.size()) {
            return {FileReadResult::Short, total};
        }
    }
    return {FileReadResult::Complete, total};
}

}  // namespace zentrik
