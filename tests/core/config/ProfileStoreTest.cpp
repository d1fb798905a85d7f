// Profile names, the scan of the profile folder and the file operations under the window.

#include "config/ProfileStore.h"

#include <gtest/gtest.h>

#include <set>

#include "base/Text.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zentrik::testing {
namespace {

// Builds the taken-name test from a fixed set. The lambda captures its own copy of the set, and
// the lookup matches the whole name exactly, so case counts.
ProfileNameTaken TakenFrom(std::set<std::u16string> taken) {
    return [taken](std::u16string_view name) { return taken.contains(std::u16string(name)); };
}

// The cases pin three forms of the numbering: Profile_1 to Profile_9, then a zero before two
// digits (Profile010), and Profile99 once 1 to 98 are all taken. The first free number wins, so a
// gap such as Profile_2 is filled before going higher.
TEST(ProfileNames, NewTakesTheFirstFreeNameInTheNumberingScheme) {
    struct Case {
        std::set<std::u16string> taken;
        std::u16string expected;
    };
    std::set<std::u16string> first98;
    for (int n = 1; n <= 98; ++n) {
        const auto digits = std::to_string(n);
        // Mirrors the scheme for 1 to 98. For example, n = 7 gives Profile_7 and n = 42 gives
        // Profile042, so the last case leaves only 99 free.
        first98.insert((n < 10 ? u"Profile_" : u"Profile0") +
                       std::u16string(digits.begin(), digits.end()));
    }
    const Case cases[] = {
        {{}, u"Profile_1"},
        {{u"Profile_1", u"Profile_3"}, u"Profile_2"},  // a gap is filled
        {{u"Profile_1", u"Profile_2", u"Profile_3", u"Profile_4", u"Profile_5", u"Profile_6",
          u"Profile_7", u"Profile_8", u"Profile_9"},
         u"Profile010"},
        {first98, u"Profile99"},
        {{u"profile_1"}, u"Profile_1"},  // compared exactly
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeNewProfileName(TakenFrom(c.taken)), c.expected);
    }
}

// The copy name is the prefix, one more space and the source name, so a prefix that ends in a
// space gives two spaces. On a clash, a space and a counter starting at 1 are appended.
TEST(ProfileNames, CopyKeepsThePrefixSpaceAndCountsFromOne) {
    EXPECT_EQ(MakeCopyName(u"Copy of ", u"Profile_2", TakenFrom({})), u"Copy of  Profile_2");
    EXPECT_EQ(MakeCopyName(u"Copy of ", u"Profile_2", TakenFrom({u"Copy of  Profile_2"})),
              u"Copy of  Profile_2 1");
    EXPECT_EQ(MakeCopyName(u"Copy of ", u"Profile_2",
                           TakenFrom({u"Copy of  Profile_2", u"Copy of  Profile_2 1"})),
              u"Copy of  Profile_2 2");
    EXPECT_EQ(MakeCopyName(u"复制 ", u"Profile_2", TakenFrom({})), u"复制  Profile_2");
}

// A folder that cannot be searched makes every name look taken; the naming must end.
TEST(ProfileNames, BothGiveUpWhenEveryNameIsTaken) {
    const ProfileNameTaken everything = [](std::u16string_view) { return true; };
    EXPECT_EQ(MakeNewProfileName(everything), std::nullopt);
    EXPECT_EQ(MakeCopyName(u"Copy of ", u"A", everything), std::nullopt);
}

// RenamedFileName appends .bin unless the text already ends in exactly .bin. Validity is judged on
// the resulting file name: an empty stem, a path such as ../Game, sub/Game.bin or C:\Game, or an
// embedded NUL is refused, while .. and inner .bin pieces are allowed.
TEST(ProfileNames, EditedTextsAndTheFileNamesTheyGive) {
    struct Case {
        std::u16string_view text;
        std::u16string_view fileName;
        bool valid;
    };
    // The NUL case gives explicit lengths, so the string views keep the embedded NUL instead of
    // stopping at it.
    const Case cases[] = {
        {u"Game", u"Game.bin", true},
        {u"Game.bin", u"Game.bin", true},
        {u"Game.binder", u"Game.binder.bin", true},  // still a profile afterwards
        {u"a.bin.old", u"a.bin.old.bin", true},
        {u"..", u"...bin", true},
        {u"", u".bin", false},
        {u".bin", u".bin", false},
        {u"../Game", u"../Game.bin", false},
        {u"sub/Game.bin", u"sub/Game.bin", false},
        {u"C:\\Game", u"C:\\Game.bin", false},
        {std::u16string_view(u"a\0b", 3), std::u16string_view(u"a\0b.bin", 7), false},
    };
    for (const auto& c : cases) {
        const auto fileName = RenamedFileName(c.text);
        EXPECT_EQ(fileName, c.fileName);
        EXPECT_EQ(IsProfileFileName(fileName), c.valid) << Utf8FromUtf16(c.text);
    }
}

// Each test gets a fresh temporary data folder and a store whose profile folder lies inside it.
// The profile folder itself is not created here, so tests that write files create it first, and
// the missing-folder test relies on its absence.
class ProfileFolderTest : public ::testing::Test {
  protected:
    void Put(const std::string& name, std::size_t size = 10060, std::uint8_t fill = 0) {
        WriteAll(store.profileFolder / name, std::vector<std::uint8_t>(size, fill));
    }

    ProfileFolderTest() { store.profileFolder = ProfileFolderOf(data.path()); }

    TempFolder data;
    ProfileStore store;
};

// Creating dir.bin as a directory also creates the profile folder. Only the eight files ending in
// lowercase .bin with a non-empty UTF-8 stem count as profiles. The names hold the first six in
// case-insensitive order (B falls between a and c), the paths and the count stop at seven, and
// h.bin is not recorded.
TEST_F(ProfileFolderTest, ScanListsSixInNameOrderAndRecordsTheSeventh) {
    std::filesystem::create_directories(store.profileFolder / "dir.bin");
    for (const char* name : {"g.bin", "B.bin", "a.bin", "f.bin", "e.bin", "d.bin", "c.bin", "h.bin",
                             "notes.txt", "x.bin.tmp-1", ".bin", "Game.BIN"}) {
        Put(name);
    }
    Put("\xff\xfe.bin");  // not UTF-8: no list text could name it again

    store.Scan();
    EXPECT_EQ(store.profileNames,
              (std::vector<std::u16string>{u"a", u"B", u"c", u"d", u"e", u"f"}));
    EXPECT_EQ(store.profileCount, 7u);
    ASSERT_EQ(store.profilePaths.size(), 7u);
    EXPECT_EQ(store.profilePaths[1], store.profileFolder / "B.bin");
    EXPECT_EQ(store.profilePaths[6], store.profileFolder / "g.bin");
}

// Only the last .bin is cut, so a.bin.bin lists as a.bin. ProfilePath adds the extension back and
// must give exactly the scanned path at each index.
TEST_F(ProfileFolderTest, ANameKeepsEveryInnerBinAndPointsBackAtItsFile) {
    std::filesystem::create_directories(store.profileFolder);
    Put("a.bin.bin");
    Put("a.bin");
    store.Scan();
    EXPECT_EQ(store.profileNames, (std::vector<std::u16string>{u"a", u"a.bin"}));
    for (std::size_t i = 0; i < store.profileNames.size(); ++i) {
        EXPECT_EQ(ProfilePath(store.profileFolder, store.profileNames[i]), store.profilePaths[i]);
    }
}

// Stale results are planted first. Scan must clear them even when it finds no folder, and it must
// not create the folder.
TEST_F(ProfileFolderTest, AMissingFolderListsNothingAndIsNotCreated) {
    store.profilePaths = {store.profileFolder / "stale.bin"};
    store.profileNames = {u"stale"};
    store.profileCount = 1;
    store.Scan();
    EXPECT_TRUE(store.profileNames.empty());
    EXPECT_TRUE(store.profilePaths.empty());
    EXPECT_EQ(store.profileCount, 0u);
    EXPECT_FALSE(std::filesystem::exists(store.profileFolder));
}

// A 10060-byte source is copied to 206920 bytes: the source bytes first, then zeros to the end. A
// missing source reports SourceUnreadable and leaves no target behind.
TEST_F(ProfileFolderTest, ACopyIsFullSizeWithWhatTheSourceLacksAsZeros) {
    std::filesystem::create_directories(store.profileFolder);
    Put("short.bin", 10060, 0x5A);
    const auto copy = store.profileFolder / "copy.bin";
    ASSERT_EQ(CopyProfile(store.profileFolder / "short.bin", copy), ProfileCopy::Copied);

    const auto bytes = ReadAll(copy);
    ASSERT_EQ(bytes.size(), 206920u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + 10060, 0x5A), 10060);
    EXPECT_EQ(std::count(bytes.begin() + 10060, bytes.end(), 0), 206920 - 10060);

    EXPECT_EQ(CopyProfile(store.profileFolder / "gone.bin", store.profileFolder / "x.bin"),
              ProfileCopy::SourceUnreadable);
    EXPECT_FALSE(std::filesystem::exists(store.profileFolder / "x.bin"));
}

// An existing target is refused with TargetExists, and both files keep their bytes. A free target
// moves the file, and renaming the source once it is gone reports Failed.
TEST_F(ProfileFolderTest, RenameNeverReplacesAFile) {
    std::filesystem::create_directories(store.profileFolder);
    Put("a.bin", 10, 0xAA);
    Put("b.bin", 10, 0xBB);
    const auto a = store.profileFolder / "a.bin", b = store.profileFolder / "b.bin";

    EXPECT_EQ(RenameProfile(a, b), ProfileRename::TargetExists);
    EXPECT_EQ(ReadAll(a), std::vector<std::uint8_t>(10, 0xAA));
    EXPECT_EQ(ReadAll(b), std::vector<std::uint8_t>(10, 0xBB));

    const auto c = store.profileFolder / "c.bin";
    EXPECT_EQ(RenameProfile(a, c), ProfileRename::Renamed);
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_EQ(ReadAll(c), std::vector<std::uint8_t>(10, 0xAA));
    EXPECT_EQ(RenameProfile(a, store.profileFolder / "d.bin"), ProfileRename::Failed);
}

}  // namespace
}  // namespace zentrik::testing
