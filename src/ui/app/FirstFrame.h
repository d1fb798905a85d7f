#pragma once
// The window's first frame, made ready while the window is being shown.

#include <QObject>
#include <QString>
#include <QWidget>
#include <future>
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

// Gets the window's first frame ready while the window is being shown: its pictures are decoded,
// at the window's scale only, into a picture set of their own on a worker thread, while the
// window thread loads the fonts of its texts. The first paint waits for the worker and takes the
// set over as the window's (the set is the worker's alone until then); pictures decoded for
// another scale than the one the window ends up on are dropped, not kept.
class FirstFramePreparation final : public QObject {
  public:
    FirstFramePreparation(QWidget& window, SkinImages& skins, const QString& skinFolder,
                          std::string_view background, FrameContents contents)
        : QObject(&window),
          skins_(skins),
          pixelRatio_(window.devicePixelRatioF()),
          heights_(std::move(contents.heights)) {
        contents.pictures.emplace(background);
        decoded_ = std::async(std::launch::async, &FirstFramePreparation::Decode, skinFolder,
                              std::move(contents), pixelRatio_);
        window.installEventFilter(this);
    }
    ~FirstFramePreparation() override {
        if (decoded_.valid()) {
            decoded_.wait();
        }
    }

    // On the window thread, while the pictures are being decoded.
    void LoadFonts() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static SkinImages Decode(const QString& skinFolder, const FrameContents& contents,
                             qreal pixelRatio);

    SkinImages& skins_;
    qreal pixelRatio_;
    std::set<int> heights_;
    std::future<SkinImages> decoded_;
};

}  // namespace zentrik::ui
