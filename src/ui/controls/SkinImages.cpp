#include "ui/controls/SkinImages.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "ui/controls/ImageMemory.h"
#include "ui/controls/PalettePng.h"
#include "ui/controls/Resources.h"

namespace zentrik::ui {

namespace {

constexpr qreal TwinRatio = 2;

// Every skin picture is a PNG. Read as one, it is read without first loading each image plugin
// only to hear that it cannot read a PNG.
void ReadAsPng(QImageReader& reader) {
    reader.setFormat(QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
}

// A picture file up to this size is read whole before it is decoded.
constexpr qint64 SmallFileBytes = qint64{1} << 20;

// Decodes a twin and marks it as one; null when it is not exactly twice `single`'s size (a
// missing `single` accepts any size).
QImage DecodeTwin(const QString& twin, const QString& single) {
    QImage image = DecodeCompact(twin);
    const QSize expected = PictureSize(single);
    if (image.isNull() || (expected.isValid() && image.size() != expected * TwinRatio)) {
        return {};
    }
    image.setDevicePixelRatio(TwinRatio);
    return image;
}

// A kept picture as Format_RGB32: itself when it is one already.
QImage AsRgb32(const QImage& image) {
    if (image.isNull() || image.format() == QImage::Format_RGB32) {
        return image;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

QImage DecodeCompact(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QImage image;
    // The skin's files are small; a larger one is not read whole first.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QIODevice* source = &file;
    if (file.size() <= SmallFileBytes) {
        bytes = file.readAll();
        image = DecodePalettePng(bytes);
        source = &buffer;
    }
    if (image.isNull()) {
        QImageReader reader(source);
        ReadAsPng(reader);
        // A large picture is read into memory made for it in one go.
        image = NewImage(reader.size(), reader.imageFormat());
        if (!reader.read(&image)) {
            image = QImage();
        }
    }
    switch (image.format()) {
        case QImage::Format_Invalid:
        case QImage::Format_RGB32:
        case QImage::Format_Grayscale8:
            return image;
        case QImage::Format_Indexed8: {
            // A palette picture stays one, at a byte per pixel; only its colours are made opaque.
            QList<QRgb> colours = image.colorTable();
            for (QRgb& colour : colours) {
                colour |= 0xFF000000u;
            }
            image.setColorTable(colours);
            return image;
        }
        default:
            break;
    }
    // From a straight-alpha format this only sets alpha to opaque and keeps the stored colours.
    if (image.hasAlphaChannel() && image.format() != QImage::Format_ARGB32) {
        image.convertTo(QImage::Format_ARGB32);
    }
    image.convertTo(QImage::Format_RGB32);
    return image;
}

QImage DecodeOpaque(const QString& path) {
    return AsRgb32(DecodeCompact(path));
}

QString DoubleSizePath(const QString& path) {
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        return path.chopped(4) + QStringLiteral("@2x") + path.right(4);
    }
    return path + QStringLiteral("@2x");
}

QSize PictureSize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return PngSize(file.read(24));
}

SkinImages::SkinImages(SkinCaching caching) : caching_(caching) {
    InitResources();
}

QImage SkinImages::Get(const QString& path, qreal pixelRatio) {
    return AsRgb32(Compact(path, pixelRatio));
}

QImage SkinImages::Compact(const QString& path, qreal pixelRatio) {
    if (pixelRatio > 1) {
        const QString twin = DoubleSizePath(path);
        if (QFileInfo::exists(twin)) {
            QImage image = Load(twin, path);
            if (!image.isNull()) {
                return image;
            }
        }
    }
    return Load(path);
}

QImage SkinImages::Load(const QString& file, const QString& twinOf) {
    const auto decode = [&] {
        return twinOf.isEmpty() ? DecodeCompact(file) : DecodeTwin(file, twinOf);
    };
    if (caching_ == SkinCaching::DecodeEveryTime) {
        return decode();
    }
    const QFileInfo info(file);
    const bool exists = info.isFile();
    const QDateTime modified = exists ? info.lastModified() : QDateTime();
    const qint64 size = exists ? info.size() : 0;

    auto kept = files_.find(file);
    if (kept != files_.end() && kept->exists == exists && kept->modified == modified &&
        kept->size == size) {
        return kept->image;
    }
    // An unreadable file is kept as a null image too, so it is not decoded at every paint.
    Kept fresh{exists ? decode() : QImage(), exists, modified, size};
    const QImage image = fresh.image;
    files_.insert(file, std::move(fresh));
    return image;
}

const SkinFont* SkinImages::Font(const QString& folder, int height, qreal pixelRatio) {
    const int scale = pixelRatio == 1 ? 1 : pixelRatio == 2 ? 2 : 0;
    if (scale == 0) {
        return nullptr;
    }
    const std::pair<QString, int> key{folder, height * 4 + scale};
    auto kept = fonts_.constFind(key);
    if (kept == fonts_.cend()) {
        auto font = std::make_shared<const SkinFont>(
            SkinFont::Read(folder + SkinFont::FileName(height, scale), scale));
        kept = fonts_.insert(key, font->IsValid() ? font : nullptr);
    }
    return kept->get();
}

QImage SkinImages::Bitmap(int id, qreal pixelRatio) {
    // The list and tree controls ask for their bitmaps on every paint: a palette bitmap is
    // expanded once, not each time.
    const QImage compact = CompactBitmap(id, pixelRatio);
    const qint64 key = compact.cacheKey();
    if (const auto kept = expandedBitmaps_.constFind(key); kept != expandedBitmaps_.cend()) {
        return *kept;
    }
    QImage image = AsRgb32(compact);
    if (caching_ == SkinCaching::Keep && !image.isNull()) {
        expandedBitmaps_.insert(key, image);
    }
    return image;
}

QImage SkinImages::CompactBitmap(int id, qreal pixelRatio) {
    // Compiled in as ":/bitmaps/131" and its twin as ":/bitmaps/131@2x".
    const QString single = QStringLiteral(":/bitmaps/%1").arg(id);
    const QString twin = DoubleSizePath(single);
    const bool wantTwin = pixelRatio > 1 && QFile::exists(twin);
    const QString& key = wantTwin ? twin : single;
    auto kept = bitmaps_.find(key);
    if (kept != bitmaps_.end()) {
        return *kept;
    }
    QImage image = wantTwin ? DecodeTwin(twin, single) : QImage();
    if (image.isNull()) {
        image = DecodeCompact(single);
    }
    if (caching_ == SkinCaching::Keep) {
        bitmaps_.insert(key, image);
    }
    return image;
}

QString SkinFolder(const QString& root, LanguageId language, SkinSubfolder sub) {
    QString folder = root;
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    folder += language == LanguageId::Chinese ? u"png/chinese/" : u"png/english/";
    switch (sub) {
        case SkinSubfolder::None:
            break;
        case SkinSubfolder::Config:
            folder += u"Config/";
            break;
        case SkinSubfolder::Custom:
            folder += u"Custom/";
            break;
        case SkinSubfolder::MacroManagement:
            folder += u"MacroManagement/";
            break;
    }
    return folder;
}

QString SkinPath(const QString& folder, std::string_view file) {
    return folder + QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size()));
}

}  // namespace zentrik::ui
