// The PNG files the editor reads at every start: what the build's writer makes
// reads back as the pixels Qt's own writer would have kept, and the files in
// `images` are in the form that is cheapest to decode.
#include "test_support.h"

#include "cell_types.h"
#include "level_widget.h"
#include "plain_png.h"

#include <QBuffer>
#include <QDir>
#include <QtEndian>

namespace {

QImage read_back(const QByteArray &png)
{
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
}

QByteArray saved_by_qt(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

quint32 be32(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// What makes a file cheap to decode, or why it is not: one IDAT chunk after
// IHDR, 8-bit RGBA without interlace, stored deflate blocks only, and no row
// filter. On success `rows` is the number of rows seen.
QString costly_part(const QByteArray &png, int *rows = nullptr)
{
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("no PNG signature");
    if (png.mid(12, 4) != "IHDR" || be32(png, 8) != 13)
        return QStringLiteral("no IHDR first");
    const int width = int(be32(png, 16));
    const int height = int(be32(png, 20));
    if (png.mid(24, 5) != QByteArray("\x08\x06\x00\x00\x00", 5))
        return QStringLiteral("not 8-bit RGBA without interlace");
    const qsizetype idat = 8 + 25;
    if (png.mid(idat + 4, 4) != "IDAT")
        return QStringLiteral("the pixels are not in one IDAT right after IHDR");
    const QByteArray stream = png.mid(idat + 8, be32(png, idat));
    QByteArray raw;
    qsizetype at = 2;
    for (bool last = false; !last;) {
        if (at + 5 > stream.size())
            return QStringLiteral("the deflate stream ends early");
        const quint8 head = quint8(stream[at]);
        if ((head >> 1) != 0)
            return QStringLiteral("a compressed deflate block");
        last = head & 1;
        const int length = quint8(stream[at + 1]) | quint8(stream[at + 2]) << 8;
        raw += stream.mid(at + 5, length);
        at += 5 + length;
    }
    const qsizetype row_bytes = qsizetype(width) * 4 + 1;
    if (raw.size() != row_bytes * height)
        return QStringLiteral("%1 bytes of rows for %2 x %3").arg(raw.size()).arg(width).arg(height);
    for (int y = 0; y < height; ++y)
        if (raw[y * row_bytes] != 0)
            return QStringLiteral("row %1 is filtered").arg(y);
    if (rows)
        *rows = height;
    return {};
}

} // namespace

class TestPlainPng : public QObject {
    Q_OBJECT
private slots:
    void reads_back_as_qt_would_have_written_it_data();
    void reads_back_as_qt_would_have_written_it();
    void a_null_image_gives_no_file();
    void the_files_read_at_start_are_cheap_to_decode();
};

void TestPlainPng::reads_back_as_qt_would_have_written_it_data()
{
    QTest::addColumn<QImage>("image");

    QImage opaque(1, 1, QImage::Format_RGB32);
    opaque.fill(QColor(200, 20, 20));
    QTest::newRow("one opaque pixel") << opaque;

    // Premultiplied, as the tiles are drawn: straight alpha is what goes in the file.
    QImage see_through(4, 3, QImage::Format_ARGB32_Premultiplied);
    const int alphas[] = {0, 1, 2, 64, 127, 128, 200, 254, 255, 17, 90, 33};
    for (int i = 0; i < 12; ++i)
        see_through.setPixelColor(i % 4, i / 4, QColor(250, 130, 7, alphas[i]));
    QTest::newRow("premultiplied, every kind of alpha") << see_through;

    QImage clear(60, 60, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    QTest::newRow("all transparent") << clear;

    // A stored block holds at most 65535 bytes; 64 × 4 + 1 bytes a row fill
    // one exactly in 255 rows, and one row more needs a second.
    for (const int rows : {255, 256, 700}) {
        QImage big(64, rows, QImage::Format_ARGB32);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < 64; ++x)
                big.setPixel(x, y, qRgba(x * 4, y % 256, (x * y) % 256, (x + y) % 256));
        QTest::newRow(qPrintable(QStringLiteral("%1 rows of 257 bytes").arg(rows))) << big;
    }

    QImage grey(5, 2, QImage::Format_Grayscale8);
    grey.fill(77);
    QTest::newRow("another format") << grey;
}

void TestPlainPng::reads_back_as_qt_would_have_written_it()
{
    QFETCH(QImage, image);
    const QByteArray png = plain_png(image);
    int rows = 0;
    const QString costly = costly_part(png, &rows);
    QVERIFY2(costly.isEmpty(), qPrintable(costly));
    QCOMPARE(rows, image.height());
    // Qt's reader checks both checksums, so a wrong one leaves a null image.
    const QImage ours = read_back(png);
    QVERIFY(!ours.isNull());
    QCOMPARE(ours, read_back(saved_by_qt(image)));
}

void TestPlainPng::a_null_image_gives_no_file()
{
    QCOMPARE(plain_png(QImage()), QByteArray());
}

void TestPlainPng::the_files_read_at_start_are_cheap_to_decode()
{
    const QDir images(level_widget::images_folder());
    QStringList names{QStringLiteral("pwkeditor.png")};
    for (int cell = 0; cell < CELL_TYPE_COUNT; ++cell)
        if (CELL_TO_IMAGE[cell])
            names << QString::fromLatin1(CELL_TO_IMAGE[cell]);
    QCOMPARE(names.size(), 77);
    for (const QString &name : names) {
        const QString costly = costly_part(read_file(images.filePath(name)));
        QVERIFY2(costly.isEmpty(), qPrintable(name + QStringLiteral(": ") + costly));
    }
}

PWK_TEST_MAIN(TestPlainPng)
#include "test_plain_png.moc"
