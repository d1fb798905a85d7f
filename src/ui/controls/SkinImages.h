#pragma once
// The skin pictures, decoded once and kept. Every picture is opaque: drawn, each of its pixels
// replaces the one beneath, whatever alpha the file stores. A kept picture is checked against
// its file (modification time and size) before each use, so a PNG replaced on disk shows at the
// next paint. Used on the window thread only.

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>

#include <string_view>

#include "app/AppState.h"

namespace zentrik::ui {

enum class SkinCaching {
    Keep,             // decode once, decode again only when the file changed
    DecodeEveryTime,  // no cache at all (what the cache is measured against)
};

class SkinImages {
  public:
    explicit SkinImages(SkinCaching caching = SkinCaching::Keep);

    // The picture at `path` in Format_RGB32; a null image when the file is missing or cannot be
    // decoded.
    QImage Get(const QString& path);
    // One of the numbered bitmaps compiled into the program (131 ... 155), in Format_RGB32; a
    // null image for a number the program does not have. They never change, so they are never
    // checked again.
    QImage Bitmap(int id);

  private:
    struct Kept {
        QImage image;
        bool exists = false;
        QDateTime modified;
        qint64 size = 0;
    };

    SkinCaching caching_;
    QHash<QString, Kept> files_;
    QHash<int, QImage> bitmaps_;
};

// Decodes a picture file into the opaque form the skins are drawn in.
QImage DecodeOpaque(const QString& path);

enum class SkinSubfolder { None, Config, Custom, MacroManagement };

// `root`/png/english/ or `root`/png/chinese/, then the sub-folder, always ending in '/'.
QString SkinFolder(const QString& root, LanguageId language, SkinSubfolder sub);
// A file of a skin folder: the folder followed by the file name.
QString SkinPath(const QString& folder, std::string_view file);

}  // namespace zentrik::ui
