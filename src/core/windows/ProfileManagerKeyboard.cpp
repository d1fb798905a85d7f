// The profile window from the keyboard: its areas in reading order with their names, Tab between
// them and Space as a click on the focused drawn area.

#include "windows/ProfileManagerModel.h"

namespace zentrik {

std::vector<AccessibleArea> ProfileManagerModel::Areas() const {
    const bool zh = Chinese();
    std::vector<AccessibleArea> areas;
    const auto add = [&](Area id, std::u16string_view english, std::u16string_view chinese,
                         AreaRole role, const Rect& rect) {
        areas.push_back(MakeArea(id, std::u16string(zh ? chinese : english), role, rect));
    };
    const auto clickable = [&](Area id, std::u16string_view english, std::u16string_view chinese) {
        add(id, english, chinese, AreaRole::Button, ClickArea(id));
    };
    clickable(AreaClose, u"Close", u"关闭");
    add(AreaProfileList, u"Profile", u"配置", AreaRole::List, ProfileListPlacement);
    if (selected_ && *selected_ < profiles_.profileNames.size()) {
        areas.back().valueText = profiles_.profileNames[*selected_];
    }
    clickable(AreaNew, u"New", u"新建");
    clickable(AreaDelete, u"Delete", u"删除");
    return areas;
}

bool ProfileManagerModel::KeyPress(NavKey key) {
    const auto areas = Areas();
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
            LeftButtonUp(focused->CentreX(), focused->CentreY());
            host_.RedrawWindow();
            return true;
        default:
            return false;
    }
}

}  // namespace zentrik
