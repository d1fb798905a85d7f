#pragma once
// The rules of the skinned list box: how an item's text is shown with its icon, when a
// double-click may start an in-place edit, what the edit field starts with, and what ending an
// edit does to the item and tells the owning window. The view (CTransparentListBox) does the
// drawing, the edit field and the messages; everything it decides comes from here.

#include <optional>
#include <string>
#include <string_view>

namespace zentrik {

enum class ListMode : int {
    Plain = 0,        // macro manager's macro list
    MacroEvents = 1,  // macro manager's event list: key lines with arrows, delay lines editable
    FileNames = 2,    // names that end in ".bin"; the owner hears of renames
    OverParent = 3,   // drawn over the parent window's own picture; the owner hears of renames
};

enum class ListIcon { None, Press, Release, Delay };

// The numbered bitmap of an icon (131 press arrow, 138 release arrow, 137 clock), 0 for none.
int ListIconBitmap(ListIcon icon);

struct ListItemLook {
    std::u16string text;
    ListIcon icon = ListIcon::None;
    bool operator==(const ListItemLook&) const = default;
};

// In the event list a line with "dn" shows the press arrow and loses every "dn", else one with
// "up" the release arrow and loses every "up", else one with "ms" the clock (keeping its "ms").
// Other lists show the text as it is.
ListItemLook LookOfItem(ListMode mode, std::u16string_view text);

// Whether a double-click on an item with this text may open the edit field: in the event list
// only delay lines may (a line with "up" or "dn" may not); in other lists every item.
bool MayEditItem(ListMode mode, std::u16string_view text);

// The text the edit field opens with: the item's, without " ms" in the event list.
std::u16string EditStartText(ListMode mode, std::u16string_view text);

// The event list's edit field takes digits only.
bool EditTakesDigitsOnly(ListMode mode);

inline constexpr int MinimumDelay = 2;
inline constexpr int MaximumDelay = 60000;

// The delay an edit gives: the text's leading whole number (after white space, with an optional
// sign; none reads as 0), clamped to 2..60000.
int DelayOfEditText(std::u16string_view text);

// What ending an accepted edit does.
struct EditOutcome {
    std::u16string text;        // the item's text from now on
    bool replaceItem = false;   // the text differs from the old one: the item is added anew
    std::optional<int> delay;   // event list: tell the owner this delay (always, even unchanged)
    bool reportRename = false;  // tell the owner the item's old and new index
    bool operator==(const EditOutcome&) const = default;
};

// Event list: the delay followed by " ms". File-name list: ".bin" appended when the text lacks
// it. The item is replaced only when the text changed (compared exactly); file-name and
// over-parent lists then report the rename.
EditOutcome FinishEdit(ListMode mode, std::u16string_view oldText, std::u16string_view editText);

}  // namespace zentrik
