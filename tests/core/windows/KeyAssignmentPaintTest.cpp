// The key assignment window's painter: the full paint in both languages, the pages, the tick
// box, the browse buttons, the path shortening and the control colours.

#include <gtest/gtest.h>

#include "KeyAssignmentFixture.h"
#include "support/RecordingCanvas.h"

namespace zentrik::testing {
namespace {

using KeyAssignmentPaintTest = KeyAssignmentFixture;
using Model = KeyAssignmentModel;
using Calls = std::vector<std::string>;

// The full paint draws the title, the close image, the four tab backgrounds, the current tab's
// image and cursor, and then the tab texts, with the tabs not shown in grey. It ends with the
// greyed field labels, the tick box and the three bottom buttons and their texts. Save, hovered by
// the earlier Move, uses its over image.
TEST_F(KeyAssignmentPaintTest, TheFirstPageInEnglish) {
    model.Open();
    Move(SaveButton);
    RecordingCanvas canvas;
    model.PaintWindow(canvas);
    EXPECT_EQ(canvas.calls, (Calls{
                                "text Current Key:A  2,2 h14",
                                "image button-close-normal.png 303,2",
                                "image large_button.png 0,31",
                                "image large_button.png 81,31",
                                "image large_button.png 162,31",
                                "image large_button.png 243,31",
                                "image single_combine_option.png 0,30",
                                "image cursor.png 35,30",
                                "text Single/Combine 6,39 h14",
                                "text Macro 115,39 h14 #192/192/192",
                                "text Basic 170,39 h14 #192/192/192",
                                "text Advance 259,39 h14 #192/192/192",
                                "text Single 20,69 h14 #192/192/192",
                                "text Combine 20,119 h14 #192/192/192",
                                "image Disable.png 19,251",
                                "text Disable 34,249 h14",
                                "image button-cancel-normal.png 130,246",
                                "image button-cancel-normal.png 195,246",
                                "image button-save-over.png 260,246",
                                "text Default 142,255 h15",
                                "text Cancel 206,255 h15",
                                "text Save 275,255 h15",
                            }));
}

TEST_F(KeyAssignmentPaintTest, ChineseMovesTheBottomTextsAndTheBasicTab) {
    state->languageId = LanguageId::Chinese;
    // With keyEnableMask all zero, the tick box paints Enable.png instead of the Disable.png of
    // the English test.
    state->image.keyEnableMask.fill(0);
    Store(AssignKind::Function, {0, 0xE0, 0x06, 0});
    model.Open();
    RecordingCanvas canvas;
    model.PaintWindow(canvas);
    EXPECT_EQ(canvas.calls.front(), "text 当前按键:A  2,2 h14");
    EXPECT_EQ(canvas.Starting("text 基本功能"), Calls{"text 基本功能 182,39 h14"});
    // The stored Function opens the Basic page, so the cursor moves under the Basic tab at 200.
    EXPECT_EQ(canvas.Starting("image cursor.png"), Calls{"image cursor.png 200,30"});
    EXPECT_EQ(canvas.Starting("image Enable.png"), Calls{"image Enable.png 19,251"});
    // The bottom texts are the last three calls, and in Chinese they use new positions and height
    // 14 instead of 15.
    const Calls bottom(canvas.calls.end() - 3, canvas.calls.end());
    EXPECT_EQ(bottom,
              (Calls{"text 初始值 158,248 h14", "text 取消 218,248 h14", "text 保存 272,248 h14"}));
}

TEST_F(KeyAssignmentPaintTest, TheAdvancePageShowsTheChosenRowsShortenedPath) {
    model.Open();
    Click(TabAdvance);
    // The path is 3 + 19 + 18 = 40 units long, well past the point where ShortenedPath cuts it to
    // its file name.
    const std::u16string path = u"C:\\" + std::u16string(19, u'x') + u"\\Music\\track01.mp3";
    ASSERT_EQ(path.size(), 40u);
    // The fake chooser returns this queued answer to the next browse click.
    host.chooserAnswers = {path};
    Click(AdvanceBrowse(Model::RowStartup));
    ASSERT_EQ(PendingPath(), path);
    ASSERT_EQ(model.AdvanceRow(), Model::RowStartup);
    RecordingCanvas canvas;
    model.PaintPage(canvas);
    // Cursor x 280 marks the Advance tab as current.
    EXPECT_EQ(canvas.Starting("image cursor.png"), Calls{"image cursor.png 280,30"});
    const Calls rows(canvas.calls.begin() + canvas.IndexOf("image Macro_BK.png"),
                     canvas.calls.end());
    // Only the chosen Startup row draws enable.png and a path text, and the path is the shortened
    // "..\track01.mp3".
    EXPECT_EQ(rows, (Calls{
                        "image Macro_BK.png 15,66",
                        "image Disable.png 15,72",
                        "text Play Sound 30,69 h14",
                        "image Advanced.png 85,68",
                        "image view.png 256,68",
                        "image enable.png 15,102",
                        "text Startup 30,99 h14",
                        "image Advanced.png 85,98",
                        "image view.png 256,98",
                        "text ..\\track01.mp3 85,99 h14",
                        "image Disable.png 15,132",
                        "text Open File 30,129 h14",
                        "image Advanced.png 85,128",
                        "image view.png 256,128",
                        "image Disable.png 15,162",
                        "text Open Folder 30,159 h14",
                        "image Advanced.png 85,158",
                        "image view.png 256,158",
                    }));

    // The option tick alone lights its row; no path is drawn there. Coming back to the page
    // leaves no row chosen, and a cancelled "Startup" chooser moves only the tick.
    Click(TabSingleCombine);
    Click(TabAdvance);
    Click(AdvanceBrowse(Model::RowStartup));
    ASSERT_EQ(model.AdvanceRow(), Model::NoRow);
    ASSERT_EQ(PendingPath(), path);
    canvas.calls.clear();
    model.PaintPage(canvas);
    EXPECT_EQ(canvas.Starting("image enable.png"), Calls{"image enable.png 15,102"});
    // No text starting with ".." is drawn, although PendingPath still holds the path.
    EXPECT_TRUE(canvas.Starting("text ..").empty());
}

// Paths of 13 units are drawn whole. From 14 units on, the text after the last separator (either
// slash) is kept with ".." and that separator before it. A separator at position 0 or at the last
// position alone is not used, but an earlier one is: "C:\abcdefghijklm\" cuts at its second
// backslash.
TEST_F(KeyAssignmentPaintTest, PathsOfFourteenUnitsOrMoreAreShortenedAtTheirLastSeparator) {
    struct Case {
        std::u16string path, shown;
    };
    const Case cases[] = {
        {u"C:\\a\\song.mp3", u"C:\\a\\song.mp3"},              // 13 units: whole
        {u"C:\\ab\\song.mp3", u"..\\song.mp3"},                // 14 units
        {u"/home/user/Music/track01.mp3", u"../track01.mp3"},  // the system's own separator
        {u"\\abcdefghijklmnop", u"\\abcdefghijklmnop"},        // only at position 0
        {u"abcdefghijklmnop\\", u"abcdefghijklmnop\\"},        // only at the last position
        {u"C:\\abcdefghijklm\\", u"..\\abcdefghijklm\\"},
        {u"no separator at all", u"no separator at all"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Model::ShortenedPath(c.path), c.shown);
    }
}

// The tick box redraw paints the image first, then fills the text area dark before the text, so
// the old text is covered. A browse button draws view02.png when lit and view.png otherwise, at y
// 68 + 30 × row, so row 2 is at 128; row 4 draws nothing.
TEST_F(KeyAssignmentPaintTest, TheTickBoxAndTheBrowseButtonsRedrawAlone) {
    model.Open();
    Click(TickBox);
    RecordingCanvas canvas;
    model.PaintTickBox(canvas);
    model.DrawBrowseButton(canvas, 2, true);
    model.DrawBrowseButton(canvas, 0, false);
    model.DrawBrowseButton(canvas, 4, true);
    EXPECT_EQ(canvas.calls, (Calls{"image Enable.png 19,251", "fill 34,249 114,269 #35/35/35",
                                   "text Disable 34,249 h14", "image view02.png 256,128",
                                   "image view.png 256,68"}));
}

// The two key fields and the macro list get white text on grey (109) with the flag set. Any other
// id, such as 1001, gets black with the flag clear.
TEST_F(KeyAssignmentPaintTest, TheKeyFieldsAndTheListAreGreyWithWhiteText) {
    const ControlColours grey{White, {109, 109, 109}, true};
    const ControlColours black{White, {0, 0, 0}, false};
    EXPECT_EQ(Model::ColoursOf(SingleFieldId), grey);
    EXPECT_EQ(Model::ColoursOf(CombineFieldId), grey);
    EXPECT_EQ(Model::ColoursOf(MacroListId), grey);
    EXPECT_EQ(Model::ColoursOf(1001), black);
}

}  // namespace
}  // namespace zentrik::testing
