// skingen: writes every skin image of the program and its numbered bitmaps.
//   skingen OUTPUT [--resources FOLDER]   OUTPUT/png/<language>/... and FOLDER/<number>.png
//   skingen --contact-sheet FILE          one PNG showing every image with its name
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

#include "Art.h"

namespace {

bool Save(const QImage& image, const QString& file) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!image.save(file, "PNG")) {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

bool WriteSkins(const QString& output) {
    for (const auto& image : skingen::SkinImages()) {
        const QImage rendered = skingen::Render(image);
        for (const char* language : {"english", "chinese"}) {
            if (!Save(rendered, QString("%1/png/%2/%3").arg(output, language, image.path))) {
                return false;
            }
        }
    }
    return true;
}

bool WriteResources(const QString& folder) {
    QString qrc = "<RCC>\n  <qresource prefix=\"/bitmaps\">\n";
    for (const auto& bitmap : skingen::BitmapResources()) {
        if (!Save(skingen::Render(bitmap), QString("%1/%2.png").arg(folder, bitmap.path))) {
            return false;
        }
        qrc += QString("    <file alias=\"%1\">%1.png</file>\n").arg(bitmap.path);
    }
    qrc += "  </qresource>\n</RCC>\n";
    QFile file(folder + "/bitmaps.qrc");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    QTextStream(&file) << qrc;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Never needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    if (args.size() == 2 && args[0] == "--contact-sheet") {
        return Save(skingen::ContactSheet(), args[1]) ? 0 : 1;
    }
    if (args.size() == 1 || (args.size() == 3 && args[1] == "--resources")) {
        if (!WriteSkins(args[0])) {
            return 1;
        }
        return args.size() == 3 && !WriteResources(args[2]) ? 1 : 0;
    }
    std::fprintf(stderr,
                 "usage: skingen OUTPUT [--resources FOLDER] | skingen --contact-sheet FILE\n");
    return 2;
}
