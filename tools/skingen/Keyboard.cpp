// The keyboard picture: a dark plate with one cap per key exactly at its rectangle, so that the
// window can light a key by copying its rectangle from the lit picture.
#include "Art.h"
#include "mainwin/KeyLayout.h"

namespace skingen {

namespace {

// A cap filling the inclusive rectangle completely: a 1-pixel rim, then the face. No
// antialiasing, so every pixel of the rectangle belongs to the cap and none outside it does.
void Cap(QPainter& painter, const QRect& rect, bool lit) {
    painter.fillRect(rect, lit ? palette::AccentLight : palette::KeyEdge);
    const QRect face = rect.adjusted(1, 1, -1, -1);
    FillVertical(painter, face, lit ? palette::Accent : palette::KeyCap,
                 lit ? palette::AccentDark : palette::Backdrop.lighter(160));
    // A highlight line along the top of the face.
    painter.fillRect(QRect(face.left() + 1, face.top(), face.width() - 2, 1),
                     lit ? QColor(0xB0, 0xF4, 0xFC) : palette::EdgeLight);
}

QRect Inclusive(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

void KeyboardPicture(QPainter& painter, QSize size, bool lit) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    Surface(painter, size, QColor(0x16, 0x19, 0x1E), QColor(0x0E, 0x10, 0x13));
    for (int i = 0; i < zentrik::KeyCount; ++i) {
        const auto& key = zentrik::KeyLayout[static_cast<std::size_t>(i)];
        if (!key.onPicture) {
            continue;
        }
        const auto& r = key.keyRect;
        if (i == zentrik::EnterKeyIndex) {
            // The tall Enter: an upper part 41 x 26 and a lower part 34 x 28 below its right side.
            Cap(painter, QRect(r.left, r.top, 41, 26), lit);
            Cap(painter, QRect(r.left + 7, r.top + 26, 34, 28), lit);
            // Join the two faces so the Enter reads as one key.
            painter.fillRect(QRect(r.left + 8, r.top + 24, 32, 3),
                             lit ? palette::Accent : palette::KeyCap);
            continue;
        }
        Cap(painter, Inclusive(r.left, r.top, r.right, r.bottom), lit);
    }
}

}  // namespace skingen
