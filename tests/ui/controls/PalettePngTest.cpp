/*
 * Tests a fast decoder for 8-bit, non-interlaced palette PNGs against Qt's own PNG reader. Helpers
 * build files byte by byte: the signature, then chunks, each holding a big-endian length, a type,
 * the data and a CRC-32 over type and data; the image rows are deflated with zlib. Any file the
 * decoder accepts must match Qt in pixels, colour table and resolution. Any file outside its
 * narrow case must give a null image so that callers fall back to Qt, and DecodeCompact is checked
 * to perform that fallback when reading from disk.
 */
#include "ui/controls/PalettePng.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "ui/controls/SkinImages.h"

namespace {

using zentrik::testing::TempFolder;
using zentrik::ui::DecodeCompact;
using zentrik::ui::DecodePalettePng;

// A width of 7 with 5 colours makes the indices (x + y) % 5 wrap inside each row.
constexpr int Width = 7;
constexpr int Height = 3;
constexpr int Colours = 5;

// Writes the value most significant byte first, as PNG needs; for example 7 becomes 00 00 00 07.
void AppendNumber(QByteArray& bytes, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.append(static_cast<char>(value >> shift & 0xFF));
    }
}

// The stored length counts only the data. The CRC is chained over the four type bytes, then the
// data.
QByteArray Chunk(const char* type, const QByteArray& data) {
    QByteArray chunk;
    AppendNumber(chunk, static_cast<quint32>(data.size()));
    chunk.append(type, 4);
    chunk.append(data);
    const uLong checksum =
        ::crc32(::crc32(0L, reinterpret_cast<const Bytef*>(type), 4),
                reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size()));
    AppendNumber(chunk, static_cast<quint32>(checksum));
    return chunk;
}

// The defaults give an 8-bit palette image (colour type 3) with zero compression and filter
// methods and no interlace; each parameter lets a single case break one field.
QByteArray Header(char depth = 8, char colourType = 3, char interlace = 0, quint32 width = Width) {
    QByteArray data;
    AppendNumber(data, width);
    AppendNumber(data, Height);
    data.append(depth).append(colourType).append('\0').append('\0').append(interlace);
    return Chunk("IHDR", data);
}

// Three bytes per entry, derived from the index so that neighbouring entries differ; entry 2 is
// (80, 140, 0x77). Palette(257) goes past the 256 entries PNG allows.
QByteArray Palette(int colours = Colours) {
    QByteArray data;
    for (int i = 0; i < colours; ++i) {
        data.append(static_cast<char>(40 * i))
            .append(static_cast<char>(200 - 30 * i))
            .append('\x77');
    }
    return Chunk("PLTE", data);
}

// The rows, each a filter byte and its indices: every row unfiltered unless told; the filtered
// one ("up") repeats the row above it.
QByteArray Rows(int rows = Height, int filteredRow = -1, int lastIndex = Colours - 1) {
    QByteArray raw;
    for (int y = 0; y < rows; ++y) {
        const bool filtered = y == filteredRow;
        // Filter type 2 ("up") with all-zero data bytes reproduces the row above, so the pixels
        // stay valid while the row counts as filtered.
        raw.append(filtered ? '\x02' : '\0');
        for (int x = 0; x < Width; ++x) {
            // Only the last pixel of the last row takes lastIndex, so Rows(Height, -1, 9) places
            // one index past a five-colour palette.
            const int index = x == Width - 1 && y == rows - 1 ? lastIndex : (x + y) % Colours;
            raw.append(static_cast<char>(filtered ? 0 : index));
        }
    }
    return raw;
}

QByteArray Deflated(const QByteArray& raw) {
    // compressBound gives the worst-case size; the buffer is then trimmed to the length that
    // compress2 reports.
    uLongf size = ::compressBound(static_cast<uLong>(raw.size()));
    QByteArray packed(static_cast<qsizetype>(size), '\0');
    ::compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                reinterpret_cast<const Bytef*>(raw.constData()), static_cast<uLong>(raw.size()), 9);
    packed.resize(static_cast<qsizetype>(size));
    return packed;
}

QByteArray Png(const std::vector<QByteArray>& chunks) {
    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    for (const QByteArray& chunk : chunks) {
        file.append(chunk);
    }
    return file;
}

QByteArray Data(const QByteArray& raw = Rows()) {
    return Chunk("IDAT", Deflated(raw));
}

QByteArray End() {
    return Chunk("IEND", {});
}

// What Qt's own decoder makes of `file`, its colours made opaque as the skins keep them.
QImage DecodedByQt(const QByteArray& file) {
    // Colour-table entries are forced opaque so that the comparison ignores any alpha Qt may read
    // into them.
    QImage image = QImage::fromData(file, "png");
    QList<QRgb> colours = image.colorTable();
    for (QRgb& colour : colours) {
        colour |= 0xFF000000u;
    }
    image.setColorTable(colours);
    return image;
}

// The files it reads it reads exactly as Qt does, however their data is cut into chunks.
TEST(PalettePng, ReadsWhatItTakesExactlyAsQtDoes) {
    const QByteArray packed = Deflated(Rows());
    // A pHYs chunk holds two 4-byte pixels-per-unit values and a unit byte, 1 meaning metres.
    const QByteArray resolution = Chunk("pHYs", QByteArray("\0\0\x0b\x13\0\0\x0b\x13\x01", 9));
    // A file written by Qt's own encoder checks the decoder against a real writer's chunk layout,
    // with indices x * y % 3.
    QImage byQt(Width, Height, QImage::Format_Indexed8);
    byQt.setColorTable({qRgb(1, 2, 3), qRgb(250, 128, 0), qRgb(0, 90, 255)});
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            byQt.setPixel(x, y, static_cast<uint>(x * y % 3));
        }
    }
    QByteArray savedByQt;
    QBuffer buffer(&savedByQt);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && byQt.save(&buffer, "png"));

    const std::pair<const char*, QByteArray> cases[] = {
        {"plain", Png({Header(), Palette(), Data(), End()})},
        {"data in three chunks",
         Png({Header(), Palette(), Chunk("IDAT", packed.left(3)), Chunk("IDAT", packed.mid(3, 5)),
              Chunk("IDAT", packed.mid(8)), End()})},
        {"its resolution", Png({Header(), resolution, Palette(), Data(), End()})},
        {"a palette of 256 colours", Png({Header(), Palette(256), Data(), End()})},
        {"written by Qt", savedByQt},
        {"an index past the palette", Png({Header(), Palette(), Data(Rows(Height, -1, 9)), End()})},
    };
    for (const auto& [name, file] : cases) {
        const QImage expected = DecodedByQt(file);
        // Each case must first be readable by Qt, since Qt's result is the reference.
        ASSERT_FALSE(expected.isNull()) << name;
        const QImage decoded = DecodePalettePng(file);
        EXPECT_EQ(decoded.format(), QImage::Format_Indexed8) << name;
        EXPECT_EQ(decoded, expected) << name;
        EXPECT_EQ(decoded.colorTable(), expected.colorTable()) << name;
        EXPECT_EQ(decoded.dotsPerMeterX(), expected.dotsPerMeterX()) << name;
        EXPECT_EQ(decoded.dotsPerMeterY(), expected.dotsPerMeterY()) << name;
    }
}

// Anything it is not certain of it leaves to Qt's decoder: other kinds of PNG, damaged files,
// data that is not exactly the rows, and every chunk but the few it reads, for Qt may take a
// colour space, an offset or a text from it.
TEST(PalettePng, LeavesEverythingElseToQt) {
    QByteArray wrongChecksum = Png({Header(), Palette(), Data(), End()});
    // The file ends with IDAT's 4-byte CRC and then the 12-byte IEND chunk, so size - 13 is the
    // last CRC byte.
    wrongChecksum[wrongChecksum.size() - 13] ^= 1;  // the last byte of IDAT's checksum
    const QByteArray whole = Png({Header(), Palette(), Data(), End()});
    const QByteArray resolution = Chunk("pHYs", QByteArray("\0\0\x0b\x13\0\0\x0b\x13\x01", 9));

    const std::pair<const char*, QByteArray> cases[] = {
        {"no signature", whole.mid(1)},
        {"cut short", whole.left(whole.size() - 5)},
        {"no end", whole.left(whole.size() - 12)},
        {"wrong checksum", wrongChecksum},
        {"4 bits", Png({Header(4), Palette(), Data(), End()})},
        {"full colour", Png({Header(8, 2), Palette(), Data(), End()})},
        {"interlaced", Png({Header(8, 3, 1), Palette(), Data(), End()})},
        {"no width", Png({Header(8, 3, 0, 0), Palette(), Data(), End()})},
        {"no palette", Png({Header(), Data(), End()})},
        {"palette after the data", Png({Header(), Data(), Palette(), End()})},
        {"too large a palette", Png({Header(), Palette(257), Data(), End()})},
        {"a filtered row", Png({Header(), Palette(), Data(Rows(Height, 1)), End()})},
        {"a row short", Png({Header(), Palette(), Data(Rows(Height - 1)), End()})},
        {"a row too many", Png({Header(), Palette(), Data(Rows(Height + 1)), End()})},
        {"data split by another chunk",
         Png({Header(), Palette(), Chunk("IDAT", Deflated(Rows()).left(4)), resolution,
              Chunk("IDAT", Deflated(Rows()).mid(4)), End()})},
        {"a resolution past what an int holds",
         Png({Header(), Chunk("pHYs", QByteArray("\x80\0\0\0\0\0\x0b\x13\x01", 9)), Palette(),
              Data(), End()})},
        {"gamma",
         Png({Header(), Chunk("gAMA", QByteArray("\0\0\xb1\x8f", 4)), Palette(), Data(), End()})},
        {"an unknown ancillary chunk",
         Png({Header(), Palette(), Data(), Chunk("vpAg", QByteArray(9, '\0')), End()})},
        {"transparency", Png({Header(), Palette(), Chunk("tRNS", "\x80"), Data(), End()})},
        {"a text",
         Png({Header(), Palette(), Chunk("tEXt", QByteArray("Key\0value", 9)), Data(), End()})},
        {"an unknown critical chunk",
         Png({Header(), Palette(), Chunk("ABCD", "x"), Data(), End()})},
    };
    for (const auto& [name, file] : cases) {
        // A null result means the decoder declined the file, not that the file is unreadable.
        EXPECT_TRUE(DecodePalettePng(file).isNull()) << name;
    }
}

// A skin picture the short way does not take is decoded by Qt all the same.
TEST(PalettePng, ASkinPictureItLeavesIsStillDecoded) {
    TempFolder folder;
    // The filtered row makes the fast decoder decline, so DecodeCompact has to fall back to Qt to
    // produce the image.
    const QByteArray file = Png({Header(), Palette(), Data(Rows(Height, 1)), End()});
    const QString path = QString::fromStdString((folder / "filtered.png").string());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
    out.close();
    const QImage decoded = DecodeCompact(path);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded, DecodedByQt(file));
}

}  // namespace
