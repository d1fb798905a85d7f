#pragma once
// What every skinned window of the program does to show itself: its model draws on the window's
// background picture, straight onto the window in its paint event, or onto a picture of the
// window for a screenshot or a test.

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QString>
#include <functional>
#include <string_view>

#include "base/Canvas.h"
#include "ui/controls/SkinImages.h"

class QWidget;

namespace zentrik::ui {

QString ToQString(std::u16string_view text);
QColor ToQColor(Rgb colour);

// Enter, Esc and F1: the keys a skinned window swallows, so that only its own buttons close it.
bool IsWindowKey(int key);

// Lets the frameless window follow the mouse while the left button stays down.
void StartWindowMove(QWidget& window);

// `background` of the skin folder with `paint`'s drawing on it, at `pixelRatio` device pixels per
// window pixel (a view passes its devicePixelRatioF()); a null image when the background cannot
// be loaded.
QImage RenderSkinned(SkinImages& skins, const QString& skinFolder, std::string_view background,
                     const std::function<void(Canvas&)>& paint, qreal pixelRatio = 1);

// Draws `background` with `paint`'s drawing on it straight onto `widget`, at the widget's device
// pixel ratio; black when the background cannot be loaded. Call from paintEvent, with the event's
// region.
void PaintSkinned(QWidget& widget, const QRegion& region, SkinImages& skins,
                  const QString& skinFolder, std::string_view background,
                  const std::function<void(Canvas&)>& paint);

}  // namespace zentrik::ui
