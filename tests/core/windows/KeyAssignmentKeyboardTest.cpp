#include <string>
#include <vector>

#include "KeyAssignmentFixture.h"
#include "base/Text.h"
#include "support/RecordingCanvas.h"

namespace zentrik {
namespace {

using namespace testing;
using Model = KeyAssignmentModel;

class KeyAssignmentKeyboardTest : public KeyAssignmentFixture {
  protected:
    // Tabs until the area is focused; fails after a full round.
    void FocusOn(int id) {
        for (std::size_t i = 0; i <= model.Areas().size(); ++i) {
            if (model.FocusedArea() == id) {
                return;
            }
            model.KeyPress(NavKey::Tab);
        }
        FAIL() << "Tab never reaches area " << id;
    }
    AccessibleArea Area(int id) const {
        const auto areas = model.Areas();
        const auto* area = FindArea(areas, id);
        return area ? *area : AccessibleArea{};
    }
};

bool IsControl(int id) {
    return id == SingleFieldId || id == CombineFieldId || id == MacroListId || id == FunctionTreeId;
}

// On every page each drawn area Tab visits lies where a click reaches it, the controls lie where
// the view places them, and Tab walks them in order and wraps; Shift+Tab walks back.
TEST_F(KeyAssignmentKeyboardTest, TabVisitsEveryAreaWhereItsClickLands) {
    model.Open();
    struct Case {
        Point tab;
        std::int32_t page;
        std::vector<int> pageAreas;  // between the tabs and the tick box
    };
    const auto advance = [] {
        std::vector<int> ids;
        for (int row = 0; row < Model::AdvanceRowCount; ++row) {
            ids.push_back(Model::AdvanceAreaId(row, Model::PartTick));
            ids.push_back(Model::AdvanceAreaId(row, Model::PartBrowse));
        }
        return ids;
    }();
    for (const auto& c :
         {Case{TabMacro, Model::PageMacro, {MacroListId}},
          Case{TabBasic, Model::PageBasic, {FunctionTreeId}},
          Case{TabAdvance, Model::PageAdvance, advance},
          Case{TabSingleCombine, Model::PageSingleCombine, {SingleFieldId, CombineFieldId}}}) {
        Click(c.tab);
        ASSERT_EQ(model.CurrentPage(), c.page);
        const auto areas = model.Areas();
        std::vector<int> ids;
        for (const auto& area : areas) {
            ids.push_back(area.id);
            EXPECT_FALSE(area.name.empty());
            const int x = area.CentreX(), y = area.CentreY();
            if (IsControl(area.id)) {
                continue;
            }
            if (area.id >= Model::FirstAdvanceAreaId) {
                const auto hit = model.HitAdvanceArea(x, y);
                ASSERT_TRUE(hit) << Utf8FromUtf16(area.name);
                EXPECT_EQ(Model::AdvanceAreaId(hit->row, hit->part), area.id);
            } else {
                EXPECT_EQ(model.HitButton(x, y), area.id) << Utf8FromUtf16(area.name);
            }
        }
        std::vector<int> expected{Model::ButtonClose, Model::ButtonTabSingleCombine,
                                  Model::ButtonTabMacro, Model::ButtonTabBasic,
                                  Model::ButtonTabAdvance};
        expected.insert(expected.end(), c.pageAreas.begin(), c.pageAreas.end());
        for (const int id :
             {Model::ButtonDisable, Model::ButtonDefault, Model::ButtonCancel, Model::ButtonSave}) {
            expected.push_back(id);
        }
        EXPECT_EQ(ids, expected) << "page " << c.page;
        // The current page's tab reads as chosen.
        EXPECT_EQ(Area(Model::TabOf(c.page)).checked, true);

        FocusOn(areas.back().id);
        for (const auto& area : areas) {
            model.KeyPress(NavKey::Tab);
            EXPECT_EQ(model.FocusedArea(), area.id);
        }
        model.KeyPress(NavKey::Tab);
        EXPECT_EQ(model.FocusedArea(), areas.front().id);
        model.KeyPress(NavKey::BackTab);
        EXPECT_EQ(model.FocusedArea(), areas.back().id);
    }
    EXPECT_EQ(Area(Model::ButtonSave).rect.left, 260);
    EXPECT_EQ(Area(Model::ButtonSave).rect.right, 318);  // the button's last column is inside
}

TEST_F(KeyAssignmentKeyboardTest, SpaceDoesWhatAClickDoes) {
    model.Open();
    FocusOn(Model::ButtonDisable);
    EXPECT_EQ(Area(Model::ButtonDisable).checked, false);
    EXPECT_TRUE(model.KeyPress(NavKey::Space));
    EXPECT_EQ(Assign().disableTicked, 1);
    EXPECT_EQ(Area(Model::ButtonDisable).checked, true);

    FocusOn(Model::ButtonTabAdvance);
    model.KeyPress(NavKey::Space);
    EXPECT_EQ(model.CurrentPage(), Model::PageAdvance);
    host.chooserAnswers.push_back(u"/music/song.mp3");
    FocusOn(Model::AdvanceAreaId(0, Model::PartBrowse));
    model.KeyPress(NavKey::Space);
    EXPECT_EQ(host.fileRequests.size(), 1u);
    const auto tick = Area(Model::AdvanceAreaId(0, Model::PartTick));
    EXPECT_EQ(tick.checked, true);
    EXPECT_EQ(Utf8FromUtf16(tick.valueText), "/music/song.mp3");

    // The fields, the list and the tree keep Space for themselves; Save ends the window.
    FocusOn(Model::ButtonTabSingleCombine);
    model.KeyPress(NavKey::Space);
    FocusOn(SingleFieldId);
    EXPECT_FALSE(model.KeyPress(NavKey::Space));
    EXPECT_FALSE(host.closed);
    FocusOn(Model::ButtonSave);
    model.KeyPress(NavKey::Space);
    EXPECT_EQ(host.closed, KeyAssignmentClose::Ok);
}

// A key field records every key, plain Tab too; Ctrl+Tab leaves it and takes back the Ctrl and
// Shift presses that came with it, and only those.
TEST_F(KeyAssignmentKeyboardTest, CtrlTabLeavesAKeyFieldWithoutRecordingItsModifiers) {
    constexpr std::uint8_t Tab = 0x09, LShift = 0xA0;
    struct Press {
        std::uint8_t vk;
        bool ctrl = false, shift = false;
    };
    struct Case {
        KeyField field;
        std::vector<Press> presses;
        std::string text;  // the field's text afterwards
        int focus;         // where the focus went
    };
    const auto id = [](KeyField f) {
        return f == KeyField::Single ? SingleFieldId : CombineFieldId;
    };
    for (const auto& c : {
             Case{KeyField::Single, {{Tab}}, "Tab ", SingleFieldId},
             Case{KeyField::Single, {{VkA}, {VkLCtrl}, {Tab, true}}, "A ", CombineFieldId},
             Case{KeyField::Single,
                  {{VkA}, {VkLCtrl}, {LShift, true}, {Tab, true, true}},
                  "A ",
                  Model::ButtonTabAdvance},
             // A Ctrl recorded on purpose stays when a second Ctrl press leaves.
             Case{KeyField::Combine,
                  {{VkC}, {VkLCtrl}, {VkLCtrl, true}, {Tab, true}},
                  "C + LCtrl ",
                  Model::ButtonDisable},
             // Held from the other field: nothing to take back.
             Case{KeyField::Combine, {{VkB}, {Tab, true}}, "B ", Model::ButtonDisable},
         }) {
        model.Open();
        model.FocusArea(id(c.field));
        model.FieldFocused(c.field);
        bool left = false;
        for (const auto& press : c.presses) {
            left = model.FieldKey(press.vk, press.ctrl, press.shift);
        }
        EXPECT_EQ(left, c.focus != id(c.field));
        const auto& text = c.field == KeyField::Single ? model.SingleText() : model.CombineText();
        EXPECT_EQ(Utf8FromUtf16(text), c.text);
        EXPECT_EQ(model.FocusedArea(), c.focus) << c.text;
    }
}

TEST_F(KeyAssignmentKeyboardTest, TheFocusRingIsDrawnLastAroundTheFocusedArea) {
    model.Open();
    RecordingCanvas before;
    model.PaintWindow(before);
    EXPECT_EQ(before.IndexOf("fill 258,244 "), -1);
    FocusOn(Model::ButtonSave);
    RecordingCanvas canvas;
    model.PaintWindow(canvas);
    // Save is 260..317 x 246..276: the ring's top edge, two pixels outside.
    EXPECT_EQ(canvas.calls.size() - 4, static_cast<std::size_t>(canvas.IndexOf("fill 258,244 ")));
    EXPECT_EQ(canvas.Starting("fill 258,244 "),
              std::vector<std::string>{"fill 258,244 320,246 #0/255/255"});
}

}  // namespace
}  // namespace zentrik
