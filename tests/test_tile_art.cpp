// The tile pictures as the canvas gets them: every file loads, at the native
// size, no two shown tiles look the same, and the pictures that point somewhere
// point the way their kind is named.
#include "test_support.h"

#include "cell_types.h"
#include "level_widget.h"
#include "stdout_capture.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <utility>

namespace {

// Runs `work` with standard output sent to a file and returns what it wrote.
template <typename Work>
QByteArray capture_stdout(Work work)
{
    StdoutCapture out;
    work();
    return out.text().toUtf8();
}

QImage tile(int cell)
{
    const QPixmap *pixmap = level_widget::cell_pixmap(cell);
    return pixmap ? pixmap->toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
}

// Mean difference per channel, 0 (same) to 255; pictures of another size are
// as different as can be.
double difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                   + std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    return sum / (4.0 * a.width() * a.height());
}

QImage turned(const QImage &image, int degrees)
{
    return image.transformed(QTransform().rotate(degrees)).convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestTileArt : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        _output = capture_stdout([] { init_pixmaps(); });
    }

    void every_image_loads_without_a_warning()
    {
        QCOMPARE(_output, QByteArray());
        int loaded = 0;
        for (int cell = 0; cell < CELL_TYPE_COUNT; ++cell) {
            if (!CELL_TO_IMAGE[cell])
                continue;
            const QPixmap *pixmap = level_widget::cell_pixmap(cell);
            QVERIFY2(pixmap && !pixmap->isNull(), CELL_TO_IMAGE[cell]);
            QCOMPARE(pixmap->size(), QSize(NATIVE_CELL_SIZE, NATIVE_CELL_SIZE));
            ++loaded;
        }
        QCOMPARE(loaded, 76);
    }

    void a_missing_folder_warns_for_each_file()
    {
        QTemporaryDir empty;
        const QByteArray out = capture_stdout([&] { init_pixmaps(empty.path()); });
        init_pixmaps();
        QCOMPARE(out.count('\n'), 76);
        QVERIFY(out.startsWith("Warning: could not load image "
                               + QDir(empty.path()).filePath("Hero.png").toLocal8Bit() + "\n"));
    }

    void no_two_shown_tiles_are_alike()
    {
        // EMPTY and BLANK are never shown, so only the palette's tools count.
        for (int a = 0; a < PALETTE_SIZE; ++a) {
            const QImage first = tile(a);
            for (int b = a + 1; b < PALETTE_SIZE; ++b) {
                const double d = difference(first, tile(b));
                // Clearly apart, not merely a few pixels off.
                QVERIFY2(d > 4.0, qPrintable(QStringLiteral("%1 and %2 differ by only %3")
                                                 .arg(CELL_TO_IMAGE[a], CELL_TO_IMAGE[b])
                                                 .arg(d)));
            }
        }
    }

    void turned_hazards_point_their_way_data()
    {
        QTest::addColumn<int>("up");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("degrees");
        QTest::newRow("mine down") << int(MINE_UP) << int(MINE_DOWN) << 180;
        QTest::newRow("mine left") << int(MINE_UP) << int(MINE_LEFT) << 270;
        QTest::newRow("mine right") << int(MINE_UP) << int(MINE_RIGHT) << 90;
        QTest::newRow("laser down") << int(LASER_UP) << int(LASER_DOWN) << 180;
        QTest::newRow("laser left") << int(LASER_UP) << int(LASER_LEFT) << 270;
        QTest::newRow("laser right") << int(LASER_UP) << int(LASER_RIGHT) << 90;
        // Spikes are named by the side they sit on: those below point up.
        QTest::newRow("spikes above point down") << int(SPIKES_BELOW) << int(SPIKES_ABOVE) << 180;
        QTest::newRow("spikes on the right point left")
            << int(SPIKES_BELOW) << int(SPIKES_RIGHT) << 270;
        QTest::newRow("spikes on the left point right")
            << int(SPIKES_BELOW) << int(SPIKES_LEFT) << 90;
    }

    void turned_hazards_point_their_way()
    {
        QFETCH(int, up);
        QFETCH(int, cell);
        QFETCH(int, degrees);
        const QImage expected = turned(tile(up), degrees);
        QVERIFY2(difference(expected, tile(cell)) < 2.0, "not the upright picture turned");
        // And clearly not one of the other turns.
        for (const int other : {0, 90, 180, 270})
            if (other != degrees)
                QVERIFY(difference(turned(tile(up), other), tile(cell)) > 6.0);
    }

    void direction_cues_point_the_way_they_are_named_data()
    {
        // The way each kind points, as a step of (x, y) with y down. Mines
        // are one picture turned (above), their arrow on the dome.
        QTest::addColumn<int>("cell");
        QTest::addColumn<QPoint>("way");
        const QPoint up(0, -1), down(0, 1), left(-1, 0), right(1, 0);
        const std::pair<int, QPoint> rows[] = {
            {LASER_UP, up},
            {LASER_DOWN, down},
            {LASER_LEFT, left},
            {LASER_RIGHT, right},
            {MULTIPLIER4X_UP, up},
            {MULTIPLIER4X_DOWN, down},
            {MULTIPLIER4X_LEFT, left},
            {MULTIPLIER4X_RIGHT, right},
            {MOVE_CANDY_UP, up},
            {MOVE_CANDY_DOWN, down},
            {MOVE_CANDY_LEFT, left},
            {MOVE_CANDY_RIGHT, right},
        };
        for (const auto &[cell, way] : rows)
            QTest::newRow(CELL_TO_IMAGE[cell]) << cell << way;
    }

    void direction_cues_point_the_way_they_are_named()
    {
        // The white cue lies ahead of the thing it belongs to (the emitter,
        // the badge, the sweet), straight along the named way.
        QFETCH(int, cell);
        QFETCH(QPoint, way);
        const QImage image = tile(cell);
        QPointF white, body;
        int whites = 0, bodies = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qAlpha(p) < 200)
                    continue;
                const QPointF at(x + 0.5, y + 0.5);
                if (qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) > 230) {
                    white += at;
                    ++whites;
                } else {
                    body += at;
                    ++bodies;
                }
            }
        QVERIFY(whites > 0 && bodies > 0);
        const QPointF lead = white / whites - body / bodies;
        const double ahead = lead.x() * way.x() + lead.y() * way.y();
        const double aside = lead.x() * way.y() - lead.y() * way.x();
        // The 4x glyphs are white too, so the lead is a few pixels there;
        // turned the wrong way it would be as many behind.
        QVERIFY2(ahead > 2 && std::abs(aside) < 3,
                 qPrintable(QStringLiteral("white cue %1 px ahead, %2 px aside")
                                .arg(ahead)
                                .arg(aside)));
    }

    void blocks_fill_their_cell_and_objects_let_the_canvas_show_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<bool>("solid");
        for (const int cell : {GRASS, BRICK, SOLID_BRICK, MOVING_BRICK_UP, ICE, PACKED_ICE, SAND})
            QTest::newRow(CELL_TO_IMAGE[cell]) << cell << true;
        for (const int cell : {BEAR, DOOR, BAR, LADDER, CANDY_RED, KEY, PORTAL_BLUE, BUNNY,
                               GOLD_BONUS, HEART, MULTIPLIER2, MINE_UP, LASER_UP, ERASER,
                               CRUMBLE_BRICK})
            QTest::newRow(CELL_TO_IMAGE[cell]) << cell << false;
    }

    void blocks_fill_their_cell_and_objects_let_the_canvas_show()
    {
        // Blocks join up in rows and columns; everything else keeps the blue
        // ground around it (crumbling blocks show it through their chips).
        QFETCH(int, cell);
        QFETCH(bool, solid);
        const QImage image = tile(cell);
        int clear = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                clear += qAlpha(image.pixel(x, y)) < 128;
        if (solid)
            QCOMPARE(clear, 0);
        else
            QVERIFY(clear > 0);
    }

    void empty_is_clear_and_the_icon_is_beside_the_tiles()
    {
        const QImage empty = tile(EMPTY);
        for (int y = 0; y < empty.height(); ++y)
            for (int x = 0; x < empty.width(); ++x)
                QCOMPARE(qAlpha(empty.pixel(x, y)), 0);
        const QImage icon(QDir(level_widget::images_folder()).filePath("pwkeditor.png"));
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.width(), icon.height());
    }

private:
    QByteArray _output;
};

PWK_TEST_MAIN(TestTileArt)
#include "test_tile_art.moc"
