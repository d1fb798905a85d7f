// The main window from the keyboard: the areas Tab visits with their names for a screen reader,
// the focus ring, Space as a click, the arrows on the sliders, the keyboard picture and the lists.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "mainwin/MainWindowModel.h"

namespace zentrik {

namespace {

// Widens each character of the decimal text to char16_t; std::to_string yields only ASCII digits
// and a minus sign, so -12 becomes u"-12".
std::u16string Number(int value) {
    std::u16string text;
    for (const char c : std::to_string(value)) {
        text += static_cast<char16_t>(c);
    }
    return text;
}

// Callers pass the last pixel inside the box, and one is added to right and bottom before
// MakeArea. So the header from 19 to 261 covers 243 pixels across.
AccessibleArea Box(int id, std::u16string name, AreaRole role, int left, int top, int right,
                   int bottom) {
    // The hit rectangles are inclusive.
    return MakeArea(id, std::move(name), role, left, top, right + 1, bottom + 1);
}

// Whether the direction picture of `area` (1..4) shows as chosen, as the painter decides it.
bool DirectionShownOn(std::uint8_t effect, std::uint8_t direction, int area) {
    // Effects 13 and 15 (and 16) show two pictures. Area 1 counts as chosen for a single direction
    // value, and area 2 for any of the other three.
    if (effect == 13 || effect == 15) {
        return area == 1 ? direction == 2 : (direction == 1 || direction == 3 || direction == 4);
    }
    if (effect == 16) {
        return area == 1 ? direction == 3 : (direction == 1 || direction == 2 || direction == 4);
    }
    // Every other effect maps area 1..4 to direction 3, 4, 2, 1 in turn; `area` must stay within
    // 1..4 to index this table.
    static constexpr std::uint8_t FourWays[4] = {3, 4, 2, 1};
    return direction == FourWays[area - 1];
}

// Integer halving rounds toward zero, so a rectangle from 10 to 15 has its centre at 12.
int CentreX(const PictureRect& rect) {
    return (rect.left + rect.right) / 2;
}

int CentreY(const PictureRect& rect) {
    return (rect.top + rect.bottom) / 2;
}

// `key` must index KeyLayout. Keys off the picture never take focus, and the Win and Fn keys take
// it only in DIY mode.
bool KeyTakesFocus(int key, bool diyMode) {
    const auto& entry = KeyLayout[static_cast<std::size_t>(key)];
    return entry.onPicture && (diyMode || (key != WinKeyIndex && key != FnKeyIndex));
}

// The key an arrow leads to from `from`: the nearest key its row shares for Left and Right, the
// nearest key of the next row up or down (by top or bottom edge, so that the tall keys count in
// the row they start or end in) for Up and Down; `from` itself at the picture's edge.
int NeighbourKey(int from, NavKey key, bool diyMode) {
    // The search starts from the centre of the current key. With no candidate found, `best` stays
    // `from`, which is also how the loop knows to accept its first candidate whatever its score.
    const auto& start = KeyLayout[static_cast<std::size_t>(from)].keyRect;
    const int x0 = CentreX(start), y0 = CentreY(start);
    int best = from;
    long bestScore = 0;
    for (int k = 0; k < KeyCount; ++k) {
        if (k == from || !KeyTakesFocus(k, diyMode)) {
            continue;
        }
        const auto& rect = KeyLayout[static_cast<std::size_t>(k)].keyRect;
        const int dx = CentreX(rect) - x0;
        long score = 0;
        switch (key) {
            case NavKey::Left:
            case NavKey::Right:
                // A key counts as in the same row when its vertical span overlaps the start key's
                // span and it lies on the pressed side. Horizontal distance weighs eight times the
                // vertical one. For example, dx -30 with dy 20 scores 260 and beats dx -40 with dy
                // 5, which scores 325.
                if (rect.top >= start.bottom || rect.bottom <= start.top ||
                    (key == NavKey::Left ? dx >= 0 : dx <= 0)) {
                    continue;
                }
                score = std::abs(dx) * 8L + std::abs(CentreY(rect) - y0);
                break;
            case NavKey::Down:
                // The row distance times 1000 outweighs any horizontal offset, so the nearest row
                // below wins first and the closest key in it second. A key 40 pixels down and 100
                // across scores 40100 and beats one 80 pixels straight down at 80000.
                if (rect.top <= start.bottom) {
                    continue;
                }
                score = (rect.top - start.top) * 1000L + std::abs(dx);
                break;
            case NavKey::Up:
                if (rect.bottom >= start.top) {
                    continue;
                }
                score = (start.bottom - rect.bottom) * 1000L + std::abs(dx);
                break;
            default:
                return from;
        }
        // The comparison is strict, so on equal scores the key with the lower index stays chosen.
        if (best == from || score < bestScore) {
            best = k;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace

// Builds the areas that keyboard focus and the screen reader use, in screen order from top to
// bottom. Each box repeats the rectangle HitTestPanel tests for the same hit code, so a ClickAt on
// an area's centre runs the same command as the mouse would. Areas of a collapsed section are left
// out.
std::vector<AccessibleArea> MainWindowModel::Areas() const {
    const bool zh = Chinese();
    const auto say = [zh](std::u16string_view english, std::u16string_view chinese) {
        return std::u16string(zh ? chinese : english);
    };
    const auto layout = Layout();
    const auto& image = state_.image;
    const std::uint8_t effect = image.lightEffect;
    std::vector<AccessibleArea> areas;
    // The slider's value, range and spoken text are read from the BitSlider itself. KeyPress
    // relies on all three being set here when it computes an arrow step.
    const auto slider = [&](int id, std::u16string name, int left, int top) {
        const auto& bits = Slider(id);
        AccessibleArea area = Box(id, std::move(name), AreaRole::Slider, left, top,
                                  left + SliderTrackWidth - 1, top + SliderTrackHeight - 1);
        area.value = bits.position;
        area.minimum = bits.minimum;
        area.maximum = bits.maximum;
        area.valueText = Number(bits.position);
        areas.push_back(std::move(area));
    };
    const auto radio = [&](int id, std::u16string name, int left, int top, int right, int bottom,
                           bool checked) {
        areas.push_back(Box(id, std::move(name), AreaRole::RadioButton, left, top, right, bottom));
        areas.back().checked = checked;
    };

    areas.push_back(
        Box(HitLightHeader, say(u"Light", u"灯光"), AreaRole::Button, 19, 110, 261, 130));
    if (!sections.lightCollapsed) {
        areas.push_back(
            Box(HitEffectBox, say(u"Effect", u"效果"), AreaRole::ComboBox, 28, 158, 248, 173));
        // When FindEffect finds no entry, the combo box is listed with no value text.
        if (const auto* entry = FindEffect(effect)) {
            areas.back().valueText = say(entry->english, entry->chinese);
        }
        // Effects from FirstDiyEffect on replace the direction pictures and the colour swatches
        // with the Keymap and DIY radios.
        if (effect >= FirstDiyEffect) {
            radio(HitKeymapRadio, u"Keymap", 28, 200, 42, 214, !diyMode);
            radio(HitDiyRadio, u"DIY", 130, 200, 144, 214, diyMode);
        } else {
            // Which direction pictures the effect shows, left to right, and what each one is.
            std::vector<std::u16string> directions;
            // Effect 3 shows four pictures, effects 13, 15 and 16 show two, and any other effect
            // shows none.
            if (effect == 3) {
                directions = {say(u"Up", u"上"), say(u"Down", u"下"), say(u"Right", u"右"),
                              say(u"Left", u"左")};
            } else if (effect == 13 || effect == 15) {
                directions = {say(u"Right", u"右"), say(u"Left", u"左")};
            } else if (effect == 16) {
                directions = {say(u"Up", u"上"), say(u"Down", u"下")};
            }
            for (std::size_t i = 0; i < directions.size(); ++i) {
                const int area = static_cast<int>(i) + 1;
                // Pictures sit 50 pixels apart from x 29 and are 35 wide: 29, 79, 129 and 179, the
                // same as records 4 to 7 of the button table.
                const int left = 29 + 50 * static_cast<int>(i);
                radio(HitDirection1 + static_cast<int>(i),
                      say(u"Direction ", u"方向 ") + directions[i], left, 197, left + 35, 212,
                      DirectionShownOn(effect, image.lightDirection, area));
            }
            for (int k = 1; k <= 8; ++k) {
                if (k == MulticolourSelect && effect == StaticEffect) {
                    continue;  // no multicolour picture to choose
                }
                // Swatches step 25 pixels from x 28 and are 20 wide, so swatch 3 spans 78 to 98,
                // matching the range HitTestPanel tests.
                const int left = 28 + 25 * (k - 1);
                radio(HitSwatch1 + k - 1,
                      k == MulticolourSelect ? say(u"Multicolour", u"多彩")
                                             : say(u"Colour ", u"颜色 ") + Number(k),
                      left, 223, left + 20, 243, image.lightColourSelect == k);
            }
        }
        // While the effect list is open, no slider is listed. The speed slider is listed only for
        // effects that are not static and are below 50.
        if (!effectListOpen) {
            slider(BrightnessSliderId, say(u"Brightness", u"亮度"), 28, 260);
            if (effect != StaticEffect && effect < 50) {
                slider(SpeedSliderId, say(u"Speed", u"速度"), 28, 303);
            }
        }
    }
    const int c = layout.c;
    areas.push_back(Box(HitMacroButton, say(u"Macro Management", u"宏管理器"), AreaRole::Button, 19,
                        c + 120, 259, c + 138));

    const int gx = layout.gx, gy = layout.gy;
    areas.push_back(
        Box(HitGameHeader, say(u"Game Mode", u"游戏模式"), AreaRole::Button, 19, gy, 261, gy + 20));
    if (!sections.gameCollapsed) {
        const bool game = image.gameMode != 0, lock = image.winLock != 0;
        radio(HitGameOn, say(u"Game Mode on", u"游戏模式 开启"), gx + 15, gy + 33, gx + 25, gy + 42,
              game);
        radio(HitGameOff, say(u"Game Mode off", u"游戏模式 关闭"), 88, gy + 33, 115, gy + 42,
              !game);
        radio(HitWinLockOn, say(u"Win Lock on", u"Win Lock 开启"), gx + 145, gy + 33, gx + 155,
              gy + 42, lock);
        radio(HitWinLockOff, say(u"Win Lock off", u"Win Lock 关闭"), 218, gy + 33, 245, gy + 42,
              !lock);
    }

    const int rx = layout.rx, ry = layout.ry;
    areas.push_back(Box(HitResponseHeader, say(u"Response Time", u"按键响应时间"), AreaRole::Button,
                        19, ry, 261, ry + 20));
    if (!sections.responseCollapsed) {
        areas.push_back(Box(HitResponseBox, say(u"Response Time", u"按键响应时间"),
                            AreaRole::ComboBox, rx + 9, ry + 28, rx + 229, ry + 44));
        // The stored response time is spoken doubled; a stored 4 reads "8 ms".
        areas.back().valueText = Number(image.responseTime * 2) + u" ms";
    }

    const int py = layout.py;
    areas.push_back(Box(HitReportHeader, say(u"USB Report Rate", u"USB报告率"), AreaRole::Button,
                        19, py, 261, py + 20));
    if (!sections.reportCollapsed) {
        slider(ReportRateSliderId, say(u"USB Report Rate", u"USB报告率"), layout.px + 9, py + 23);
    }

    // A single area stands for the focused key. It is named after the key's label, and its box is
    // the key rectangle moved by KeyboardOrigin into window coordinates.
    const auto& key = KeyLayout[static_cast<std::size_t>(focusedKey_)];
    areas.push_back(Box(KeyboardAreaId, say(u"Key ", u"按键 ") + std::u16string(key.label),
                        AreaRole::Key, key.keyRect.left + KeyboardOrigin.x,
                        key.keyRect.top + KeyboardOrigin.y, key.keyRect.right + KeyboardOrigin.x,
                        key.keyRect.bottom + KeyboardOrigin.y));

    // The bottom-row buttons and the title-bar buttons come last and use the same rectangles as
    // records 14 to 17 and 0 to 2 of the button table.
    areas.push_back(Box(HitProfile, say(u"Profile", u"配置"), AreaRole::Button, 19, 605, 89, 633));
    areas.push_back(
        Box(HitFactoryReset, say(u"Return", u"恢复"), AreaRole::Button, 800, 605, 857, 635));
    areas.push_back(Box(HitCancel, say(u"Cancel", u"取消"), AreaRole::Button, 861, 605, 918, 635));
    areas.push_back(Box(HitSave, say(u"Save", u"保存"), AreaRole::Button, 923, 605, 980, 635));
    areas.push_back(Box(HitHelp, say(u"Help", u"帮助"), AreaRole::Button, 936, 5, 952, 20));
    areas.push_back(
        Box(HitMinimise, say(u"Minimise", u"最小化"), AreaRole::Button, 957, 5, 973, 20));
    areas.push_back(Box(HitClose, say(u"Close", u"关闭"), AreaRole::Button, 978, 5, 994, 20));
    return areas;
}

// The click goes through LeftButtonUp, so an open list, the help menu and the wait for the
// keyboard's settings take it first, just as they would a mouse click.
void MainWindowModel::ClickAt(int x, int y) {
    // A click is a press and a release; the press only marks the button as down, which a
    // keyboard click must not leave behind.
    LeftButtonUp(x, y);
    buttonDown = false;
}

// Returns whether the open list took the key. The effect list has EffectCount rows from y 173 at x
// 28, and the response list has 10 rows placed by Layout.
bool MainWindowModel::ListKeyPress(NavKey key) {
    const bool effects = effectListOpen;
    const int rows = effects ? EffectCount : 10;
    std::uint8_t& hover = effects ? effectListHoverRow : responseListHoverRow;
    const int top = effects ? 173 : Layout().ly;
    const int left = effects ? 28 : Layout().lx;
    switch (key) {
        case NavKey::Up:
        case NavKey::Down:
        case NavKey::Home:
        case NavKey::End: {
            // A hover row outside the list counts as none. From none, Down goes to the first row
            // and Up to the last. Otherwise the move is clamped, so Down on row 9 of 10 stays on
            // row 9.
            const int row = hover < rows ? hover : -1;
            int next = row;
            if (key == NavKey::Home) {
                next = 0;
            } else if (key == NavKey::End) {
                next = rows - 1;
            } else if (key == NavKey::Down) {
                next = row < 0 ? 0 : std::min(rows - 1, row + 1);
            } else {
                next = row < 0 ? rows - 1 : std::max(0, row - 1);
            }
            hover = static_cast<std::uint8_t>(next);
            host_.Repaint();
            return true;
        }
        case NavKey::Space:
            // A click on the chosen row, or outside the list when none is: it closes either way.
            ClickAt(left + 10, hover < rows ? top + 20 * hover + 10 : 0);
            return true;
        case NavKey::Tab:
        case NavKey::BackTab:
            effectListOpen = false;
            responseListOpen = false;
            // Returning false lets KeyPress go on to move the focus with the same Tab.
            return false;  // and the focus moves on
        default:
            return true;  // the list keeps the other keys
    }
}

// Returns whether the key was used. The areas are rebuilt on each press because collapsing
// sections and changing effects adds and removes them.
bool MainWindowModel::KeyPress(NavKey key) {
    if ((effectListOpen || responseListOpen) && ListKeyPress(key)) {
        return true;
    }
    const auto areas = Areas();
    const AccessibleArea* focused = FindArea(areas, focusedArea_);
    switch (key) {
        case NavKey::Tab:
        case NavKey::BackTab:
            // The highlight is cleared only while it still shows the focused key; a mouse hover
            // may have moved it to another key.
            if (focusedArea_ == KeyboardAreaId && state_.assign.selectedKey == focusedKey_) {
                state_.assign.selectedKey = NoKey;  // the key is no longer lit when left
            }
            // When the focused area is no longer listed, for instance after its section collapsed,
            // NextAreaId gets no starting area.
            focusedArea_ =
                NextAreaId(areas, focused ? focusedArea_ : std::nullopt, key == NavKey::Tab);
            if (focusedArea_ == KeyboardAreaId) {
                // The remembered key can stop taking focus, for example the Win key after leaving
                // DIY mode. Focus then falls back to key 0.
                if (!KeyTakesFocus(focusedKey_, diyMode)) {
                    focusedKey_ = 0;
                }
                state_.assign.selectedKey = static_cast<std::uint8_t>(focusedKey_);
            }
            host_.Repaint();
            return true;
        case NavKey::Space:
            // Space on a slider is taken but does nothing. With no focused area, it is left to the
            // caller.
            if (focused == nullptr || focused->role == AreaRole::Slider) {
                return focused != nullptr;
            }
            if (focused->id == KeyboardAreaId) {
                const auto& rect = KeyLayout[static_cast<std::size_t>(focusedKey_)].keyRect;
                // The Enter key's rectangle holds its lower, narrower part too: aim at the top.
                ClickAt(rect.left + KeyboardOrigin.x + 3, rect.top + KeyboardOrigin.y + 3);
            } else {
                ClickAt(focused->CentreX(), focused->CentreY());
            }
            return true;
        default:
            break;
    }
    if (focused == nullptr) {
        return false;
    }
    if (focused->role == AreaRole::Slider) {
        // An empty step means the slider does not use this key. While the keyboard's settings are
        // still being read, a step is reported as taken but not applied.
        const auto step = SliderStep(*focused->value, *focused->minimum, *focused->maximum, key);
        if (!step || ReadingKeyboard()) {
            return step.has_value();
        }
        // The same as a drag to the new value.
        Slider(focused->id).SetPosition(*step);
        Slider(focused->id).UpdateThumb();
        OnSliderChanged(focused->id);
        return true;
    }
    if (focused->id == KeyboardAreaId &&
        (key == NavKey::Left || key == NavKey::Right || key == NavKey::Up || key == NavKey::Down)) {
        // The lit key follows the focus so that the picture shows which key the arrows reached.
        focusedKey_ = NeighbourKey(focusedKey_, key, diyMode);
        state_.assign.selectedKey = static_cast<std::uint8_t>(focusedKey_);
        host_.Repaint();
        return true;
    }
    return false;
}

void MainWindowModel::DrawFocus(Canvas& canvas) {
    // The ring is drawn from freshly built areas so that it follows the current layout. Nothing is
    // drawn when the focused id is no longer listed.
    const auto areas = Areas();
    if (const auto* focused = FindArea(areas, focusedArea_)) {
        DrawFocusRing(canvas, *focused);
    }
}

}  // namespace zentrik
