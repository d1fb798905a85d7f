#pragma once
// The window's first frame, made ready while the window is being shown.

#include <QString>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Canvas.h"
#include "ui/controls/SkinImages.h"

namespace zentrik::ui {

// What the window's next frame draws: the pictures and texts it uses, noted by letting the model
// paint onto a canvas that draws nothing.
class FrameContents final : public Canvas {
  public:
    void Image(std::string_view file, int, int) override { pictures.emplace(file); }
    void ImagePart(std::string_view file, int, int, int, int, int, int) override {
        pictures.emplace(file);
    }
    void Bitmap(int id, int, int, int, int, int, int) override { bitmaps.insert(id); }
    void Text(std::u16string_view text, int, int, int height, Rgb) override {
        texts.emplace(height, text);
    }
    void TextWithin(std::u16string_view text, int, int, int height, Rgb, int) override {
        texts.emplace(height, text);
    }
    void Fill(int, int, int, int, Rgb) override {}
    void Polyline(const std::vector<Point>&, Rgb) override {}

    std::set<std::string> pictures;
    std::set<int> bitmaps;
    std::set<std::pair<int, std::u16string>> texts;  // height and text
};

// Called right after the window's show(), while the window system maps the window: decodes the
// background and the pictures `contents` names into `skins`, at `pixelRatio` only, and reads the
// skin fonts of its texts, so that the first paint finds them ready. Qt's fonts (and with them the
// system's font configuration) are loaded only for a text the skin fonts cannot draw. All on the
// window thread; no memory is spent on anything the frame does not draw.
void PrepareFirstFrame(SkinImages& skins, const QString& skinFolder, std::string_view background,
                       const FrameContents& contents, qreal pixelRatio);

}  // namespace zentrik::ui
