// Fuzzes the short way through palette PNGs (ui/controls/PalettePng) against Qt's own decoder:
// skin pictures are files anyone can replace.
//
// Input: a file, whose chunks get their right checksums before it is read, so that changes reach
// past the checksums. Checked: whenever the short way reads a picture from it, Qt's decoder reads
// the same picture from it too: the same size, indices, colours (made opaque) and resolution.

#include <zlib.h>

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ui/controls/PalettePng.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "png_fuzz: %s\n", what);
        std::abort();
    }
}

// Puts right the checksum of every whole chunk after the signature.
void MendChecksums(QByteArray& file) {
    auto* bytes = reinterpret_cast<unsigned char*>(file.data());
    const auto size = static_cast<std::size_t>(file.size());
    std::size_t at = 8;
    while (at + 12 <= size) {
        const std::size_t length = std::size_t{bytes[at]} << 24 | std::size_t{bytes[at + 1]} << 16 |
                                   std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];
        if (length > size - at - 12) {
            return;
        }
        const uLong checksum = ::crc32(0L, bytes + at + 4, static_cast<uInt>(length + 4));
        for (int i = 0; i < 4; ++i) {
            bytes[at + 8 + length + static_cast<std::size_t>(i)] =
                static_cast<unsigned char>(checksum >> (24 - 8 * i));
        }
        at += length + 12;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    MendChecksums(file);
    const QImage decoded = zentrik::ui::DecodePalettePng(file);
    if (decoded.isNull()) {
        return 0;
    }
    QImage expected = QImage::fromData(file, "png");
    Require(!expected.isNull(), "Qt cannot read a file the short way read");
    QList<QRgb> colours = expected.colorTable();
    for (QRgb& colour : colours) {
        colour |= 0xFF000000u;
    }
    expected.setColorTable(colours);
    Require(decoded.format() == QImage::Format_Indexed8 && decoded.format() == expected.format(),
            "another format");
    Require(decoded.size() == expected.size(), "another size");
    Require(decoded.colorTable() == expected.colorTable(), "other colours");
    Require(decoded.dotsPerMeterX() == expected.dotsPerMeterX() &&
                decoded.dotsPerMeterY() == expected.dotsPerMeterY(),
            "another resolution");
    for (int y = 0; y < decoded.height(); ++y) {
        for (int x = 0; x < decoded.width(); ++x) {
            Require(decoded.constScanLine(y)[x] == expected.constScanLine(y)[x], "other indices");
        }
    }
    Require(decoded == expected, "another picture");
    return 0;
}
