#pragma once
// The Canvas the windows paint on, drawn with a QPainter: either straight onto the window in its
// paint event (BeginOn), or onto a picture of its own that starts as the window's background
// (Begin), for a screenshot or a test.
//
// Coordinates are window pixels. On a screen with more device pixels than window pixels the
// drawing has the screen's resolution: texts are laid out at it and pictures are taken at the
// scale SkinImages chooses for it, so nothing is a small picture stretched. Texts come from the
// skin folder's fonts (SkinFont) where they have them, else from Qt's fonts. Pictures are drawn
// from the form SkinImages keeps them in. A picture of the screen's own scale drawn onto a
// picture of 32-bit pixels (the window's frame, the canvas's own) is copied there pixel for
// pixel, a palette picture expanded on the way, rather than through QPainter, which blends a
// palette picture pixel by pixel.

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QString>

#include <string_view>
#include <vector>

#include "base/Canvas.h"
#include "ui/controls/SkinImages.h"

namespace zentrik::ui {

class QtCanvas final : public Canvas {
  public:
    // `skinFolder` is where the file names given to Image and ImagePart are looked up; it ends
    // in '/' (see SkinFolder). `pixelRatio` is the device pixels per window pixel of the
    // screen the buffer goes to.
    QtCanvas(SkinImages& skins, QString skinFolder, qreal pixelRatio = 1);
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    // Starts a picture of the canvas's own as a copy of the background picture. When that
    // cannot be loaded the canvas stays invalid: every draw does nothing and Result is a null
    // image.
    bool Begin(std::string_view backgroundFile);
    // Draws the background picture on `device` (a widget, from its paint event) and goes on
    // drawing there; false, with nothing drawn, when the picture cannot be loaded. `region` is
    // the part of the device being painted, in window pixels (the paint event's region): nothing
    // outside it is written. The canvas's pixel ratio should be the device's.
    bool BeginOn(QPaintDevice& device, const QRegion& region, std::string_view backgroundFile);
    bool IsValid() const { return target_ != nullptr; }
    // Finishes drawing and returns the canvas's own picture (Format_RGB32, devicePixelRatio()
    // the canvas's, deviceIndependentSize() the background picture's); a null image after
    // BeginOn. Drawing may go on after it.
    QImage Result();

    void Image(std::string_view file, int x, int y) override;
    void ImagePart(std::string_view file, int sx, int sy, int w, int h, int x, int y) override;
    void Bitmap(int id, int sx, int sy, int w, int h, int x, int y) override;
    void Text(std::u16string_view text, int x, int y, int height, Rgb colour) override;
    void TextWithin(std::u16string_view text, int x, int y, int height, Rgb colour,
                    int width) override;
    void Fill(int left, int top, int right, int bottom, Rgb colour) override;
    void Polyline(const std::vector<Point>& points, Rgb colour) override;

  private:
    QPainter& Painter();
    // Draws `text` from the skin folder's font of `height` when there is one that has all its
    // characters (and, for a `width` above 0, fits it within that width); false when the text is
    // left to Qt's fonts.
    bool SkinText(std::u16string_view text, int x, int y, int height, Rgb colour, int width);
    void CopyPart(const QImage& source, int sx, int sy, int w, int h, int x, int y);
    // From now on pictures may be copied straight into `picture` (the picture being drawn on),
    // within `area` in its device pixels, where it keeps 32-bit pixels.
    void AllowDirectCopies(QImage& picture, const QRegion& area);
    // CopyPart by copying the pixels themselves; false, with nothing drawn, where that would not
    // give exactly what QPainter draws (see the top of this file), or is not allowed.
    bool CopyDirect(const QImage& source, int sx, int sy, int w, int h, int x, int y);

    SkinImages& skins_;
    QString folder_;
    qreal pixelRatio_;
    QImage buffer_;
    QPaintDevice* target_ = nullptr;  // buffer_ or the device of BeginOn; null when invalid
    qreal width_ = 0;                 // the background's width in window pixels
    QImage* direct_ = nullptr;        // where pictures may be copied directly; null for nowhere
    QRegion directArea_;              // the part of *direct_ they may go to, in device pixels
    QPainter painter_;
};

}  // namespace zentrik::ui
