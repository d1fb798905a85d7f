// The "Advance" page: option ticks, the file and folder choosers, paths the record cannot hold,
// and clicks outside the rows.

#include <gtest/gtest.h>

#include "KeyAssignmentFixture.h"

namespace zentrik::testing {
namespace {

using Model = KeyAssignmentModel;

class KeyAssignmentAdvanceTest : public KeyAssignmentFixture {
  protected:
    // Each test starts with the model open on the Advance page.
    KeyAssignmentAdvanceTest() {
        model.Open();
        Click(TabAdvance);
    }
};

// The four Advance rows give consecutive kinds: row n chooses PlaySound + n.
constexpr std::uint8_t PlaySound = static_cast<std::uint8_t>(AssignKind::PlaySound);

// Ticking row 1 after choosing a sound moves the row and tick to Startup and empties the path. The
// pending kind stays PlaySound, and Save keeps it with keyEnabledFlag set to 1.
TEST_F(KeyAssignmentAdvanceTest, PlaySoundThenTheStartupTickEmptiesThePathButKeepsTheKind) {
    host.chooserAnswers = {u"/home/user/Music/song.mp3"};
    Click(AdvanceBrowse(0));
    EXPECT_EQ(
        host.fileRequests,
        (std::vector<FileChooserRequest>{{u".mp3", u"*.mp3", u"mp3 Files(*.mp3)", u"*.mp3"}}));
    EXPECT_EQ(Assign().pendingKind, PlaySound);
    EXPECT_EQ(PendingPath(), u"/home/user/Music/song.mp3");
    EXPECT_EQ(model.AdvanceRow(), Model::RowPlaySound);
    EXPECT_EQ(model.AdvanceTickRow(), Model::RowPlaySound);

    Click(AdvanceTick(1));
    EXPECT_EQ(PendingPath(), u"");
    EXPECT_EQ(Assign().pendingKind, PlaySound);
    EXPECT_EQ(model.AdvanceRow(), Model::RowStartup);
    EXPECT_EQ(model.AdvanceTickRow(), Model::RowStartup);

    Click(SaveButton);
    EXPECT_EQ(host.closed, KeyAssignmentClose::Ok);
    EXPECT_EQ(Assign().pendingKind, PlaySound);
    EXPECT_EQ(Assign().keyEnabledFlag, 1);
}

TEST_F(KeyAssignmentAdvanceTest, EachRowsChooserGivesItsKind) {
    struct Case {
        int row;
        std::u16string path;
        std::u16string filter;  // of the open-file dialog; empty for the folder browser
    };
    const Case cases[] = {
        {0, u"/m/a.mp3", u"mp3 Files(*.mp3)"},
        {1, u"/usr/bin/tool", u"Programs (*);;Desktop entries (*.desktop)"},
        {2, u"/home/user/notes.txt", u"txt Files(*.txt)"},
        {3, u"/home/user/Documents", u""},
    };
    // Each chooser's answer becomes the pending path with its row's kind, and no message is shown.
    for (const auto& c : cases) {
        host.fileRequests.clear();
        host.folderTitles.clear();
        host.chooserAnswers = {c.path};
        Click(AdvanceBrowse(c.row));
        EXPECT_EQ(Assign().pendingKind, PlaySound + c.row);
        EXPECT_EQ(PendingPath(), c.path);
        EXPECT_EQ(model.AdvanceRow(), c.row);
        EXPECT_EQ(model.AdvanceTickRow(), c.row);
        if (c.filter.empty()) {
            EXPECT_EQ(host.folderTitles, std::vector<std::u16string>{u"modification path"});
        } else {
            ASSERT_EQ(host.fileRequests.size(), 1u);
            EXPECT_EQ(host.fileRequests[0].filterName, c.filter);
        }
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(KeyAssignmentAdvanceTest, ACancelledChooserChoosesNothingButTheFirstTwoMoveTheTick) {
    // With no answer queued, every chooser cancels. Rows 0 and 1 still move the tick and rows 2
    // and 3 do not, while no row is chosen and the kind stays Restore.
    for (int row = 0; row < Model::AdvanceRowCount; ++row) {
        Click(TabAdvance);  // clears the tick a cancelled chooser left
        ASSERT_EQ(model.AdvanceTickRow(), Model::NoRow);
        Click(AdvanceBrowse(row));
        EXPECT_EQ(model.AdvanceTickRow(), row <= Model::RowStartup ? row : Model::NoRow) << row;
        EXPECT_EQ(model.AdvanceRow(), Model::NoRow);
        EXPECT_EQ(Assign().pendingKind, static_cast<std::uint8_t>(AssignKind::Restore));
    }
}

// An empty folder answer counts as no folder: a message in the current language and nothing
// chosen.
TEST_F(KeyAssignmentAdvanceTest, AFolderWithoutAPathIsNotChosen) {
    host.chooserAnswers = {u""};
    Click(AdvanceBrowse(3));
    EXPECT_EQ(dialogs.messages, (std::vector<std::pair<std::u16string, std::u16string>>{
                                    {u"Please select a folder\n", u""}}));
    EXPECT_EQ(model.AdvanceRow(), Model::NoRow);
    EXPECT_EQ(Assign().pendingKind, static_cast<std::uint8_t>(AssignKind::Restore));

    // The message follows state->languageId at the time of the click.
    state->languageId = LanguageId::Chinese;
    host.chooserAnswers = {u""};
    Click(AdvanceBrowse(3));
    EXPECT_EQ(dialogs.messages.back().first, u"请选择文件夹\n");
}

TEST_F(KeyAssignmentAdvanceTest, APathLongerThanTheRecordHoldsIsRefused) {
    // fits is 255 characters; the other two answers are 256 and 257.
    const std::u16string fits = u"/" + std::u16string(254, u'a');
    host.chooserAnswers = {fits, fits + u"b", fits + u"/c"};
    Click(AdvanceBrowse(2));
    EXPECT_EQ(PendingPath(), fits);
    EXPECT_TRUE(dialogs.messages.empty());

    // Both longer paths are refused with one message each. They leave row 2's path, kind and row
    // in place, with the last slot still the terminator.
    Click(AdvanceBrowse(1));
    Click(AdvanceBrowse(3));
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(PendingPath(), fits);  // nothing stored
    EXPECT_EQ(Assign().pendingPath.back(), u'\0');
    EXPECT_EQ(Assign().pendingKind, static_cast<std::uint8_t>(AssignKind::OpenFile));
    EXPECT_EQ(model.AdvanceRow(), Model::RowOpenFile);
}

// Background, label and path-field clicks set Restore only while no row is chosen. Once row 0 is
// chosen, they change neither the kind nor the tick.
TEST_F(KeyAssignmentAdvanceTest, ClicksOutsideTheRowsRestoreOnlyWhileNoRowIsChosen) {
    Click(Background);
    EXPECT_EQ(Assign().pendingKind, static_cast<std::uint8_t>(AssignKind::Restore));
    const int repaints = host.repaints;

    host.chooserAnswers = {u"/m/a.mp3"};
    Click(AdvanceBrowse(0));
    Click(Background);
    Click({50, 72});   // a row's label
    Click({150, 72});  // a row's path field
    EXPECT_EQ(Assign().pendingKind, PlaySound);
    EXPECT_EQ(model.AdvanceTickRow(), Model::RowPlaySound);
    EXPECT_EQ(host.repaints, repaints + 2);  // the chooser's and the background's

    // Save on a chosen row keeps it; the Advance tab clicked again keeps the row too.
    Click(TabAdvance);
    EXPECT_EQ(model.AdvanceTickRow(), Model::NoRow);
    EXPECT_EQ(model.AdvanceRow(), Model::RowPlaySound);
    Click(SaveButton);
    EXPECT_EQ(Assign().pendingKind, PlaySound);
}

TEST_F(KeyAssignmentAdvanceTest, AStoredHostActionOpensWithItsRowAndPath) {
    // A stored OpenFolder record with a path opens straight on the Advance page with its row and
    // path.
    Store(AssignKind::OpenFolder, {3, 0, 0x23, 2});
    ASSERT_TRUE(SetActionPath(Record(), u"/home/user/Documents"));
    model.Open();
    EXPECT_EQ(model.CurrentPage(), Model::PageAdvance);
    EXPECT_EQ(model.AdvanceRow(), Model::RowOpenFolder);
    EXPECT_EQ(PendingPath(), u"/home/user/Documents");
    Click(SaveButton);
    EXPECT_EQ(Assign().pendingKind, static_cast<std::uint8_t>(AssignKind::OpenFolder));

    // A foreign record with no terminator opens cut to what the window can keep.
    Record().actionPath.fill(0x41);
    model.Open();
    // 255 characters is also the longest path a chooser may store.
    EXPECT_EQ(PendingPath().size(), 255u);
}

}  // namespace
}  // namespace zentrik::testing
