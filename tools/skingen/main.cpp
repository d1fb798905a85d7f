// skingen: writes every skin image of the program and its numbered bitmaps, each at 1x and at 2x
// (the 2x twin is named with "@2x" before ".png" and drawn at double resolution).
//   skingen OUTPUT [--resources FOLDER]   OUTPUT/png/<language>/... and FOLDER/<number>.png
//   skingen --contact-sheet FILE [--scale N]   one PNG showing every image with its name
// Pictures of at most 256 colours are written with a palette. Beside the pictures, each language
// folder gets the skin fonts the main window draws its texts with ("font-15.png", ...).
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <thread>
#include <vector>

#include "Art.h"
#include "ui/controls/SkinFont.h"

namespace {

constexpr int Scales[] = {1, 2};

QByteArray EncodePng(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The same pixels as a palette picture, its colours in order of first appearance; a null image
// when there are more than 256 of them.
QImage ExactPalette(const QImage& image) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QImage indexed(pixels.size(), QImage::Format_Indexed8);
    QHash<QRgb, uchar> indexOf;
    QList<QRgb> colours;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < pixels.width(); ++x) {
            auto found = indexOf.constFind(row[x]);
            if (found == indexOf.cend()) {
                if (colours.size() == 256) {
                    return {};
                }
                found = indexOf.insert(row[x], static_cast<uchar>(colours.size()));
                colours.append(row[x]);
            }
            out[x] = *found;
        }
    }
    indexed.setColorTable(colours);
    return indexed;
}

// A picture of at most 256 colours is written with its palette, which the window keeps at a byte
// per pixel instead of four; only when the file reads back as exactly the drawn pixels.
QByteArray Encode(const QImage& image) {
    if (const QImage indexed = ExactPalette(image); !indexed.isNull()) {
        QByteArray png = EncodePng(indexed);
        const QImage back = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
        if (back == image.convertToFormat(QImage::Format_RGB32)) {
            return png;
        }
    }
    return EncodePng(image);
}

// The keyboard pictures are anti-aliased into some hundreds of colours, most of them used by a
// handful of pixels at the edges of legends and caps. Drawn with their 256 most used colours
// instead, every other colour taking the nearest of those, they look the same, and as palette
// pictures the window keeps them at a byte per pixel instead of four.
const QStringList ReducedToPalette{"kb_BK.png", "kb_hl.png"};

QImage MostUsedColours(const QImage& image) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, qsizetype> uses;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            ++uses[row[x]];
        }
    }
    if (uses.size() <= 256) {
        return pixels;
    }
    std::vector<std::pair<qsizetype, QRgb>> byUse;
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        byUse.emplace_back(it.value(), it.key());
    }
    // The most used first; equal uses in colour order, so that every run draws the same.
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    byUse.resize(256);
    QHash<QRgb, QRgb> nearest;
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        int best = INT_MAX;
        QRgb chosen = it.key();
        for (const auto& [count, kept] : byUse) {
            const int dr = qRed(kept) - qRed(it.key());
            const int dg = qGreen(kept) - qGreen(it.key());
            const int db = qBlue(kept) - qBlue(it.key());
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < best) {
                best = distance;
                chosen = kept;
            }
        }
        nearest.insert(it.key(), chosen);
    }
    QImage reduced = pixels;
    for (int y = 0; y < reduced.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(reduced.scanLine(y));
        for (int x = 0; x < reduced.width(); ++x) {
            row[x] = nearest.value(row[x]);
        }
    }
    return reduced;
}

// One image at one scale and the files it goes to.
struct Job {
    skingen::SkinImage image;
    int scale;
    QStringList files;
    QByteArray png;
};

// Drawing and above all PNG compression take the time, and every image is independent: spread
// them over the processors.
void EncodeAll(std::vector<Job>& jobs) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            const QImage drawn = skingen::Render(jobs[i].image, jobs[i].scale);
            jobs[i].png = Encode(
                ReducedToPalette.contains(jobs[i].image.path) ? MostUsedColours(drawn) : drawn);
        }
    };
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < count; ++i) {
        workers.emplace_back(work);
    }
    work();
    for (auto& worker : workers) {
        worker.join();
    }
}

bool Write(const QByteArray& bytes, const QString& file) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

bool WriteAll(std::vector<Job>& jobs) {
    EncodeAll(jobs);
    for (const auto& job : jobs) {
        for (const auto& file : job.files) {
            if (!Write(job.png, file)) {
                return false;
            }
        }
    }
    return true;
}

bool WriteSkins(const QString& output) {
    std::vector<Job> jobs;
    for (const auto& image : skingen::SkinImages()) {
        for (const int scale : Scales) {
            // Both languages share the artwork: encoded once, written twice.
            const QString name = skingen::ScaledName(image.path, scale);
            jobs.push_back({image,
                            scale,
                            {QString("%1/png/english/%2").arg(output, name),
                             QString("%1/png/chinese/%2").arg(output, name)},
                            {}});
        }
    }
    if (!WriteAll(jobs)) {
        return false;
    }
    // The skin fonts differ by language: the Chinese ones also have the window's Chinese
    // characters.
    for (const bool chinese : {false, true}) {
        const QString characters = skingen::WindowFontCharacters(chinese);
        const QString folder = QString("%1/png/%2/").arg(output, chinese ? "chinese" : "english");
        for (const int height : skingen::WindowTextHeights()) {
            for (const int scale : Scales) {
                const QString name = zentrik::ui::SkinFont::FileName(height, scale);
                if (!Write(EncodePng(skingen::WindowFont(height, scale, characters)),
                           folder + name)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// The bitmaps and their resource file, where bitmap N is ":/bitmaps/N" and its 2x twin
// ":/bitmaps/N@2x".
bool WriteResources(const QString& folder) {
    std::vector<Job> jobs;
    QString qrc = "<RCC>\n  <qresource prefix=\"/bitmaps\">\n";
    for (const auto& bitmap : skingen::BitmapResources()) {
        for (const int scale : Scales) {
            const QString file = skingen::ScaledName(bitmap.path + ".png", scale);
            jobs.push_back({bitmap, scale, {folder + "/" + file}, {}});
            qrc += QString("    <file alias=\"%1\">%2</file>\n").arg(file.chopped(4), file);
        }
    }
    qrc += "  </qresource>\n</RCC>\n";
    if (!WriteAll(jobs)) {
        return false;
    }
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
    if (args.size() >= 2 && args[0] == "--contact-sheet") {
        const int scale = args.size() == 4 && args[2] == "--scale" ? args[3].toInt() : 1;
        if ((args.size() != 2 && args.size() != 4) || scale < 1 || scale > 4) {
            std::fprintf(stderr, "skingen: --scale takes 1 to 4\n");
            return 2;
        }
        return Write(Encode(skingen::ContactSheet(scale)), args[1]) ? 0 : 1;
    }
    if (args.size() == 1 || (args.size() == 3 && args[1] == "--resources")) {
        if (!WriteSkins(args[0])) {
            return 1;
        }
        return args.size() == 3 && !WriteResources(args[2]) ? 1 : 0;
    }
    std::fprintf(stderr,
                 "usage: skingen OUTPUT [--resources FOLDER] | skingen --contact-sheet FILE "
                 "[--scale N]\n");
    return 2;
}
