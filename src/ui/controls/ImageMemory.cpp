#include "ui/controls/ImageMemory.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace zentrik::ui {

namespace {

// Below this many bytes an image comes from the heap like any other.
constexpr std::size_t MappedBytes = std::size_t{128} << 10;

// The mapping under an image of NewImage, given back when the last copy of the image goes.
struct Mapping {
    void* start;
    std::size_t length;
};

void Unmap(void* info) {
    const auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->start, mapping->length);
    delete mapping;
}

}  // namespace

QImage NewImage(QSize size, QImage::Format format) {
    constexpr std::size_t Large = std::size_t{2} << 20;
    constexpr std::size_t Page = 4096;
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || depth == 0) {
        return QImage(size, format);
    }
    const qsizetype bytesPerLine = (static_cast<qsizetype>(size.width()) * depth + 31) / 32 * 4;
    const auto bytes = static_cast<std::size_t>(bytesPerLine * size.height());
    if (bytes < MappedBytes) {
        return QImage(size, format);
    }
    const std::size_t length = (bytes + Page - 1) / Page * Page;
    const bool large = length >= Large;
    void* mapped = ::mmap(nullptr, large ? length + Large : length, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | (large ? 0 : MAP_POPULATE), -1, 0);
    if (mapped == MAP_FAILED) {
        return QImage(size, format);
    }
    void* start = mapped;
    if (large) {
        // Only a range that starts on a 2 MB boundary can hold 2 MB pages: the rest goes back.
        const auto first = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = (first + Large - 1) / Large * Large;
        if (aligned > first) {
            ::munmap(mapped, aligned - first);
        }
        ::munmap(reinterpret_cast<void*>(aligned + length), first + Large - aligned);
        start = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
        (void)::madvise(start, length, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
        (void)::madvise(start, length, MADV_POPULATE_WRITE);
#endif
    }
    return QImage(static_cast<uchar*>(start), size.width(), size.height(), bytesPerLine, format,
                  &Unmap, new Mapping{start, length});
}

void MakeRowsResident(const QImage& image, int first, int end) {
#ifdef MADV_POPULATE_WRITE
    constexpr std::uintptr_t Page = 4096;
    const auto start = reinterpret_cast<std::uintptr_t>(image.constScanLine(first));
    const auto stop = reinterpret_cast<std::uintptr_t>(image.constScanLine(end - 1)) +
                      static_cast<std::uintptr_t>(image.bytesPerLine());
    // Only whole pages inside the rows: the pages at either end may hold other data.
    const std::uintptr_t from = (start + Page - 1) / Page * Page;
    const std::uintptr_t to = stop / Page * Page;
    if (to > from) {
        (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    }
#else
    (void)image;
    (void)first;
    (void)end;
#endif
}

}  // namespace zentrik::ui
