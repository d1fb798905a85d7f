#pragma once
// The Canvas the windows paint on: a back buffer that starts as the window's background picture,
// drawn with a QPainter. The view paints the whole buffer onto the window in one go.
//
// Coordinates are window pixels. On a screen with more device pixels than window pixels the
// buffer has the screen's resolution: texts are laid out at it and pictures are taken at the
// scale SkinImages chooses for it, so nothing is a small picture stretched. Pictures are drawn
// from the form SkinImages keeps them in; a palette background is expanded straight into the
// buffer.

#include <QImage>
#include <QPainter>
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

    // Starts the back buffer as a copy of the background picture. When that cannot be loaded
    // the canvas stays invalid: every draw does nothing and Result is a null image.
    bool Begin(std::string_view backgroundFile);
    bool IsValid() const { return !buffer_.isNull(); }
    // Finishes drawing and returns the back buffer (Format_RGB32, devicePixelRatio() the
    // canvas's, deviceIndependentSize() the background picture's). Drawing may go on after it.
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
    void CopyPart(const QImage& source, int sx, int sy, int w, int h, int x, int y);

    SkinImages& skins_;
    QString folder_;
    qreal pixelRatio_;
    QImage buffer_;
    QPainter painter_;
};

}  // namespace zentrik::ui
