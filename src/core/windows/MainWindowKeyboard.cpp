// The main window from the keyboard: the areas Tab visits with their names for a screen reader,
// the focus ring, Space as a click, the arrows on the sliders, the keyboard picture and the lists.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "windows/MainWindowModel.h"

namespace zentrik {

namespace {

// Widens std::to_string's ASCII digits and minus sign one by one, so -12 becomes u"-12".
std::u16string Number(int value) {
    std::u16string text;
    for (const char c : std::to_string(value)) {
        text += static_cast<char16_t>(c);
    }
    return text;
}

// Whether the direction picture of `area` (1..4) shows as chosen, as the painter decides it.
bool DirectionShownOn(std::uint8_t effect, std::uint8_t direction, int area) {
    // Effects 13 and 15 light picture 1 for direction 2 and any other picture for directions 1, 3
    // or 4. Effect 16 does the same with direction 3 for picture 1.
    if (effect == 13 || effect == 15) {
        return area == 1 ? direction == 2 : (direction == 1 || direction == 3 || direction == 4);
    }
    if (effect == 16) {
        return area == 1 ? direction == 3 : (direction == 1 || direction == 2 || direction == 4);
    }
    // Every other effect maps pictures 1..4 to directions 3, 4, 2, 1, so area 3 is lit for
    // direction 2. area must stay in 1..4, as it indexes this table at area - 1.
    static constexpr std::uint8_t FourWays[4] = {3, 4, 2, 1};
    return direction == FourWays[area - 1];
}

// Integer halving rounds toward zero: left 10 and right 15 give 12.
int CentreX(const PictureRect& rect) {
    return (rect.left + rect.right) / 2;
}

int CentreY(const PictureRect& rect) {
    return (rect.top + rect.bottom) / 2;
}

// Only keys drawn on the picture take focus, and the Win and Fn keys only in DIY mode. key must be
// a valid KeyLayout index.
bool KeyTakesFocus(int key, bool diyMode) {
    const auto& entry = KeyLayout[static_cast<std::size_t>(key)];
    return entry.onPicture && (diyMode || (key != WinKeyIndex && key != FnKeyIndex));
}

// The key an arrow leads to from `from`: the nearest key its row shares for Left and Right, the
// nearest key of the next row up or down (by top or bottom edge, so that the tall keys count in
// the row they start or end in) for Up and Down; `from` itself at the picture's edge.
int NeighbourKey(int from, NavKey key, bool diyMode) {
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
                // Left and Right accept only keys whose rectangle overlaps the start's rows and
                // whose centre lies on the pressed side.
                if (rect.top >= start.bottom || rect.bottom <= start.top ||
                    (key == NavKey::Left ? dx >= 0 : dx <= 0)) {
                    continue;
                }
                // Horizontal distance weighs eight times the vertical offset, so the near key in
                // the row wins. dx 40 with dy 2 scores 322, while dx 38 with dy 10 scores 314 and
                // is chosen.
                score = std::abs(dx) * 8L + std::abs(CentreY(rect) - y0);
                break;
            case NavKey::Down:
                if (rect.top <= start.bottom) {
                    continue;
                }
                // Scaling the top-to-top gap by 1000 lets the nearest row win before column
                // distance counts. A key whose top is 20 lower and 300 across scores 20300 and
                // beats one 21 lower straight below, at 21000.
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
        // The first candidate is always taken; later ones need a strictly lower score, so a tie
        // keeps the key with the lower index.
        if (best == from || score < bestScore) {
            best = k;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace

// Builds the screen reader's list in the order areas are added, and KeyPress hands that order to
// NextAreaId for Tab. A collapsed section adds only its header, and the keyboard picture adds one
// area, for focusedKey_.
std::vector<AccessibleArea> MainWindowModel::Areas() const {
    const bool zh = Chinese();
    const auto say = [zh](std::u16string_view english, std::u16string_view chinese) {
        return std::u16string(zh ? chinese : english);
    };
    const auto& image = state_.image;
    const std::uint8_t effect = image.lightEffect;
    std::vector<AccessibleArea> areas;
    // Returns a reference into areas that the next push_back may invalidate, so each caller sets
    // its fields at once.
    const auto area = [&](int hit, std::u16string name, AreaRole role) -> AccessibleArea& {
        areas.push_back(MakeArea(hit, std::move(name), role, AreaRect(hit)));
        return areas.back();
    };
    const auto slider = [&](int id, std::u16string name) {
        const auto& bits = Slider(id);
        AccessibleArea shown =
            MakeArea(id, std::move(name), AreaRole::Slider, SliderPlacement(id).rect);
        shown.value = bits.position;
        shown.minimum = bits.minimum;
        shown.maximum = bits.maximum;
        shown.valueText = Number(bits.position);
        areas.push_back(std::move(shown));
    };
    const auto radio = [&](int hit, std::u16string name, bool checked) {
        area(hit, std::move(name), AreaRole::RadioButton).checked = checked;
    };

    area(HitLightHeader, say(u"Light", u"灯光"), AreaRole::Button);
    if (!sections_.lightCollapsed) {
        auto& box = area(HitEffectBox, say(u"Effect", u"效果"), AreaRole::ComboBox);
        // An effect number that FindEffect does not know leaves the box without a value text.
        if (const auto* entry = FindEffect(effect)) {
            box.valueText = say(entry->english, entry->chinese);
        }
        // Effects from FirstDiyEffect up show the Keymap and DIY radios in place of directions and
        // swatches. These two names are the same in both languages.
        if (effect >= FirstDiyEffect) {
            radio(HitKeymapRadio, u"Keymap", !diyMode_);
            radio(HitDiyRadio, u"DIY", diyMode_);
        } else {
            // Which direction pictures the effect shows, left to right, and what each one is.
            std::vector<std::u16string> directions;
            if (effect == 3) {
                directions = {say(u"Up", u"上"), say(u"Down", u"下"), say(u"Right", u"右"),
                              say(u"Left", u"左")};
            } else if (effect == 13 || effect == 15) {
                directions = {say(u"Right", u"右"), say(u"Left", u"左")};
            } else if (effect == 16) {
                directions = {say(u"Up", u"上"), say(u"Down", u"下")};
            }
            for (std::size_t i = 0; i < directions.size(); ++i) {
                const int index = static_cast<int>(i);
                // Picture i has the id HitDirection1 + i and is checked by DirectionShownOn for
                // area i + 1, which stays in 1..4.
                radio(HitDirection1 + index, say(u"Direction ", u"方向 ") + directions[i],
                      DirectionShownOn(effect, image.lightDirection, index + 1));
            }
            for (int k = 1; k <= SwatchCount; ++k) {
                if (k == MulticolourSelect && effect == StaticEffect) {
                    continue;  // no multicolour picture to choose
                }
                // Swatch k has the id HitSwatch1 + k - 1 and is checked when lightColourSelect
                // equals k. The MulticolourSelect swatch is named Multicolour and the others by
                // number, such as Colour 2.
                radio(HitSwatch1 + k - 1,
                      k == MulticolourSelect ? say(u"Multicolour", u"多彩")
                                             : say(u"Colour ", u"颜色 ") + Number(k),
                      image.lightColourSelect == k);
            }
        }
        // An open effect list drops both sliders from the list. Speed also needs a non-static
        // effect below 50, the same test SliderPlacement uses.
        if (!effectListOpen_) {
            slider(BrightnessSliderId, say(u"Brightness", u"亮度"));
            if (effect != StaticEffect && effect < 50) {
                slider(SpeedSliderId, say(u"Speed", u"速度"));
            }
        }
    }
    area(HitMacroButton, say(u"Macro Management", u"宏管理器"), AreaRole::Button);

    area(HitGameHeader, say(u"Game Mode", u"游戏模式"), AreaRole::Button);
    if (!sections_.gameCollapsed) {
        const bool game = image.gameMode != 0, lock = image.winLock != 0;
        radio(HitGameOn, say(u"Game Mode on", u"游戏模式 开启"), game);
        radio(HitGameOff, say(u"Game Mode off", u"游戏模式 关闭"), !game);
        radio(HitWinLockOn, say(u"Win Lock on", u"Win Lock 开启"), lock);
        radio(HitWinLockOff, say(u"Win Lock off", u"Win Lock 关闭"), !lock);
    }

    area(HitResponseHeader, say(u"Response Time", u"按键响应时间"), AreaRole::Button);
    if (!sections_.responseCollapsed) {
        // The stored response time is shown doubled, so 5 reads "10 ms".
        area(HitResponseBox, say(u"Response Time", u"按键响应时间"), AreaRole::ComboBox).valueText =
            Number(image.responseTime * 2) + u" ms";
    }

    area(HitReportHeader, say(u"USB Report Rate", u"USB报告率"), AreaRole::Button);
    if (!sections_.reportCollapsed) {
        slider(ReportRateSliderId, say(u"USB Report Rate", u"USB报告率"));
    }

    const auto& key = KeyLayout[static_cast<std::size_t>(focusedKey_)];
    const auto& keyRect = key.keyRect;
    const int ox = KeyboardOrigin.x, oy = KeyboardOrigin.y;
    // The keyboard area is the focused key's rectangle, moved by KeyboardOrigin into window
    // coordinates and named by the key's label.
    areas.push_back(MakeArea(
        KeyboardAreaId, say(u"Key ", u"按键 ") + std::u16string(key.label), AreaRole::Key,
        RectThrough(keyRect.left + ox, keyRect.top + oy, keyRect.right + ox, keyRect.bottom + oy)));

    area(HitProfile, say(u"Profile", u"配置"), AreaRole::Button);
    area(HitFactoryReset, say(u"Return", u"恢复"), AreaRole::Button);
    area(HitCancel, say(u"Cancel", u"取消"), AreaRole::Button);
    area(HitSave, say(u"Save", u"保存"), AreaRole::Button);
    area(HitHelp, say(u"Help", u"帮助"), AreaRole::Button);
    area(HitMinimise, say(u"Minimise", u"最小化"), AreaRole::Button);
    area(HitClose, say(u"Close", u"关闭"), AreaRole::Button);
    return areas;
}

void MainWindowModel::ClickAt(int x, int y) {
    // A click is a press and a release; the press only marks the button as down, which a
    // keyboard click must not leave behind.
    LeftButtonUp(x, y);
    buttonDown_ = false;
}

// Handles keys while the effect list is open, or otherwise the response list; true means the key
// is used up. A hover row outside the list, such as 0xFF, counts as none.
bool MainWindowModel::ListKeyPress(NavKey key) {
    const bool effects = effectListOpen_;
    const int rows = effects ? EffectCount : ResponseTimeCount;
    std::uint8_t& hover = effects ? effectListHoverRow_ : responseListHoverRow_;
    const Rect list = effects ? EffectListRows() : ResponseListRows();
    const int top = list.top;
    const int left = list.left;
    switch (key) {
        case NavKey::Up:
        case NavKey::Down:
        case NavKey::Home:
        case NavKey::End: {
            const int row = hover < rows ? hover : -1;
            int next = row;
            if (key == NavKey::Home) {
                next = 0;
            } else if (key == NavKey::End) {
                next = rows - 1;
            } else if (key == NavKey::Down) {
                // From no row, Down starts at row 0 and Up at the last row. Otherwise both stop at
                // the ends, so Down on the last row stays there.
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
            ClickAt(left + 10, hover < rows ? top + ListRowHeight * hover + 10 : 0);
            return true;
        case NavKey::Tab:
        case NavKey::BackTab:
            effectListOpen_ = false;
            responseListOpen_ = false;
            return false;  // and the focus moves on
        default:
            return true;  // the list keeps the other keys
    }
}

// The lists get the key first, and only Tab and BackTab fall through, after closing them. Areas
// are rebuilt for each press, so focused is null when focusedArea_ is no longer in the list.
bool MainWindowModel::KeyPress(NavKey key) {
    if ((effectListOpen_ || responseListOpen_) && ListKeyPress(key)) {
        return true;
    }
    const auto areas = Areas();
    const AccessibleArea* focused = FindArea(areas, focusedArea_);
    switch (key) {
        case NavKey::Tab:
        case NavKey::BackTab:
            // The lit key is cleared only if it is still the focused one; a key lit by the mouse
            // since then stays lit.
            if (focusedArea_ == KeyboardAreaId && state_.assign.selectedKey == focusedKey_) {
                state_.assign.selectedKey = NoKey;  // the key is no longer lit when left
            }
            // With no focused area, NextAreaId starts from nothing rather than from an id that is
            // gone.
            focusedArea_ =
                NextAreaId(areas, focused ? focusedArea_ : std::nullopt, key == NavKey::Tab);
            if (focusedArea_ == KeyboardAreaId) {
                // A focused key that cannot take focus now, such as Win outside DIY mode, falls
                // back to key 0.
                if (!KeyTakesFocus(focusedKey_, diyMode_)) {
                    focusedKey_ = 0;
                }
                state_.assign.selectedKey = static_cast<std::uint8_t>(focusedKey_);
            }
            host_.Repaint();
            return true;
        case NavKey::Space:
            // Space on a slider is used up but does nothing; with no focus it is not used up.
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
        // Areas sets value, minimum and maximum for every slider area. While the keyboard is being
        // read, a key that has a step is still used up, but the slider stays where it is.
        const auto step = SliderStep(*focused->value, *focused->minimum, *focused->maximum, key);
        if (!step || ReadingKeyboard()) {
            return step.has_value();
        }
        // The same as a drag to the new value.
        MoveSlider(focused->id, *step);
        return true;
    }
    if (focused->id == KeyboardAreaId &&
        (key == NavKey::Left || key == NavKey::Right || key == NavKey::Up || key == NavKey::Down)) {
        // The arrows walk the keyboard picture and light the new key.
        focusedKey_ = NeighbourKey(focusedKey_, key, diyMode_);
        state_.assign.selectedKey = static_cast<std::uint8_t>(focusedKey_);
        host_.Repaint();
        return true;
    }
    return false;
}

void MainWindowModel::DrawFocus(Canvas& canvas) const {
    const auto areas = Areas();
    if (const auto* focused = FindArea(areas, focusedArea_)) {
        DrawFocusRing(canvas, *focused);
    }
}

}  // namespace zentrik
