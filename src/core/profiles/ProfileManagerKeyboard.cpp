// The profile window from the keyboard: its areas in reading order with their names, Tab between
// them and Space as a click on the focused drawn area.

#include "profiles/ProfileManagerModel.h"

namespace zentrik {

// Builds the areas in Tab order (Close, the profile list, New, Delete), with names in the window's
// language.
std::vector<AccessibleArea> ProfileManagerModel::Areas() const {
    const bool zh = Chinese();
    std::vector<AccessibleArea> areas;
    const auto add = [&](int id, std::u16string_view english, std::u16string_view chinese,
                         AreaRole role, int left, int top, int right, int bottom) {
        AccessibleArea area;
        area.id = id;
        area.name = zh ? chinese : english;
        area.role = role;
        area.rect = {left, top, right, bottom};
        areas.push_back(std::move(area));
    };
    const auto clickable = [&](int id, std::u16string_view english, std::u16string_view chinese) {
        const auto& rect = ClickAreas[static_cast<std::size_t>(id)];
        // Click areas are inclusive while area rectangles end one past their last pixel, so a
        // click area from 10 to 20 becomes 10 to 21.
        add(id, english, chinese, AreaRole::Button, rect.left, rect.top, rect.right + 1,
            rect.bottom + 1);  // click areas are inclusive
    };
    clickable(AreaClose, u"Close", u"关闭");
    const auto& list = ProfileListPlacement;
    add(AreaProfileList, u"Profile", u"配置", AreaRole::List, list.x, list.y, list.x + list.width,
        list.y + list.height);
    // The list gives the selected profile's name as its value only when the selection lies within
    // profileNames; otherwise it has no value.
    if (selected && *selected < profiles.profileNames.size()) {
        areas.back().valueText = profiles.profileNames[*selected];
    }
    clickable(AreaNew, u"New", u"新建");
    clickable(AreaDelete, u"Delete", u"删除");
    return areas;
}

bool ProfileManagerModel::KeyPress(NavKey key) {
    const auto areas = Areas();
    // A stored focus id that is not among the current areas counts as no focus, so Tab then starts
    // afresh.
    const AccessibleArea* focused = FindArea(areas, focusedArea_);
    switch (key) {
        case NavKey::Tab:
        case NavKey::BackTab:
            focusedArea_ =
                NextAreaId(areas, focused ? focusedArea_ : std::nullopt, key == NavKey::Tab);
            host_.RedrawWindow();
            return true;
        case NavKey::Space:
            if (focused == nullptr || focused->id == AreaProfileList) {
                return false;  // the list takes its own keys
            }
            // Space takes the same path as a mouse release at the focused area's centre, so it
            // does exactly what a click there does.
            LeftButtonUp(focused->CentreX(), focused->CentreY());
            host_.RedrawWindow();
            return true;
        default:
            return false;
    }
}

}  // namespace zentrik
