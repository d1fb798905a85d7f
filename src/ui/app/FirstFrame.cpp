/*
 * Loads into SkinImages what a FrameContents recorded: the background, every picture and bitmap,
 * and the skin font for each text height.
 */
#include "ui/app/FirstFrame.h"

#include <QFontMetrics>

#include "ui/controls/CellFont.h"

namespace zentrik::ui {

void PrepareFirstFrame(SkinImages& skins, const QString& skinFolder, std::string_view background,
                       const FrameContents& contents, qreal pixelRatio) {
    (void)skins.Compact(SkinPath(skinFolder, background), pixelRatio);
    for (const auto& file : contents.pictures) {
        (void)skins.Compact(SkinPath(skinFolder, file), pixelRatio);
    }
    for (const int id : contents.bitmaps) {
        (void)skins.CompactBitmap(id, pixelRatio);
    }
    for (const auto& [height, text] : contents.texts) {
        const SkinFont* font = skins.Font(skinFolder, height, pixelRatio);
        // The ascent is asked for only so that Qt loads the font now; the value is thrown away.
        if (font == nullptr || !font->Covers(text)) {
            (void)QFontMetrics(WindowTextFont(height)).ascent();
        }
    }
}

}  // namespace zentrik::ui
