#include "ui/controls/SkinImages.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "ui/controls/Resources.h"

namespace zentrik::ui {

namespace {

constexpr qreal TwinRatio = 2;

// Decodes a twin and marks it as one; null when it is not exactly twice `single`'s size (a
// missing `single` accepts any size).
QImage DecodeTwin(const QString& twin, const QString& single) {
    QImage image = DecodeOpaque(twin);
    const QSize expected = PictureSize(single);
    if (image.isNull() || (expected.isValid() && image.size() != expected * TwinRatio)) {
        return {};
    }
    image.setDevicePixelRatio(TwinRatio);
    return image;
}

}  // namespace

QImage DecodeOpaque(const QString& path) {
    QImage image(path);
    if (image.isNull()) {
        return image;
    }
    // From a straight-alpha format this only sets alpha to opaque and keeps the stored colours.
    if (image.hasAlphaChannel() && image.format() != QImage::Format_ARGB32) {
        image.convertTo(QImage::Format_ARGB32);
    }
    image.convertTo(QImage::Format_RGB32);
    return image;
}

QString DoubleSizePath(const QString& path) {
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        return path.chopped(4) + QStringLiteral("@2x") + path.right(4);
    }
    return path + QStringLiteral("@2x");
}

QSize PictureSize(const QString& path) {
    return QImageReader(path).size();
}

SkinImages::SkinImages(SkinCaching caching) : caching_(caching) {
    InitResources();
}

QImage SkinImages::Get(const QString& path, qreal pixelRatio) {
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
        return twinOf.isEmpty() ? DecodeOpaque(file) : DecodeTwin(file, twinOf);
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

QImage SkinImages::Bitmap(int id, qreal pixelRatio) {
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
        image = DecodeOpaque(single);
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
