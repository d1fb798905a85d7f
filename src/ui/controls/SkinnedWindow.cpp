/*
 * Shared helpers for skinned windows: text and colour conversion, the keys a window swallows,
 * moving a frameless window, and drawing a window's skin. Both drawing paths build a QtCanvas over
 * the skin images and folder, begin it with the background picture, and only then hand it to the
 * caller's paint callback.
 */
#include "ui/controls/SkinnedWindow.h"

#include <QPainter>
#include <QWidget>
#include <QWindow>

#include "ui/controls/QtCanvas.h"

namespace zentrik::ui {

QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

QColor ToQColor(Rgb colour) {
    return QColor(colour.r, colour.g, colour.b);
}

bool IsWindowKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
           key == Qt::Key_F1;
}

void StartWindowMove(QWidget& window) {
    if (QWindow* handle = window.windowHandle()) {
        handle->startSystemMove();
    }
}

QImage RenderSkinned(SkinImages& skins, const QString& skinFolder, std::string_view background,
                     const std::function<void(Canvas&)>& paint, qreal pixelRatio) {
    QtCanvas canvas(skins, skinFolder, pixelRatio);
    if (!canvas.Begin(background)) {
        return {};
    }
    paint(canvas);
    return canvas.Result();
}

void PaintSkinned(QWidget& widget, const QRegion& region, SkinImages& skins,
                  const QString& skinFolder, std::string_view background,
                  const std::function<void(Canvas&)>& paint) {
    {
        // The braces end the canvas's life before the black fill makes its own QPainter on the
        // widget.
        QtCanvas canvas(skins, skinFolder, widget.devicePixelRatioF());
        if (canvas.BeginOn(widget, region, background)) {
            paint(canvas);
            return;
        }
    }
    // Any failure to begin leaves the whole widget black rather than unpainted.
    QPainter(&widget).fillRect(widget.rect(), Qt::black);
}

}  // namespace zentrik::ui
