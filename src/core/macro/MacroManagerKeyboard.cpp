// The macro manager from the keyboard: its areas in reading order with their names, Tab between
// them and Space as a click on the focused drawn area.

#include "macro/MacroManagerModel.h"

namespace zentrik {

// Builds the accessible areas in Tab order from fixed placements and the current hot-area
// rectangles. Names follow the language setting, and the record button's name follows whether
// recording is on.
std::vector<AccessibleArea> MacroManagerModel::Areas() const {
    const bool zh = Chinese();
    const auto say = [zh](std::u16string_view english, std::u16string_view chinese) {
        return std::u16string(zh ? chinese : english);
    };
    std::vector<AccessibleArea> areas;
    // Placements give an origin and a size, so the rectangle's right and bottom edges are
    // exclusive.
    const auto placed = [&](int id, std::u16string name, AreaRole role, const Placement& place) {
        AccessibleArea area;
        area.id = id;
        area.name = std::move(name);
        area.role = role;
        area.rect = {place.x, place.y, place.x + place.width, place.y + place.height};
        areas.push_back(std::move(area));
    };
    const auto hot = [&](int id, std::u16string name, AreaRole role) {
        const auto& rect = hotAreas[static_cast<std::size_t>(id)];
        AccessibleArea area;
        area.id = id;
        area.name = std::move(name);
        area.role = role;
        area.rect = {rect.left, rect.top, rect.right + 1,
                     rect.bottom + 1};  // hot areas are inclusive
        areas.push_back(std::move(area));
    };
    placed(AreaMacroList, say(u"Select Macro", u"选择宏"), AreaRole::List, MacroListPlacement);
    placed(AreaEventList, say(u"Keystrobe Sequence", u"按键序列"), AreaRole::List,
           EventListPlacement);
    const bool on = recorder.recordButtonOn;
    hot(AreaRecord,
        zh ? (on ? u"停止录制" : u"开始录制") : (on ? u"Stop Recording" : u"Start Recording"),
        AreaRole::Button);
    hot(AreaDelayTick, say(u"Record Delay between keystrokes", u"记录按键动作间的延迟"),
        AreaRole::CheckBox);
    // Each tick box reports its option as its checked state.
    areas.back().checked = delayOption;
    hot(AreaLoopTick, say(u"Number of Loops", u"循环次数"), AreaRole::CheckBox);
    areas.back().checked = loopOption;
    // The loop box is listed only while the loop option is ticked, so otherwise it drops out of
    // Tab order.
    if (loopOption) {
        placed(AreaLoopBox, say(u"Number of Loops", u"循环次数"), AreaRole::Text, LoopBoxPlacement);
        areas.back().valueText = loopText;
    }
    hot(AreaNew, say(u"New", u"新建"), AreaRole::Button);
    hot(AreaDelete, say(u"Delete", u"删除"), AreaRole::Button);
    hot(AreaOk, say(u"OK", u"确定"), AreaRole::Button);
    hot(AreaCancel, say(u"Cancel", u"取消"), AreaRole::Button);
    return areas;
}

bool MacroManagerModel::KeyPress(NavKey key) {
    // Rebuilds the areas on every key, so Tab order follows the loop box as it appears or
    // vanishes.
    const auto areas = Areas();
    const AccessibleArea* focused = FindArea(areas, focusedArea_);
    switch (key) {
        case NavKey::Tab:
        case NavKey::BackTab:
            // A focus id that is no longer among the areas counts as no focus, and Tab starts from
            // the beginning.
            focusedArea_ =
                NextAreaId(areas, focused ? focusedArea_ : std::nullopt, key == NavKey::Tab);
            host_.Repaint();
            return true;
        case NavKey::Space:
            if (focused == nullptr || focused->id >= AreaCount) {
                return false;  // the lists and the loop box take their own keys
            }
            // Space is treated as a left-button release at the area's centre, so it runs the same
            // click path as the mouse.
            LeftButtonUp(focused->CentreX(), focused->CentreY());
            host_.Repaint();
            return true;
        default:
            return false;
    }
}

}  // namespace zentrik
