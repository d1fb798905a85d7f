/*
 * Checks how ChooseDataFolder picks where state is written and where shipped files are read. A
 * chosen folder serves both and is created. Without one, a writable program folder holds the
 * state. An unwritable program folder sends state to the user folder, which is then created, while
 * shipped files still come from the program folder.
 */
#include "config/DataFolder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempFolder.h"

namespace zentrik {
namespace {

TEST(DataFolder, ChoosesTheChosenThenTheProgramThenTheUserFolder) {
    testing::TempFolder root;
    const auto program = root / "bin";
    const auto user = root / "user" / "zentrik";
    std::filesystem::create_directories(program);

    const auto chosen = ChooseDataFolder(program, root / "chosen", user);
    EXPECT_EQ(chosen.state, root / "chosen");
    EXPECT_EQ(chosen.shipped, root / "chosen");
    EXPECT_TRUE(std::filesystem::is_directory(root / "chosen"));

    const auto beside = ChooseDataFolder(program, std::nullopt, user);
    EXPECT_EQ(beside.StateFile(KeymapFileName), program / "keymap.bin");
    // The user folder is made only when state has to go there.
    EXPECT_FALSE(std::filesystem::exists(user));

    // A program folder nobody can write to (here: one that is a file).
    const auto readOnly = root / "installed";
    std::ofstream(readOnly).put('x');
    const auto fallback = ChooseDataFolder(readOnly, std::nullopt, user);
    EXPECT_EQ(fallback.StateFile(KeymapFileName), user / "keymap.bin");
    EXPECT_EQ(fallback.ShippedFile(VersionFileName), readOnly / "VER.bin");
    EXPECT_TRUE(std::filesystem::is_directory(user));
}

}  // namespace
}  // namespace zentrik
