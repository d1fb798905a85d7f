// Every image of a skin folder: the main window's, the profile manager's (Config/), the key
// assignment window's (Custom/) and the macro manager's (MacroManagement/).
#include <QConicalGradient>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

#include "Art.h"
#include "controls/BitmapSlider.h"

namespace skingen {

namespace {

using Draw = std::function<void(QPainter&, QSize)>;

// The image's whole area at 1x in fractional coordinates, used as the box for rounded shapes and
// arrows.
QRectF Whole(QSize size) {
    return QRectF(0, 0, size.width(), size.height());
}

// A window background: soft gradient, 1-pixel frame, a title strip of the given height.
Draw WindowBackground(int titleHeight) {
    // Drawn in order: the backdrop gradient, the title strip, its lower edge, the 2-pixel accent
    // bar over the top of the strip, then the outer frame; the half-pixel offsets put the 1-pixel
    // pen exactly on the outermost pixels, and NoBrush keeps drawRect to an outline.
    return [titleHeight](QPainter& p, QSize s) {
        Surface(p, s, palette::BackdropLight, palette::Backdrop);
        FillVertical(p, QRectF(0, 0, s.width(), titleHeight), palette::Raised, palette::Panel);
        p.fillRect(QRectF(0, titleHeight, s.width(), 1), palette::Edge);
        AccentBar(p, QRectF(0, 0, s.width(), 2));
        p.setPen(QPen(palette::Edge, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1));
    };
}

// A push button; `hover` lifts it and lights its edge, `primary` fills it with the accent.
Draw Button(bool primary, bool hover) {
    return [primary, hover](QPainter& p, QSize s) {
        // The backdrop is filled first so that it shows in the corners the rounded box leaves
        // uncovered.
        Surface(p, s, palette::Backdrop, palette::Backdrop);
        const QColor fill = primary ? (hover ? palette::AccentLight : palette::Accent)
                                    : (hover ? palette::RaisedHover : palette::Raised);
        const QColor edge =
            primary ? palette::AccentDark : (hover ? palette::Accent : palette::EdgeLight);
        RoundedBox(p, Whole(s), 4, fill, edge);
        if (!primary) {
            // The inner highlight starts 4 pixels in from each side, matching the corner radius of
            // 4, so it stays inside the rounded edge.
            p.fillRect(QRectF(4, 1, s.width() - 8, 1), palette::EdgeLight);
        }
    };
}

// A small square title-bar button with a glyph.
enum class Glyph { Help, Minimise, Close };
Draw TitleButton(Glyph glyph, bool hover) {
    return [glyph, hover](QPainter& p, QSize s) {
        Surface(p, s, palette::Panel, palette::Panel);
        // Only a hovered Close button turns to the danger colour, and only then is its glyph
        // white.
        const bool danger = glyph == Glyph::Close && hover;
        RoundedBox(p, Whole(s), 3,
                   danger ? palette::Danger : (hover ? palette::RaisedHover : palette::Raised),
                   hover ? palette::Accent : palette::Edge);
        // The glyph box is the middle 40% of the button: for 16 x 16 it runs from 4.8 to 11.2 on
        // both axes, 6.4 wide.
        const QRectF inner = Whole(s).adjusted(s.width() * 0.3, s.height() * 0.3, -s.width() * 0.3,
                                               -s.height() * 0.3);
        const QColor ink = danger ? QColor(Qt::white) : palette::Glyph;
        switch (glyph) {
            case Glyph::Minimise:
                // The bar is moved down by 30% of the glyph box, 1.92 pixels at 16 x 16, so it
                // sits low in the button.
                Minus(p, inner.translated(0, inner.height() * 0.3), ink, 1.6);
                break;
            case Glyph::Close:
                Cross(p, inner, ink, 1.6);
                break;
            case Glyph::Help:
                // An information mark: a dot over a bar.
                p.setPen(Qt::NoPen);
                p.setBrush(ink);
                // The dot's centre sits at 30% of the height and the bar runs from 45% to 75%,
                // both centred horizontally.
                p.drawEllipse(QPointF(s.width() / 2.0, s.height() * 0.3), 1.2, 1.2);
                p.fillRect(QRectF(s.width() / 2.0 - 0.9, s.height() * 0.45, 1.8, s.height() * 0.3),
                           ink);
                p.setBrush(Qt::NoBrush);
                break;
        }
    };
}

// Radio marks of the side panel: a ring, filled with the accent when chosen.
Draw Radio(bool chosen) {
    return [chosen](QPainter& p, QSize s) {
        Surface(p, s, palette::Panel, palette::Panel);
        // The 1.5-pixel inset keeps the 1.4-pixel pen inside the image; at 14 x 14 the ring is 11
        // across and the chosen dot, inset 2.5 more, is 6 across.
        const QRectF ring = Whole(s).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(QPen(chosen ? palette::Accent : palette::EdgeLight, 1.4));
        p.setBrush(palette::Backdrop);
        p.drawEllipse(ring);
        if (chosen) {
            p.setPen(Qt::NoPen);
            p.setBrush(palette::Accent);
            p.drawEllipse(ring.adjusted(2.5, 2.5, -2.5, -2.5));
        }
        p.setBrush(Qt::NoBrush);
    };
}

// Tick boxes: an empty square, or an accent square with a dark tick.
Draw TickBox(bool ticked) {
    return [ticked](QPainter& p, QSize s) {
        Surface(p, s, palette::Panel, palette::Panel);
        const QRectF box = Whole(s).adjusted(0, 0, 0, 0);
        RoundedBox(p, box, 2, ticked ? palette::Accent : palette::Backdrop,
                   ticked ? palette::AccentLight : palette::EdgeLight);
        if (ticked) {
            // The tick is drawn in the backdrop colour over the accent fill so that it reads dark,
            // inset 1 pixel from the edge.
            Tick(p, box.adjusted(1, 1, -1, -1), palette::Backdrop, 1.6);
        }
    };
}

Draw DirectionArrow(int direction, bool enabled) {
    return [direction, enabled](QPainter& p, QSize s) {
        Surface(p, s, palette::Panel, palette::Panel);
        // A disabled arrow is filled with the same panel colour as its surface, so only its edge
        // and dim triangle show.
        RoundedBox(p, Whole(s), 3, enabled ? palette::Raised : palette::Panel,
                   enabled ? palette::Accent : palette::Edge);
        Arrow(p, Whole(s), direction, enabled ? palette::Accent : palette::GlyphDim);
    };
}

Draw Header(Fold fold) {
    return [fold](QPainter& p, QSize s) { SectionHeader(p, s, fold); };
}

// A side-panel section with its contents showing: a header strip on top of its body, closed by
// an edge line.
void OpenSection(QPainter& p, QSize s, Fold fold) {
    // Equal to the height of the header images, so the open and closed pictures of a section have
    // the same header.
    constexpr int HeaderHeight = 20;
    // The body is painted over the whole image first, then its bottom edge, and the header last on
    // top of both.
    SectionBody(p, s);
    p.fillRect(QRectF(0, s.height() - 1, s.width(), 1), palette::Edge);
    p.save();
    // The clip keeps the header's drawing to its 20-row strip.
    p.setClipRect(QRectF(0, 0, s.width(), HeaderHeight));
    SectionHeader(p, QSize(s.width(), HeaderHeight), fold);
    p.restore();
}

Draw OpenSection(Fold fold) {
    return [fold](QPainter& p, QSize s) { OpenSection(p, s, fold); };
}

// The report-rate section: under its slider (placed 9, 23 in the section, 220 x 17) a tick and
// the rate of each of the four steps, centred where the thumb stops at that step.
void ReportRateSection(QPainter& p, QSize s) {
    OpenSection(p, s, Fold::Open);
    constexpr int SliderLeft = 9;
    constexpr int SliderBottom = 23 + zentrik::SliderTrackHeight;
    const char* const rates[] = {"125 Hz", "250 Hz", "500 Hz", "1000 Hz"};
    const QFont font = SkinFont(9.5);
    const QFontMetricsF metrics(font);
    p.setFont(font);
    // For each of the four steps a new slider is given the range 0..3 and that step, so its thumb
    // position comes from the slider's own calculation.
    for (int step = 0; step < 4; ++step) {
        zentrik::BitSlider slider;
        slider.SetRange(0, 3);
        slider.SetPosition(step);
        slider.UpdateThumb();
        // The window keeps this thumb inside the track and moves it 2 pixels right at step 0.
        const int thumbX =
            std::clamp(slider.thumbX, 0, zentrik::SliderTrackWidth - zentrik::SliderThumbWidth) +
            (step == 0 ? 2 : 0);
        // The thumb's centre in section coordinates, where the tick and its rate are centred.
        const qreal centre = SliderLeft + thumbX + zentrik::SliderThumbWidth / 2.0;
        // Starting half a pixel left of the centre, the tick covers one whole pixel column, 3 rows
        // tall, one row below the slider.
        p.fillRect(QRectF(centre - 0.5, SliderBottom + 1, 1, 3), palette::AccentDark);
        const QString rate = rates[step];
        const qreal width = metrics.horizontalAdvance(rate);
        // The clamp keeps each rate at least 4 pixels from the section's left side and 2 from its
        // right, so the outermost rates stay inside the section.
        const qreal left = std::clamp(centre - width / 2, 4.0, s.width() - 2 - width);
        p.setPen(palette::Glyph);
        // The baseline is one cap height below SliderBottom + 6, so the tops of the capitals sit 6
        // pixels under the slider.
        p.drawText(QPointF(left, SliderBottom + 6 + metrics.capHeight()), rate);
    }
}

Draw Slot(const QColor& fill) {
    return [fill](QPainter& p, QSize s) {
        // The surface is filled first so it shows in the corners outside the rounded slot.
        Surface(p, s, palette::Panel, palette::Panel);
        RoundedBox(p, Whole(s), 3, fill, palette::Edge);
    };
}

void MainBackground(QPainter& p, QSize s) {
    // Coordinates here are absolute positions in the 1000 x 640 main window picture.
    Surface(p, s, QColor(0x12, 0x15, 0x1A), palette::Backdrop);
    // Title strip and bottom bar.
    FillVertical(p, QRectF(0, 0, s.width(), 30), palette::Raised, palette::Panel);
    p.fillRect(QRectF(0, 30, s.width(), 1), palette::Edge);
    AccentBar(p, QRectF(0, 0, s.width(), 2));
    // The bottom bar runs from row 596 to the picture's last row, 596 + 44 = 640.
    FillVertical(p, QRectF(0, 596, s.width(), 44), palette::Panel, palette::Backdrop);
    p.fillRect(QRectF(0, 596, s.width(), 1), palette::Edge);
    // The side panel, x 19..261.
    FillVertical(p, QRectF(19, 40, 243, 550), palette::Panel, QColor(0x0F, 0x11, 0x15));
    p.fillRect(QRectF(261, 40, 1, 550), palette::Edge);
    p.fillRect(QRectF(19, 40, 1, 550), palette::Edge);
    // A soft plate under the keyboard picture (drawn at 307, 211).
    RoundedBox(p, QRectF(297, 201, 660, 220), 8, QColor(0x10, 0x12, 0x16), palette::Edge);
    p.setPen(QPen(palette::AccentDark, 1));
    // The half-pixel y puts the 1-pixel line on row 430, nine rows below the plate's bottom at
    // 421, and it stops 20 pixels inside the plate at each end (317 and 937).
    p.drawLine(QPointF(317, 430.5), QPointF(937, 430.5));
}

// The program's wordmark: a key cap bearing the initial, then the name over an accent rule.
void Logo(QPainter& p, QSize s) {
    Surface(p, s, palette::Panel, palette::Backdrop);
    p.fillRect(QRectF(0, s.height() - 1, s.width(), 1), palette::Edge);

    const QRectF cap(14, 13.5, 40, 40);
    RoundedBox(p, cap, 7, palette::KeyCap, palette::Accent);
    // The inner face is inset more at the bottom (7) than at the top (4), which leaves a deeper
    // rim below it like a key cap.
    RoundedBox(p, cap.adjusted(5, 4, -5, -7), 4, palette::Raised, palette::KeyEdge);
    const QFont initialFont = SkinFont(24, QFont::Bold);
    const QFontMetricsF initialMetrics(initialFont);
    QPainterPath initial;
    // The initial is built at the origin and then moved so its advance is centred on the face and
    // its capitals span half a cap height above and below the face's centre.
    initial.addText(0, 0, initialFont, "Z");
    const QRectF face = cap.adjusted(5, 4, -5, -7);
    initial.translate(face.center().x() - initialMetrics.horizontalAdvance("Z") / 2,
                      face.center().y() + initialMetrics.capHeight() / 2);
    p.fillPath(initial, palette::Accent);

    const QFont font = SkinFont(34, QFont::Bold);
    const QFontMetricsF metrics(font);
    const qreal left = 68;
    const qreal baseline = 45;
    QPainterPath name;
    name.addText(left, baseline, font, "Zentrik");
    // The shine runs from the top of the capitals to the baseline, so every capital gets the whole
    // gradient.
    QLinearGradient shine(0, baseline - metrics.capHeight(), 0, baseline);
    shine.setColorAt(0, QColor(0xF4, 0xF8, 0xFC));
    shine.setColorAt(1, palette::Glyph);
    p.fillPath(name, shine);

    const qreal width = metrics.horizontalAdvance("Zentrik");
    QLinearGradient rule(left, 0, left + width, 0);
    rule.setColorAt(0, palette::Accent);
    rule.setColorAt(1, palette::AccentDark);
    // The rule lies 7 pixels under the baseline, 2.5 tall, 1 pixel shorter than the name at each
    // end, shaded along its length.
    p.fillRect(QRectF(left + 1, baseline + 7, width - 2, 2.5), rule);
}

void Swatch(QPainter& p, QSize s) {
    // The conical gradient starts at 90 degrees; seven stops sit at sixths of the circle with red
    // at both ends, so the colour wheel closes without a jump.
    QConicalGradient rainbow(QPointF(s.width() / 2.0, s.height() / 2.0), 90);
    const QColor stops[] = {Qt::red,  Qt::yellow,  Qt::green, Qt::cyan,
                            Qt::blue, Qt::magenta, Qt::red};
    for (int i = 0; i < 7; ++i) {
        rainbow.setColorAt(i / 6.0, stops[i]);
    }
    Surface(p, s, palette::Panel, palette::Panel);
    QPainterPath path;
    path.addRoundedRect(Whole(s).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.fillPath(path, rainbow);
    p.setPen(QPen(palette::EdgeLight, 1));
    p.drawPath(path);
}

void Thumb(QPainter& p, QSize s) {
    Surface(p, s, palette::Panel, palette::Panel);
    RoundedBox(p, Whole(s), 4, palette::Accent, palette::AccentLight);
    // A 1-pixel grip line down the thumb's middle, 3 pixels short of its top and bottom.
    p.fillRect(QRectF(s.width() / 2.0 - 0.5, 3, 1, s.height() - 6), palette::AccentDark);
}

void Record(QPainter& p, QSize s, bool hover) {
    // A plain button is drawn first; the record dot of radius 5 is centred 14 pixels from its left
    // edge.
    Button(false, hover)(p, s);
    p.setPen(Qt::NoPen);
    p.setBrush(hover ? palette::Danger.lighter(120) : palette::Danger);
    p.drawEllipse(QPointF(14, s.height() / 2.0), 5, 5);
    p.setBrush(Qt::NoBrush);
}

void NewOrDelete(QPainter& p, QSize s, bool add) {
    Button(false, false)(p, s);
    // The glyph's 16 x 16 box is centred on the button, e.g. 25..41 across a 66-pixel button.
    const QRectF glyph(s.width() / 2.0 - 8, s.height() / 2.0 - 8, 16, 16);
    if (add) {
        Plus(p, glyph, palette::Accent, 2.4);
    } else {
        Minus(p, glyph, palette::Danger, 2.4);
    }
}

}  // namespace

// Each entry gives a relative path, a size at 1x and a draw function; Render multiplies the size
// by the scale, and the contact sheet shows the entries in this order.
std::vector<SkinImage> SkinImages() {
    // Shared by itemBK and every closed header; its height matches OpenSection's header strip and
    // its width the 242-pixel sections.
    const QSize headerSize(242, 20);
    std::vector<SkinImage> images = {
        // Main window.
        {"main.png", {1000, 640}, MainBackground},
        {"button-help-normal.png", {16, 16}, TitleButton(Glyph::Help, false)},
        {"button-min-normal.png", {16, 16}, TitleButton(Glyph::Minimise, false)},
        {"button-close-normal.png", {16, 16}, TitleButton(Glyph::Close, false)},
        {"logo.png", {242, 67}, Logo},
        {"kb_BK.png", {640, 200}, [](QPainter& p, QSize s) { KeyboardPicture(p, s, false); }},
        {"kb_hl.png", {640, 200}, [](QPainter& p, QSize s) { KeyboardPicture(p, s, true); }},
        {"button-cancel-normal.png", {57, 30}, Button(false, false)},
        {"button-save-normal.png", {57, 30}, Button(true, false)},
        {"Config.png", {72, 30}, Button(false, false)},
        // The lighting section's header is the same picture folded or not, so it shows no arrow;
        // its body's strip and the speed and macro backgrounds head nothing that folds.
        {"itemBK.png", headerSize, Header(Fold::None)},
        {"LEDEffect_open.png", {242, 205}, OpenSection(Fold::None)},
        {"Light_Item.png", {220, 16}, Slot(palette::RaisedHover)},
        {"freq.png", {242, 88}, SectionBody},
        {"8.png", {20, 20}, Swatch},
        {"Direction-T-Enable.png", {35, 15}, DirectionArrow(0, true)},
        {"Direction-B-Enable.png", {35, 15}, DirectionArrow(1, true)},
        {"Direction-L-Enable.png", {35, 15}, DirectionArrow(2, true)},
        {"Direction-R-Enable.png", {35, 15}, DirectionArrow(3, true)},
        {"Direction-T-Disable.png", {35, 15}, DirectionArrow(0, false)},
        {"Direction-B-Disable.png", {35, 15}, DirectionArrow(1, false)},
        {"Direction-L-Disable.png", {35, 15}, DirectionArrow(2, false)},
        {"Direction-R-Disable.png", {35, 15}, DirectionArrow(3, false)},
        {"Enable.png", {14, 14}, Radio(true)},
        {"Disable.png", {14, 14}, Radio(false)},
        {"MacroManagementBK.png",
         {242, 55},
         [](QPainter& p, QSize s) {
             // The same flat body as the sections, closed by an edge line, without a header.
             SectionBody(p, s);
             p.fillRect(QRectF(0, s.height() - 1, s.width(), 1), palette::Edge);
         }},
        {"MacroButton3.png", {240, 18}, Button(false, false)},
        // Folding sections: the header alone, or the header over the contents.
        {"gamemode_Close.png", headerSize, Header(Fold::Closed)},
        {"gamemode_open.png", {242, 55}, OpenSection(Fold::Open)},
        {"responsetime_close.png", headerSize, Header(Fold::Closed)},
        {"responsetime_open.png", {242, 55}, OpenSection(Fold::Open)},
        {"reportrate_Close.png", headerSize, Header(Fold::Closed)},
        {"reportrate_Open.png", {242, 60}, ReportRateSection},
        {"HelpWindow.png", {166, 78}, WindowBackground(4)},
        {"Thumb.png", {15, 14}, Thumb},
        // Profile manager.
        {"Config/Config.png", {264, 630}, WindowBackground(28)},
        {"Config/button-close-normal.png", {15, 14}, TitleButton(Glyph::Close, false)},
        {"Config/New.png", {66, 49}, [](QPainter& p, QSize s) { NewOrDelete(p, s, true); }},
        {"Config/Delete.png", {66, 49}, [](QPainter& p, QSize s) { NewOrDelete(p, s, false); }},
        // Key assignment window.
        {"Custom/Custom_BK.png", {325, 285}, WindowBackground(26)},
        {"Custom/button-close-normal.png", {16, 16}, TitleButton(Glyph::Close, false)},
        {"Custom/button-close-over.png", {16, 16}, TitleButton(Glyph::Close, true)},
        {"Custom/large_button.png", {81, 26}, Button(false, false)},
        {"Custom/single_combine_option.png",
         {325, 6},
         [](QPainter& p, QSize s) {
             Surface(p, s, palette::Panel, palette::Panel);
             // The 2-pixel accent bar occupies rows 2 and 3 of the 6-row strip.
             AccentBar(p, QRectF(0, 2, s.width(), 2));
         }},
        {"Custom/cursor.png",
         {10, 6},
         [](QPainter& p, QSize s) {
             Surface(p, s, palette::Panel, palette::Panel);
             // The box reaches 2 pixels above and below the image, so the arrow is sized for 10 x
             // 10: h is 3.6, its base lies at y 5.52 and its tip at -0.6, just beyond the image's
             // top edge.
             Arrow(p, QRectF(0, -2, s.width(), s.height() + 4), 0, palette::Accent);
         }},
        {"Custom/Disable.png", {11, 10}, TickBox(false)},
        {"Custom/Enable.png", {11, 10}, TickBox(true)},
        {"Custom/enable.png", {11, 10}, TickBox(true)},
        {"Custom/button-cancel-normal.png", {57, 30}, Button(false, false)},
        {"Custom/button-cancel-over.png", {57, 30}, Button(false, true)},
        {"Custom/button-save-normal.png", {57, 30}, Button(true, false)},
        {"Custom/button-save-over.png", {57, 30}, Button(true, true)},
        {"Custom/Macro_BK.png",
         {295, 120},
         [](QPainter& p, QSize s) {
             Surface(p, s, palette::Panel, palette::Backdrop);
             // The surface gradient shows only in the rounded corners the darker box leaves
             // uncovered.
             RoundedBox(p, Whole(s), 4, QColor(0x10, 0x12, 0x16), palette::Edge);
         }},
        {"Custom/Advanced.png", {158, 15}, Slot(palette::Raised)},
        {"Custom/view.png", {46, 15}, Button(false, false)},
        {"Custom/view02.png", {46, 15}, Button(false, true)},
        // Macro manager.
        {"MacroManagement/MacroManagement.png", {410, 435}, WindowBackground(28)},
        {"MacroManagement/Record-normal.png",
         {90, 25},
         [](QPainter& p, QSize s) { Record(p, s, false); }},
        {"MacroManagement/Record-over.png",
         {90, 25},
         [](QPainter& p, QSize s) { Record(p, s, true); }},
        {"MacroManagement/Pane.png", {15, 15}, TickBox(false)},
        {"MacroManagement/PaneMakingTick.png", {15, 15}, TickBox(true)},
        {"MacroManagement/button-new-normal.png", {58, 25}, Button(false, false)},
        {"MacroManagement/button-new-over.png", {58, 25}, Button(false, true)},
    };
    // The list is built anew on each call.
    return images;
}

}  // namespace skingen
