#pragma once
// A short way through the commonest skin picture: a PNG of 8-bit palette indices, not
// interlaced, every row stored without a filter, as skingen writes the backgrounds and most
// pictures of few colours. Such a file is inflated straight into the picture's rows, without
// the general decoder's work per row; the window's background, the largest picture of all,
// decodes in about half the time.
//
// Anything else, and anything this reader is not certain of, it leaves to Qt's decoder by
// giving back a null image: another kind of PNG, a chunk with a wrong checksum, any chunk but
// the header, palette, resolution, image data and end (Qt may take a colour space, an offset, a
// text or transparency from one), a row with a filter, image data that is short, long or does
// not end its stream. So what it does decode is exactly what Qt's decoder gives for the file,
// after the colours are made opaque.

#include <QByteArrayView>
#include <QImage>
#include <QSize>

namespace zentrik::ui {

// The size a PNG file's first 24 bytes give (its signature and the start of its header chunk),
// without reading further; invalid where they are not those of a PNG, or a side is 0 or past
// what an int holds.
QSize PngSize(QByteArrayView head);
// The picture in `file` as Format_Indexed8 with opaque colours, its memory made by NewImage;
// null where Qt's decoder is to read the file instead.
QImage DecodePalettePng(QByteArrayView file);

}  // namespace zentrik::ui
