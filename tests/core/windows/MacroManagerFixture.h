/*
 * Supplies a recording fake of the macro manager's host window, shorthand for writing macros as
 * key-event lists, fixed click points, and a fixture that joins a MacroManagerModel to an
 * AppState, the fake host and fake dialogs. Tests put macros into state->macroStore with PutMacro,
 * call model.Open, then drive the model through Click, Press, Release and Menu and read back what
 * the host holds. The fake keeps everything the model sends it in public fields, so tests can
 * inspect them and also change them, such as renaming items before SyncNames or setting menuAnswer
 * before a right click.
 */
#pragma once
// The macro manager model with a scripted window around it, and macros written as event lists.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "keyboard/VkNameTable.h"
#include "support/FakePlatform.h"
#include "windows/MacroManagerModel.h"

namespace zentrik::testing {

// Turns each host call into a field change instead of drawing, and the values that StartKeyCapture
// and ShowContextMenu return come from hookWorks and menuAnswer, so tests choose them in advance.
class FakeMacroManagerHost final : public MacroManagerHost {
  public:
    void Repaint() override { ++repaints; }
    void RedrawArea(int area) override { redrawn.push_back(area); }
    // Keeps only each row's text, so items holds the list box strings that a test can edit and
    // MacroItemTexts hands back.
    void SetMacroRows(const std::vector<MacroListRow>& rows,
                      std::optional<std::size_t> selected) override {
        items.clear();
        for (const auto& row : rows) {
            items.push_back(row.text);
        }
        macroSelection = selected;
    }
    void SetEventRows(const std::vector<MacroListRow>& rows,
                      std::optional<std::size_t> selected) override {
        eventRows = rows;
        eventSelection = selected;
    }
    // Returns items as they stand, including edits a test made after the last SetMacroRows; this
    // is how renames reach the model.
    std::vector<std::u16string> MacroItemTexts() const override { return items; }
    void SetLoopText(std::u16string_view text) override { loopText = text; }
    void EnableLoopBox(bool enabled) override { loopBoxEnabled = enabled; }
    // Every requested mode is appended, whether or not capture succeeds, and capturing then
    // follows hookWorks, so setting hookWorks to false makes capture fail.
    bool StartKeyCapture(int mode) override {
        captureModes.push_back(mode);
        capturing = hookWorks;
        return hookWorks;
    }
    void StopKeyCapture() override { capturing = false; }
    void StartNameSyncTimer() override { timerRunning = true; }
    void StopNameSyncTimer() override { timerRunning = false; }
    // Each menu shown is kept, and the answer is whatever menuAnswer holds; an empty menuAnswer
    // returns no choice.
    std::optional<int> ShowContextMenu(const std::vector<MenuItem>& menu) override {
        menus.push_back(menu);
        return menuAnswer;
    }
    void StartWindowDrag() override { ++drags; }
    void Close(MacroManagerClose result) override { closed = result; }

    // The event list's texts.
    std::vector<std::u16string> EventLines() const {
        std::vector<std::u16string> lines;
        for (const auto& row : eventRows) {
            lines.push_back(row.text);
        }
        return lines;
    }

    int repaints = 0, drags = 0;
    std::vector<int> redrawn;
    std::vector<std::u16string> items;  // the macro list box: the user may rename items here
    std::optional<std::size_t> macroSelection;
    std::vector<MacroListRow> eventRows;
    std::optional<std::size_t> eventSelection;
    std::u16string loopText;
    bool loopBoxEnabled = false;
    bool hookWorks = true;
    bool capturing = false;
    std::vector<int> captureModes;
    bool timerRunning = false;
    std::vector<std::vector<MenuItem>> menus;
    std::optional<int> menuAnswer;
    std::optional<MacroManagerClose> closed;
};

// One key event as a test writes it: press or release, a virtual-key code, and a delay that is 1
// unless given.
struct Ev {
    KeyMotion motion;
    std::uint8_t vk;
    std::uint16_t delay = 1;
};
inline Ev Dn(std::uint8_t vk, std::uint16_t delay = 1) {
    return {KeyMotion::Press, vk, delay};
}
inline Ev Up(std::uint8_t vk, std::uint16_t delay = 1) {
    return {KeyMotion::Release, vk, delay};
}

// Adds a named macro with these events (device codes from the name table).
inline void PutMacro(MacroTable& store, std::u16string_view name, std::initializer_list<Ev> events,
                     std::uint16_t loops = 1, std::uint8_t recordDelays = 0) {
    // AddMacro's result is dereferenced without a check, so the store must have room for another
    // named macro.
    auto& record = store[*AddMacro(store, name)];
    SetLoopCount(record, loops);
    record.recordDelays = recordDelays;
    std::size_t offset = 0;
    for (const auto& event : events) {
        // The same event is encoded twice: once with the virtual-key code for vkEvents, and once
        // with the name table's hidUsage for that code for deviceEvents.
        const auto vk = EncodeMacroEvent(event.motion, event.delay, event.vk);
        const auto device =
            EncodeMacroEvent(event.motion, event.delay, VkNames()[event.vk].hidUsage);
        // The copy length and the offset step both come from the vk encoding, so each event takes
        // the same positions in both arrays.
        for (std::size_t i = 0; i < vk.length; ++i) {
            record.vkEvents[offset + i] = vk.bytes[i];
            record.deviceEvents[offset + i] = device.bytes[i];
        }
        offset += vk.length;
    }
}

// Window coordinates inside the areas, the lists and the background.
// In a namespace of their own: another window's fixture has points of the same names, and
// inline variables of one name must be one variable.
namespace macro_window {
inline constexpr Point RecordButton{300, 110}, DelayTick{375, 175}, LoopTick{303, 322},
    NewButton{40, 380}, DeleteButton{100, 380}, OkButton{300, 410}, CancelButton{360, 410},
    Background{10, 200}, OverEventList{200, 200};
}  // namespace macro_window
using namespace macro_window;

using LineList = std::vector<std::u16string>;

constexpr std::uint8_t VkA = 0x41, VkB = 0x42, VkC = 0x43, VkLShift = 0xA0;

class MacroManagerFixture : public ::testing::Test {
  protected:
    // Only the button-up is sent; the tests rely on that alone to trigger the area's action.
    void Click(Point at) { model.LeftButtonUp(at.x, at.y); }
    // The model receives ms × 1000, so Press(VkC, 10) passes 10000.
    void Press(std::uint8_t vk, std::int64_t ms = 0) {
        model.HookKey(vk, KeyMotion::Press, ms * 1000);
    }
    void Release(std::uint8_t vk, std::int64_t ms = 0) {
        model.HookKey(vk, KeyMotion::Release, ms * 1000);
    }
    // Selects event line `line` and picks `command` from the context menu.
    void Menu(std::size_t line, int command) {
        model.EventLineSelected(line);
        host.menuAnswer = command;
        model.RightButtonDown(OverEventList.x, OverEventList.y);
    }
    const MacroRecord& Draft(std::size_t k) { return model.Draft()[k]; }
    std::vector<std::u16string> Lines() const { return host.EventLines(); }

    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    FakeMacroManagerHost host;
    FakeDialogs dialogs;
    // The model is declared last, so state, host and dialogs are already built when it takes
    // references to them.
    MacroManagerModel model{*state, host, dialogs};
};

}  // namespace zentrik::testing
