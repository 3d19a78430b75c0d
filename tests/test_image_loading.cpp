// Reading the tile images side by side: what one file gives, and that the
// warnings and the tiles come out in the table's order whatever thread read them.
#include "cell_types.h"
#include "image_files.h"
#include "level_widget.h"
#include "stdout_capture.h"
#include "test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

// Fill colour of every generated image, checked at pixel (0, 0) after reading.
const QColor RED(200, 20, 20);

// Encodes a solid RED image in memory in the named format, so rows can write real PNG or BMP bytes
// under any file name.
QByteArray image_bytes(const char *format, QSize size = QSize(3, 2))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(RED);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

} // namespace

class TestImageLoading : public QObject {
    Q_OBJECT
private slots:
    void read_gives_what_a_pixmap_would_data();
    void read_gives_what_a_pixmap_would();
    void read_all_in_background_keeps_the_order_of_its_paths();
    void warnings_keep_the_table_order_data();
    void warnings_keep_the_table_order();
    void see_through_tiles_keep_their_colours();
};

void TestImageLoading::read_gives_what_a_pixmap_would_data()
{
    QTest::addColumn<QString>("name");        // the path asked for
    QTest::addColumn<QString>("written");     // the file actually written, empty for none
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");          // invalid: no image

    const QByteArray png = image_bytes("PNG");
    QTest::newRow("png") << "Tile.png" << "Tile.png" << png << QSize(3, 2);
    QTest::newRow("png under another suffix") << "Tile.img" << "Tile.img" << png << QSize(3, 2);
    // The file's content decides the format, not its suffix, so BMP bytes named .png still load.
    QTest::newRow("bmp named .png") << "Tile.png" << "Tile.png" << image_bytes("BMP") << QSize(3, 2);
    QTest::newRow("text named .png") << "Tile.png" << "Tile.png" << QByteArray("no picture")
                                     << QSize();
    QTest::newRow("empty file") << "Tile.png" << "Tile.png" << QByteArray() << QSize();
    // Half a PNG must give a null image rather than a partial one.
    QTest::newRow("cut-off png") << "Tile.png" << "Tile.png" << png.left(png.size() / 2) << QSize();
    QTest::newRow("missing") << "Tile.png" << QString() << QByteArray() << QSize();
    // Qt tries a name without a suffix with each format's extension, and a
    // name with one only as it is.
    QTest::newRow("no suffix, found with an extension")
        << "Tile" << "Tile.bmp" << image_bytes("BMP", QSize(5, 4)) << QSize(5, 4);
    QTest::newRow("missing, not looked for with an extension")
        << "Tile.png" << "Tile.png.bmp" << image_bytes("BMP", QSize(5, 4)) << QSize();
}

void TestImageLoading::read_gives_what_a_pixmap_would()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    // The temporary directory and its files are removed when it goes out of scope.
    QTemporaryDir dir;
    if (!written.isEmpty())
        write_file(dir.filePath(written), bytes);
    const QString path = dir.filePath(name);

    const QImage image = image_files::read(path);
    // A null QImage has size 0x0, so an invalid expected size is compared as QSize(0, 0).
    QCOMPARE(image.size(), size.isValid() ? size : QSize(0, 0));
    QCOMPARE(image.isNull(), !size.isValid());
    if (size.isValid())
        QCOMPARE(image.pixelColor(0, 0), RED);
    // The same picture as Qt's own loading of that path.
    QCOMPARE(QPixmap::fromImage(image).toImage(), QPixmap(path).toImage());
}

void TestImageLoading::read_all_in_background_keeps_the_order_of_its_paths()
{
    QTemporaryDir dir;
    // Writes one tile per image name, each in the colour test_tile_colour gives its cell.
    write_test_tiles(dir.path());
    QStringList paths;
    // Backwards, with a gap, more than the pool has threads.
    for (int cell = CELL_TYPE_COUNT - 1; cell >= 0; --cell)
        paths << (CELL_TO_IMAGE[cell] ? dir.filePath(QString::fromLatin1(CELL_TO_IMAGE[cell]))
                                      : dir.filePath(QStringLiteral("none.png")));
    // results() waits for every read and returns the images in the order of paths, whichever
    // thread finished first.
    const QList<QImage> images = image_files::read_all_in_background(paths).results();
    QCOMPARE(images.size(), CELL_TYPE_COUNT);
    for (int i = 0; i < images.size(); ++i) {
        // Paths were built backwards, so index i holds cell CELL_TYPE_COUNT - 1 - i; the test
        // expects INVALID to be the only cell without an image, and its non-existent none.png must
        // come back null.
        const int cell = CELL_TYPE_COUNT - 1 - i;
        QCOMPARE(images[i].isNull(), cell == INVALID);
        if (cell != INVALID)
            QCOMPARE(images[i].pixelColor(1, 1), test_tile_colour(cell));
    }
}

void TestImageLoading::warnings_keep_the_table_order_data()
{
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("unreadable");
    QTest::addColumn<QStringList>("warned"); // in the order the lines must come

    QTest::newRow("none") << QStringList() << QStringList() << QStringList();
    // Expected warnings follow the order of the cell table, not the order the files were removed
    // or spoiled.
    QTest::newRow("missing, spread over the table")
        << QStringList{"Blank.png", "Multiplier2.png", "Hero.png", "portal_yellow.png", "Gate2.png"}
        << QStringList()
        << QStringList{"Hero.png", "Gate2.png", "portal_yellow.png", "Multiplier2.png", "Blank.png"};
    QTest::newRow("missing and unreadable mixed")
        << QStringList{"Blank.png", "Door.png"} << QStringList{"Sand.png", "Key.png"}
        << QStringList{"Door.png", "Key.png", "Sand.png", "Blank.png"};
    QTest::newRow("neighbours")
        << QStringList{"MoveCandy_Up.png", "MoveCandy_Left.png"}
        << QStringList{"MoveCandy_Right.png", "MoveCandy_Down.png"}
        << QStringList{"MoveCandy_Left.png", "MoveCandy_Right.png", "MoveCandy_Up.png",
                       "MoveCandy_Down.png"};
}

void TestImageLoading::warnings_keep_the_table_order()
{
    QFETCH(QStringList, missing);
    QFETCH(QStringList, unreadable);
    QFETCH(QStringList, warned);
    QTemporaryDir dir;
    write_test_tiles(dir.path());
    // The removal must succeed, which also checks that each name is one of the written tiles.
    for (const QString &name : missing)
        QVERIFY(QFile::remove(dir.filePath(name)));
    // Text under an image name makes the file unreadable, which must warn just like a missing
    // file.
    for (const QString &name : unreadable)
        write_file(dir.filePath(name), "no picture");

    QString printed;
    {
        // The inner block limits the capture to init_pixmaps, so later output is not compared.
        StdoutCapture out;
        init_pixmaps(dir.path());
        printed = out.text();
    }
    QString expected;
    for (const QString &name : warned)
        expected += QStringLiteral("Warning: could not load image ") + dir.filePath(name) + u'\n';
    QCOMPARE(printed, expected);

    // Every other tile holds its own picture.
    for (int cell = 0; cell < CELL_TYPE_COUNT; ++cell) {
        // Every cell must have a pixmap; a failed or image-less cell gets a null one.
        const QPixmap *pixmap = level_widget::cell_pixmap(cell);
        QVERIFY(pixmap);
        const bool failed = !CELL_TO_IMAGE[cell]
                            || warned.contains(QString::fromLatin1(CELL_TO_IMAGE[cell]));
        QCOMPARE(pixmap->isNull(), failed);
        if (!failed)
            QCOMPARE(pixmap->toImage().pixelColor(0, 0), test_tile_colour(cell));
    }
}

// Tiles are made ready for their pixmaps off the GUI thread; a see-through
// pixel must come out with the colour and opacity it has in the file.
void TestImageLoading::see_through_tiles_keep_their_colours()
{
    QTemporaryDir dir;
    write_test_tiles(dir.path());
    // Three test pixels: half-transparent, opaque, and one left fully transparent by the fill.
    QImage brick(2, 2, QImage::Format_ARGB32);
    brick.fill(Qt::transparent);
    brick.setPixelColor(0, 0, QColor(200, 100, 50, 128));
    brick.setPixelColor(1, 0, QColor(10, 20, 30, 255));
    QVERIFY(brick.save(dir.filePath(QStringLiteral("Brick.png"))));

    init_pixmaps(dir.path());
    // Converted back to non-premultiplied ARGB32 so the channels can be compared with the ones
    // saved.
    const QImage shown = level_widget::cell_pixmap(BRICK)->toImage().convertToFormat(
        QImage::Format_ARGB32);
    // Premultiplying at alpha 128 may round each channel by one.
    const QColor half = shown.pixelColor(0, 0);
    QCOMPARE(half.alpha(), 128);
    QVERIFY2(qAbs(half.red() - 200) <= 1 && qAbs(half.green() - 100) <= 1
                 && qAbs(half.blue() - 50) <= 1,
             qPrintable(half.name(QColor::HexArgb)));
    QCOMPARE(shown.pixelColor(1, 0), QColor(10, 20, 30, 255));
    // The pixel left by the transparent fill must stay fully transparent.
    QCOMPARE(shown.pixelColor(0, 1).alpha(), 0);
}

PWK_TEST_MAIN(TestImageLoading)
#include "test_image_loading.moc"
