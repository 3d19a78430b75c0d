// Written by hand because no writer within reach makes this form: Qt's PNG
// writer leaves the row filters to libpng, which filters every row of an RGBA
// image, and libpng and zlib are not public dependencies of Qt on every
// platform the program builds on. Stored deflate blocks need no compressor,
// only the two checksums below.
#include "plain_png.h"

#include <QtEndian>

#include <array>

namespace {

// CRC-32 as PNG chunks use it (ISO 3309, reflected, polynomial 0xEDB88320).
constexpr std::array<quint32, 256> CRC_TABLE = [] {
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

quint32 crc32(const QByteArray &bytes)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = CRC_TABLE[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Adler-32, the zlib stream's checksum of the uncompressed bytes.
quint32 adler32(const QByteArray &bytes)
{
    quint32 a = 1, b = 0;
    for (const char byte : bytes) {
        a = (a + quint8(byte)) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void append_be32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void append_chunk(QByteArray &out, const char *type, const QByteArray &data)
{
    append_be32(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    append_be32(out, crc32(typed));
}

// A zlib stream of stored blocks: no compression, at most 65535 bytes a block.
QByteArray stored_zlib(const QByteArray &raw)
{
    QByteArray out;
    out.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
    out.append("\x78\x01", 2); // deflate, 32 KiB window, no dictionary
    qsizetype at = 0;
    do {
        const quint16 length = quint16(qMin<qsizetype>(raw.size() - at, 65535));
        const bool last = at + length == raw.size();
        out.append(char(last ? 1 : 0)); // BFINAL, BTYPE 00 (stored)
        out.append(char(length & 0xFF)).append(char(length >> 8));
        out.append(char(~length & 0xFF)).append(char(quint16(~length) >> 8));
        out.append(raw.constData() + at, length);
        at += length;
    } while (at < raw.size());
    append_be32(out, adler32(raw));
    return out;
}

} // namespace

QByteArray plain_png(const QImage &image)
{
    if (image.isNull())
        return {};
    // Straight (not premultiplied) alpha in R, G, B, A byte order, as PNG keeps it.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const qsizetype row_bytes = qsizetype(rgba.width()) * 4;
    QByteArray raw;
    raw.reserve((row_bytes + 1) * rgba.height());
    for (int y = 0; y < rgba.height(); ++y) {
        raw.append('\0'); // filter type None
        raw.append(reinterpret_cast<const char *>(rgba.constScanLine(y)), row_bytes);
    }

    QByteArray header;
    append_be32(header, quint32(rgba.width()));
    append_be32(header, quint32(rgba.height()));
    // Bit depth 8, colour type 6 (RGBA), deflate, adaptive filtering method,
    // no interlace.
    header.append("\x08\x06\x00\x00\x00", 5);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    append_chunk(png, "IHDR", header);
    append_chunk(png, "IDAT", stored_zlib(raw));
    append_chunk(png, "IEND", {});
    return png;
}
