#pragma once
// The window's first frame, made ready while the window is being shown.

#include <QString>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/Canvas.h"
#include "ui/controls/SkinImages.h"

namespace zentrik::ui {

// What the window's next frame draws: the pictures and text heights it uses, noted by letting the
// model paint onto a canvas that draws nothing.
class FrameContents final : public Canvas {
  public:
    void Image(std::string_view file, int, int) override { pictures.emplace(file); }
    void ImagePart(std::string_view file, int, int, int, int, int, int) override {
        pictures.emplace(file);
    }
    void Bitmap(int id, int, int, int, int, int, int) override { bitmaps.insert(id); }
    void Text(std::u16string_view, int, int, int height, Rgb) override { heights.insert(height); }
    void TextWithin(std::u16string_view, int, int, int height, Rgb, int) override {
        heights.insert(height);
    }
    void Fill(int, int, int, int, Rgb) override {}
    void Polyline(const std::vector<Point>&, Rgb) override {}

    std::set<std::string> pictures;
    std::set<int> bitmaps;
    std::set<int> heights;
};

// Called right after the window's show(), while the window system maps the window: decodes the
// background and the pictures `contents` names into `skins`, at `pixelRatio` only, and loads the
// fonts of its texts, so that the first paint finds them ready. All on the window thread; no
// memory is spent on anything the frame does not draw.
void PrepareFirstFrame(SkinImages& skins, const QString& skinFolder, std::string_view background,
                       const FrameContents& contents, qreal pixelRatio);

}  // namespace zentrik::ui
