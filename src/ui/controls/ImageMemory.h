#pragma once
// Memory for pictures that are written in full at once: decoded pictures, frames.

#include <QImage>
#include <QSize>

namespace zentrik::ui {

// A new image of `size` and `format` whose pixels are about to be written in full: a decoded
// picture, a frame. A page fault for every 4 kB it touches would cost more than the writing, so
// from 128 kB on its memory is made in one go, and in 2 MB pages where it is large enough and the
// system has them to spare. Its pixels start undefined.
QImage NewImage(QSize size, QImage::Format format);
// Makes the memory under the rows `first` to `end` (exclusive) of `image` resident in one call,
// before they are written. A new window's frame memory would otherwise take a page fault for
// every 4 kB the first frame writes, which costs more than the writing itself. Nothing happens
// where the system cannot.
void MakeRowsResident(const QImage& image, int first, int end);

}  // namespace zentrik::ui
