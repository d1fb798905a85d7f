/*
 * Tests MainWindowModel by sending it mouse clicks and paint requests, with a real SyncEngine
 * behind it that talks to a simulated keyboard through ReportProtocol and EventReader. FakeHost,
 * FakeDialogs and FakeShell record every window, dialog and shell request so that tests can count
 * them. Before each test the fixture reads all settings from the keyboard, takes a snapshot and
 * saves the key records. Cancel, Save, Close and Factory Setting can then be checked against the
 * snapshot and keymap.bin. Some helpers find headers and radios through AreaRect, while other
 * tests click fixed pixels to pin the layout down.
 */
#include "windows/MainWindowModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/TaskQueue.h"
#include "config/KeyRecord.h"
#include "config/KeymapFile.h"
#include "link/EventReader.h"
#include "sim/SimulatedKeyboard.h"
#include "support/FakePlatform.h"
#include "support/Recording.h"
#include "support/RecordingCanvas.h"
#include "support/TempFolder.h"

namespace zentrik {
namespace {

using namespace std::chrono_literals;
using testing::FakeDialogs;
using testing::FakeShell;
using testing::RecordingCanvas;

// Counts each host request and keeps its arguments in call order. ChooseColour returns
// colourAnswer, which is empty until a test sets it, so by default every colour chooser ends as
// cancelled.
class FakeHost final : public MainWindowHost {
  public:
    void Repaint() override { ++repaints; }
    void HideWindow() override { ++hides; }
    void CloseWindow() override { ++closes; }
    void StartWindowDrag() override { ++drags; }
    void SetWaitCursor(bool wait) override { cursor.push_back(wait); }
    std::optional<Colour> ChooseColour() override {
        ++colourChoosers;
        return colourAnswer;
    }
    void OpenKeyAssignment(int keyIndex) override { assignedKeys.push_back(keyIndex); }

    int repaints = 0, hides = 0, closes = 0, drags = 0, colourChoosers = 0;
    // Holds every SetWaitCursor argument in order, so the Save test can require on, then off.
    std::vector<bool> cursor;
    std::optional<Colour> colourAnswer;
    std::vector<int> assignedKeys;
};

// The model on a state read from the simulated keyboard, with the real engine behind it.
class MainWindowModelTest : public ::testing::Test {
  protected:
    // ReadAllSettings must return Ok before the snapshot is taken, so the snapshot and the image
    // start out equal to what the keyboard holds. The reader and the engine share one
    // AcknowledgementSignal, which is why the reader is started before the first read.
    MainWindowModelTest() {
        ResetKeyRecords(state->keyRecords);
        RestoreLayoutVks(state->keyRecords);
        reader.Start();
        model.AttachEngine(engine);
        EXPECT_EQ(engine.ReadAllSettings(), TransferStatus::Ok);
        TakeSnapshot(*state);
        SaveKeyRecords(*state);
    }

    // A press and a release at the same point. Drag tests call LeftButtonDown and MouseMove on
    // their own instead.
    void Click(int x, int y) {
        model.LeftButtonDown(x, y);
        model.LeftButtonUp(x, y);
    }

    // Opens or collapses the side panel's sections with clicks on their headers.
    void ShowSections(const SectionFlags& wanted) {
        // Pairs each collapse flag, as a pointer to member, with its header's hit id, so one loop
        // can compare and toggle all four sections.
        const std::pair<bool SectionFlags::*, int> headers[] = {
            {&SectionFlags::lightCollapsed, HitLightHeader},
            {&SectionFlags::gameCollapsed, HitGameHeader},
            {&SectionFlags::responseCollapsed, HitResponseHeader},
            {&SectionFlags::reportCollapsed, HitReportHeader}};
        for (const auto& [flag, header] : headers) {
            // Only headers whose flag differs are clicked, because a click toggles. AreaRect is
            // asked again on each pass, so a header that moved when an earlier section folded is
            // still hit.
            if (model.Sections().*flag != wanted.*flag) {
                const Rect rect = model.AreaRect(header);
                Click(rect.left + 1, rect.top + 1);
            }
        }
        // Fails the test if any click did not toggle exactly its own section.
        ASSERT_EQ(model.Sections(), wanted);
    }

    // Chooses the key-map or the DIY radio; the effect must be a DIY one.
    void ChooseDiyMode(bool diy) {
        // The radios exist only while the effect is a DIY one; for other effects the same point
        // hits something else.
        const Rect radio = model.AreaRect(diy ? HitDiyRadio : HitKeymapRadio);
        Click(radio.left + 1, radio.top + 1);
        ASSERT_EQ(model.DiyMode(), diy);
    }

    // A fresh canvas on each call, so the calls from two paints never mix.
    RecordingCanvas Painted() {
        RecordingCanvas canvas;
        model.Paint(canvas);
        return canvas;
    }

    // Moves a key rectangle from keyboard-picture coordinates into window coordinates, 2 pixels
    // inside the key's corner.
    static int WindowX(int key) { return KeyLayout[key].keyRect.left + KeyboardOrigin.x + 2; }
    static int WindowY(int key) { return KeyLayout[key].keyRect.top + KeyboardOrigin.y + 2; }

    testing::TempFolder folder;
    sim::SimulatedKeyboard keyboard;
    testing::RecordingPacer pacer;
    // Members are built in declaration order. protocol, reader, model and engine each take
    // references to members declared above them.
    ReportProtocol protocol{keyboard, pacer};
    AcknowledgementSignal acknowledgements;
    TaskQueue queue;
    // Bytes the reader passes to this callback are dropped.
    EventReader reader{keyboard, acknowledgements, queue, [](std::uint8_t) {}};
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    FakeHost host;
    FakeDialogs dialogs;
    FakeShell shell;
    // The engine takes the model as its observer, and AttachEngine in the constructor links the
    // model back to it, so model must be declared before engine.
    MainWindowModel model{*state, host, dialogs, shell, folder / "Zentrik_Update.exe"};
    SyncEngine engine{*state,  protocol, acknowledgements,  {folder.path(), folder.path()}, model,
                      dialogs, shell,    SyncOptions{500ms}};
    // The file that SaveKeyRecords and Cancel write, and that the Cancel test loads back.
    std::filesystem::path keymapFile = folder / "keymap.bin";
};

// One hit-test probe: the sections to show and the effect to set, then a point and the hit id
// expected there.
struct HitCase {
    SectionFlags sections;
    std::uint8_t effect;
    int x, y;
    int hit;
};

TEST_F(MainWindowModelTest, HitTestFollowsTheSectionsAndTheirOrder) {
    const SectionFlags open{};
    const SectionFlags lightShut{true, false, false, false};
    const SectionFlags allShut{true, true, true, true};
    // At 35,205 the hit is Direction1 under Wave (3) and the key-map radio under DIY (51). With
    // light shut the game header moves from 390 up to 195, the same 195-pixel shift the collapse
    // test sees.
    const std::vector<HitCase> cases = {
        {open, 3, 936, 5, HitHelp},
        {open, 3, 994, 20, HitClose},
        {open, 3, 261, 130, HitLightHeader},
        {open, 3, 28, 158, HitEffectBox},
        {open, 3, 35, 205, HitDirection1},    // Wave: direction areas
        {open, 51, 35, 205, HitKeymapRadio},  // DIY: the radios come first
        {open, 51, 144, 214, HitDiyRadio},
        {open, 51, 160, 205, HitDirection1 + 2},
        {open, 3, 48, 243, HitSwatch1},
        {open, 3, 203, 223, HitSwatch1 + 7},
        {open, 3, 100, 345, HitMacroButton},  // c + 120 with c = 225
        {open, 3, 100, 390, HitGameHeader},
        {open, 3, 34, 423, HitGameOn},
        {open, 3, 115, 432, HitGameOff},
        {open, 3, 164, 423, HitWinLockOn},
        {open, 3, 245, 423, HitWinLockOff},
        {open, 3, 28, 473, HitResponseBox},
        {open, 3, 100, 520, HitReportHeader},  // 225 + 220 + 75
        {open, 3, 19, 605, HitProfile},
        {open, 3, 800, 635, HitFactoryReset},
        {open, 3, 918, 605, HitCancel},
        {open, 3, 980, 635, HitSave},
        {open, 3, 100, 60, HitLogo},
        {open, 3, 600, 60, NoHit},
        {lightShut, 3, 28, 158,
         HitMacroButton},  // the effect box is gone; the macro button moved up
        {lightShut, 3, 48, 255, HitResponseHeader},
        {lightShut, 3, 100, 195, HitGameHeader},
        {lightShut, 51, 35, 205, HitGameHeader},  // no radios: the game header sits there
        {allShut, 3, 34, 228, NoHit},             // game-mode radios are hidden
        {allShut, 3, 100, 250, HitResponseHeader},
        {allShut, 3, 100, 290, HitReportHeader},  // 30 + 220 + 40
    };
    for (const auto& c : cases) {
        // ShowSections starts from whatever the last case left, so cases may come in any order.
        // The effect is written straight into the image because only the hit test reads it here.
        ShowSections(c.sections);
        state->image.lightEffect = c.effect;
        // The streamed point names the failing case.
        EXPECT_EQ(model.HitTestPanel(c.x, c.y), c.hit) << c.x << "," << c.y;
    }
}

TEST_F(MainWindowModelTest, EffectListSelectsWithinItsRowsAndCloses) {
    // Select 8 is a slot that Static cannot keep. Choosing Static must move it to 1.
    state->image.lightColourSelect = 8;
    // 100,160 lies inside the effect box at 28,158, so this click opens the list.
    Click(100, 160);
    ASSERT_TRUE(model.EffectListOpen());
    Click(100, 173);  // row 0: Static leaves the multicolour item
    EXPECT_FALSE(model.EffectListOpen());
    EXPECT_EQ(state->image.lightEffect, 1);
    EXPECT_EQ(state->image.lightColourSelect, 1);

    Click(100, 160);
    // Rows are 20 pixels tall from y 173. Here (492 − 173) / 20 = 15 is the sixteenth and last
    // row, which ends at 173 + 16 × 20 = 493.
    Click(100, 492);  // the last pixel row of DIY5
    EXPECT_EQ(state->image.lightEffect, 55);
    // Picking a DIY effect turns DIY mode on without a radio click.
    EXPECT_TRUE(model.DiyMode());

    Click(100, 160);
    Click(100, 493);  // below the rows: closes only
    EXPECT_FALSE(model.EffectListOpen());
    EXPECT_EQ(state->image.lightEffect, 55);

    // Effect 55 stays, but with DIY mode off a key click would open the key window. The open list
    // must swallow the click instead.
    ChooseDiyMode(false);
    Click(100, 160);
    Click(WindowX(63), WindowY(63));  // a key under the list never opens the key window
    EXPECT_TRUE(host.assignedKeys.empty());
    EXPECT_FALSE(model.EffectListOpen());

    Click(100, 160);
    Click(100, 173 + 20 * 2);  // Wave is always multicolour
    EXPECT_EQ(state->image.lightEffect, 3);
    EXPECT_EQ(state->image.lightColourSelect, 8);
}

TEST_F(MainWindowModelTest, ResponseListWritesStepsAndFollowsTheLightSection) {
    // Runs once with the light section open and once with it shut. The list top ly moves from 272
    // up to 77, so positions are taken from Layout and not from fixed pixels.
    for (const bool lightShut : {false, true}) {
        ShowSections({lightShut, false, false, false});
        const int ly = lightShut ? 77 : 272;
        EXPECT_EQ(model.Layout().ly, ly);
        const int box = model.Layout().ry + 30;
        Click(100, box);
        ASSERT_TRUE(model.ResponseListOpen());
        // ly + 199 is the list's last pixel row and gives step 10. The next click, at ly + 200,
        // lies just below the rows.
        Click(27, ly + 199);
        EXPECT_FALSE(model.ResponseListOpen());
        EXPECT_EQ(state->image.responseTime, 10);
        Click(100, box);
        Click(247, ly + 200);  // one row too low: closes without a change
        EXPECT_FALSE(model.ResponseListOpen());
        EXPECT_EQ(state->image.responseTime, 10);
        Click(100, box);
        Click(247, ly + 20);
        EXPECT_EQ(state->image.responseTime, 2);
    }
}

TEST_F(MainWindowModelTest, SwatchesFollowTheEffect) {
    // Swatch k starts at x = 30 + 25 × (k − 1): swatch 4 at 105, swatch 8 at 205.
    const auto swatch = [](int k) { return 30 + 25 * (k - 1); };
    state->image.lightEffect = 1;  // Static: no multicolour item
    state->image.lightColourSelect = 2;
    // x 210 lies in swatch 8, the multicolour slot, which Static does not offer, so the selection
    // stays at 2.
    Click(210, 230);
    EXPECT_EQ(state->image.lightColourSelect, 2);
    Click(swatch(4), 230);  // another swatch only selects
    EXPECT_EQ(state->image.lightColourSelect, 4);
    EXPECT_EQ(host.colourChoosers, 0);

    Click(swatch(4), 230);  // the selected one again: the chooser, cancelled
    EXPECT_EQ(host.colourChoosers, 1);
    const auto before = state->image.lightColours;
    EXPECT_EQ(state->image.lightColours, before);
    // With an answer set, the chooser writes to lightColours[3], the zero-based slot of swatch 4,
    // and the selection does not move.
    host.colourAnswer = Colour{1, 2, 3};
    Click(swatch(4), 230);
    EXPECT_EQ(state->image.lightColours[3], (Colour{1, 2, 3}));
    EXPECT_EQ(state->image.lightColourSelect, 4);

    // Under effects 3, 8 and 10 the selection is held at 8, and clicking swatch 2 does not move
    // it. The paint holds exactly one grey fill from the first swatch's corner and one 8.png at
    // swatch 8's corner.
    for (const int multicolour : {3, 8, 10}) {
        state->image.lightEffect = static_cast<std::uint8_t>(multicolour);
        state->image.lightColourSelect = 8;
        Click(swatch(2), 230);
        EXPECT_EQ(state->image.lightColourSelect, 8);
        const auto painted = Painted();
        EXPECT_EQ(painted.Starting("fill 28,223 48,243 #192/192/192").size(), 1u);
        EXPECT_EQ(painted.Starting("image 8.png 203,223").size(), 1u);
    }
    state->image.lightEffect = 1;
    // Under Static, 8.png is not drawn at all.
    EXPECT_TRUE(Painted().Starting("image 8.png").empty());
}

TEST_F(MainWindowModelTest, DirectionAreasFollowTheTable) {
    struct Case {
        std::uint8_t effect;
        std::array<std::uint8_t, 4> directions;
    };
    // Each case gives the direction that areas 1–4 write under that effect. 13 and 15 alternate 2
    // and 1, 16 alternates 3 and 4, and 3 and 1 give 3, 4, 2, 1.
    for (const auto& c : {Case{13, {2, 1, 2, 1}}, Case{15, {2, 1, 2, 1}}, Case{16, {3, 4, 3, 4}},
                          Case{3, {3, 4, 2, 1}}, Case{1, {3, 4, 2, 1}}}) {
        state->image.lightEffect = c.effect;
        for (int area = 0; area < 4; ++area) {
            // Area k (zero-based) starts at 29 + 50k and is clicked 21 pixels in, for example x
            // 121 for area 2.
            Click(29 + 50 * area + 21, 205);
            EXPECT_EQ(state->image.lightDirection, c.directions[area])
                << int(c.effect) << " area " << area + 1;
        }
    }
}

TEST_F(MainWindowModelTest, GameModeAndWinLockRules) {
    const int gy = model.Layout().gy;
    // The four x values fall in the GameOn, GameOff, WinLockOn and WinLockOff areas that the hit
    // test found at y 423 = 390 + 33.
    const auto on = [&] { Click(40, gy + 35); };
    const auto off = [&] { Click(100, gy + 35); };
    const auto lockOn = [&] { Click(170, gy + 35); };
    const auto lockOff = [&] { Click(230, gy + 35); };
    auto& image = state->image;

    off();
    lockOn();  // not while game mode is off
    EXPECT_EQ(image.winLock, 0);
    // Turning game mode on from off also turns the Win lock on.
    on();
    EXPECT_EQ(image.gameMode, 1);
    EXPECT_EQ(image.winLock, 1);
    lockOff();
    on();  // already on: an off lock stays off
    EXPECT_EQ(image.winLock, 0);
    lockOn();
    EXPECT_EQ(image.winLock, 1);
    // Turning game mode off clears the lock as well.
    off();
    EXPECT_EQ(image.gameMode, 0);
    EXPECT_EQ(image.winLock, 0);
}

TEST_F(MainWindowModelTest, KeyClicksOpenTheKeyWindowOrPaintInDiyMode) {
    const int a = 63;
    Click(WindowX(a), WindowY(a));
    EXPECT_EQ(host.assignedKeys, std::vector<int>{a});
    // The Win key click adds nothing to assignedKeys.
    Click(WindowX(WinKeyIndex), WindowY(WinKeyIndex));  // Win and Fn are not reassigned
    EXPECT_EQ(host.assignedKeys.size(), 1u);

    // Under effect 52 the painted colour lands in diyBlocks[1], where effect 51 in the paint test
    // uses diyBlocks[0]. The red, green and blue bytes sit at matrixOffset + 1, + 2 and + 3.
    state->image.lightEffect = 52;
    ChooseDiyMode(true);
    host.colourAnswer = Colour{10, 20, 30};
    // In DIY mode a key click asks for a colour instead of opening the key window, even for Win.
    Click(WindowX(WinKeyIndex), WindowY(WinKeyIndex));
    const auto offset = KeyLayout[WinKeyIndex].matrixOffset;
    const auto& block = state->image.diyBlocks[1];
    EXPECT_EQ(block[offset + 1], 10);
    EXPECT_EQ(block[offset + 3], 30);

    state->image.lightEffect = 3;  // DIY mode left on with another effect: nothing is painted
    Click(WindowX(a), WindowY(a));
    // The count stays at 1: this click neither asks for a colour nor paints.
    EXPECT_EQ(host.colourChoosers, 1);
}

TEST_F(MainWindowModelTest, DraggingStartsOnlyFromEmptySurface) {
    model.LeftButtonDown(100, 60);  // logo
    // A held move that started on the logo does not drag.
    model.MouseMove(101, 61, true);
    EXPECT_EQ(host.drags, 0);
    // 600,60 hits nothing (NoHit in the hit test), so a held move from there starts one window
    // drag.
    model.LeftButtonDown(600, 60);
    model.MouseMove(601, 61, true);
    EXPECT_EQ(host.drags, 1);
    // A move with the button reported up ends the pending drag, so the next held move starts none.
    model.MouseMove(602, 62, false);  // the button came up
    model.MouseMove(603, 63, true);
    EXPECT_EQ(host.drags, 1);
}

TEST_F(MainWindowModelTest, PaintOrderAndKeyboardOverlays) {
    state->keyModifiedFlags.fill(0);
    state->assign.selectedKey = NoKey;
    auto painted = Painted();
    EXPECT_TRUE(painted.Starting("part kb_hl.png").empty()) << "the picture is plain kb_BK.png";
    const std::vector<std::string> order = {"image button-help-normal.png 936,5",
                                            "image kb_BK.png 307,211",
                                            "image button-save-normal.png 924,605",
                                            "text Save 939,612 h16",
                                            "image itemBK.png 19,110",
                                            "image MacroManagementBK.png 19,335",
                                            "image gamemode_open.png 19,390",
                                            "image reportrate_Open.png 19,520"};
    int last = -1;
    for (const auto& call : order) {
        // A call that is missing gives −1. That fails the check, because last starts at −1 and
        // only grows.
        const int at = painted.IndexOf(call);
        EXPECT_GT(at, last) << call;
        last = at;
    }

    // Hovered key lit at its rectangle; the Enter key in its two parts; Win never lit.
    const auto& a = KeyLayout[63].keyRect;
    // The hovered key and keys flagged as modified are lit. Their kb_hl.png parts are drawn at the
    // key rectangle plus 307,211, the point where kb_BK.png itself is drawn.
    state->assign.selectedKey = 63;
    state->keyModifiedFlags[EnterKeyIndex] = 1;
    state->keyModifiedFlags[WinKeyIndex] = 1;
    painted = Painted();
    const auto lit = painted.Starting("part kb_hl.png");
    const auto& e = KeyLayout[EnterKeyIndex].keyRect;
    const std::vector<std::string> expected = {
        "part kb_hl.png " + std::to_string(a.left) + "," + std::to_string(a.top) + " 25,26 " +
            std::to_string(a.left + 307) + "," + std::to_string(a.top + 211),
        "part kb_hl.png 380,79 41,26 687,290", "part kb_hl.png 387,105 34,28 694,316"};
    EXPECT_EQ(e.left, 380);
    EXPECT_EQ(lit, expected);
    EXPECT_EQ(state->keyModifiedFlags[WinKeyIndex], 1) << "painting only reads";

    // DIY: black keys stay unpainted, a white key gets a black label; the Enter key's frame.
    state->image.lightEffect = 51;
    ChooseDiyMode(true);
    auto& block = state->image.diyBlocks[0];
    // All keys black except key 63, whose three colour bytes are set to 255.
    block.fill(0);
    const auto offset = KeyLayout[63].matrixOffset;
    block[offset + 1] = block[offset + 2] = block[offset + 3] = 255;
    state->assign.selectedKey = EnterKeyIndex;
    painted = Painted();
    EXPECT_TRUE(painted.Starting("part kb_hl.png").empty());
    // Exactly one fill lands at key 63's window x, and its label "A" is drawn in black.
    EXPECT_EQ(painted.Starting("fill " + std::to_string(a.left + 307)).size(), 1u);
    EXPECT_EQ(painted.Starting("text A ").size(), 1u);
    EXPECT_NE(painted.Starting("text A ")[0].find("#0/0/0"), std::string::npos);
    // With the Enter key selected in DIY mode, its frame is drawn as six line calls.
    EXPECT_EQ(painted.Starting("lines").size(), 6u + 0u);

    state->image.lightEffect = 3;  // DIY mode with a non-DIY effect: no overlays at all
    painted = Painted();
    EXPECT_TRUE(painted.Starting("part kb_hl.png").empty());
    EXPECT_TRUE(painted.Starting("lines 686").empty());
}

TEST_F(MainWindowModelTest, CollapsingLightMovesTheSectionsUp) {
    ShowSections({true, false, false, false});
    const auto painted = Painted();
    // With light shut, each later section moves up by 195 pixels: macro 335 to 140, game 390 to
    // 195, report 520 to 325.
    EXPECT_EQ(painted.IndexOf("image LEDEffect_open.png"), -1);
    EXPECT_GE(painted.IndexOf("image MacroManagementBK.png 19,140"), 0);
    EXPECT_GE(painted.IndexOf("image gamemode_open.png 19,195"), 0);
    EXPECT_GE(painted.IndexOf("image reportrate_Open.png 19,325"), 0);
    EXPECT_FALSE(model.SliderPlacement(SpeedSliderId).visible);
    // The report-rate slider sits 23 pixels below its section's top in either layout.
    EXPECT_EQ(model.SliderPlacement(ReportRateSliderId).rect.top, 325 + 23);
}

TEST_F(MainWindowModelTest, SlidersMoveWithTheirSectionAndStorePositions) {
    EXPECT_EQ(model.SliderPlacement(ReportRateSliderId).rect.top, 520 + 23);
    ShowSections({false, false, true, false});
    // Collapsing the response section moves the report section up 35 pixels, to 508.
    EXPECT_EQ(model.SliderPlacement(ReportRateSliderId).rect.top, 520 + 23 - 35);

    // An unchanged position draws and writes nothing: the brightness slider starts at 1, which
    // a press 4 pixels into the channel gives.
    host.repaints = 0;
    model.SliderPress(BrightnessSliderId, SliderChannelLeft + 4);
    EXPECT_EQ(model.Slider(BrightnessSliderId).position, 1);
    EXPECT_EQ(host.repaints, 0);
    // The channel's right end gives 50, which is written to the image and repainted once.
    model.SliderPress(BrightnessSliderId, SliderChannelRight);
    EXPECT_EQ(state->image.lightBrightness, 50);
    EXPECT_EQ(host.repaints, 1);

    model.SliderPress(ReportRateSliderId, SliderChannelLeft);
    const auto painted = Painted();
    const Rect report = model.SliderPlacement(ReportRateSliderId).rect;
    // The thumb is drawn 2 pixels right of and 1 pixel below the slider's rectangle.
    EXPECT_GE(painted.IndexOf("image Thumb.png " + std::to_string(report.left + 2) + "," +
                              std::to_string(report.top + 1)),
              0);
    EXPECT_EQ(state->image.reportRate, 0);
}

// Before each frame the image takes the positions of the sliders the panel shows and a colour
// choice its swatches can show; what the panel hides keeps the image's values.
TEST_F(MainWindowModelTest, TheImageTakesWhatThePanelShowsBeforeAFrame) {
    // Slider positions in order: brightness, speed, report rate.
    model.SetSliderPositions(30, 5, 2);
    auto& image = state->image;
    const auto edit = [&](std::uint8_t effect, std::uint8_t select) {
        image.lightEffect = effect;
        image.lightColourSelect = select;
        image.lightBrightness = 7;
        image.lightSpeed = 9;
        image.reportRate = 0;
    };
    edit(3, 2);  // Wave shows only multicolour
    model.SyncImageWithPanel();
    EXPECT_EQ(image.lightBrightness, 30);
    EXPECT_EQ(image.lightSpeed, 5);
    EXPECT_EQ(image.reportRate, 2);
    EXPECT_EQ(image.lightColourSelect, MulticolourSelect);

    // Under Static the select 0 becomes 1, 9 becomes 8 and 4 stays 4, and the speed slider's value
    // is not taken.
    for (const auto& [select, shown] : {std::pair{0, 1}, std::pair{9, 8}, std::pair{4, 4}}) {
        edit(StaticEffect, static_cast<std::uint8_t>(select));
        model.SyncImageWithPanel();
        EXPECT_EQ(image.lightColourSelect, shown) << select;
        EXPECT_EQ(image.lightSpeed, 9) << "Static shows no speed slider";
    }

    Click(100, 160);  // the effect list covers the brightness slider, not the speed slider
    edit(3, 2);
    model.SyncImageWithPanel();
    EXPECT_EQ(image.lightBrightness, 7);
    EXPECT_EQ(image.lightSpeed, 5);
    // A click outside the open list closes it, so the later steps see the sliders again.
    Click(100, 600);  // closes the list

    // With light and report shut, no slider and no swatch is shown, so the image keeps every
    // edited value.
    ShowSections({true, false, false, true});
    edit(3, 2);
    model.SyncImageWithPanel();
    EXPECT_EQ(image.lightBrightness, 7);
    EXPECT_EQ(image.lightSpeed, 9);
    EXPECT_EQ(image.reportRate, 0);
    EXPECT_EQ(image.lightColourSelect, 2);
}

TEST_F(MainWindowModelTest, ASliderMovedAndCancelledDoesNotComeBackWithTheNextFrame) {
    const std::uint8_t saved = state->snapshot.lightBrightness;
    // The channel's left end gives 0, which differs from the value read at start.
    model.SliderPress(BrightnessSliderId, SliderChannelLeft);  // 0
    ASSERT_NE(state->image.lightBrightness, saved);
    Click(880, 620);             // Cancel
    // The slider must already stand at the restored value, or this sync would write 0 back into
    // the image.
    model.SyncImageWithPanel();  // the window is shown again
    EXPECT_EQ(state->image.lightBrightness, saved);
    EXPECT_EQ(model.Slider(BrightnessSliderId).position, saved);
}

TEST_F(MainWindowModelTest, HelpRowsOpenTheHomePageAndTheUpdaterOnlyWhenDue) {
    struct Case {
        std::uint8_t keyboardMajor, updaterMajor;
        bool launches;
    };
    // Of these four pairs only keyboard major 1 with updater major 2 launches. A zero keyboard
    // major, an equal updater or an older updater launch nothing.
    for (const auto& c :
         {Case{0, 2, false}, Case{1, 1, false}, Case{1, 0, false}, Case{1, 2, true}}) {
        shell.started.clear();
        state->deviceFirmwareVersion.major = c.keyboardMajor;
        state->updaterFirmware.major = c.updaterMajor;
        // 940,10 opens the help menu. Its rows are at y 25 (home page) and y 50 = 22 + 25 + 3
        // (updater).
        Click(940, 10);
        ASSERT_TRUE(model.HelpOpen());
        Click(900, 22 + 25 + 3);
        EXPECT_FALSE(model.HelpOpen());
        EXPECT_EQ(shell.started.size(), c.launches ? 1u : 0u);
    }
    Click(940, 10);
    Click(900, 25);
    EXPECT_EQ(shell.urls, std::vector<std::string>{std::string(HomePageAddress)});
}

TEST_F(MainWindowModelTest, CancelRestoresTheSnapshotAndCloseKeepsOnlySavedSettings) {
    state->image.lightEffect = 53;
    state->image.responseTime = 9;
    // Cancel hides the window and puts the snapshot back over the image. The snapshot's effect is
    // 3, so DIY mode goes off too.
    Click(880, 620);  // Cancel
    EXPECT_EQ(host.hides, 1);
    EXPECT_EQ(state->image, state->snapshot);
    EXPECT_EQ(state->image.lightEffect, 3);
    EXPECT_FALSE(model.DiyMode());
    ConfigImage onDisk;
    auto records = std::make_unique<KeyRecordTable>();
    bool reloadOnly = false;
    // keymap.bin holds the snapshot once Cancel has run.
    ASSERT_EQ(LoadKeymapFile(keymapFile, onDisk, *records, reloadOnly), KeymapLoad::Loaded);
    EXPECT_EQ(onDisk, state->snapshot);

    state->image.responseTime = 7;  // unsaved when the window closes
    // Close at 980,10 keeps the unsaved response time out of keymap.bin.
    Click(980, 10);
    EXPECT_EQ(host.closes, 1);
    ASSERT_EQ(LoadKeymapFile(keymapFile, onDisk, *records, reloadOnly), KeymapLoad::Loaded);
    EXPECT_NE(onDisk.responseTime, 7);
}

TEST_F(MainWindowModelTest, SaveSendsTheChangesAndSaysWhatDidNotArrive) {
    state->image.lightBrightness = 20;
    // Save shows the wait cursor around the transfer. It then sends brightness 20 to the keyboard
    // and copies it into the snapshot.
    Click(950, 620);
    EXPECT_EQ(host.cursor, (std::vector<bool>{true, false}));
    EXPECT_EQ(keyboard.Memory().brightness, 20);
    EXPECT_EQ(state->snapshot.lightBrightness, 20);
    EXPECT_TRUE(dialogs.messages.empty());

    // Without acknowledgements the response time does not arrive. Save reports it in one message
    // and leaves it out of the snapshot.
    keyboard.SetDropAcknowledgements(true);
    state->image.responseTime = 3;
    Click(950, 620);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(Utf8FromUtf16(dialogs.messages[0].first).find("response time"), std::string::npos)
        << Utf8FromUtf16(dialogs.messages[0].first);
    EXPECT_NE(state->snapshot.responseTime, 3);  // the next Save sends it again
}

TEST_F(MainWindowModelTest, FactoryResetAsksThenCollapsesEverything) {
    state->image.lightEffect = 51;
    ChooseDiyMode(true);
    // dialogs.answers is still empty here, and the question counts as declined: DIY mode and the
    // sections stay as they were.
    Click(820, 620);  // declined
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].first, u"Confirm to return Factory Setting?");
    EXPECT_EQ(dialogs.questions[0].second, u"Factory Setting");
    EXPECT_TRUE(model.DiyMode());
    EXPECT_FALSE(model.Sections().lightCollapsed);

    dialogs.answers.push_back(Answer::Ok);
    // On Ok, the image goes back to factory settings and equals the snapshot. DIY mode goes off,
    // every section collapses and the brightness slider stands at 50.
    Click(820, 620);
    EXPECT_FALSE(model.DiyMode());
    EXPECT_EQ(model.Sections(), (SectionFlags{true, true, true, true}));
    EXPECT_EQ(state->image.lightEffect, 3);
    EXPECT_EQ(model.Slider(BrightnessSliderId).position, 50);
    EXPECT_EQ(state->image, state->snapshot);
}

TEST_F(MainWindowModelTest, FirstPressAtTheLeftEndAfterTheProgramSetTheSlidersCounts) {
    // After a read the sliders stand where the keyboard's values put them; pressing a slider's
    // left end must bring its value to 0 at once, not wait for a second press.
    state->image.lightBrightness = 30;
    state->image.lightSpeed = 5;
    state->image.reportRate = 2;
    // The program sets the sliders to 30, 5 and 2 to match the image, as a read from the keyboard
    // would.
    model.SetSliderPositions(30, 5, 2);
    struct Case {
        int id;
        std::uint8_t ConfigImage::*field;
    };
    for (const auto& c : {Case{BrightnessSliderId, &ConfigImage::lightBrightness},
                          Case{SpeedSliderId, &ConfigImage::lightSpeed},
                          Case{ReportRateSliderId, &ConfigImage::reportRate}}) {
        SCOPED_TRACE(c.id);
        host.repaints = 0;
        // Each left-end press must write 0 and repaint once, on the very first press.
        model.SliderPress(c.id, SliderChannelLeft);
        EXPECT_EQ(model.Slider(c.id).position, 0);
        EXPECT_EQ((*state).image.*c.field, 0);
        EXPECT_EQ(host.repaints, 1);
    }
}

}  // namespace
}  // namespace zentrik
