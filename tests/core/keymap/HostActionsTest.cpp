/*
 * Tests how key records drive host actions. FindHostActionRecord searches a reset KeyRecordTable
 * for the record bound to a virtual-key code. SplitActionPath splits a stored path into folder and
 * file. OnKeyboardEvent hands the matching record's path to a FakeShell, which records what it
 * would open or start instead of doing it.
 */
#include "keymap/HostActions.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/FakePlatform.h"

namespace zentrik {
namespace {

// Returns a table freshly reset to its default records, so each test starts from the same state.
std::unique_ptr<KeyRecordTable> Records() {
    auto records = std::make_unique<KeyRecordTable>();
    ResetKeyRecords(*records);
    return records;
}

// Only some kinds are host actions. OpenFolder, PlaySound and Startup count, while Pending,
// Function, Restore, Macro and kind 0 do not. Among records with the same code the lowest index
// wins, so record 100 beats 101 once it too has a host kind. Code 0 finds no record.
TEST(HostActions, TheFirstHostActionRecordWithTheCodeWins) {
    auto records = Records();
    (*records)[101].assignKind = static_cast<std::uint8_t>(AssignKind::OpenFolder);
    EXPECT_EQ(FindHostActionRecord(*records, 0x5D), 101);  // Fn (100) has the same code, kind 0
    (*records)[100].assignKind = static_cast<std::uint8_t>(AssignKind::PlaySound);
    EXPECT_EQ(FindHostActionRecord(*records, 0x5D), 100);

    for (const auto kind :
         {AssignKind::Pending, AssignKind::Function, AssignKind::Restore, AssignKind::Macro}) {
        (*records)[63].assignKind = static_cast<std::uint8_t>(kind);  // "A", 0x41
        EXPECT_FALSE(FindHostActionRecord(*records, 0x41)) << int(kind);
    }
    (*records)[63].assignKind = static_cast<std::uint8_t>(AssignKind::Startup);
    EXPECT_EQ(FindHostActionRecord(*records, 0x41), 63);
    EXPECT_FALSE(FindHostActionRecord(*records, 0));
}

TEST(HostActions, PathsSplitAtTheLastSeparator) {
    struct Case {
        std::u16string path;
        char16_t separator;
        SplitPath split;
    };
    const Case cases[] = {
        {u"C:\\Music\\a.mp3", u'\\', {u"C:\\Music", u"a.mp3"}},
        {u"D:\\Work\\Docs", u'\\', {u"D:\\Work", u"Docs"}},
        {u"C:\\", u'\\', {u"C:", u""}},
        {u"song.mp3", u'\\', {u"song.mp3", u""}},
        {u"/home/ann/Music/a b.mp3", u'/', {u"/home/ann/Music", u"a b.mp3"}},
        {u"/home/ann/", u'/', {u"/home/ann", u""}},
        {u"/a.mp3", u'/', {u"/", u"a.mp3"}},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(SplitActionPath(test.path, test.separator), test.split);
    }
}

// Key B has no action record and opens nothing. Key A opens its folder and file exactly as stored,
// with the shell characters in the name passed as plain text.
TEST(HostActions, AnEventOpensTheStoredPathAndNothingElse) {
    auto records = Records();
    auto& record = (*records)[63];
    record.assignKind = static_cast<std::uint8_t>(AssignKind::PlaySound);
    ASSERT_TRUE(SetActionPath(record, u"/music/ding; rm -rf ~.mp3"));
    testing::FakeShell shell;
    OnKeyboardEvent(*records, 0x42, shell);
    EXPECT_TRUE(shell.opened.empty());
    OnKeyboardEvent(*records, 0x41, shell);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].first, u"/music");
    EXPECT_EQ(shell.opened[0].second, u"ding; rm -rf ~.mp3");
}

// A program key hands its whole path to Start, which decides how to launch it; the other kinds
// open their folder and file.
TEST(HostActions, AProgramKeyStartsItsWholePath) {
    auto records = Records();
    auto& record = (*records)[63];
    record.assignKind = static_cast<std::uint8_t>(AssignKind::Startup);
    ASSERT_TRUE(SetActionPath(record, u"/opt/my tools/run.desktop"));
    testing::FakeShell shell;
    OnKeyboardEvent(*records, 0x41, shell);
    // The whole path, spaces included, goes to Start as one string, and nothing is opened.
    EXPECT_EQ(shell.started, std::vector<std::u16string>{u"/opt/my tools/run.desktop"});
    EXPECT_TRUE(shell.opened.empty());
}

}  // namespace
}  // namespace zentrik
