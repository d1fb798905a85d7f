/*
 * Checks that ReadVersionFile takes the characters at zero-based offsets 5 and 7 as the two
 * version digits. It gives {0, 0} for a file too short to hold offset 7, for an empty file and for
 * a missing one.
 */
#include "config/FirmwareVersion.h"

#include <gtest/gtest.h>

#include "support/Files.h"
#include "support/TempFolder.h"

namespace zentrik {
namespace {

TEST(VersionFile, ReadsOnlyBytesFiveAndSeven) {
    testing::TempFolder folder;
    const auto file = folder / "VER.bin";
    struct Case {
        std::string text;
        FirmwareVersion version;
    };
    for (const auto& test : {Case{"XXXXX2Y3ZZZZ", {2, 3}}, Case{"V1.0.2.3.0.0", {2, 3}},
                             Case{"abcde9f0", {9, 0}}, Case{"abcde9f", {0, 0}}, Case{"", {0, 0}}}) {
        testing::WriteAll(file, {test.text.begin(), test.text.end()});
        EXPECT_EQ(ReadVersionFile(file), test.version) << test.text;
    }
    EXPECT_EQ(ReadVersionFile(folder / "absent.bin"), (FirmwareVersion{0, 0}));
}

}  // namespace
}  // namespace zentrik
