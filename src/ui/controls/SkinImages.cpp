#include "ui/controls/SkinImages.h"

#include <QFileInfo>

#include "ui/controls/Resources.h"

namespace zentrik::ui {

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

SkinImages::SkinImages(SkinCaching caching) : caching_(caching) {
    InitResources();
}

QImage SkinImages::Get(const QString& path) {
    if (caching_ == SkinCaching::DecodeEveryTime) {
        return DecodeOpaque(path);
    }
    const QFileInfo info(path);
    const bool exists = info.isFile();
    const QDateTime modified = exists ? info.lastModified() : QDateTime();
    const qint64 size = exists ? info.size() : 0;

    auto kept = files_.find(path);
    if (kept != files_.end() && kept->exists == exists && kept->modified == modified &&
        kept->size == size) {
        return kept->image;
    }
    // An unreadable file is kept as a null image too, so it is not decoded at every paint.
    Kept fresh{exists ? DecodeOpaque(path) : QImage(), exists, modified, size};
    const QImage image = fresh.image;
    files_.insert(path, std::move(fresh));
    return image;
}

QImage SkinImages::Bitmap(int id) {
    const QString path = QStringLiteral(":/bitmaps/%1").arg(id);
    if (caching_ == SkinCaching::DecodeEveryTime) {
        return DecodeOpaque(path);
    }
    auto kept = bitmaps_.find(id);
    if (kept == bitmaps_.end()) {
        kept = bitmaps_.insert(id, DecodeOpaque(path));
    }
    return *kept;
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
