/*
 * Tests keyboard access to the main window model: Tab and Shift+Tab move focus through the areas
 * that Areas lists, Space acts like a click on the focused area, arrows move a focused slider or
 * walk the keyboard picture, and Paint draws a focus ring. A minimal Host counts window drags,
 * macro manager openings and key assignment requests, and ignores all other calls. The fixture
 * resets the key records and sets light effect 3. Its helpers reach an area by tabbing and open or
 * close side panel sections by clicking their headers, because which areas exist depends on both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Text.h"
#include "config/KeyRecord.h"
#include "support/FakePlatform.h"
#include "support/RecordingCanvas.h"
#include "windows/MainWindowModel.h"

namespace zentrik {
namespace {

class Host final : public MainWindowHost {
  public:
    void Repaint() override {}
    void HideWindow() override {}
    void CloseWindow() override {}
    void StartWindowDrag() override { ++drags; }
    void SetWaitCursor(bool) override {}
    // No colour is ever chosen.
    std::optional<Colour> ChooseColour() override { return std::nullopt; }
    void OpenMacroManager() override { ++macroManagers; }
    void OpenKeyAssignment(int key) override { keys.push_back(key); }

    int drags = 0, macroManagers = 0;
    std::vector<int> keys;
};

// Returns the first KeyLayout index with this label, or -1 when no key has it.
int KeyLabelled(std::u16string_view label) {
    for (int k = 0; k < KeyCount; ++k) {
        if (KeyLayout[static_cast<std::size_t>(k)].label == label) {
            return k;
        }
    }
    return -1;
}

class MainWindowKeyboardTest : public ::testing::Test {
  protected:
    MainWindowKeyboardTest() {
        ResetKeyRecords(state->keyRecords);
        state->image.lightEffect = 3;
    }

    // Tabs until the area is focused; fails after a full round.
    void FocusOn(int id) {
        // Focus is checked before each Tab, size()+1 times in all, so every area in one full round
        // is tried before the test fails.
        for (std::size_t i = 0; i <= model.Areas().size(); ++i) {
            if (model.FocusedArea() == id) {
                return;
            }
            model.KeyPress(NavKey::Tab);
        }
        FAIL() << "Tab never reaches area " << id;
    }

    // Opens or collapses the side panel's sections with clicks on their headers.
    void ShowSections(const SectionFlags& wanted) {
        // Each pair links a section's collapsed flag to the hit id of its header.
        const std::pair<bool SectionFlags::*, int> headers[] = {
            {&SectionFlags::lightCollapsed, HitLightHeader},
            {&SectionFlags::gameCollapsed, HitGameHeader},
            {&SectionFlags::responseCollapsed, HitResponseHeader},
            {&SectionFlags::reportCollapsed, HitReportHeader}};
        for (const auto& [flag, header] : headers) {
            // A header click toggles its section, so only sections that differ from wanted are
            // clicked, with down and up at one point just inside the header's rect.
            if (model.Sections().*flag != wanted.*flag) {
                const Rect rect = model.AreaRect(header);
                model.LeftButtonDown(rect.left + 1, rect.top + 1);
                model.LeftButtonUp(rect.left + 1, rect.top + 1);
            }
        }
        ASSERT_EQ(model.Sections(), wanted);
    }

    AccessibleArea Area(int id) const {
        const auto areas = model.Areas();
        const auto* area = FindArea(areas, id);
        // An id that is not listed gives a default AccessibleArea.
        return area ? *area : AccessibleArea{};
    }

    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    Host host;
    testing::FakeDialogs dialogs;
    testing::FakeShell shell;
    MainWindowModel model{*state, host, dialogs, shell, "updater"};
};

// Every area Tab visits lies where a click reaches the same command, whatever the side panel
// shows; Tab walks them in order and wraps, Shift+Tab walks back.
TEST_F(MainWindowKeyboardTest, TabVisitsEveryAreaWhereItsClickLands) {
    struct Case {
        SectionFlags sections;
        std::uint8_t effect;
        std::size_t areas;
    };
    const SectionFlags open{}, shut{true, true, true, true};
    // The area count depends on the light effect and on which sections are open: effect 3 gives 34
    // areas with every section open and 13 with every section shut.
    for (const auto& c : {Case{open, 3, 34}, Case{open, 1, 28}, Case{open, 13, 32},
                          Case{open, 16, 32}, Case{open, 51, 23}, Case{shut, 3, 13}}) {
        ShowSections(c.sections);
        state->image.lightEffect = c.effect;
        const auto areas = model.Areas();
        EXPECT_EQ(areas.size(), c.areas) << int{c.effect};
        for (const auto& area : areas) {
            EXPECT_FALSE(area.name.empty());
            EXPECT_LT(area.rect.left, area.rect.right);
            // Sliders and the keyboard picture are left out of the hit check.
            if (area.role != AreaRole::Slider && area.id != KeyboardAreaId) {
                EXPECT_EQ(model.HitTestPanel(area.CentreX(), area.CentreY()), area.id)
                    << Utf8FromUtf16(area.name) << " effect " << int{c.effect};
            }
        }
        // Focus starts on the last area, so the first Tab wraps round to the first, and each later
        // Tab should land on the next area in list order.
        FocusOn(areas.back().id);
        for (const auto& area : areas) {
            model.KeyPress(NavKey::Tab);
            EXPECT_EQ(model.FocusedArea(), area.id);
        }
        model.KeyPress(NavKey::Tab);
        EXPECT_EQ(model.FocusedArea(), areas.front().id);
        model.KeyPress(NavKey::BackTab);
        EXPECT_EQ(model.FocusedArea(), areas.back().id);
        model.KeyPress(NavKey::BackTab);
        EXPECT_EQ(model.FocusedArea(), areas[areas.size() - 2].id);
    }
    // Reading order: the side panel, the picture, then the bottom row ending in Save.
    const auto areas = model.Areas();
    const auto at = [&](int id) {
        return std::find_if(areas.begin(), areas.end(), [&](auto& a) { return a.id == id; }) -
               areas.begin();
    };
    EXPECT_LT(at(HitReportHeader), at(KeyboardAreaId));
    EXPECT_LT(at(KeyboardAreaId), at(HitProfile));
    // Save comes three areas after Profile.
    EXPECT_EQ(at(HitSave), at(HitProfile) + 3);
}

TEST_F(MainWindowKeyboardTest, SpaceDoesWhatAClickDoes) {
    state->image.gameMode = 0;
    FocusOn(HitGameOn);
    EXPECT_EQ(Area(HitGameOn).checked, false);
    model.KeyPress(NavKey::Space);
    EXPECT_EQ(state->image.gameMode, 1);
    EXPECT_EQ(Area(HitGameOn).checked, true);
    model.MouseMove(600, 60, true);  // no drag left behind: a move over empty surface
    EXPECT_EQ(host.drags, 0);

    FocusOn(HitMacroButton);
    model.KeyPress(NavKey::Space);
    EXPECT_EQ(host.macroManagers, 1);

    // Collapsing a section from its header.
    FocusOn(HitGameHeader);
    model.KeyPress(NavKey::Space);
    EXPECT_TRUE(model.Sections().gameCollapsed);
    EXPECT_EQ(model.FocusedArea(), HitGameHeader);

    // The effect box opens its list; the arrows choose a row, Space takes it.
    FocusOn(HitEffectBox);
    model.KeyPress(NavKey::Space);
    ASSERT_TRUE(model.EffectListOpen());
    // While the list is open each arrow is consumed, so KeyPress returns true; the net two steps
    // down end on the row that Space turns into EffectTable[1].
    for (const auto key : {NavKey::Down, NavKey::Down, NavKey::Down, NavKey::Up}) {
        EXPECT_TRUE(model.KeyPress(key));
    }
    model.KeyPress(NavKey::Space);
    EXPECT_FALSE(model.EffectListOpen());
    EXPECT_EQ(state->image.lightEffect, EffectTable[1].code);
    // Tab closes an open list without choosing.
    model.KeyPress(NavKey::Space);
    model.KeyPress(NavKey::End);
    model.KeyPress(NavKey::Tab);
    EXPECT_FALSE(model.EffectListOpen());
    EXPECT_EQ(state->image.lightEffect, EffectTable[1].code);
}

TEST_F(MainWindowKeyboardTest, ArrowsMoveTheFocusedSliderLikeADrag) {
    FocusOn(BrightnessSliderId);
    // Pressing the channel's midpoint sets position 25, halfway along the 0 to 50 range that the
    // steps below reach.
    model.SliderPress(BrightnessSliderId,
                      SliderChannelLeft + (SliderChannelRight - SliderChannelLeft) / 2);
    ASSERT_EQ(model.Slider(BrightnessSliderId).position, 25);
    struct Step {
        NavKey key;
        int position;
    };
    // Right and Up add 1, Left and Down subtract 1, End and Home jump to 50 and 0, and steps past
    // either end leave the position unchanged; each step is also written to lightBrightness.
    for (const auto& step : {Step{NavKey::Right, 26}, Step{NavKey::Up, 27}, Step{NavKey::Left, 26},
                             Step{NavKey::Down, 25}, Step{NavKey::End, 50}, Step{NavKey::Up, 50},
                             Step{NavKey::Home, 0}, Step{NavKey::Left, 0}}) {
        EXPECT_TRUE(model.KeyPress(step.key));
        EXPECT_EQ(model.Slider(BrightnessSliderId).position, step.position);
        EXPECT_EQ(state->image.lightBrightness, step.position);
    }
    // On a button the arrows are left to the window.
    FocusOn(HitSave);
    // A false return leaves the key for the window to handle.
    EXPECT_FALSE(model.KeyPress(NavKey::Left));
}

TEST_F(MainWindowKeyboardTest, ArrowsWalkTheKeyboardPictureAndSpaceOpensTheKey) {
    FocusOn(KeyboardAreaId);
    struct Step {
        NavKey key;
        std::u16string_view label;
    };
    // From the first key, Esc: the edge holds, the tall keys do not catch a row they only cross.
    EXPECT_EQ(model.FocusedKey(), 0);
    for (const auto& step :
         {Step{NavKey::Left, u"Esc"}, Step{NavKey::Down, u"~"}, Step{NavKey::Down, u"Tab"},
          Step{NavKey::Down, u"Caps Lock"}, Step{NavKey::Right, u"A"}, Step{NavKey::Right, u"S"},
          Step{NavKey::Up, u"W"}, Step{NavKey::Left, u"Q"}, Step{NavKey::Down, u"A"}}) {
        model.KeyPress(step.key);
        EXPECT_EQ(KeyLayout[static_cast<std::size_t>(model.FocusedKey())].label, step.label);
        EXPECT_EQ(state->assign.selectedKey, model.FocusedKey());  // drawn lit
    }
    // The picture's accessible name follows the focused key.
    EXPECT_EQ(Utf8FromUtf16(Area(KeyboardAreaId).name), "Key A");
    model.KeyPress(NavKey::Space);
    EXPECT_EQ(host.keys, std::vector<int>{KeyLabelled(u"A")});
}

TEST_F(MainWindowKeyboardTest, TheFocusRingIsDrawnLastAroundTheFocusedArea) {
    testing::RecordingCanvas before;
    model.Paint(before);
    // With no area focused, nothing is drawn at the corner of Save's ring.
    EXPECT_EQ(before.IndexOf("fill 921,603 924,605 #0/255/255"), -1);
    FocusOn(HitSave);
    testing::RecordingCanvas canvas;
    model.Paint(canvas);
    // Save is 923..980 x 605..635: the ring's top edge, two pixels outside.
    const auto rings = canvas.Starting("fill 921,603 ");
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0], "fill 921,603 983,605 #0/255/255");
    // The top edge sits four calls from the end, so the ring's fills come after everything else
    // and nothing painted later covers them.
    EXPECT_EQ(canvas.calls.size() - 4, static_cast<std::size_t>(canvas.IndexOf("fill 921,603")));
}

}  // namespace
}  // namespace zentrik
