// The whole-window painter: background buttons, the keyboard picture with its overlays, the
// bottom bar, the side panel and the pop-ups, in the order that lets later parts cover earlier.

#include <algorithm>

#include "config/KeyRecord.h"
#include "windows/MainWindowModel.h"

namespace zentrik {

void MainWindowModel::Text(Canvas& canvas, std::u16string_view english, std::u16string_view chinese,
                           int x, int y, int height) const {
    canvas.Text(Chinese() ? chinese : english, x, y, height, White);
}

// Parts are drawn back to front: background buttons, then the keyboard picture and its overlays,
// then the bottom bar and the side panel. The drop-down lists and the help pop-up come after every
// section so they can cover it, and the focus mark is drawn last so it stays visible over them.
void MainWindowModel::Paint(Canvas& canvas) const {
    const bool chinese = Chinese();
    canvas.Image("button-help-normal.png", 936, 5);
    canvas.Image("button-min-normal.png", 957, 5);
    canvas.Image("button-close-normal.png", 978, 5);
    canvas.Image("logo.png", 19, 35);
    canvas.Image("kb_BK.png", KeyboardOrigin.x, KeyboardOrigin.y);
    DrawKeyboardOverlays(canvas);

    // Return and Cancel use the same button picture, at x 800 and x 862, and differ only in their
    // labels.
    canvas.Image("button-cancel-normal.png", 800, 605);
    canvas.Image("button-cancel-normal.png", 862, 605);
    canvas.Image("button-save-normal.png", 924, 605);
    canvas.Image("Config.png", 17, 603);
    if (chinese) {
        canvas.Text(u"配置", 45, 610, 16, White);
    } else {
        canvas.Text(u"Profile", 43, 610, 15, White);
    }
    Text(canvas, u"Return", u"恢复", 810, 612, 16);
    Text(canvas, u"Cancel", u"取消", 872, 612, 16);
    // The Save label moves 5 pixels right in English (x 939 instead of 934), so its x depends on
    // the language as well as its text.
    canvas.Text(chinese ? u"保存" : u"Save", chinese ? 934 : 939, 612, 16, White);

    DrawLightSection(canvas);
    DrawMacroSection(canvas);
    DrawPerformanceSections(canvas);
    // Each list is drawn only after the panel it sits over, so its rows hide what the panel shows
    // below the box.
    DrawEffectList(canvas);
    DrawResponseList(canvas);
    if (helpOpen_) {
        DrawHelp(canvas);
    }
    DrawFocus(canvas);
}

// The track is drawn as two bitmaps split at the thumb: bitmap 140 fills from the window's left
// edge to the thumb, and bitmap 139 fills from the thumb to the right edge. For example, with a
// width of 200 and thumbX 50, the first covers 0..50 and the second covers 50..200.
void MainWindowModel::DrawSlider(Canvas& canvas, int id) const {
    const auto& slider = Slider(id);
    int thumbX = slider.thumbX;
    int thumbY = slider.thumbY;
    // Only the report-rate thumb is clamped into the track, and at position 0 it is drawn 2 pixels
    // further right.
    if (id == ReportRateSliderId) {
        thumbX = std::clamp(thumbX, 0, SliderTrackWidth - SliderThumbWidth);
        thumbY = std::max(thumbY, 0);
        if (slider.position == 0) {
            thumbX += 2;
        }
    }
    const Rect window = SliderPlacement(id).rect;
    canvas.Bitmap(140, 0, 0, thumbX, window.Height(), window.left, window.top);
    canvas.Bitmap(139, thumbX, 0, window.Width() - thumbX, window.Height(), window.left + thumbX,
                  window.top);
    canvas.Image("Thumb.png", window.left + thumbX, window.top + thumbY + 1);
}

void MainWindowModel::DrawMacroSection(Canvas& canvas) const {
    // The macro block moves with the layout's c offset, so it follows whatever the sections above
    // it take up.
    const int c = Layout().c;
    canvas.Image("MacroManagementBK.png", 19, c + 110);
    canvas.Image("MacroButton3.png", 19, c + 120);
    Text(canvas, u"Macro Management", u"宏管理器", 21, c + 122, 15);
}

void MainWindowModel::DrawHelp(Canvas& canvas) const {
    canvas.Image("HelpWindow.png", 830, 22);
    // The pop-up leaves about 140 pixels for the line: the address is shown as people write it,
    // without its scheme and closing slash, which keeps it inside. The click opens it whole.
    std::string_view shown = HomePageAddress;
    for (const std::string_view scheme : {"https://", "http://"}) {
        if (shown.starts_with(scheme)) {
            shown.remove_prefix(scheme.size());
        }
    }
    if (shown.ends_with('/')) {
        shown.remove_suffix(1);
    }
    // Each byte becomes one UTF-16 unit.
    canvas.Text(std::u16string(shown.begin(), shown.end()), 850, 25, 15, White);
    Text(canvas, u"Update Firmware", u"驱动更新", 850, 50, 15);
    canvas.Text(u"Ver: 1.0", 850, 75, 15, White);
}

void MainWindowModel::DrawLitKey(Canvas& canvas, int key) const {
    // The lit key is copied from kb_hl.png at the key's own place and pasted at that place shifted
    // by the keyboard origin. The tall Enter is copied in two parts: 41×26 on top, and 34×28
    // starting 7 pixels to the right below it.
    const auto& rect = KeyLayout[static_cast<std::size_t>(key)].keyRect;
    const int ox = KeyboardOrigin.x, oy = KeyboardOrigin.y;
    if (key == EnterKeyIndex) {
        canvas.ImagePart("kb_hl.png", rect.left, rect.top, 41, 26, rect.left + ox, rect.top + oy);
        canvas.ImagePart("kb_hl.png", rect.left + 7, rect.top + 26, 34, 28, rect.left + ox + 7,
                         rect.top + oy + 26);
        return;
    }
    canvas.ImagePart("kb_hl.png", rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, rect.left + ox, rect.top + oy);
}

void MainWindowModel::DrawKeyboardOverlays(Canvas& canvas) const {
    // The assignment's selected key is the one lit as hovered; any value of KeyCount or more
    // lights none.
    const std::uint8_t hovered = state_.assign.selectedKey;
    const bool hoverIsKey = hovered < KeyCount;
    const int ox = KeyboardOrigin.x, oy = KeyboardOrigin.y;
    if (!diyMode_) {
        if (hoverIsKey) {
            DrawLitKey(canvas, hovered);
        }
        // Win is never drawn as modified.
        for (int key = 0; key < KeyCount; ++key) {
            if (key != WinKeyIndex && state_.keyModifiedFlags[static_cast<std::size_t>(key)] != 0) {
                DrawLitKey(canvas, key);
            }
        }
        return;
    }
    const std::uint8_t effect = state_.image.lightEffect;
    // In DIY mode, an effect below the DIY range returns here, so not even the hover outline is
    // drawn.
    if (effect < FirstDiyEffect) {
        return;
    }
    // Effects past DIY5 have no block of their own; their keys show unpainted.
    if (effect < FirstDiyEffect + DiyBlockCount) {
        const auto& block = state_.image.diyBlocks[effect - FirstDiyEffect];
        for (int key = 0; key < KeyCount; ++key) {
            const auto& entry = KeyLayout[static_cast<std::size_t>(key)];
            if (!entry.onPicture) {
                continue;
            }
            const std::size_t offset = entry.matrixOffset;
            // The key's colour is taken from the three bytes after its matrix offset in the
            // effect's block. A colour of all zeros counts as unpainted and is skipped.
            const Rgb colour{block[offset + 1], block[offset + 2], block[offset + 3]};
            if (colour == Rgb{}) {
                continue;
            }
            const auto& rect = entry.keyRect;
            if (key == EnterKeyIndex) {
                // The tall Enter: its upper row and the narrower part below.
                canvas.Fill(rect.left + 307, rect.top + 211, rect.left + 345, rect.top + 235,
                            colour);
                canvas.Fill(rect.left + 315, rect.top + 235, rect.left + 345, rect.top + 262,
                            colour);
            } else {
                canvas.Fill(rect.left + ox, rect.top + oy, rect.right + ox, rect.bottom + oy,
                            colour);
            }
            // The label is drawn in the inverse colour so it stays readable: for example, (200,
            // 50, 0) gives a label in (55, 205, 255).
            canvas.Text(entry.label, entry.labelPoint.x + 302, entry.labelPoint.y + 206, 10,
                        Rgb{static_cast<std::uint8_t>(255 - colour.r),
                            static_cast<std::uint8_t>(255 - colour.g),
                            static_cast<std::uint8_t>(255 - colour.b)});
        }
    }
    // The hover outline is drawn after all the paint, so it stays visible on a painted key. Enter
    // is traced as six segments around its L shape.
    if (hoverIsKey) {
        if (hovered == EnterKeyIndex) {
            canvas.Polyline({{686, 289}, {727, 289}}, White);
            canvas.Polyline({{727, 289}, {727, 344}}, White);
            canvas.Polyline({{686, 289}, {686, 315}}, White);
            canvas.Polyline({{686, 315}, {694, 315}}, White);
            canvas.Polyline({{694, 315}, {694, 345}}, White);
            canvas.Polyline({{694, 345}, {727, 345}}, White);
        } else {
            const auto& rect = KeyLayout[hovered].keyRect;
            // The outline is 3 pixels larger than the key in each direction.
            DrawOutline(canvas, rect.left + 305, rect.top + 209, rect.right - rect.left + 3,
                        rect.bottom - rect.top + 3);
        }
    }
}

}  // namespace zentrik
