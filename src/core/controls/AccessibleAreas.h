#pragma once
// What a hand-drawn window tells the keyboard and a screen reader about its clickable areas: each
// area's name, role, rectangle and state, in the order Tab visits them. The windows also draw the
// focus ring and take the few keys that move between and within areas through these helpers.

#include <optional>
#include <string>
#include <vector>

#include "base/Canvas.h"

namespace zentrik {

enum class AreaRole { Button, RadioButton, CheckBox, ComboBox, Slider, List, ListItem, Text, Key };

struct AccessibleArea {
    int id = 0;  // the window's own code for the area (a hit code, a control id)
    std::u16string name;
    AreaRole role = AreaRole::Button;
    Rect rect;                                   // window coordinates
    std::optional<int> value, minimum, maximum;  // sliders
    std::optional<bool> checked;                 // radio buttons and check boxes
    std::u16string valueText;                    // what a box or list shows, if anything

    int CentreX() const { return (rect.left + rect.right - 1) / 2; }
    int CentreY() const { return (rect.top + rect.bottom - 1) / 2; }
};

// An area of the given rectangle.
AccessibleArea MakeArea(int id, std::u16string name, AreaRole role, Rect rect);

// The keys a window handles for itself; the views translate their toolkit's keys into these.
enum class NavKey { Tab, BackTab, Space, Left, Right, Up, Down, Home, End };

// The area after (or before) the one whose id is `current` in `areas`, wrapping around; the first
// (or last) when `current` is not among them; nothing when there are no areas.
std::optional<int> NextAreaId(const std::vector<AccessibleArea>& areas, std::optional<int> current,
                              bool forward);

// The area with that id, if the window shows it now.
const AccessibleArea* FindArea(const std::vector<AccessibleArea>& areas, std::optional<int> id);

// The slider position a Left/Down, Right/Up, Home or End press leads to; nothing for other keys.
std::optional<int> SliderStep(int position, int minimum, int maximum, NavKey key);

// The focus ring: a 2-pixel cyan frame just outside the area.
inline constexpr Rgb FocusRingColour{0x00, 0xFF, 0xFF};
void DrawFocusRing(Canvas& canvas, const AccessibleArea& area);

}  // namespace zentrik
