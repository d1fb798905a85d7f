// The "Light" section of the side panel: effect, colours, direction, brightness and speed, and the
// DIY paint mode in which a click on a key of the picture sets that key's colour.

#include "mainwin/MainWindowModel.h"

namespace zentrik {

namespace {

// Background of an effect-list row that the pointer is not over.
constexpr Rgb ListRow{0x3B, 0x3B, 0x3B};
constexpr Rgb ListHoverRow{0x50, 0, 0};
// Drawn in every swatch instead of the stored colours while the effect is multicolour-only.
constexpr Rgb GreySwatch{0xC0, 0xC0, 0xC0};

}  // namespace

// Drawing also changes state: it clamps image.lightColourSelect, can force it to
// MulticolourSelect, and sets both sliders' visibility. Because of that, a redraw is also what
// corrects the selection and slider state after other handlers have run. A collapsed section hides
// both sliders and draws only the title.
void MainWindowModel::DrawLightSection(Canvas& canvas) {
    auto& image = state_.image;
    auto& speed = sliderWindows_[0];
    auto& brightness = sliderWindows_[1];
    canvas.Image("itemBK.png", 19, 110);
    Text(canvas, u"Light", u"灯光", 19, 110, 15);
    if (sections.lightCollapsed) {
        speed.visible = false;
        brightness.visible = false;
        return;
    }
    canvas.Image("LEDEffect_open.png", 19, 130);
    Text(canvas, u"Effect", u"效果", 28, 137, 15);
    canvas.Image("Light_Item.png", 28, 158);

    const std::uint8_t effect = image.lightEffect;
    // Effect 1 and effects from 50 up have no speed, so the speed slider is hidden for them.
    if (effect != 1 && effect < 50) {
        canvas.Image("freq.png", 19, 245);
        DrawSlider(canvas, SpeedSliderId);
        if (!effectListOpen) {
            speed.visible = true;
            Text(canvas, u"Speed", u"速度", 28, 290, 13);
            Text(canvas, u"Slow", u"慢", 28, 317, 13);
            Text(canvas, u"Fast", u"快", 230, 317, 13);
        }
    } else {
        speed.visible = false;
    }

    Text(canvas, u"Brightness", u"亮度", 28, 247, 13);
    Text(canvas, u"Dark", u"黑", 28, 274, 13);
    Text(canvas, u"Bright", u"亮", 230, 274, 13);
    // While the effect list is open its rows cover y 173 and below, over the sliders, so the
    // slider windows are hidden.
    if (!effectListOpen) {
        brightness.visible = true;
        DrawSlider(canvas, BrightnessSliderId);
    } else {
        brightness.visible = false;
    }

    if (effect < FirstDiyEffect) {
        if (effect != 1) {
            canvas.Image("8.png", 203, 223);
        }
        // Keeps the selection in 1..8 so the outline lands on a slot: 0 becomes 1 and, for
        // example, 12 becomes 8.
        if (image.lightColourSelect > 8) {
            image.lightColourSelect = 8;
        } else if (image.lightColourSelect == 0) {
            image.lightColourSelect = 1;
        }
        // Swatch k fills x 28+25(k-1) to 48+25(k-1), so k=3 covers 78–98. The outline below starts
        // 2 px outside that at x 26+25(k-1). Selection 8 maps to x 203, where 8.png is drawn.
        for (int k = 1; k <= 7; ++k) {
            const auto& slot = image.lightColours[static_cast<std::size_t>(k - 1)];
            const Rgb colour =
                IsMulticolourOnly(effect) ? GreySwatch : Rgb{slot[0], slot[1], slot[2]};
            canvas.Fill(28 + 25 * (k - 1), 223, 48 + 25 * (k - 1), 243, colour);
        }
        if (IsMulticolourOnly(effect)) {
            image.lightColourSelect = MulticolourSelect;
        }
        const int k = image.lightColourSelect;
        DrawOutline(canvas, 26 + 25 * (k - 1), 221, 23, 23);
    }

    const auto directionTitle = [&] { Text(canvas, u"Direction", u"方向", 29, 177, 15); };
    const std::uint8_t direction = image.lightDirection;
    // Stored direction values map to buttons as 1 left, 2 right, 3 top and 4 bottom, the same
    // mapping DirectionClick writes back.
    if (effect == 3) {
        directionTitle();
        canvas.Image("Direction-T-Disable.png", 29, 197);
        canvas.Image("Direction-B-Disable.png", 79, 197);
        canvas.Image("Direction-R-Disable.png", 129, 197);
        canvas.Image("Direction-L-Disable.png", 179, 197);
        switch (direction) {
            case 1:
                canvas.Image("Direction-L-Enable.png", 179, 197);
                break;
            case 2:
                canvas.Image("Direction-R-Enable.png", 129, 197);
                break;
            case 3:
                canvas.Image("Direction-T-Enable.png", 29, 197);
                break;
            case 4:
                canvas.Image("Direction-B-Enable.png", 79, 197);
                break;
            default:
                break;
        }
    } else if (effect == 13 || effect == 15) {
        directionTitle();
        canvas.Image("Direction-R-Disable.png", 29, 197);
        canvas.Image("Direction-L-Disable.png", 79, 197);
        if (direction == 2) {
            canvas.Image("Direction-R-Enable.png", 29, 197);
        } else if (direction == 1 || direction == 3 || direction == 4) {
            canvas.Image("Direction-L-Enable.png", 79, 197);
        }
    } else if (effect == 16) {
        directionTitle();
        canvas.Image("Direction-T-Disable.png", 29, 197);
        canvas.Image("Direction-B-Disable.png", 79, 197);
        if (direction == 3) {
            canvas.Image("Direction-T-Enable.png", 29, 197);
        } else if (direction == 1 || direction == 2 || direction == 4) {
            canvas.Image("Direction-B-Enable.png", 79, 197);
        }
    } else if (effect >= FirstDiyEffect) {
        // DIY effects show a Keymap/DIY toggle in place of direction buttons, lit according to
        // diyMode.
        canvas.Image(diyMode ? "Disable.png" : "Enable.png", 28, 199);
        canvas.Image(diyMode ? "Enable.png" : "Disable.png", 130, 199);
        canvas.Text(u"Keymap", 45, 197, 15, White);
        canvas.Text(u"DIY", 147, 197, 15, White);
    }

    if (const auto* entry = FindEffect(effect)) {
        Text(canvas, entry->english, entry->chinese, 28, 158, 14);
    }
}

// Each row is 20 px high starting at y 173. The hovered row is drawn in ListHoverRow, and the
// sliders are hidden again on every draw.
void MainWindowModel::DrawEffectList(Canvas& canvas) {
    if (!effectListOpen) {
        return;
    }
    sliderWindows_[0].visible = false;
    sliderWindows_[1].visible = false;
    for (int row = 0; row < EffectCount; ++row) {
        canvas.Fill(28, 173 + 20 * row, 248, 193 + 20 * row,
                    row == effectListHoverRow ? ListHoverRow : ListRow);
        const auto& entry = EffectTable[static_cast<std::size_t>(row)];
        Text(canvas, entry.english, entry.chinese, 28, 173 + 20 * row, 18);
    }
}

void MainWindowModel::OpenEffectList() {
    if (sections.lightCollapsed) {
        return;
    }
    effectListOpen = true;
    sliderWindows_[0].visible = false;
    sliderWindows_[1].visible = false;
}

// The row is (y-173)/20, so y 213 gives row 2. 0xFF marks no hovered row.
void MainWindowModel::EffectListHover(int x, int y) {
    if (x >= 28 && x <= 248 && y >= 173 && y <= 493) {
        effectListHoverRow = static_cast<std::uint8_t>((y - 173) / 20);
    } else {
        effectListHoverRow = 0xFF;
    }
}

// The list closes on any click, and a click outside the rows leaves the effect unchanged. diyMode
// follows the new effect. The speed slider is shown even for effects without speed, and the next
// DrawLightSection hides it again.
void MainWindowModel::EffectListClick(int x, int y) {
    effectListOpen = false;
    if (!(x >= 28 && x <= 248 && y >= 173 && y <= 492)) {
        return;
    }
    const int row = (y - 173) / 20;
    effectListHoverRow = static_cast<std::uint8_t>(row);
    SelectEffect(state_.image, EffectTable[static_cast<std::size_t>(row)].code);
    diyMode = state_.image.lightEffect >= FirstDiyEffect;
    sliderWindows_[0].visible = true;
}

// The first click on a swatch selects it, and a click on the already selected swatch opens the
// colour chooser. For example, with 3 selected, clicking 3 stores the chosen colour in
// lightColours[2], and cancelling changes nothing. The multicolour slot is only ever selected.
void MainWindowModel::SwatchClick(int k) {
    auto& image = state_.image;
    if (sections.lightCollapsed || image.lightEffect >= FirstDiyEffect) {
        return;
    }
    if (!ColourSelectAllowed(image.lightEffect, static_cast<std::uint8_t>(k))) {
        return;
    }
    if (k == MulticolourSelect) {
        image.lightColourSelect = MulticolourSelect;
    } else if (k != image.lightColourSelect) {
        image.lightColourSelect = static_cast<std::uint8_t>(k);
    } else if (const auto colour = host_.ChooseColour()) {
        image.lightColours[static_cast<std::size_t>(k - 1)] = *colour;
    }
}

// area is the 1-based button position from left to right and indexes the table for the current
// effect. In FourWays, buttons T, B, R and L give 3, 4, 2 and 1, which matches the mapping
// DrawLightSection uses to light them.
void MainWindowModel::DirectionClick(int area) {
    static constexpr std::uint8_t SideToSide[4] = {2, 1, 2, 1};  // effects 13 and 15
    static constexpr std::uint8_t UpAndDown[4] = {3, 4, 3, 4};   // effect 16
    static constexpr std::uint8_t FourWays[4] = {3, 4, 2, 1};    // every other effect
    const std::uint8_t effect = state_.image.lightEffect;
    const auto* table = (effect == 13 || effect == 15) ? SideToSide
                        : effect == 16                 ? UpAndDown
                                                       : FourWays;
    state_.image.lightDirection = table[area - 1];
}

// Works only for an effect that has a DIY block. Each key takes four bytes at its matrix offset: a
// 0, then the chosen colour's three bytes. For example, Esc at offset 20 gets block[20]=0 and
// block[21..23] set to the colour. A cancelled chooser leaves the block as it was.
void MainWindowModel::PaintDiyKey(int key) {
    const std::uint8_t effect = state_.image.lightEffect;
    if (effect < FirstDiyEffect || effect >= FirstDiyEffect + DiyBlockCount) {
        return;
    }
    const auto colour = host_.ChooseColour();
    if (!colour) {
        return;
    }
    auto& block = state_.image.diyBlocks[effect - FirstDiyEffect];
    const std::size_t offset = KeyLayout[static_cast<std::size_t>(key)].matrixOffset;
    block[offset] = 0;
    block[offset + 1] = (*colour)[0];
    block[offset + 2] = (*colour)[1];
    block[offset + 3] = (*colour)[2];
}

}  // namespace zentrik
