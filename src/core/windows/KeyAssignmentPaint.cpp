// The key assignment window's painter and the colours of its controls.

#include "keyboard/VkNameTable.h"
#include "keymap/Utf16Buffer.h"
#include "windows/KeyAssignmentModel.h"

namespace zentrik {

namespace {

// Unselected tab captions and the Single and Combine labels are drawn in this grey; the current
// page's tab caption is white.
constexpr Rgb Grey{192, 192, 192};
// Painted over the tick box label before it is redrawn, because a tick box redraw draws onto the
// window as it is and the old text would otherwise show through.
constexpr Rgb TickBoxLabelBackground{35, 35, 35};
constexpr Rgb FieldBrush{109, 109, 109};
constexpr Rgb Black{0, 0, 0};

// Chinese captions can have their own x, as Basic does (170 in English, 182 in Chinese).
struct Caption {
    std::u16string_view english, chinese;
    int x, chineseX;
};

// In page order.
constexpr std::array<Caption, KeyAssignmentModel::PageCount> TabCaptions{{
    {u"Single/Combine", u"单键/组合键", 6, 6},
    {u"Macro", u"宏", 115, 115},
    {u"Basic", u"基本功能", 170, 182},
    {u"Advance", u"高级功能", 259, 259},
}};
constexpr int TabCaptionY = 39;
// The x of cursor.png above each page's tab, indexed by page and drawn at y 30.
constexpr std::array<int, KeyAssignmentModel::PageCount> CursorX{35, 115, 200, 280};

// In the order of the "Advance" rows.
constexpr std::array<std::u16string_view, KeyAssignmentModel::AdvanceRowCount> RowLabels{
    u"Play Sound", u"Startup", u"Open File", u"Open Folder"};
// Parallel to RowLabels: the same row index picks the label in either language.
constexpr std::array<std::u16string_view, KeyAssignmentModel::AdvanceRowCount> ChineseRowLabels{
    u"播放声音", u"启动程序", u"打开文件", u"打开目录"};

// The tick box's label, which a redraw of the box clears first.
constexpr Rect TickBoxLabel{34, 249, 114, 269};

// Each language has its own position, and PaintWindow also draws the two at different heights (15
// for English, 14 for Chinese).
struct BottomCaption {
    KeyAssignmentModel::Button button;
    std::u16string_view english, chinese;
    int x, y, chineseX, chineseY;
};

// PaintWindow walks this table twice, so all three button pictures are drawn before any caption
// goes on top of them.
constexpr std::array<BottomCaption, 3> BottomCaptions{{
    {KeyAssignmentModel::ButtonDefault, u"Default", u"初始值", 142, 255, 158, 248},
    {KeyAssignmentModel::ButtonCancel, u"Cancel", u"取消", 206, 255, 218, 248},
    {KeyAssignmentModel::ButtonSave, u"Save", u"保存", 275, 255, 272, 248},
}};

constexpr int ShortPathLimit = 14;  // paths shorter than this show whole

bool IsSeparator(char16_t unit) {
    return unit == u'\\' || unit == u'/';
}

}  // namespace

// Scans from the next-to-last unit down to position 1, so a separator at 0 or at the end is never
// used. For example, "C:\Music\a.mp3" has 14 units and is not shortened whole; the scan starts at
// 12, finds '\' at 8 and gives "..\a.mp3". A long path with no such separator is returned whole.
std::u16string KeyAssignmentModel::ShortenedPath(std::u16string_view path) {
    if (path.size() < ShortPathLimit) {
        return std::u16string(path);
    }
    for (std::size_t at = path.size() - 2; at >= 1; --at) {
        if (IsSeparator(path[at])) {
            return u".." + std::u16string(path.substr(at));
        }
    }
    return std::u16string(path);
}

void KeyAssignmentModel::Text(Canvas& canvas, std::u16string_view english,
                              std::u16string_view chinese, int x, int y, int height,
                              Rgb colour) const {
    canvas.Text(Chinese() ? chinese : english, x, y, height, colour);
}

// Draw order matters: the title, then the close button and tabs, the page, the tick box, the
// bottom buttons, their captions, and finally the focus ring on top of everything.
void KeyAssignmentModel::PaintWindow(Canvas& canvas) const {
    // The title names the key by indexing VkNames() with AssignState's currentKeyVk.
    const std::u16string_view keyName = VkNames()[state_.assign.currentKeyVk].name;
    Text(canvas, u"Current Key:" + std::u16string(keyName), u"当前按键:" + std::u16string(keyName),
         2, 2, 14);
    for (const Button b :
         {ButtonClose, ButtonTabSingleCombine, ButtonTabMacro, ButtonTabBasic, ButtonTabAdvance}) {
        const auto& button = buttons_[b];
        canvas.Image(button.Image(), button.rect.left, button.rect.top);
    }
    PaintPage(canvas);
    // The tick box picture follows AssignState's disableTicked rather than the button's hover
    // state.
    const auto& tick = buttons_[ButtonDisable];
    canvas.Image(state_.assign.disableTicked != 0 ? tick.hoverImage : tick.normalImage,
                 tick.rect.left, tick.rect.top);
    Text(canvas, u"Disable", u"禁用按钮", TickBoxLabel.left, TickBoxLabel.top, 14);
    for (const auto& caption : BottomCaptions) {
        const auto& button = buttons_[caption.button];
        canvas.Image(button.Image(), button.rect.left, button.rect.top);
    }
    for (const auto& caption : BottomCaptions) {
        if (Chinese()) {
            canvas.Text(caption.chinese, caption.chineseX, caption.chineseY, 14, White);
        } else {
            canvas.Text(caption.english, caption.x, caption.y, 15, White);
        }
    }
    const auto areas = Areas();
    // When no area has the focus, or its id is not among this page's areas, no ring is drawn.
    if (const auto* focused = FindArea(areas, focusedArea_)) {
        DrawFocusRing(canvas, *focused);
    }
}

void KeyAssignmentModel::PaintPage(Canvas& canvas) const {
    const auto& strip = buttons_[ButtonTabStrip];
    canvas.Image(strip.Image(), strip.rect.left, strip.rect.top);
    const auto page = static_cast<std::size_t>(currentPage_);
    // A page value outside the four known pages gets no cursor picture.
    if (page < CursorX.size()) {
        canvas.Image("cursor.png", CursorX[page], 30);
    }
    for (std::size_t tab = 0; tab < TabCaptions.size(); ++tab) {
        const auto& caption = TabCaptions[tab];  // the current page's tab is white
        const Rect& button = buttons_[TabOf(static_cast<std::int32_t>(tab))].rect;
        const int x = Chinese() ? caption.chineseX : caption.x;
        // The caption ends before the tab's last two columns.
        canvas.TextWithin(Chinese() ? caption.chinese : caption.english, x, TabCaptionY, 14,
                          tab == page ? White : Grey, button.right - 2 - x);
    }
    if (currentPage_ == PageSingleCombine) {
        Text(canvas, u"Single", u"单键", 20, 69, 14, Grey);
        Text(canvas, u"Combine", u"组合键", 20, 119, 14, Grey);
    }
    // The macro list and the function tree are child controls that the view shows itself, so only
    // the Advance page has more to draw.
    if (currentPage_ != PageAdvance) {
        return;
    }
    canvas.Image("Macro_BK.png", 15, 66);
    const std::u16string_view path = TextOf(state_.assign.pendingPath);
    for (int row = 0; row < AdvanceRowCount; ++row) {
        const auto r = static_cast<std::size_t>(row);
        const int y0 = AdvanceRowTop[r];
        // The row whose path is shown always draws as ticked; advanceTickRow_ can tick a second
        // row.
        const bool pathRow = advanceRow_ == row;
        const bool ticked = pathRow || advanceTickRow_ == row;
        const Rect tick = AdvancePartRect(row, PartTick);
        const Rect browse = AdvancePartRect(row, PartBrowse);
        canvas.Image(ticked ? "enable.png" : "Disable.png", tick.left, tick.top);
        Text(canvas, RowLabels[r], ChineseRowLabels[r], 30, y0 - 3, 14);
        canvas.Image("Advanced.png", 85, y0 - 4);
        canvas.Image("view.png", browse.left, browse.top);
        // Only the path row shows the pending path, and only when that path is not empty.
        if (pathRow && !path.empty()) {
            canvas.Text(ShortenedPath(path), 85, y0 - 3, 14, White);
        }
    }
}

void KeyAssignmentModel::PaintTickBox(Canvas& canvas) const {
    const auto& tick = buttons_[ButtonDisable];
    canvas.Image(state_.assign.disableTicked != 0 ? tick.hoverImage : tick.normalImage,
                 tick.rect.left, tick.rect.top);
    canvas.Fill(TickBoxLabel.left, TickBoxLabel.top, TickBoxLabel.right, TickBoxLabel.bottom,
                TickBoxLabelBackground);
    Text(canvas, u"Disable", u"禁用按钮", TickBoxLabel.left, TickBoxLabel.top, 14);
}

void KeyAssignmentModel::DrawBrowseButton(Canvas& canvas, int row, bool hovered) const {
    // Out-of-range rows, NoRow among them, draw nothing.
    if (row < 0 || row >= AdvanceRowCount) {
        return;
    }
    const Rect browse = AdvancePartRect(row, PartBrowse);
    canvas.Image(hovered ? "view02.png" : "view.png", browse.left, browse.top);
}

ControlColours KeyAssignmentModel::ColoursOf(int controlId) {
    // The two key fields and the macro list get the grey brush with transparent text; every other
    // control id, the function tree included, gets black with opaque text.
    if (controlId == SingleFieldId || controlId == CombineFieldId || controlId == MacroListId) {
        return {White, FieldBrush, true};
    }
    return {White, Black, false};
}

PageControls KeyAssignmentModel::ControlsOf(std::int32_t page) {
    switch (page) {
        case PageSingleCombine:
            return {true, false, false};
        case PageMacro:
            return {false, true, false};
        case PageBasic:
            return {false, false, true};
        // The Advance page, or any unknown page, shows no child controls, because its rows are
        // drawn rather than being controls.
        default:
            return {};
    }
}

}  // namespace zentrik
