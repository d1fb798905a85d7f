/*
 * Reads and writes whole files as raw bytes for tests, with no error reporting in either
 * direction.
 */
#include "support/Files.h"

#include <fstream>
#include <iterator>

namespace zentrik::testing {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Binary mode keeps every byte unchanged; a file that cannot be opened yields an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    // trunc replaces any earlier content rather than overwriting only its start.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zentrik::testing
