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
#include "base/Geometry.h"
#include "base/Platform.h"
#include "config/AppState.h"
#include "config/KeyRecord.h"
#include "controls/AccessibleAreas.h"
#include "controls/MenuItem.h"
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
    static constexpr std::uint8_t NoRow = 0xFF;
    static constexpr int ButtonCount = 10;

    enum Page : std::int32_t {
        PageSingleCombine = 0,
        PageMacro = 1,
        PageBasic = 2,
        PageAdvance = 3
    };
    static constexpr int PageCount = 4;
    // The tab that shows a page.
    static constexpr Button TabOf(std::int32_t page) {
        return static_cast<Button>(ButtonTabSingleCombine + page);
    }

    struct KeyMapButton {
        Rect rect;
        std::string_view normalImage;
        std::string_view hoverImage;  // for the tick box: the ticked picture
        std::int32_t state = 0;       // 1 while hovered; the tick box shows disableTicked

        std::string_view Image() const { return state != 0 ? hoverImage : normalImage; }
    };

    // The "Advance" page: four rows, each with a tick, a label, a path field and a browse button.
    enum AdvanceRowName : std::uint8_t {
        RowPlaySound = 0,
        RowStartup = 1,
        RowOpenFile = 2,
        RowOpenFolder = 3,
    };
    enum AdvancePart : std::uint8_t { PartTick = 0, PartLabel = 1, PartPath = 2, PartBrowse = 3 };
    static constexpr int AdvanceRowCount = 4;
    static constexpr int AdvancePartCount = 4;
    static constexpr std::array<int, AdvanceRowCount> AdvanceRowTop{72, 102, 132, 162};
    // Where each part of a row reacts: x in the window, y from the row's top.
    static constexpr std::array<Rect, AdvancePartCount> AdvanceParts{{
        RectThrough(15, 0, 25, 9),
        RectThrough(30, -3, 72, 12),
        RectThrough(83, -4, 243, 11),
        RectThrough(256, -4, 302, 11),
    }};
    // An "Advance" row's part in window coordinates.
    static constexpr Rect AdvancePartRect(int row, AdvancePart part) {
        const Rect& span = AdvanceParts[part];
        const int top = AdvanceRowTop[static_cast<std::size_t>(row)];
        return {span.left, top + span.top, span.right, top + span.bottom};
    }
    struct AdvanceArea {
        int row = 0;
        AdvancePart part = PartTick;
        bool operator==(const AdvanceArea&) const = default;
    };
    // The id Tab knows an "Advance" row's tick or browse button by.
    static constexpr int FirstAdvanceAreaId = 100;
    static constexpr int AdvanceAreaId(int row, AdvancePart part) {
        return FirstAdvanceAreaId + row * AdvancePartCount + part;
    }

    static constexpr Rect FunctionTreePlacement{10, 60, 10 + 295, 60 + 160};
    static constexpr Rect SingleFieldPlacement{20, 89, 20 + 280, 89 + 15};
    static constexpr Rect CombineFieldPlacement{20, 139, 20 + 280, 139 + 15};
    static constexpr Rect MacroListPlacement{20, 79, 20 + 280, 79 + 150};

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
    // The "Advance" page's row part under a window point.
    std::optional<AdvanceArea> HitAdvanceArea(int x, int y) const;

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
    // The user selected a function tree item, or opened or closed a group. The view shows the
    // tree again itself.
    void TreeItemSelected(std::optional<std::size_t> item);
    void TreeItemExpanded(std::size_t item, bool expanded);
    // The Combine field's own menu, and the command the user chose from it.
    std::vector<MenuItem> CombineFieldMenu() const;
    void MenuCommand(int command);
    KeyDownRoute RouteKeyDown() const {
        return hookInstalled_ ? KeyDownRoute::Swallow : KeyDownRoute::FocusedControl;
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

    // The window's state.
    const std::array<KeyMapButton, ButtonCount>& Buttons() const { return buttons_; }
    const KeyMapButton& ButtonAt(Button button) const { return buttons_[button]; }
    std::uint8_t HoveredButton() const { return lastHoverButton_; }
    std::int32_t CurrentPage() const { return currentPage_; }
    // The "Advance" row whose path is shown, and the row whose option tick is drawn; NoRow for
    // none.
    std::uint8_t AdvanceRow() const { return advanceRow_; }
    std::uint8_t AdvanceTickRow() const { return advanceTickRow_; }
    bool HookInstalled() const { return hookInstalled_; }
    // Right after the window opened on a Single or Combine record: the next focus of that field
    // keeps the stored keys.
    bool KeepsStoredKeys() const { return keepStoredKeys_; }
    const FunctionTree& Tree() const { return tree_; }
    const std::vector<std::u16string>& MacroItems() const { return macroItems_; }
    std::optional<std::size_t> MacroSelection() const { return macroSelection_; }
    const std::u16string& SingleText() const { return singleText_; }
    const std::u16string& CombineText() const { return combineText_; }
    // The key's record as the window has changed it: a copy taken by Open (an empty record for a
    // key outside the layout). The "Single/Combine" and "Advance" tabs clear it when they are
    // switched to; the table receives it only when the window ends with OK.
    const KeyRecord& WorkingRecord() const { return workingRecord_; }

  private:
    KeyRecord* SelectedRecord();
    void End(KeyAssignmentClose result);
    void ApplyFieldChoice(KeyField field);
    void RequestFocus(KeyField field);
    void SetField(KeyField field, std::u16string_view text);
    void ShowPageControls() { host_.ShowControls(ControlsOf(currentPage_)); }
    void DeleteAll();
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
    std::array<KeyMapButton, ButtonCount> buttons_;
    std::uint8_t lastHoverButton_ = NoButton;
    std::uint8_t advanceRow_ = NoRow;
    std::uint8_t advanceTickRow_ = NoRow;
    std::int32_t currentPage_ = PageSingleCombine;
    bool hookInstalled_ = false;
    bool keepStoredKeys_ = false;
    FunctionTree tree_;
    std::vector<std::u16string> macroItems_;
    std::optional<std::size_t> macroSelection_;
    std::u16string singleText_;
    std::u16string combineText_;
    KeyRecord workingRecord_;
    std::optional<int> focusedArea_;
    std::vector<CaptureBefore> recentPresses_;  // the newest last, at most two
};

}  // namespace zentrik
