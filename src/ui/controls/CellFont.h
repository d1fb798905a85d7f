#pragma once
// The windows give every text height as a character-cell height: ascent plus descent, the way a
// font asked for with a positive height is measured on the desktop the windows were designed
// for. A QFont's pixel size is its em size, about an eighth smaller than its cell, so every font
// of the windows is made here. Arial is drawn by its metric twin Liberation Sans where Arial is
// not installed. Window thread only.

#include <QFont>
#include <QString>

namespace zentrik::ui {

// `face` in `weight` whose cell (QFontMetrics ascent() + descent()) is `cellHeight` pixels, or,
// where no pixel size gives exactly that, the largest cell below it. A height below 1 counts as
// 1. The pixel size is worked out once per face, weight and height.
QFont CellFont(const QString& face, int cellHeight, QFont::Weight weight);

// The texts the windows draw themselves: Arial, weight 300.
QFont WindowTextFont(int cellHeight);

}  // namespace zentrik::ui
