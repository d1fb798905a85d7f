// The profile window's painter and the texts of its context menu.

#include "windows/ProfileManagerModel.h"

namespace zentrik {

// Draws in white, choosing the text by the current language.
void ProfileManagerModel::Text(Canvas& canvas, std::u16string_view english,
                               std::u16string_view chinese, int x, int y, int height) const {
    canvas.Text(Chinese() ? chinese : english, x, y, height, White);
}

// Everything sits at fixed window coordinates over Config.png. The focus ring is drawn last so it
// lies over the images, and only when focusedArea_ names one of the areas from Areas.
void ProfileManagerModel::Paint(Canvas& canvas) const {
    Text(canvas, u"Profile", u"配置", 10, 10, 15);
    canvas.Image("button-close-normal.png", 247, 10);
    canvas.Image("New.png", 13, 575);
    Text(canvas, u"New", u"新建", 30, 578, 16);
    canvas.Image("Delete.png", 183, 575);
    Text(canvas, u"Delete", u"删除", 200, 578, 16);
    const auto areas = Areas();
    if (const auto* focused = FindArea(areas, focusedArea_)) {
        DrawFocusRing(canvas, *focused);
    }
}

std::vector<MenuItem> ProfileManagerModel::ContextMenu() const {
    const bool chinese = Chinese();
    // The language is read once and captured, so every item of one menu uses it. The items follow
    // the order of ProfileMenuCommand, and each carries its command code for RunMenuCommand.
    const auto item = [chinese](std::u16string_view english, std::u16string_view translated,
                                int command) {
        MenuItem made;
        made.text = chinese ? translated : english;
        made.command = command;
        return made;
    };
    // Every command stays enabled: one that needs a selection says so when chosen without one.
    return {
        item(u"New", u"新建", ProfileMenuNew),       item(u"Copy", u"复制", ProfileMenuCopy),
        item(u"Save", u"保存", ProfileMenuSave),     item(u"Load", u"加载", ProfileMenuLoad),
        item(u"Delete", u"删除", ProfileMenuDelete),
    };
}

}  // namespace zentrik
