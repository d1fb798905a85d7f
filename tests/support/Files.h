/*
 * Whole-file byte helpers for tests: one returns a file's bytes, the other replaces a file's
 * content.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace zentrik::testing {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file);
void WriteAll(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

}  // namespace zentrik::testing
