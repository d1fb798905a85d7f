// The state files are replaced, never rewritten in place: a second name (a hard link) for the
// old file keeps the old bytes, the file's name gets the new ones, and no temporary file stays.
// A reader holding the old file open, or a crash halfway, never sees a mix of the two.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/AtomicFile.h"
#include "config/KeymapFile.h"
#include "config/ProfileStore.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zentrik {
namespace {

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StateFileReplace, TheOldFileKeepsItsBytesUnderAnotherName) {
    auto image = std::make_unique<ConfigImage>();
    image->lightBrightness = 12;
    auto records = std::make_unique<KeyRecordTable>();
    ResetKeyRecords(*records);
    const std::vector<std::uint8_t> bytes(KeymapFileSize, 0x5A);

    struct Case {
        const char* name;
        std::function<FileWriteResult(const std::filesystem::path&)> write;
    };
    const Case cases[] = {
        {"keymap.bin", [&](const auto& file) { return SaveKeymapFile(file, *image, *records); }},
        {"profile.bin", [&](const auto& file) { return WriteProfile(file, *image, *records); }},
        {"any.bin", [&](const auto& file) { return WriteFileAtomically(file, bytes); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder folder;
        const auto file = folder / c.name;
        const std::vector<std::uint8_t> old = {1, 2, 3, 4};
        testing::WriteAll(file, old);
        std::filesystem::create_hard_link(file, folder / "0-old");

        ASSERT_EQ(c.write(file), FileWriteResult::Written);
        EXPECT_EQ(testing::ReadAll(folder / "0-old"), old);
        EXPECT_EQ(testing::ReadAll(file).size(), KeymapFileSize);
        EXPECT_EQ(std::filesystem::hard_link_count(file), 1u);
        EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"0-old", c.name}));
    }
}

}  // namespace
}  // namespace zentrik
