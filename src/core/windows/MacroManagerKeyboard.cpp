// The macro manager from the keyboard: its areas in reading order with their names, Tab between
// them and Space as a click on the focused drawn area.

#include "windows/MacroManagerModel.h"

namespace zentrik {

// The list is rebuilt on every call, so names follow the language and the Record button's state,
// and the loop box appears only while the loop option is on. The Tab order is the push order.
std::vector<AccessibleArea> MacroManagerModel::Areas() const {
    const bool zh = Chinese();
    const auto say = [zh](std::u16string_view english, std::u16string_view chinese) {
        return std::u16string(zh ? chinese : english);
    };
    std::vector<AccessibleArea> areas;
    // placed takes a fixed window rectangle; hot takes the area's current rectangle from the
    // hot-area table.
    const auto placed = [&](Area id, std::u16string name, AreaRole role, const Rect& rect) {
        areas.push_back(MakeArea(id, std::move(name), role, rect));
    };
    const auto hot = [&](Area id, std::u16string name, AreaRole role) {
        placed(id, std::move(name), role, HotAreaOf(id).rect);
    };
    placed(AreaMacroList, say(u"Select Macro", u"选择宏"), AreaRole::List, MacroListPlacement);
    placed(AreaEventList, say(u"Keystrobe Sequence", u"按键序列"), AreaRole::List,
           EventListPlacement);
    const bool on = recorder_.recordButtonOn;
    hot(AreaRecord,
        zh ? (on ? u"停止录制" : u"开始录制") : (on ? u"Stop Recording" : u"Start Recording"),
        AreaRole::Button);
    hot(AreaDelayTick, say(u"Record Delay between keystrokes", u"记录按键动作间的延迟"),
        AreaRole::CheckBox);
    // back() is the area that the hot call just before it pushed.
    areas.back().checked = delayOption_;
    hot(AreaLoopTick, say(u"Number of Loops", u"循环次数"), AreaRole::CheckBox);
    areas.back().checked = loopOption_;
    if (loopOption_) {
        placed(AreaLoopBox, say(u"Number of Loops", u"循环次数"), AreaRole::Text, LoopBoxPlacement);
        areas.back().valueText = loopText_;
    }
    hot(AreaNew, say(u"New", u"新建"), AreaRole::Button);
    hot(AreaDelete, say(u"Delete", u"删除"), AreaRole::Button);
    hot(AreaOk, say(u"OK", u"确定"), AreaRole::Button);
    hot(AreaCancel, say(u"Cancel", u"取消"), AreaRole::Button);
    return areas;
}

// If the focused id is no longer in the list, such as the loop box after its option was turned
// off, Tab starts as if nothing were focused. Space clicks a drawn area by calling LeftButtonUp at
// its centre, the same path a mouse click takes. Returning false leaves the key to the view.
bool MacroManagerModel::KeyPress(NavKey key) {
    const auto areas = Areas();
    const AccessibleArea* focused = FindArea(areas, focusedArea_);
    switch (key) {
        case NavKey::Tab:
        case NavKey::BackTab:
            focusedArea_ =
                NextAreaId(areas, focused ? focusedArea_ : std::nullopt, key == NavKey::Tab);
            host_.Repaint();
            return true;
        case NavKey::Space:
            if (focused == nullptr || focused->id >= AreaCount) {
                return false;  // the lists and the loop box take their own keys
            }
            LeftButtonUp(focused->CentreX(), focused->CentreY());
            host_.Repaint();
            return true;
        default:
            return false;
    }
}

}  // namespace zentrik
