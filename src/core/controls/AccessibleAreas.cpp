/*
 * Looks up and moves among the accessible areas a window supplies, and draws the focus ring around
 * one of them. NextAreaId and FindArea search by id in the order of the vector they are given.
 * SliderStep turns a navigation key into a clamped slider value. No function keeps state: the
 * window passes the current areas and focus on every call.
 */
#include "controls/AccessibleAreas.h"

#include <algorithm>
#include <utility>

namespace zentrik {

AccessibleArea MakeArea(int id, std::u16string name, AreaRole role, Rect rect) {
    AccessibleArea area;
    area.id = id;
    area.name = std::move(name);
    area.role = role;
    area.rect = rect;
    return area;
}

std::optional<int> NextAreaId(const std::vector<AccessibleArea>& areas, std::optional<int> current,
                              bool forward) {
    if (areas.empty()) {
        return std::nullopt;
    }
    const auto count = static_cast<int>(areas.size());
    const auto at = std::find_if(areas.begin(), areas.end(),
                                 [&](const AccessibleArea& area) { return area.id == current; });
    // An empty `current` never equals an id, so it also ends here.
    if (!current || at == areas.end()) {
        return forward ? areas.front().id : areas.back().id;
    }
    const int index = static_cast<int>(at - areas.begin());
    // Going backward adds count-1 instead of subtracting 1, which keeps the sum non-negative. With
    // 4 areas, index 0 backward gives (0+3)%4 = 3, the last area.
    const int next = (index + (forward ? 1 : count - 1)) % count;
    return areas[static_cast<std::size_t>(next)].id;
}

const AccessibleArea* FindArea(const std::vector<AccessibleArea>& areas, std::optional<int> id) {
    if (!id) {
        return nullptr;
    }
    const auto at = std::find_if(areas.begin(), areas.end(),
                                 [&](const AccessibleArea& area) { return area.id == *id; });
    return at == areas.end() ? nullptr : &*at;
}

std::optional<int> SliderStep(int position, int minimum, int maximum, NavKey key) {
    switch (key) {
        case NavKey::Left:
        case NavKey::Down:
            return std::max(minimum, position - 1);
        case NavKey::Right:
        case NavKey::Up:
            return std::min(maximum, position + 1);
        case NavKey::Home:
            return minimum;
        case NavKey::End:
            return maximum;
        // Tab, BackTab and Space leave the slider alone.
        default:
            return std::nullopt;
    }
}

void DrawFocusRing(Canvas& canvas, const AccessibleArea& area) {
    // The frame extends 2 pixels past each side; a rect spanning 10..20 gives 8..22.
    const int left = area.rect.left - 2, top = area.rect.top - 2, right = area.rect.right + 2,
              bottom = area.rect.bottom + 2;
    // The top and bottom bands span the full width. The side bands cover only the rows between
    // them, so each corner is filled once.
    canvas.Fill(left, top, right, top + 2, FocusRingColour);
    canvas.Fill(left, bottom - 2, right, bottom, FocusRingColour);
    canvas.Fill(left, top + 2, left + 2, bottom - 2, FocusRingColour);
    canvas.Fill(right - 2, top + 2, right, bottom - 2, FocusRingColour);
}

}  // namespace zentrik
