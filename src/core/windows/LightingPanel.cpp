// The "Light" section of the side panel: effect, colours, direction, brightness and speed, and the
// DIY paint mode in which a click on a key of the picture sets that key's colour.

#include <algorithm>

#include "windows/MainWindowModel.h"

namespace zentrik {

namespace {

// Effect list row backgrounds: ListRow for each row, ListHoverRow for the row whose index equals
// effectListHoverRow_.
constexpr Rgb ListRow{0x3B, 0x3B, 0x3B};
constexpr Rgb ListHoverRow{0x50, 0, 0};
// Fills every colour swatch of a multicolour-only effect, so its stored colours are hidden but
// kept.
constexpr Rgb GreySwatch{0xC0, 0xC0, 0xC0};

}  // namespace

// Later images at the same spot cover earlier ones, which is how a lit direction button and the
// effect name appear. A collapsed section shows only its header.
void MainWindowModel::DrawLightSection(Canvas& canvas) const {
    const auto& image = state_.image;
    canvas.Image("itemBK.png", 19, 110);
    Text(canvas, u"Light", u"灯光", 19, 110, 15);
    if (sections_.lightCollapsed) {
        return;
    }
    canvas.Image("LEDEffect_open.png", 19, 130);
    Text(canvas, u"Effect", u"效果", 28, 137, 15);
    canvas.Image("Light_Item.png", 28, 158);

    const std::uint8_t effect = image.lightEffect;
    // Effect 1 and codes from 50 up get no speed slider. While the effect list is open the speed
    // labels and the brightness slider are left out, but the brightness labels are still drawn.
    if (effect != 1 && effect < 50) {
        canvas.Image("freq.png", 19, 245);
        DrawSlider(canvas, SpeedSliderId);
        if (!effectListOpen_) {
            Text(canvas, u"Speed", u"速度", 28, 290, 13);
            Text(canvas, u"Slow", u"慢", 28, 317, 13);
            Text(canvas, u"Fast", u"快", 230, 317, 13);
        }
    }

    Text(canvas, u"Brightness", u"亮度", 28, 247, 13);
    Text(canvas, u"Dark", u"黑", 28, 274, 13);
    Text(canvas, u"Bright", u"亮", 230, 274, 13);
    if (!effectListOpen_) {
        DrawSlider(canvas, BrightnessSliderId);
    }

    // Swatches exist only below the DIY range. k runs from 1 to MulticolourSelect - 1, so swatch k
    // fills area HitSwatch1 + k - 1 from lightColours[k - 1], and the multicolour area keeps its
    // background image.
    if (effect < FirstDiyEffect) {
        if (effect != 1) {
            canvas.Image("8.png", 203, 223);
        }
        for (int k = 1; k < MulticolourSelect; ++k) {
            const auto& slot = image.lightColours[static_cast<std::size_t>(k - 1)];
            const Rgb colour =
                IsMulticolourOnly(effect) ? GreySwatch : Rgb{slot[0], slot[1], slot[2]};
            const Rect swatch = AreaRect(HitSwatch1 + k - 1);
            // Fill is given right - 1 and bottom - 1, the swatch's last pixel column and row.
            canvas.Fill(swatch.left, swatch.top, swatch.right - 1, swatch.bottom - 1, colour);
        }
        // The choice shown: within the swatches, and multicolour for the effects with only that
        // (SyncImageWithPanel gives the image the same).
        int k = std::clamp<int>(image.lightColourSelect, 1, MulticolourSelect);
        // For example, a stored select of 0 outlines swatch 1, and any value above
        // MulticolourSelect outlines the multicolour swatch.
        if (IsMulticolourOnly(effect)) {
            k = MulticolourSelect;
        }
        const Rect chosen = AreaRect(HitSwatch1 + k - 1);
        // The 23 by 23 outline starts 2 pixels above and to the left of the chosen swatch, so it
        // frames it.
        DrawOutline(canvas, chosen.left - 2, chosen.top - 2, 23, 23);
    }

    const auto directionTitle = [&] { Text(canvas, u"Direction", u"方向", 29, 177, 15); };
    const std::uint8_t direction = image.lightDirection;
    // Codes map to buttons as 1 left at x 179, 2 right at 129, 3 top at 29 and 4 bottom at 79. All
    // four are drawn disabled and the chosen one is overdrawn enabled; DirectionClick's four-way
    // table gives areas 1 to 4 the codes 3, 4, 2, 1, in the same left-to-right order.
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
        canvas.Image(diyMode_ ? "Disable.png" : "Enable.png", 28, 199);
        canvas.Image(diyMode_ ? "Enable.png" : "Disable.png", 130, 199);
        canvas.Text(u"Keymap", 45, 197, 15, White);
        canvas.Text(u"DIY", 147, 197, 15, White);
    }

    // A code missing from the effect table leaves the name blank.
    if (const auto* entry = FindEffect(effect)) {
        Text(canvas, entry->english, entry->chinese, 28, 158, 14);
    }
}

// Row r starts at y = 173 + r * ListRowHeight. RectThrough takes the last pixel, hence the - 1 on
// the bottom.
Rect MainWindowModel::EffectListRows() const {
    return RectThrough(28, 173, 248, 173 + EffectCount * ListRowHeight - 1);
}

void MainWindowModel::DrawEffectList(Canvas& canvas) const {
    if (!effectListOpen_) {
        return;
    }
    const Rect rows = EffectListRows();
    for (int row = 0; row < EffectCount; ++row) {
        const int top = rows.top + ListRowHeight * row;
        canvas.Fill(rows.left, top, rows.right - 1, top + ListRowHeight,
                    row == effectListHoverRow_ ? ListHoverRow : ListRow);
        const auto& entry = EffectTable[static_cast<std::size_t>(row)];
        Text(canvas, entry.english, entry.chinese, rows.left, top, 18);
    }
}

void MainWindowModel::OpenEffectList() {
    if (sections_.lightCollapsed) {
        return;
    }
    effectListOpen_ = true;
}

// The reach extends one pixel below the rows. A point outside gives 0xFF, which matches no row
// index, so DrawEffectList then highlights nothing.
std::uint8_t MainWindowModel::HoverRow(const Rect& rows, int x, int y) {
    const Rect reach{rows.left, rows.top, rows.right, rows.bottom + 1};
    return static_cast<std::uint8_t>(reach.Contains(x, y) ? (y - rows.top) / ListRowHeight : 0xFF);
}

void MainWindowModel::EffectListHover(int x, int y) {
    effectListHoverRow_ = HoverRow(EffectListRows(), x, y);
}

// Any click closes the list, but only a click inside the rows picks row (y - top) / ListRowHeight.
// diyMode_ is read back from the effect that SelectEffect stored, not from the table code.
void MainWindowModel::EffectListClick(int x, int y) {
    effectListOpen_ = false;
    const Rect rows = EffectListRows();
    if (!rows.Contains(x, y)) {
        return;
    }
    const int row = (y - rows.top) / ListRowHeight;
    effectListHoverRow_ = static_cast<std::uint8_t>(row);
    SelectEffect(state_.image, EffectTable[static_cast<std::size_t>(row)].code);
    diyMode_ = state_.image.lightEffect >= FirstDiyEffect;
}

// The first click on a colour swatch only selects it. A click on the already selected swatch opens
// the colour chooser and overwrites lightColours[k - 1], and a cancelled chooser leaves it
// unchanged. The multicolour swatch is only ever selected. Nothing happens while the section is
// collapsed, for DIY effects, or when ColourSelectAllowed refuses the pair.
void MainWindowModel::SwatchClick(int k) {
    auto& image = state_.image;
    if (sections_.lightCollapsed || image.lightEffect >= FirstDiyEffect) {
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

// area runs from 1 to 4, counted from the leftmost button. For example, effect 13 with area 2
// stores 1, which lights the left button drawn at x 79.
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

// Each DIY effect owns diyBlocks[effect - FirstDiyEffect]. The key's four bytes at its
// matrixOffset become 0 followed by the chooser's three colour bytes in order. Effects outside the
// DIY blocks and a cancelled chooser change nothing.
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
