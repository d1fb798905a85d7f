#pragma once
// The key assignment window (CKeyMap) without its toolkit. The main window opens it on one key
// with AssignState's selectedKey and currentKeyVk set; the window shows the key's assignment,
// lets the user pick a new one on one of four pages and leaves the choice in AssignState for the
// commit. The view owns the two key fields, the macro list, the function tree and the keyboard
// hook; it forwards mouse, focus, list and hook events here and does what KeyAssignmentHost asks.
//
// The window works on its own copy of the key's record. The key record table is written only
// when the window ends with OK, just before the commit runs on it; a window closed any other way
// leaves the table, and with it a host action of the key, as it found it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Canvas.h"
#include "base/Platform.h"
#include "config/AppState.h"
#include "config/KeyRecord.h"
#include "controls/AccessibleAreas.h"
#include "keymap/FunctionTree.h"
#include "macro/MacroEvents.h"

namespace zentrik {

enum class KeyAssignmentClose { Ok, Cancel };

// The two edit controls of the "Single/Combine" page.
enum class KeyField { Single, Combine };

// Control ids of the window's child controls.
inline constexpr int FunctionTreeId = 1003;
inline constexpr int CombineFieldId = 1012;
inline constexpr int SingleFieldId = 1013;
inline constexpr int MacroListId = 1015;
// The "Delete All" command: empties the combination.
inline constexpr int DeleteAllCommand = 32789;

// The hook mode the window installs the keyboard hook with: presses only.
inline constexpr int KeyAssignmentCaptureMode = 0;

// Which child controls a page shows; the others are hidden.
struct PageControls {
    bool keyFields = false;  // the Single and the Combine field
    bool macroList = false;
    bool functionTree = false;
    bool operator==(const PageControls&) const = default;
};

// What an edit or list box of the window is coloured with.
struct ControlColours {
    Rgb text = White;
    Rgb background;        // the brush the control is filled with
    bool transparentText;  // text drawn without a background of its own
    bool operator==(const ControlColours&) const = default;
};

// An open-file dialog of the "Advance" page. The chosen file must exist.
struct FileChooserRequest {
    std::u16string_view defaultExtension;  // ".mp3"
    std::u16string_view initialName;       // "*.mp3"
    std::u16string_view filterName;        // "mp3 Files(*.mp3)", a name with its pattern
    std::u16string_view pattern;           // "*.mp3"
    bool operator==(const FileChooserRequest&) const = default;
};

// What the model asks of the window that shows it.
class KeyAssignmentHost {
  public:
    virtual ~KeyAssignmentHost() = default;
    // The whole window: PaintWindow.
    virtual void Repaint() = 0;
    // Drawn straight onto the window as it is, the rest keeping its pixels: PaintPage,
    // PaintTickBox, DrawBrowseButton.
    virtual void RedrawPage() = 0;
    virtual void RedrawTickBox() = 0;
    virtual void RedrawBrowseButton(int row, bool hovered) = 0;
    // Shows these child controls and hides the others.
    virtual void ShowControls(PageControls controls) = 0;
    // The field's text, with the caret after its end. Not reported back as typing.
    virtual void SetFieldText(KeyField field, std::u16string_view text) = 0;
    // Gives the field the keyboard focus. The model applies the field choice for this request
    // itself; a focus that arrives later (the window being shown or activated, a click) is
    // reported with FieldFocused.
    virtual void FocusField(KeyField field) = 0;
    // The macro list's items, and its selection; setting them is not reported back.
    virtual void SetMacroItems(const std::vector<std::u16string>& items) = 0;
    virtual void SelectMacroItem(std::optional<std::size_t> item) = 0;
    virtual void FocusMacroList() = 0;
    // The function tree's items, expansion or selection changed: show `tree` again.
    virtual void TreeChanged() = 0;
    // The keyboard hook for this window in `mode`; false when it could not be installed. While
    // installed, every key press goes to HookKey and no typed key reaches a control.
    virtual bool StartKeyCapture(int mode) = 0;
    virtual void StopKeyCapture() = 0;
    // The chosen file's full path; nothing when the user cancelled.
    virtual std::optional<std::u16string> ChooseFile(const FileChooserRequest& request) = 0;
    // The chosen folder's path, empty for a folder that has no path in the file system; nothing
    // when the user cancelled. `title` is shown above the folders.
    virtual std::optional<std::u16string> ChooseFolder(std::u16string_view title) = 0;
    // Lets the window follow the mouse while the left button stays down.
    virtual void StartWindowDrag() = 0;
    // Ends the modal run with this result.
    virtual void Close(KeyAssignmentClose result) = 0;
};

// Where a key press for the window goes before the controls see it.
enum class KeyDownRoute {
    Swallow,         // the hook captures keys: no field ever receives typed characters
    FocusedControl,  // to the focused control; Enter and Escape never close the window
};

class KeyAssignmentModel {
  public:
    enum Button : std::uint8_t {
        ButtonClose = 0,
        ButtonTabSingleCombine = 1,
        ButtonTabMacro = 2,
        ButtonTabBasic = 3,
        ButtonTabAdvance = 4,
        ButtonTabStrip = 5,  // the tab strip picture, no action
        ButtonDisable = 6,   // the "Disable" tick box
        ButtonDefault = 7,
        ButtonCancel = 8,
        ButtonSave = 9,
    };
    static constexpr std::uint8_t NoButton = 0xFF;
    static constexpr std::uint8_t NoArea = 0xFF;
    static constexpr std::uint8_t NoRow = 0xFF;
    static constexpr int ButtonCount = 10;

    enum Page : std::int32_t {
        PageSingleCombine = 0,
        PageMacro = 1,
        PageBasic = 2,
        PageAdvance = 3
    };

    struct KeyMapButton {
        int left, top, right, bottom;  // inclusive
        std::string_view normalImage;
        std::string_view hoverImage;  // for the tick box: the ticked picture
        std::int32_t state = 0;       // 1 while hovered; the tick box shows disableTicked

        bool Contains(int x, int y) const {
            return x >= left && x <= right && y >= top && y <= bottom;
        }
        std::string_view Image() const { return state != 0 ? hoverImage : normalImage; }
    };

    // The "Advance" page: four rows ("Play Sound", "Startup", "Open File", "Open Folder"), each
    // with four areas numbered 4 x row + part.
    enum AdvancePart : std::uint8_t { PartTick = 0, PartLabel = 1, PartPath = 2, PartBrowse = 3 };
    static constexpr int AdvanceRowCount = 4;
    static constexpr std::array<int, AdvanceRowCount> AdvanceRowTop{72, 102, 132, 162};
    // Where each part of a row reacts, inclusive, x in the window and y from the row's top.
    struct AdvanceSpan {
        int left, right, top, bottom;
    };
    static constexpr std::array<AdvanceSpan, 4> AdvanceParts{{
        {15, 25, 0, 9},
        {30, 72, -3, 12},
        {83, 243, -4, 11},
        {256, 302, -4, 11},
    }};
    // The id Tab knows an "Advance" row's tick or browse button by.
    static constexpr int AdvanceAreaId(int row, AdvancePart part) { return 100 + row * 4 + part; }

    struct Placement {
        int x, y, width, height;
    };
    static constexpr Placement FunctionTreePlacement{10, 60, 295, 160};
    static constexpr Placement SingleFieldPlacement{20, 89, 280, 15};
    static constexpr Placement CombineFieldPlacement{20, 139, 280, 15};
    static constexpr Placement MacroListPlacement{20, 79, 280, 150};

    KeyAssignmentModel(AppState& state, KeyAssignmentHost& host, Dialogs& dialogs);

    // The window opens on key AssignState::selectedKey: takes its working copy of the key's
    // record, the page, the fields, the list, the tree and the tick box show it, and the hook is
    // installed.
    void Open();
    // The window is destroyed: the hook is removed.
    void Destroyed();

    // The button under a window point: the tick box first, grown by 5 pixels on every side, then
    // the others in table order; NoButton when none.
    std::uint8_t HitButton(int x, int y) const;
    // The "Advance" page's area under a window point, or NoArea.
    std::uint8_t HitAdvanceArea(int x, int y) const;

    // Mouse, in window client coordinates. `leftButtonHeld` is the button's state as the move
    // arrived. A button's hover picture shows at the next full paint; on the "Advance" page the
    // browse buttons are redrawn when the button under the pointer changes. A move with the left
    // button held drags the window, except a move within one button.
    void MouseMove(int x, int y, bool leftButtonHeld);
    // Every click: the button under it, then on the "Advance" page the row area under it. A
    // click that ends the window calls KeyAssignmentHost::Close last; ending with OK first puts
    // the working record into the key record table.
    void LeftButtonUp(int x, int y);

    // One key from the keyboard hook. Releases are not captured.
    void HookKey(std::uint8_t vk, KeyMotion motion);
    // A field received the keyboard focus (from the user or the window system).
    void FieldFocused(KeyField field);
    // The user selected a macro list item (none: the selection was removed).
    void MacroItemSelected(std::optional<std::size_t> item);
    // The "Delete All" command.
    void DeleteAll();
    KeyDownRoute RouteKeyDown() const {
        return hookInstalled ? KeyDownRoute::Swallow : KeyDownRoute::FocusedControl;
    }

    // Drawing; the canvas starts as Custom_BK.png of the skin folder.
    void PaintWindow(Canvas& canvas) const;
    // The tab strip and the current page.
    void PaintPage(Canvas& canvas) const;
    // The tick box and its label.
    void PaintTickBox(Canvas& canvas) const;
    void DrawBrowseButton(Canvas& canvas, int row, bool hovered) const;
    static ControlColours ColoursOf(int controlId);
    static PageControls ControlsOf(std::int32_t page);
    // How a chosen path shows in its row: shorter than 14 units whole, else ".." and the part
    // from the last separator ('\' or '/') at position 1 or later but before the last unit.
    static std::u16string ShortenedPath(std::u16string_view path);
    static const FileChooserRequest& ChooserOf(int row);

    // Keyboard access: the areas Tab visits in reading order (Close, the four tabs, the page's
    // fields, list, tree or rows, the tick box, Default, Cancel, Save); the fields, the list and
    // the tree go by their control ids. Tab and Shift+Tab move the focus, Space clicks the
    // focused drawn area. FocusArea follows a control the view focused itself.
    std::vector<AccessibleArea> Areas() const;
    bool KeyPress(NavKey key);
    void FocusArea(int id);
    std::optional<int> FocusedArea() const { return focusedArea_; }
    // A key press the hook took while a key field has the focus. A key field records every key,
    // Tab and Shift+Tab included, so Ctrl+Tab and Ctrl+Shift+Tab are its way out: they move the
    // focus on (true) and take the Ctrl and Shift presses that came with them back out of the
    // field. Any other key goes to HookKey (false).
    bool FieldKey(std::uint8_t vk, bool ctrlHeld, bool shiftHeld);

    bool Chinese() const { return state_.languageId == LanguageId::Chinese; }

    // Window state, public for the view and the tests.
    std::array<KeyMapButton, ButtonCount> buttons;
    std::uint8_t lastHoverButton = NoButton;
    std::uint8_t advanceRow = NoRow;      // the row whose path is shown
    std::uint8_t advanceTickRow = NoRow;  // 4 x the row whose option tick is drawn
    std::int32_t currentPage = PageSingleCombine;
    bool hookInstalled = false;
    // 1 right after the window opened on a Single or Combine record: the next focus of that
    // field keeps the stored keys.
    std::int32_t keepStoredKeys = 0;
    FunctionTree tree;
    std::vector<std::u16string> macroItems;
    std::optional<std::size_t> macroSelection;
    std::u16string singleText;
    std::u16string combineText;
    // The key's record as the window has changed it: a copy taken by Open (an empty record for a
    // key outside the layout). The "Single/Combine" and "Advance" tabs clear it when they are
    // switched to; the table receives it only when the window ends with OK.
    KeyRecord workingRecord;

  private:
    KeyRecord* SelectedRecord();
    void End(KeyAssignmentClose result);
    void ApplyFieldChoice(KeyField field);
    void RequestFocus(KeyField field);
    void SetField(KeyField field, std::u16string_view text);
    void ShowPageControls() { host_.ShowControls(ControlsOf(currentPage)); }
    std::optional<KeyAssignmentClose> ClickButton(std::uint8_t button);
    std::optional<KeyAssignmentClose> Save();
    void AdvanceClick(int x, int y);
    bool Choose(int row);
    bool TakePath(std::u16string_view path);
    std::uint8_t TickBoxFlag() const;
    void Message(std::u16string_view english, std::u16string_view chinese);
    void Text(Canvas& canvas, std::u16string_view english, std::u16string_view chinese, int x,
              int y, int height, Rgb colour = White) const;

    // A field's capture just before one of the last key presses in it, to take the press back.
    struct CaptureBefore {
        std::uint8_t vk;
        std::array<std::uint8_t, 255> keys;
        std::int32_t count;
        std::u16string single, combine;
    };

    AppState& state_;
    KeyAssignmentHost& host_;
    Dialogs& dialogs_;
    std::optional<int> focusedArea_;
    std::vector<CaptureBefore> recentPresses_;  // the newest last, at most two
};

}  // namespace zentrik
