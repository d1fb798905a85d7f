// The small bitmaps the window program compiles in, named by number.
#include <QPen>

#include "Art.h"

namespace skingen {

namespace {

// For a 10x14 image, a 2-pixel line runs down x = 5 from y 2 to y 11. When pressed, the arrowhead
// sits in an 8-pixel box at the bottom, points the other way and uses the full accent; otherwise
// it sits at the top.
void ListArrow(QPainter& p, QSize s, bool press) {
    Surface(p, s, palette::Panel, palette::Panel);
    const QColor colour = press ? palette::Accent : palette::AccentLight.darker(115);
    const qreal x = s.width() / 2.0;
    p.setPen(QPen(colour, 2));
    p.drawLine(QPointF(x, 2), QPointF(x, s.height() - 3));
    Arrow(p, QRectF(0, press ? s.height() - 8 : 0, s.width(), 8), press ? 1 : 0, colour);
}

void ExpandBox(QPainter& p, QSize s, bool plus) {
    p.fillRect(QRect(0, 0, s.width(), s.height()), QColor(0xD8, 0xDE, 0xE6));
    p.fillRect(QRect(1, 1, s.width() - 2, s.height() - 2), QColor(0xF2, 0xF5, 0xF8));
    // Antialiasing is off so the 1-pixel fills land on whole pixels. In a 9x9 box the bar covers x
    // 2..6 on row 4, and the plus adds x 4 on rows 2..6, so the two cross at the centre (4, 4).
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(2, 4, 5, 1), Qt::black);
    if (plus) {
        p.fillRect(QRect(4, 2, 1, 5), Qt::black);
    }
}

void Clock(QPainter& p, QSize s) {
    Surface(p, s, palette::Panel, palette::Panel);
    // The face is inset by 1.5, so the 1.4-pixel pen stays inside the image. Both hands start at
    // the centre and stop 3 pixels short of the rim, one pointing up and one pointing right.
    const QRectF face(1.5, 1.5, s.width() - 3, s.height() - 3);
    p.setPen(QPen(palette::Accent, 1.4));
    p.setBrush(palette::Backdrop);
    p.drawEllipse(face);
    p.setBrush(Qt::NoBrush);
    const QPointF c = face.center();
    p.drawLine(c, QPointF(c.x(), face.top() + 3));
    p.drawLine(c, QPointF(face.right() - 3, c.y()));
}

void Track(QPainter& p, QSize s, bool filled) {
    Surface(p, s, palette::Panel, palette::Panel);
    // The groove is 6 pixels tall and centred vertically; for a height of 17 its top is at 5.5.
    const QRectF groove(2, s.height() / 2.0 - 3, s.width() - 4, 6);
    if (filled) {
        RoundedBox(p, groove, 3, palette::Accent, palette::AccentLight);
    } else {
        RoundedBox(p, groove, 3, palette::Backdrop, palette::Edge);
    }
}

void ListBackground(QPainter& p, QSize s) {
    Surface(p, s, QColor(0x10, 0x12, 0x16), palette::Backdrop);
    p.setPen(QPen(palette::Edge, 1));
    // The half-pixel offset puts the 1-pixel border on whole pixels.
    p.drawRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1));
}

void ApplicationIcon(QPainter& p, QSize s) {
    // Everything is measured in u = width / 16, so a 256-pixel icon has u = 16. The fourth
    // column's caps end at 3u + 3 * 2.6u + 2.1u = 12.9u, inside the rounded box that ends at 15u.
    const qreal u = s.width() / 16.0;
    Surface(p, s, palette::Raised, palette::Backdrop);
    RoundedBox(p, QRectF(u, u, s.width() - 2 * u, s.height() - 2 * u), 3 * u, palette::Panel,
               palette::Accent);
    // Three rows of caps, the middle one lit.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const QRectF cap(3 * u + column * 2.6 * u, 4 * u + row * 2.8 * u, 2.1 * u, 2.2 * u);
            const bool lit = row == 1 && column == 2;
            RoundedBox(p, cap, 0.4 * u, lit ? palette::Accent : palette::KeyCap,
                       lit ? palette::AccentLight : palette::KeyEdge);
        }
    }
    AccentBar(p, QRectF(3 * u, 12.6 * u, 10 * u, 0.8 * u));
}

}  // namespace

std::vector<SkinImage> BitmapResources() {
    // Each numbered name gets its fixed size here, and several entries share one helper that is
    // chosen by a flag.
    return {
        {"131", {10, 14}, [](QPainter& p, QSize s) { ListArrow(p, s, true); }},
        {"133", {9, 9}, [](QPainter& p, QSize s) { ExpandBox(p, s, true); }},
        {"134", {9, 9}, [](QPainter& p, QSize s) { ExpandBox(p, s, false); }},
        {"137", {14, 14}, Clock},
        {"138", {10, 14}, [](QPainter& p, QSize s) { ListArrow(p, s, false); }},
        {"139", {220, 17}, [](QPainter& p, QSize s) { Track(p, s, false); }},
        {"140", {220, 17}, [](QPainter& p, QSize s) { Track(p, s, true); }},
        {"141",
         {15, 14},
         [](QPainter& p, QSize s) {
             Surface(p, s, palette::Panel, palette::Panel);
             RoundedBox(p, QRectF(0, 0, s.width(), s.height()), 4, palette::Accent,
                        palette::AccentLight);
         }},
        {"145", {127, 305}, ListBackground},
        {"155", {256, 256}, ApplicationIcon},
    };
}

}  // namespace skingen
