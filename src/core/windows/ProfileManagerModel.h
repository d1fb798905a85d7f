#pragma once
// The profile window (CConfigureDlg) without its toolkit. It lists the profiles of the profile
// folder and offers New, Copy, Save (the configuration in memory into the selected profile and
// an exported file), Load (a chosen file into memory and into the selected profile), Delete and
// rename. It never talks to the keyboard: what Load puts into memory reaches the keyboard with
// the main window's Save. The view owns the profile list box; it forwards mouse and list
// notifications here and does what ProfileManagerHost asks.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Canvas.h"
#include "base/Geometry.h"
#include "base/Platform.h"
#include "config/AppState.h"
#include "config/ProfileStore.h"
#include "controls/AccessibleAreas.h"
#include "controls/MenuItem.h"

namespace zentrik {

enum class ProfileManagerClose { Ok, Cancel };

// Commands of the list's context menu, in menu order.
enum ProfileMenuCommand : int {
    ProfileMenuNew = 32785,
    ProfileMenuCopy = 32817,
    ProfileMenuSave = 32786,
    ProfileMenuLoad = 32787,
    ProfileMenuDelete = 32788,
};

// The save dialog of Save and the open dialog of Load.
struct ProfileFileRequest {
    std::u16string_view defaultExtension = u".bin";
    std::u16string_view initialName = u"*.bin";
    std::u16string_view filterName = u"bin Files(*.bin)";  // a name with its pattern
    std::u16string_view pattern = u"*.bin";
    std::filesystem::path initialFolder;  // the data folder
    bool operator==(const ProfileFileRequest&) const = default;
};

// Where the profile window's top-left corner goes: one pixel left of and above the main
// window's (`mainWindow` is that window's rectangle on the screen). Its size is that of
// Config.png.
Point ProfileWindowPosition(const Rect& mainWindow);

// What the model asks of the window that shows it.
class ProfileManagerHost {
  public:
    virtual ~ProfileManagerHost() = default;
    // The profile list's whole content and selection (none: no item selected). An in-place
    // edit still open is dropped. Setting them is not a user's selection change and is not
    // reported back.
    virtual void SetProfileRows(const std::vector<std::u16string>& names,
                                std::optional<std::size_t> selected) = 0;
    // The list as it is, drawn again.
    virtual void RedrawList() = 0;
    // Moves the window's top-left corner to this screen point, keeping its size.
    virtual void MoveWindow(Point topLeft) = 0;
    // The context menu at the cursor; the chosen command, or nothing.
    virtual std::optional<int> ShowContextMenu(const std::vector<MenuItem>& items) = 0;
    // The save dialog: the file to write (an existing one confirmed by the user first); nothing
    // when the user cancelled.
    virtual std::optional<std::filesystem::path> ChooseSaveFile(
        const ProfileFileRequest& request) = 0;
    // The open dialog: an existing file; nothing when the user cancelled.
    virtual std::optional<std::filesystem::path> ChooseOpenFile(
        const ProfileFileRequest& request) = 0;
    // Ends the modal run with this result.
    virtual void Close(ProfileManagerClose result) = 0;
    // The whole window drawn again: the keyboard focus moved.
    virtual void RedrawWindow() {}
};

class ProfileManagerModel {
  public:
    // The drawn areas (the click-area table runs from AreaClose to AreaDelete), then the
    // profile list in the Tab order, beside them.
    enum Area : int {
        NoArea = -1,
        AreaClose = 0,
        AreaNew = 1,
        AreaDelete = 2,
        AreaProfileList = 10,
    };
    static constexpr int ClickAreaCount = AreaDelete + 1;
    // In the order of the Area codes, each through its first and last pixels.
    static constexpr std::array<Rect, ClickAreaCount> ClickAreas{{
        RectThrough(248, 11, 262, 24),    // AreaClose, as OK
        RectThrough(14, 576, 79, 624),    // AreaNew
        RectThrough(184, 576, 249, 624),  // AreaDelete
    }};
    static constexpr const Rect& ClickArea(Area area) {
        return ClickAreas[static_cast<std::size_t>(area)];
    }

    // The profile list, in window coordinates, and its look: bold Arial of height 15, white
    // items, the selected one cyan.
    static constexpr Rect ProfileListPlacement{1, 34, 1 + 260, 34 + 540};
    static constexpr int ListFontHeight = 15;
    static constexpr Rgb ListTextColour = White;
    static constexpr Rgb ListSelectedTextColour{0x00, 0xFF, 0xFF};
    // The window's skin (png/<language>/Config/) and its size.
    static constexpr std::string_view BackgroundImage = "Config.png";

    // `profiles` outlives the window (its tables survive between openings); `dataFolder` is
    // where the state files live: the profile folder is its "Configure", and the file dialogs
    // open there.
    ProfileManagerModel(AppState& state, ProfileStore& profiles, std::filesystem::path dataFolder,
                        ProfileManagerHost& host, Dialogs& dialogs);

    // The window opens over the main window: it is placed, the list is filled from the profile
    // folder and nothing is selected.
    void Open(const Rect& mainWindow);

    // Mouse, in window client coordinates.
    int HitTest(int x, int y) const;
    void LeftButtonUp(int x, int y);
    // A right press over the list shows the context menu and runs the chosen command.
    void RightButtonDown(int x, int y);
    static bool OverList(int x, int y);

    // The user selected a list item (none: the selection was removed).
    void ProfileSelected(std::optional<std::size_t> item);
    // An in-place edit of list item `item` ended with `text` (the list's text after the edit).
    // The profile's file is renamed to the text, with ".bin" appended unless it ends in ".bin".
    // A name of another listed profile, of an existing file or the item's own leaves every file
    // as it was; a name that cannot be a file of the profile folder is refused with a message;
    // a rename the file system refuses says "Fail". The list is filled anew in every case.
    void ItemEdited(std::size_t item, std::u16string_view text);

    // The context menu as it shows, and its commands.
    std::vector<MenuItem> ContextMenu() const;
    void RunMenuCommand(int command);

    // A profile of the configuration in memory (image and key records, as Save writes it)
    // named Profile_1, Profile_2, ... (the first free name). Refused with a message when six
    // are listed, and when no free name is found because the profile folder cannot be
    // searched. Creates the profile folder when it is missing.
    void New();
    // A full copy of the selected profile named "Copy of  <name>" ("复制  <name>"), then with
    // " 1", " 2", ...; a short source is completed with zeros. Needs a selection; with six
    // listed it does nothing and says nothing. Like New, it says so when the profile folder
    // cannot be searched for a free name.
    void Copy();
    // Writes the configuration in memory (image and key records) into the selected profile
    // whatever the save dialog answers; a file the dialog delivers is written too (an export).
    void Save();
    // Asks for a file in the open dialog; then reads it into the image and the key records (as
    // far as it goes) and writes them into the selected profile. Cancel reads and writes
    // nothing. A file that would leave the keyboard without keys (see ReadProfile) is refused
    // with a message naming it; then nothing changes, in memory or on disk.
    void Load();
    // Asks first; keeps the last listed profile (checked before the selection).
    void Delete();

    // Draws the window; the canvas starts as Config.png.
    void Paint(Canvas& canvas) const;

    // Keyboard access: the areas Tab visits in reading order (Close, the list, New, Delete), Tab
    // and Shift+Tab moving the focus and Space clicking the focused drawn area. FocusArea follows
    // the list when the view focused it itself.
    std::vector<AccessibleArea> Areas() const;
    bool KeyPress(NavKey key);
    void FocusArea(int id) { focusedArea_ = id; }
    std::optional<int> FocusedArea() const { return focusedArea_; }

    bool Chinese() const { return state_.languageId == LanguageId::Chinese; }
    ProfileFileRequest FileRequest() const;

    // The window's state: the profiles listed, the selected one, and whether Load replaced the
    // image and the key records during this opening.
    const ProfileStore& Profiles() const { return profiles_; }
    std::optional<std::size_t> Selected() const { return selected_; }
    bool Loaded() const { return loaded_; }

  private:
    void RebuildList();
    bool NameTaken(std::u16string_view name) const;
    const std::filesystem::path& SelectedPath() const { return profiles_.profilePaths[*selected_]; }
    void Message(std::u16string_view english, std::u16string_view chinese);
    void TellFile(std::u16string_view english, std::u16string_view chinese,
                  const std::filesystem::path& file);
    void TellUnsearchableFolder();
    void Text(Canvas& canvas, std::u16string_view english, std::u16string_view chinese, int x,
              int y, int height) const;

    AppState& state_;
    ProfileStore& profiles_;
    std::optional<std::size_t> selected_;
    bool loaded_ = false;
    std::filesystem::path dataFolder_;
    ProfileManagerHost& host_;
    Dialogs& dialogs_;
    std::optional<int> focusedArea_;
};

}  // namespace zentrik
