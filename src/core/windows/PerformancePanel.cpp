// The "Game Mode", "Response Time" and "USB Report Rate" sections_ of the side panel.

#include <string>

#include "windows/MainWindowModel.h"

namespace zentrik {

namespace {

// Fill of an idle response-list row; ListHoverRow fills the row under the cursor.
constexpr Rgb ListRow{0x3B, 0x3B, 0x3B};
constexpr Rgb ListHoverRow{0x50, 0, 0};

// Turns a number into UTF-16 by widening each ASCII character of std::to_string and appends the
// unit: 6 with u" ms" gives u"6 ms".
std::u16string Milliseconds(int value, std::u16string_view unit) {
    std::u16string text;
    for (const char c : std::to_string(value)) {
        text += static_cast<char16_t>(c);
    }
    return text + std::u16string(unit);
}

}  // namespace

// Each of the three sections draws a collapsed or open header image at its layout origin, and open
// sections add their controls below it. In the game section each radio pair draws Enable.png at
// the option that matches the image's flag and Disable.png at the other.
void MainWindowModel::DrawPerformanceSections(Canvas& canvas) const {
    const auto layout = Layout();
    const int gx = layout.gx, gy = layout.gy;
    const auto& image = state_.image;
    const bool chinese = Chinese();

    if (sections_.gameCollapsed) {
        canvas.Image("gamemode_Close.png", gx, gy);
        if (chinese) {
            canvas.Text(u"游戏模式", gx, gy, 15, White);
        } else {
            canvas.Text(u"Game Mode", gx, gy, 15, White);
            canvas.Text(u"Win Lock", gx + 130, gy, 15, White);
        }
    } else {
        canvas.Image("gamemode_open.png", gx, gy);
        Text(canvas, u"Game Mode", u"游戏模式", gx, gy, 15);
        const bool game = image.gameMode != 0;
        canvas.Image(game ? "Enable.png" : "Disable.png", gx + 15, gy + 33);
        canvas.Image(game ? "Disable.png" : "Enable.png", 88, gy + 33);
        Text(canvas, u"ON", u"开启", gx + 32, gy + 31, 15);
        Text(canvas, u"OFF", u"关闭", 105, gy + 31, 15);
        Text(canvas, u"Win Lock", u"Win Lock模式", gx + 130, gy, 15);
        const bool lock = image.winLock != 0;
        canvas.Image(lock ? "Enable.png" : "Disable.png", gx + 145, gy + 33);
        canvas.Image(lock ? "Disable.png" : "Enable.png", 218, gy + 33);
        Text(canvas, u"ON", u"开启", gx + 162, gy + 31, 15);
        Text(canvas, u"OFF", u"关闭", 235, gy + 31, 15);
    }

    const int rx = layout.rx, ry = layout.ry;
    if (sections_.responseCollapsed) {
        canvas.Image("responsetime_close.png", rx, ry);
        Text(canvas, u"Response Time", u"按键响应时间", rx, ry, 15);
    } else {
        canvas.Image("responsetime_open.png", rx, ry);
        Text(canvas, u"Response Time", u"按键响应时间", rx, ry, 15);
        canvas.Image("Light_Item.png", rx + 9, ry + 28);
        // The stored step is shown doubled: responseTime 3 reads "6 ms".
        canvas.Text(Milliseconds(image.responseTime * 2, u" ms"), rx + 81, ry + 28, 15, White);
    }

    const int px = layout.px, py = layout.py;
    if (sections_.reportCollapsed) {
        canvas.Image("reportrate_Close.png", px, py);
        Text(canvas, u"USB Report Rate", u"USB报告率", px, py, 15);
    } else {
        canvas.Image("reportrate_Open.png", px, py);
        Text(canvas, u"USB Report Rate", u"USB报告率", px, py, 15);
        DrawSlider(canvas, ReportRateSliderId);
    }
}

// The open list's rows, each ListRowHeight high under (lx, ly) and 221 pixels wide through both
// edges, so the last row ends one pixel before ly + ResponseTimeCount * ListRowHeight.
Rect MainWindowModel::ResponseListRows() const {
    const auto layout = Layout();
    return RectThrough(layout.lx, layout.ly, layout.lx + 220,
                       layout.ly + ResponseTimeCount * ListRowHeight - 1);
}

// Draws nothing while the list is closed; row n is labelled (n + 1) * 2 ms to match the doubled
// value in the section, so row 0 reads "2ms".
void MainWindowModel::DrawResponseList(Canvas& canvas) const {
    if (!responseListOpen_) {
        return;
    }
    const Rect rows = ResponseListRows();
    for (int row = 0; row < ResponseTimeCount; ++row) {
        const int top = rows.top + ListRowHeight * row;
        canvas.Fill(rows.left, top, rows.right - 1, top + ListRowHeight,
                    row == responseListHoverRow_ ? ListHoverRow : ListRow);
        canvas.Text(Milliseconds((row + 1) * 2, u"ms"), rows.left + 70, top, 18, White);
    }
}

// Only the image in memory is changed here.
void MainWindowModel::GameModeClick(bool on) {
    SetGameMode(state_.image, on);
}

// A Win Lock ON click with game mode off is refused without a word: the radio stays off.
void MainWindowModel::WinLockClick(bool on) {
    SetWinLock(state_.image, on);
}

void MainWindowModel::ResponseListHover(int x, int y) {
    responseListHoverRow_ = HoverRow(ResponseListRows(), x, y);
}

// Any click closes the list; only one inside the rows picks a value. The row index comes from the
// y offset and is stored as row + 1, and it is kept as the hover row so it is marked on reopening:
// a click 2.5 rows down picks row 2, stores 3 and shows as 6 ms.
void MainWindowModel::ResponseListClick(int x, int y) {
    const Rect rows = ResponseListRows();
    responseListOpen_ = false;
    if (rows.Contains(x, y)) {
        const int row = (y - rows.top) / ListRowHeight;
        responseListHoverRow_ = static_cast<std::uint8_t>(row);
        state_.image.responseTime = static_cast<std::uint8_t>(row + 1);
    }
}

}  // namespace zentrik
