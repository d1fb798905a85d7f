#include "ui/controls/PalettePng.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ui/controls/ImageMemory.h"

namespace zentrik::ui {

namespace {

constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Larger pictures are left to Qt, which knows its own limits.
constexpr int LargestSide = 16384;

std::uint32_t BigEndian(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

struct Chunk {
    const unsigned char* type = nullptr;  // four bytes
    const unsigned char* data = nullptr;
    std::uint32_t length = 0;
};

bool IsType(const Chunk& chunk, const char* type) {
    return std::memcmp(chunk.type, type, 4) == 0;
}

// The file's chunks up to and including IEND, each with a right checksum; empty when the file
// is cut short, a length is out of range or a checksum is wrong.
std::vector<Chunk> Chunks(QByteArrayView file) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    const auto size = static_cast<std::size_t>(file.size());
    std::vector<Chunk> chunks;
    std::size_t at = sizeof Signature;
    while (true) {
        if (size - at < 12) {
            return {};
        }
        const std::uint32_t length = BigEndian(bytes + at);
        if (length > 0x7FFFFFFFu || length > size - at - 12) {
            return {};
        }
        const Chunk chunk{bytes + at + 4, bytes + at + 8, length};
        const uLong checksum = ::crc32(::crc32(0L, chunk.type, 4), chunk.data, length);
        if (checksum != BigEndian(chunk.data + length)) {
            return {};
        }
        chunks.push_back(chunk);
        at += std::size_t{length} + 12;
        if (IsType(chunk, "IEND")) {
            return chunks;
        }
    }
}

// The highest of `count` bytes, sixteen at a time.
unsigned char Highest(const unsigned char* bytes, std::size_t count) {
    using Sixteen = unsigned char __attribute__((vector_size(16)));
    Sixteen highest{};
    std::size_t i = 0;
    for (; i + sizeof(Sixteen) <= count; i += sizeof(Sixteen)) {
        Sixteen next;
        std::memcpy(&next, bytes + i, sizeof next);
        highest = highest > next ? highest : next;
    }
    unsigned char result = 0;
    for (std::size_t lane = 0; lane < sizeof(Sixteen); ++lane) {
        result = std::max(result, highest[lane]);
    }
    for (; i < count; ++i) {
        result = std::max(result, bytes[i]);
    }
    return result;
}

// Inflates the image data of `chunks` (the IDAT chunks, in order) into `image`'s rows, each of
// which must be stored without a filter; false unless the data holds exactly those rows and its
// stream ends with a right checksum. An index past the palette's `colours` becomes 0, as Qt's
// decoder makes it.
bool InflateRows(const std::vector<Chunk>& chunks, int colours, QImage& image) {
    z_stream stream{};
    if (::inflateInit(&stream) != Z_OK) {
        return false;
    }
    const auto width = static_cast<std::size_t>(image.width());
    std::vector<unsigned char> row(width + 1);  // the filter byte, then the indices
    std::size_t next = 0;
    // Gives the stream the next chunk's data once it has taken all it had; false at the end.
    const auto feed = [&] {
        if (stream.avail_in > 0) {
            return true;
        }
        if (next == chunks.size()) {
            return false;
        }
        stream.next_in = const_cast<Bytef*>(chunks[next].data);
        stream.avail_in = chunks[next].length;
        ++next;
        return true;
    };
    bool whole = true;
    int status = Z_OK;
    for (int y = 0; y < image.height() && whole; ++y) {
        stream.next_out = row.data();
        stream.avail_out = static_cast<uInt>(row.size());
        while (stream.avail_out > 0 && whole) {
            whole = feed();
            if (whole && stream.avail_in > 0) {
                status = ::inflate(&stream, Z_NO_FLUSH);
                whole = status == Z_OK || (status == Z_STREAM_END && stream.avail_out == 0);
            }
        }
        whole = whole && row[0] == 0;
        if (!whole) {
            break;
        }
        unsigned char* indices = row.data() + 1;
        const unsigned char highest = Highest(indices, width);
        if (highest >= colours) {
            std::replace_if(
                indices, indices + width,
                [colours](unsigned char index) { return index >= colours; }, 0);
        }
        std::memcpy(image.scanLine(y), indices, width);
    }
    // Nothing may follow the last row but the end of the stream and its checksum.
    unsigned char extra = 0;
    while (whole && status != Z_STREAM_END) {
        whole = feed();
        if (whole && stream.avail_in > 0) {
            stream.next_out = &extra;
            stream.avail_out = 1;
            status = ::inflate(&stream, Z_NO_FLUSH);
            whole = (status == Z_OK || status == Z_STREAM_END) && stream.avail_out == 1;
        }
    }
    ::inflateEnd(&stream);
    return whole && stream.avail_in == 0 && next == chunks.size();
}

}  // namespace

QSize PngSize(QByteArrayView head) {
    if (head.size() < 24 || std::memcmp(head.data(), Signature, sizeof Signature) != 0 ||
        std::memcmp(head.data() + 12, "IHDR", 4) != 0) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
    const std::uint32_t width = BigEndian(bytes + 16);
    const std::uint32_t height = BigEndian(bytes + 20);
    // PNG allows up to 2^31 - 1 each way; QSize holds ints.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        return {};
    }
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

QImage DecodePalettePng(QByteArrayView file) {
    const QSize size = PngSize(file);
    if (!size.isValid() || size.width() > LargestSide || size.height() > LargestSide) {
        return {};
    }
    const std::vector<Chunk> chunks = Chunks(file);
    if (chunks.empty() || chunks.front().length != 13) {
        return {};
    }
    // 8 bits, palette, deflate, the one filter method, no interlace
    const unsigned char expected[] = {8, 3, 0, 0, 0};
    if (std::memcmp(chunks.front().data + 8, expected, sizeof expected) != 0) {
        return {};
    }

    const Chunk* palette = nullptr;
    const Chunk* resolution = nullptr;
    std::vector<Chunk> data;
    for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
        const Chunk& chunk = chunks[i];
        // A resolution past what an int holds is left to Qt, with the rest of the file.
        if (IsType(chunk, "pHYs") && chunk.length == 9 && resolution == nullptr && data.empty() &&
            BigEndian(chunk.data) <= 0x7FFFFFFFu && BigEndian(chunk.data + 4) <= 0x7FFFFFFFu) {
            resolution = &chunk;
        } else if (IsType(chunk, "PLTE")) {
            if (palette != nullptr || !data.empty() || chunk.length == 0 || chunk.length % 3 != 0 ||
                chunk.length > 3 * 256) {
                return {};
            }
            palette = &chunk;
        } else if (IsType(chunk, "IDAT")) {
            // The image data is one run of chunks.
            if (!data.empty() && !IsType(chunks[i - 1], "IDAT")) {
                return {};
            }
            data.push_back(chunk);
        } else {
            return {};
        }
    }
    if (palette == nullptr || data.empty()) {
        return {};
    }

    QImage image = NewImage(size, QImage::Format_Indexed8);
    if (image.isNull() || !InflateRows(data, static_cast<int>(palette->length / 3), image)) {
        return {};
    }
    QList<QRgb> colours;
    colours.reserve(palette->length / 3);
    for (std::uint32_t i = 0; i < palette->length; i += 3) {
        colours.append(qRgb(palette->data[i], palette->data[i + 1], palette->data[i + 2]));
    }
    image.setColorTable(colours);
    // Pixels per metre, as Qt takes them; any other unit says only the pixels' shape.
    if (resolution != nullptr && resolution->data[8] == 1) {
        image.setDotsPerMeterX(static_cast<int>(BigEndian(resolution->data)));
        image.setDotsPerMeterY(static_cast<int>(BigEndian(resolution->data + 4)));
    }
    return image;
}

}  // namespace zentrik::ui
