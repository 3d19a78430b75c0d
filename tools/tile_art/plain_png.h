#pragma once

#include <QByteArray>
#include <QImage>

// The PNG file of `image` that costs the reader least to decode: 8-bit RGBA,
// not interlaced, every row unfiltered and the pixels in stored (uncompressed)
// deflate blocks, so reading it is copying and checksums, with no Huffman
// decoding and no row filters to undo. The pixels read back are those that
// QImage::save would have written. A null image gives an empty array.
QByteArray plain_png(const QImage &image);
