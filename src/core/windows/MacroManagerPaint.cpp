// The macro manager's painter and the texts of its context menu.

#include <utility>

#include "windows/MacroManagerModel.h"

namespace zentrik {

namespace {

// One button caption: the button's area, its English and Chinese texts, and an x for each language
// over a shared baseline y.
struct Caption {
    MacroManagerModel::Area area;
    std::u16string_view english, chinese;
    int x, chineseX, y;
};

// Both Paint and DrawButtonCaptions walk this table, so an entry added here is drawn by each. Only
// Delete moves between languages, from x 92 in English to 95 in Chinese.
constexpr Caption ButtonCaptions[] = {
    {MacroManagerModel::AreaNew, u"New", u"新建", 35, 35, 372},
    {MacroManagerModel::AreaDelete, u"Delete", u"删除", 92, 95, 372},
    {MacroManagerModel::AreaOk, u"OK", u"确定", 300, 300, 404},
    {MacroManagerModel::AreaCancel, u"Cancel", u"取消", 352, 352, 404},
};

}  // namespace

// Every caption here is drawn in white, with the language chosen by Chinese() at each call.
void MacroManagerModel::Text(Canvas& canvas, std::u16string_view english,
                             std::u16string_view chinese, int x, int y, int height) const {
    canvas.Text(Chinese() ? chinese : english, x, y, height, White);
}

// The Record button's caption from `x`, narrowed to leave the button's last two pixel columns
// free.
void MacroManagerModel::DrawRecordCaption(Canvas& canvas, int x) const {
    // The width given to TextWithin runs from x to two pixels short of the right edge. With x at
    // the left edge plus 2, as PaintArea passes in English, the text keeps two pixels clear on
    // each side.
    const auto& record = HotAreaOf(AreaRecord).rect;
    const bool on = recorder_.recordButtonOn;
    canvas.TextWithin(Chinese() ? (on ? u"停止录制" : u"开始录制")
                                : (on ? u"Stop Recording" : u"Start Recording"),
                      x, record.top + 3, 15, White, record.right - 2 - x);
}

// Draws the whole window in a fixed order: titles, the Record button and its label, the ticks and
// the four buttons, then the focus ring last so it lies over the pictures.
void MacroManagerModel::Paint(Canvas& canvas) const {
    const bool chinese = Chinese();
    Text(canvas, u"Macro Manager", u"宏管理器", 16, 9, 18);
    Text(canvas, u"Select Macro", u"选择宏", 39, 60);
    Text(canvas, u"Keystrobe Sequence", u"按键序列", 151, 60);
    Text(canvas, u"Options", u"选项", 311, 60);

    const auto& record = HotAreaOf(AreaRecord);
    canvas.Image(record.Image(), record.rect.left, record.rect.top);
    DrawRecordCaption(canvas, chinese ? 310 : 291);
    // The delay label wraps to two lines in Chinese, at y 168 and 184, and to three in English,
    // from y 153 in steps of 15.
    if (chinese) {
        canvas.Text(u"记录按键动作", 290, 168, 15, White);
        canvas.Text(u"间的延迟", 290, 184, 15, White);
    } else {
        canvas.Text(u"Record Delay", 290, 153, 15, White);
        canvas.Text(u"between", 290, 168, 15, White);
        canvas.Text(u"keystrokes", 290, 183, 15, White);
    }

    const auto& loopTick = HotAreaOf(AreaLoopTick);
    // The tick shows its over picture while the option is on and its normal picture while it is
    // off, so the picture reports state rather than hover.
    canvas.Image(loopOption_ ? loopTick.overImage : loopTick.normalImage, loopTick.rect.left,
                 loopTick.rect.top);
    Text(canvas, u"Number of Loops", u"循环次数", 295, 300);

    for (const auto& caption : ButtonCaptions) {
        const auto& button = HotAreaOf(caption.area);
        canvas.Image(button.Image(), button.rect.left, button.rect.top);
        Text(canvas, caption.english, caption.chinese, chinese ? caption.chineseX : caption.x,
             caption.y);
    }

    const auto& delayTick = HotAreaOf(AreaDelayTick);
    canvas.Image(delayOption_ ? delayTick.overImage : delayTick.normalImage, delayTick.rect.left,
                 delayTick.rect.top);
    const auto areas = Areas();
    // FindArea yields nothing when focusedArea_ names no area in the current list, and then no
    // ring is drawn.
    if (const auto* focused = FindArea(areas, focusedArea_)) {
        DrawFocusRing(canvas, *focused);
    }
}

void MacroManagerModel::PaintArea(Canvas& canvas, Area area) const {
    if (area < 0 || area >= AreaCount) {
        return;
    }
    const auto& hot = HotAreaOf(area);
    canvas.Image(hot.Image(), hot.rect.left, hot.rect.top);
    // Only the Record area gets its caption here, 20 pixels in from its left edge in Chinese and 2
    // in English.
    if (area == AreaRecord) {
        DrawRecordCaption(canvas, hot.rect.left + (Chinese() ? 20 : 2));
    }
    // Whatever area was redrawn, all four button captions are drawn again on top.
    DrawButtonCaptions(canvas);
}

void MacroManagerModel::DrawButtonCaptions(Canvas& canvas) const {
    for (const auto& caption : ButtonCaptions) {
        Text(canvas, caption.english, caption.chinese, Chinese() ? caption.chineseX : caption.x,
             caption.y);
    }
}

std::vector<MenuItem> MacroManagerModel::ContextMenu() const {
    const bool chinese = Chinese();
    const auto text = [chinese](std::u16string_view english, std::u16string_view translated) {
        return std::u16string(chinese ? translated : english);
    };
    const auto& lines = recorder_.lines;
    const auto s = recorder_.selectedLine;
    // Line-bound items are enabled only when a macro is selected, a line is selected, and that
    // line's index is inside the list.
    const bool line = selectedMacro_ && s && *s < lines.size();
    const bool beforeLast = line && *s + 1 < lines.size();

    const auto item = [](std::u16string itemText, int command, bool enabled,
                         std::vector<MenuItem> submenu = {}) {
        MenuItem made;
        made.text = std::move(itemText);
        made.command = command;
        made.enabled = enabled;
        made.submenu = std::move(submenu);
        return made;
    };

    // One mouse button's submenu: Down, Up, Click.
    const auto button = [&](std::u16string_view english, std::u16string_view translated, int down,
                            int up, int click) {
        // The parent carries command 0 and only opens the submenu; it shares one enabled state
        // with its Down, Up and Click entries.
        return item(text(english, translated), 0, line,
                    {item(text(u"Down", u"压下"), down, line), item(text(u"Up", u"释放"), up, line),
                     item(text(u"Click", u"单击"), click, line)});
    };
    return {
        item(text(u"Insert Before", u"在之前开始录入"), MenuInsertBefore, line),
        item(text(u"Insert After", u"在之后开始录入"), MenuInsertAfter, line),
        item(text(u"Insert Mouse Key", u"插入鼠标按键"), 0, line,
             {button(u"Left", u"左键", MenuLeftDown, MenuLeftUp, MenuLeftClick),
              button(u"Right", u"右键", MenuRightDown, MenuRightUp, MenuRightClick),
              button(u"Middle", u"中键", MenuMiddleDown, MenuMiddleUp, MenuMiddleClick)}),
        item(text(u"Insert Delay", u"插入延迟"), MenuInsertDelay, beforeLast),
        item(text(u"Delete", u"删除"), MenuDeleteLine, line),
    };
}

}  // namespace zentrik
