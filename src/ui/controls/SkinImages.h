#pragma once
// The skin pictures, decoded once and kept. Every picture is opaque: drawn, each of its pixels
// replaces the one beneath, whatever alpha the file stores. A picture is kept in the form its
// file gives, which for the many pictures of few colours is a palette: Format_Indexed8, a byte
// per pixel, its colours made opaque (a grey file gives Format_Grayscale8); any other picture is
// kept in Format_RGB32. The canvas draws from the kept form (QPainter draws them all alike);
// Get and Bitmap hand out Format_RGB32 for anything that works on the pixels. A kept picture is
// checked against its file (modification time and size) before each use, so a PNG replaced on
// disk shows at the next paint. Used on the window thread only.
//
// Pictures come in two scales: "name.png" and, for screens with more than one device pixel per
// window pixel, its twin "name@2x.png", exactly twice as wide and high. A picture is asked for at
// the screen's pixel ratio and only the scale chosen for it is decoded; the image's
// devicePixelRatio() says which one it is, and deviceIndependentSize() is always the size in
// window pixels.

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <string_view>
#include <utility>

#include "config/AppState.h"
#include "ui/controls/ImageMemory.h"
#include "ui/controls/SkinFont.h"

namespace zentrik::ui {

enum class SkinCaching {
    Keep,             // decode once, decode again only when the file changed
    DecodeEveryTime,  // no cache at all (what the cache is measured against)
};

class SkinImages {
  public:
    explicit SkinImages(SkinCaching caching = SkinCaching::Keep);

    // The picture at `path` in Format_RGB32 for a screen of `pixelRatio`: above 1 the twice as
    // large twin when it exists and has exactly twice the size, else the file itself. A null
    // image when neither can be decoded.
    QImage Get(const QString& path, qreal pixelRatio = 1);
    // The same picture in the form it is kept (see above), for drawing: a palette picture is not
    // expanded.
    QImage Compact(const QString& path, qreal pixelRatio = 1);
    // One of the numbered bitmaps compiled into the program (131 ... 155), in Format_RGB32, at
    // `pixelRatio` as Get chooses; a null image for a number the program does not have. They
    // never change, so they are never checked again.
    QImage Bitmap(int id, qreal pixelRatio = 1);
    // The same bitmap in the form it is kept, for drawing.
    QImage CompactBitmap(int id, qreal pixelRatio = 1);
    // The skin font of text height `height` in the skin folder `folder` (ending in '/') for a
    // screen of `pixelRatio`; null where there is none: only ratios 1 and 2 have them. Read once.
    const SkinFont* Font(const QString& folder, int height, qreal pixelRatio);

  private:
    // `file` decoded, or kept from before while the file is unchanged. A twin (`twinOf` names
    // the picture it doubles) that is not exactly twice that picture's size counts as
    // unreadable.
    QImage Load(const QString& file, const QString& twinOf = {});

    struct Kept {
        QImage image;
        bool exists = false;
        QDateTime modified;
        qint64 size = 0;
    };

    SkinCaching caching_;
    QHash<QString, Kept> files_;
    QHash<QString, QImage> bitmaps_;
    QHash<qint64, QImage> expandedBitmaps_;  // Bitmap's Format_RGB32 copies, by compact image
    // By folder and height times 4 plus scale; null for a missing one. Asked for at every text
    // drawn, so the file's name is made only the first time.
    QHash<std::pair<QString, int>, std::shared_ptr<const SkinFont>> fonts_;
};

// Decodes a PNG file into the opaque form the skins are kept in (see above).
QImage DecodeCompact(const QString& path);
// The same in Format_RGB32.
QImage DecodeOpaque(const QString& path);
// The name of a picture's twice as large twin: "main.png" gives "main@2x.png", a name without
// ".png" gets "@2x" appended.
QString DoubleSizePath(const QString& path);
// A picture file's size in window pixels, read from the file's header without decoding it; an
// invalid size when the file cannot be read.
QSize PictureSize(const QString& path);

enum class SkinSubfolder { None, Config, Custom, MacroManagement };

// `root`/png/english/ or `root`/png/chinese/, then the sub-folder, always ending in '/'.
QString SkinFolder(const QString& root, LanguageId language, SkinSubfolder sub);
// A file of a skin folder: the folder followed by the file name.
QString SkinPath(const QString& folder, std::string_view file);

}  // namespace zentrik::ui
