// The tile palette: press hit test against the drawn key area, the key area's
// picture, and the tool keys.
#include "canvas_geometry.h"
#include "level_widget.h"
#include "palette.h"
#include "prefs.h"
#include "pwkeditor.h"
#include "scripted_dialogs.h"
#include "test_support.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

// Tile images of one flat colour each, so the picture tells which tool was
// drawn at every pixel: red 10, green 20 + index, blue 40 + 2·index.
QColor code_colour(int index)
{
    // Every channel stays in range across the palette: with the 74 tools the last index, 73, gives
    // green 93 and blue 186.
    return QColor(10, 20 + index, 40 + 2 * index);
}

// Inverts code_colour, so a pixel tells which tool was drawn there. Example: (10, 25, 50) gives
// index 5, and blue 50 equals 40 + 2·5, so 5 is returned.
std::optional<int> decode_tile(QRgb px)
{
    const int index = qGreen(px) - 20;
    // All three channels must match exactly. The key area fill, the red frame, the black of
    // non-palette tiles and any blended edge pixel therefore read as no tile.
    if (qRed(px) != 10 || index < 0 || index >= PALETTE_SIZE || qBlue(px) != 40 + 2 * index)
        return std::nullopt;
    return index;
}

// The colour the key area is filled with wherever no tile is drawn, inside the grid's width.
const QColor KEY_AREA_FILL(230, 204, 179);
// Pure red can never be read as a tile, because every tile colour has red 10.
const QColor FRAME_RED(255, 0, 0);

// Writes the flat tiles into `folder`, leaving out the kinds in `missing`.
void write_code_tiles(const QString &folder, const QSet<int> &missing = {})
{
    // Visits every cell type, not just palette tools, and skips a kind with no image name or one
    // listed in `missing`; the file takes the name CELL_TO_IMAGE gives it, in the folder that is
    // then handed to init_pixmaps.
    for (int cell = 0; cell < CELL_TYPE_COUNT; ++cell) {
        if (!CELL_TO_IMAGE[cell] || missing.contains(cell))
            continue;
        QImage image(NATIVE_CELL_SIZE, NATIVE_CELL_SIZE, QImage::Format_RGB32);
        // Cell types past the palette get black, which decode_tile rejects, so only palette tools
        // can show up as tiles in a picture.
        image.fill(cell < PALETTE_SIZE ? code_colour(cell) : QColor(0, 0, 0));
        QVERIFY(image.save(QDir(folder).filePath(QString::fromLatin1(CELL_TO_IMAGE[cell]))));
    }
}

} // namespace

// Qt Test runs init before each private slot and cleanup after it. Each `_data` slot feeds rows to
// the slot of the same name, which QFETCHes them.
class TestPalette : public QObject {
    Q_OBJECT
private slots:
    // Gives each test a fresh settings store and a fresh folder of flat tiles, and loads the
    // pixmaps from that folder.
    void init();
    // Tears down in reverse order. The editor goes first, then the pixmaps are reloaded without
    // the temporary folder before that folder is removed, and the settings store goes last.
    void cleanup();

    void layout_data();
    void layout();
    void hit_test_data();
    void hit_test();
    void hit_test_agrees_with_every_pixel_of_the_drawing_data();
    void hit_test_agrees_with_every_pixel_of_the_drawing();
    void clicks_on_a_tiles_corners_pick_it_data();
    void clicks_on_a_tiles_corners_pick_it();

    void next_tool_data();
    void next_tool();
    void every_tool_but_crumble_grass_has_a_key();

    void key_area_picture_data();
    void key_area_picture();
    void tool_without_image_keeps_its_place_and_frame();

private:
    // An editor at cell size `cs`, shown, with its canvas rendered once.
    void make_editor(int cs);
    // Grabs the level widget as it is drawn now, so a test changes state first and renders after.
    QImage render_canvas();

    // Created before any prefs call in a test and released last in cleanup.
    std::unique_ptr<TempSettingsStore> store_;
    // Holds the temporary tile folder for the whole test. QTemporaryDir deletes the folder when it
    // is destroyed.
    std::unique_ptr<QTemporaryDir> tiles_;
    // Set only by make_editor. It stays null in tests that check pure geometry or key tables.
    std::unique_ptr<PWKEditor> editor_;
};

void TestPalette::init()
{
    store_ = std::make_unique<TempSettingsStore>();
    tiles_ = std::make_unique<QTemporaryDir>();
    write_code_tiles(tiles_->path());
    init_pixmaps(tiles_->path());
}

void TestPalette::cleanup()
{
    editor_.reset();
    init_pixmaps();
    tiles_.reset();
    store_.reset();
}

void TestPalette::make_editor(int cs)
{
    // The cell size is stored before the editor is built, so the editor is sized for it from the
    // start.
    prefs::set_cell_size(cs);
    editor_ = std::make_unique<PWKEditor>();
    editor_->set_dialog_seam(std::make_unique<ScriptedDialogs>());
    editor_->show();
    // Waits until the window is exposed, so grabs and synthetic clicks land on a widget that is
    // laid out and painted.
    QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
}

QImage TestPalette::render_canvas()
{
    // Converted to RGB32 so pixel() returns opaque values that compare with QColor constants and
    // with the RGB32 image built in key_area_picture.
    return editor_->_level_widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void TestPalette::layout_data()
{
    QTest::addColumn<int>("cs");
    QTest::addColumn<int>("per_row");
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("second_row_first");
    QTest::addColumn<QRect>("eraser");
    // At cs 20 the padding is 1, so tiles step by 21. Tile 55 opens the second row at y 380 + 21 =
    // 401. The eraser at position 18 of that row is index 55 + 18 = 73, at x 1 + 18·21 = 379.
    QTest::newRow("20") << 20 << 55 << QRect(1, 380, 20, 20) << QRect(1, 401, 20, 20)
                        << QRect(1 + 18 * 21, 401, 20, 20);
    // At cs 30 tiles step by 32 and 54 fit in a row, so the eraser, index 73, is position 19 of
    // the second row.
    QTest::newRow("30") << 30 << 54 << QRect(2, 570, 30, 30) << QRect(2, 602, 30, 30)
                        << QRect(2 + 19 * 32, 602, 30, 30);
    // At cs 40 tiles step by 43 and 53 fit in a row, so index 73 is position 20 of the second row.
    QTest::newRow("40") << 40 << 53 << QRect(3, 760, 40, 40) << QRect(3, 803, 40, 40)
                        << QRect(3 + 20 * 43, 803, 40, 40);
}

void TestPalette::layout()
{
    QFETCH(int, cs);
    QFETCH(int, per_row);
    QFETCH(QRect, first);
    QFETCH(QRect, second_row_first);
    QFETCH(QRect, eraser);
    QCOMPARE(tiles_per_row(cs), per_row);
    QCOMPARE(palette_tile_rect(0, cs), first);
    QCOMPARE(palette_tile_rect(per_row, cs), second_row_first);
    QCOMPARE(palette_tile_rect(ERASER, cs), eraser);
    // Every cell size the window can be given lays the 74 tools out in two rows.
    for (int size = 2; size <= MAX_DRAWABLE_CELL_SIZE; ++size) {
        const int n = tiles_per_row(size);
        // Two rows hold all the tools only when 2·n ≥ PALETTE_SIZE. The upper bound 55 is the
        // count at cs 20.
        QVERIFY2(n >= 38 && n <= 55 && 2 * n >= PALETTE_SIZE, qPrintable(QString::number(size)));
    }
}

// Rows are read off the drawn key area (tile rectangles of the layout table);
// "none" is -1.
void TestPalette::hit_test_data()
{
    QTest::addColumn<int>("cs");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("expected");
    // The value palette_index_at returns when the point names no tool.
    const int none = -1;

    // cs 20: rows drawn at y 380..399 and 401..420; tile k at x 1 + 21k .. 20 + 21k.
    QTest::newRow("20 label strip") << 20 << 11 << 370 << none;
    // At cs 20 the first row answers for y 381..400: from one below its drawn top row, through the
    // gap under it. The second row answers for 401..422, which runs through its bottom at 420 and
    // the 2·kp rows under it.
    QTest::newRow("20 top pixel row of key area") << 20 << 11 << 380 << none;
    QTest::newRow("20 row under the top row") << 20 << 11 << 381 << int(BEAR);
    QTest::newRow("20 bear") << 20 << 11 << 390 << int(BEAR);
    QTest::newRow("20 bottom row of first-row tile") << 20 << 11 << 399 << int(BEAR);
    QTest::newRow("20 gap between rows") << 20 << 11 << 400 << int(BEAR);
    // Tile 54 ends at x 20 + 21·54 = 1154, and its right gap is x 1155. So x 1156 lies past the
    // first row, even in the gap rows.
    QTest::newRow("20 gap between rows, right of first row") << 20 << 1156 << 400 << none;
    // At cs 20 the second row starts at index 55, so its first tile is FLIPPER_GATE_LEFT. At cs 30
    // and 40 rows are shorter and the same place holds a different tool.
    QTest::newRow("20 top row of second-row tile") << 20 << 11 << 401 << int(FLIPPER_GATE_LEFT);
    QTest::newRow("20 first tile of second row") << 20 << 11 << 410 << int(FLIPPER_GATE_LEFT);
    QTest::newRow("20 bottom row of second-row tile") << 20 << 11 << 420 << int(FLIPPER_GATE_LEFT);
    QTest::newRow("20 under the second row") << 20 << 11 << 421 << int(FLIPPER_GATE_LEFT);
    QTest::newRow("20 last row under the second row") << 20 << 11 << 422 << int(FLIPPER_GATE_LEFT);
    // Past the eraser, the last tool, nothing answers, even in the rows under the second row.
    QTest::newRow("20 under the second row, past eraser") << 20 << 400 << 421 << none;
    QTest::newRow("20 bottom edge of canvas") << 20 << 11 << 423 << none;
    // Horizontally tile k answers for x 1 + 21k .. 21 + 21k, its drawn pixels plus one gap pixel
    // to its right. x 0 lies left of every band.
    QTest::newRow("20 x 0 first row") << 20 << 0 << 390 << none;
    QTest::newRow("20 x 0 second row") << 20 << 0 << 410 << none;
    QTest::newRow("20 x 1 first row") << 20 << 1 << 390 << int(BEAR);
    QTest::newRow("20 gap right of bear") << 20 << 21 << 390 << int(BEAR);
    QTest::newRow("20 left pixel of door") << 20 << 22 << 390 << int(DOOR);
    QTest::newRow("20 bar, the start tool") << 20 << 50 << 390 << int(BAR);
    QTest::newRow("20 last tile of first row") << 20 << 1150 << 390 << int(CRUMBLE_METAL);
    QTest::newRow("20 gap right of first row") << 20 << 1155 << 390 << int(CRUMBLE_METAL);
    QTest::newRow("20 right of first row") << 20 << 1156 << 390 << none;
    QTest::newRow("20 right edge of canvas") << 20 << 1161 << 390 << none;
    QTest::newRow("20 eraser") << 20 << 390 << 410 << int(ERASER);
    QTest::newRow("20 gap right of eraser") << 20 << 399 << 410 << int(ERASER);
    QTest::newRow("20 past eraser") << 20 << 400 << 410 << none;

    // cs 30: rows at y 570..599 and 602..631; tile k at x 2 + 32k .. 31 + 32k.
    QTest::newRow("30 label strip") << 30 << 15 << 560 << none;
    QTest::newRow("30 top pixel row of key area") << 30 << 15 << 570 << none;
    QTest::newRow("30 bear") << 30 << 15 << 571 << int(BEAR);
    QTest::newRow("30 x 0") << 30 << 0 << 585 << none;
    // With padding 2 the gap splits one pixel to each side. Tile 0, drawn at 2..31, answers for x
    // 1..32, and x 33 already belongs to DOOR.
    QTest::newRow("30 gap left of bear") << 30 << 1 << 585 << int(BEAR);
    QTest::newRow("30 gap right of bear") << 30 << 32 << 585 << int(BEAR);
    QTest::newRow("30 gap left of door") << 30 << 33 << 585 << int(DOOR);
    QTest::newRow("30 gap rows") << 30 << 15 << 600 << int(BEAR);
    QTest::newRow("30 last gap row") << 30 << 15 << 601 << int(BEAR);
    // At cs 30 index 54 starts the second row, so CRUMBLE_METAL is there. The second row answers
    // down to 631 + 2·2 = 635.
    QTest::newRow("30 first tile of second row") << 30 << 15 << 602 << int(CRUMBLE_METAL);
    QTest::newRow("30 bottom of second row") << 30 << 15 << 631 << int(CRUMBLE_METAL);
    QTest::newRow("30 under the second row") << 30 << 15 << 632 << int(CRUMBLE_METAL);
    QTest::newRow("30 last row under the second row") << 30 << 15 << 635 << int(CRUMBLE_METAL);
    QTest::newRow("30 gap right of eraser") << 30 << 640 << 615 << int(ERASER);
    QTest::newRow("30 past eraser") << 30 << 641 << 615 << none;
    // Tile 53, the last of the first row at cs 30, is drawn at x 1698..1727, so 1728 is its right
    // gap pixel.
    QTest::newRow("30 gap right of first row") << 30 << 1728 << 585 << int(CRUMBLE_GRASS);
    QTest::newRow("30 right of first row") << 30 << 1729 << 585 << none;

    // cs 40: rows at y 760..799 and 803..842; tile k at x 3 + 43k .. 42 + 43k.
    QTest::newRow("40 label strip") << 40 << 20 << 744 << none;
    QTest::newRow("40 top pixel row of key area") << 40 << 20 << 760 << none;
    QTest::newRow("40 bear") << 40 << 20 << 780 << int(BEAR);
    QTest::newRow("40 x 0") << 40 << 0 << 780 << none;
    QTest::newRow("40 gap left of bear") << 40 << 2 << 780 << int(BEAR);
    QTest::newRow("40 gap rows") << 40 << 20 << 802 << int(BEAR);
    // At cs 40 the first row holds 53 tiles, so index 53, CRUMBLE_GRASS, opens the second row.
    QTest::newRow("40 top row of second-row tile") << 40 << 20 << 803 << int(CRUMBLE_GRASS);
    QTest::newRow("40 bottom of second row") << 40 << 20 << 842 << int(CRUMBLE_GRASS);
    QTest::newRow("40 under the second row") << 40 << 20 << 843 << int(CRUMBLE_GRASS);
    QTest::newRow("40 bottom edge of canvas") << 40 << 20 << 847 << int(CRUMBLE_GRASS);
    QTest::newRow("40 x 0 second row") << 40 << 0 << 820 << none;
    QTest::newRow("40 crumble brick, last of first row") << 40 << 2260 << 780 << int(CRUMBLE_BRICK);
    QTest::newRow("40 gap right of first row") << 40 << 2279 << 780 << int(CRUMBLE_BRICK);
    QTest::newRow("40 right of first row") << 40 << 2280 << 780 << none;
    QTest::newRow("40 right edge of canvas") << 40 << 2321 << 780 << none;
    QTest::newRow("40 eraser") << 40 << 880 << 820 << int(ERASER);
    QTest::newRow("40 gap right of eraser") << 40 << 903 << 820 << int(ERASER);
    QTest::newRow("40 past eraser") << 40 << 904 << 820 << none;
}

void TestPalette::hit_test()
{
    QFETCH(int, cs);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, expected);
    // Only the geometry function is called, with no editor and no picture.
    QCOMPARE(palette_index_at(x, y, cs), expected);
}

void TestPalette::hit_test_agrees_with_every_pixel_of_the_drawing_data()
{
    QTest::addColumn<int>("cs");
    QTest::newRow("20") << 20;
    QTest::newRow("30") << 30;
    QTest::newRow("40") << 40;
}

// Every pixel of the key area, tested against the tile the picture shows there.
// Two pictures with the frame on tools far apart, so each pixel is seen
// unhidden in one of them.
void TestPalette::hit_test_agrees_with_every_pixel_of_the_drawing()
{
    QFETCH(int, cs);
    make_editor(cs);
    // BAR, in the first row near the start, and ERASER, in the second row, are far enough apart
    // that one's frame never covers the other tile.
    const CellType framed[2] = {BAR, ERASER};
    QImage pictures[2];
    for (int i = 0; i < 2; ++i) {
        // The frame is drawn around the current tool, so changing it before each grab moves the
        // frame.
        editor_->current_cell_type = framed[i];
        pictures[i] = render_canvas();
    }
    const int top = key_offset(cs);
    const int kp = key_padding(cs);
    int tile_pixels = 0;
    int gap_pixels = 0;
    // Starts one row below the grid's height, so the whole key area and the label strip above it
    // are covered.
    for (int y = GRID_HEIGHT * cs + 1; y < pictures[0].height(); ++y) {
        for (int x = 0; x < pictures[0].width(); ++x) {
            // Pixels within 8 of BAR's tile are read from the picture framed on ERASER, where BAR
            // is unframed. The frame reaches at most 5 pixels out, so 8 clears it.
            const bool near_first_frame =
                palette_tile_rect(framed[0], cs).adjusted(-8, -8, 8, 8).contains(x, y);
            const QImage &picture = pictures[near_first_frame ? 1 : 0];
            const int got = palette_index_at(x, y, cs);
            const QString where = QStringLiteral("(%1, %2) gave %3").arg(x).arg(y).arg(got);
            // Everything down to and including key_offset answers nothing. That covers the label
            // strip and the top pixel row of first-row tiles, which is why those are not counted
            // as tile pixels.
            if (y <= top) {
                QVERIFY2(got == -1, qPrintable(where));
                continue;
            }
            // Where the picture shows a tile, the hit test must name exactly that tile.
            if (const auto drawn = decode_tile(picture.pixel(x, y))) {
                QVERIFY2(got == *drawn, qPrintable(where));
                ++tile_pixels;
                continue;
            }
            // The fill ends at the grid's width; the canvas's last two columns show the window.
            if (x < GRID_WIDTH * cs)
                QCOMPARE(QColor(picture.pixel(x, y)), KEY_AREA_FILL);
            // No tile here: only a tile drawn beside it within the gap, or above
            // it within the gap under a row (2·kp rows under the second), may answer.
            std::optional<int> left, right, above;
            // Nearest tile within kp pixels on each side, on the same row.
            for (int d = 1; d <= kp && !left; ++d)
                if (x - d >= 0)
                    left = decode_tile(picture.pixel(x - d, y));
            for (int d = 1; d <= kp && !right; ++d)
                if (x + d < picture.width())
                    right = decode_tile(picture.pixel(x + d, y));
            // How far up a gap under a row reaches from here.
            const int dy_top = y - top;
            // Worked at cs 20 (kp 1, top 380, step 21): y 400 gives dy_top 20, which lies in [20,
            // 21), so reach is 1 and the search looks up to 399. y 422 gives dy_top 42, which lies
            // in [41, 43), so reach is 2 and the search looks up to 420, the second row's bottom.
            const int step = cs + kp;
            int reach = 0;
            if (dy_top >= cs && dy_top < step)
                reach = dy_top - cs + 1;
            else if (dy_top >= step + cs && dy_top < 2 * step + kp)
                reach = dy_top - step - cs + 1;
            for (int d = 1; d <= reach && !above; ++d)
                above = decode_tile(picture.pixel(x, y - d));
            // A gap pixel that answers must have that same tile within kp columns either side and
            // within reach rows above. Tiles sitting on the key area's top row are left out.
            if (got != -1) {
                bool near = false;
                for (int dy = 0; dy <= reach && !near; ++dy)
                    for (int dx = -kp; dx <= kp && !near; ++dx)
                        if (picture.rect().contains(x + dx, y - dy) && y - dy > top)
                            near = decode_tile(picture.pixel(x + dx, y - dy)) == got;
                QVERIFY2(near, qPrintable(where));
                ++gap_pixels;
            } else {
                // Only the pixel left of the first tile's band (x = 0) and the
                // pixels right of a row's last tile answer nothing beside a
                // tile; under a tile, nothing is left unanswered.
                QVERIFY2(!(left && right) && (!right || x == 0), qPrintable(where));
                // No tile may lie within reach straight above an unanswered pixel.
                QVERIFY2(!above, qPrintable(where));
            }
        }
    }
    // Each tile has cs·cs pixels, minus the skipped top row of each first-row tile. At cs 20:
    // 74·400 − 55·20 = 29600 − 1100 = 28500.
    QCOMPARE(tile_pixels, PALETTE_SIZE * cs * cs - tiles_per_row(cs) * cs);
    // Makes sure the gap branch actually ran, so the checks in it were exercised.
    QVERIFY(gap_pixels > 0);
}

void TestPalette::clicks_on_a_tiles_corners_pick_it_data()
{
    QTest::addColumn<int>("cs");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("picked");
    // Each tile's first and last drawn pixel and the gap pixels around one,
    // clicked on the window: a hit test off by a pixel either way picks a
    // neighbour or nothing.
    // cs 20: tile k at x 1 + 21k .. 20 + 21k; rows at y 380..399 and 401..420.
    QTest::newRow("20 door, top left") << 20 << QPoint(22, 381) << int(DOOR);
    QTest::newRow("20 door, bottom right") << 20 << QPoint(41, 399) << int(DOOR);
    QTest::newRow("20 gap left of the door") << 20 << QPoint(21, 390) << int(BEAR);
    QTest::newRow("20 gap right of the door") << 20 << QPoint(42, 390) << int(DOOR);
    QTest::newRow("20 gap under the door") << 20 << QPoint(30, 400) << int(DOOR);
    QTest::newRow("20 ladder, top left") << 20 << QPoint(64, 381) << int(LADDER);
    // At cs 20 the second row starts at index 55, so its second place is 56, FLIPPER_GATE_RIGHT.
    // At cs 30 the row holds 54, so the same place in the 30 row below is 55.
    QTest::newRow("20 second row, top left") << 20 << QPoint(22, 401) << int(FLIPPER_GATE_RIGHT);
    QTest::newRow("20 eraser, bottom right") << 20 << QPoint(398, 420) << int(ERASER);
    // cs 30: tile k at x 2 + 32k .. 31 + 32k; rows at y 570..599 and 602..631.
    QTest::newRow("30 door, top left") << 30 << QPoint(34, 571) << int(DOOR);
    QTest::newRow("30 door, bottom right") << 30 << QPoint(63, 599) << int(DOOR);
    QTest::newRow("30 second row, top left") << 30 << QPoint(34, 602) << int(FLIPPER_GATE_LEFT);
    // cs 40: tile k at x 3 + 43k .. 42 + 43k; rows at y 760..799 and 803..842.
    QTest::newRow("40 door, top left") << 40 << QPoint(46, 761) << int(DOOR);
    QTest::newRow("40 door, bottom right") << 40 << QPoint(85, 799) << int(DOOR);
    // At cs 40 the second row starts at 53, so its second tile is 54, CRUMBLE_METAL. Its bottom
    // right pixel is x 3 + 43 + 39 = 85, y 842.
    QTest::newRow("40 second row, bottom right") << 40 << QPoint(85, 842) << int(CRUMBLE_METAL);
}

void TestPalette::clicks_on_a_tiles_corners_pick_it()
{
    QFETCH(int, cs);
    QFETCH(QPoint, at);
    QFETCH(int, picked);
    make_editor(cs);
    // A real mouse event on the level widget, so the click goes through the widget's own handling
    // rather than calling palette_index_at directly.
    QTest::mouseClick(editor_->_level_widget, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(int(editor_->current_cell_type), picked);
}

void TestPalette::next_tool_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("next");

    // Space and tab step to the next index. The eraser is the last tool, so stepping from it wraps
    // to BEAR at index 0.
    QTest::newRow("space on bear") << int(BEAR) << int(Qt::Key_Space) << " " << int(DOOR);
    QTest::newRow("space on eraser wraps") << int(ERASER) << int(Qt::Key_Space) << " " << int(BEAR);
    QTest::newRow("tab on eraser wraps") << int(ERASER) << int(Qt::Key_Tab) << "\t" << int(BEAR);
    QTest::newRow("tab on bar") << int(BAR) << int(Qt::Key_Tab) << "\t" << int(LADDER);
    QTest::newRow("tab on crumble grass") << int(CRUMBLE_GRASS) << int(Qt::Key_Tab) << "\t"
                                          << int(CRUMBLE_METAL);
    // A current cell that is not a palette tool steps to the first tool.
    QTest::newRow("space on a non-tool") << int(EMPTY) << int(Qt::Key_Space) << " " << int(BEAR);

    // A single-tool key selects its tool from any current tool, and again when that tool is
    // already current. Case does not matter.
    QTest::newRow("d") << int(BAR) << int(Qt::Key_D) << "d" << int(DOOR);
    QTest::newRow("a") << int(DOOR) << int(Qt::Key_A) << "a" << int(BAR);
    QTest::newRow("i") << int(BAR) << int(Qt::Key_I) << "i" << int(SPRING);
    QTest::newRow("f") << int(BAR) << int(Qt::Key_F) << "f" << int(HEART);
    QTest::newRow("r") << int(BAR) << int(Qt::Key_R) << "r" << int(BEAR);
    QTest::newRow("t") << int(BAR) << int(Qt::Key_T) << "t" << int(CRATE);
    QTest::newRow("e is eraser, not the tile under E") << int(BAR) << int(Qt::Key_E) << "e"
                                                       << int(ERASER);
    QTest::newRow("E with shift") << int(BAR) << int(Qt::Key_E) << "E" << int(ERASER);
    QTest::newRow("single on its own tool") << int(DOOR) << int(Qt::Key_D) << "d" << int(DOOR);

    // A cycle key selects the group's first tool from outside the group. Within the group it steps
    // to the next tool, wrapping from the last back to the first.
    QTest::newRow("m from bar") << int(BAR) << int(Qt::Key_M) << "m" << int(MINE_UP);
    QTest::newRow("m steps") << int(MINE_UP) << int(Qt::Key_M) << "m" << int(MINE_DOWN);
    QTest::newRow("m wraps") << int(MINE_RIGHT) << int(Qt::Key_M) << "m" << int(MINE_UP);
    QTest::newRow("M with shift") << int(MINE_UP) << int(Qt::Key_M) << "M" << int(MINE_DOWN);
    QTest::newRow("s wraps") << int(SPIKES_LEFT) << int(Qt::Key_S) << "s" << int(SPIKES_BELOW);
    QTest::newRow("k steps") << int(KEY) << int(Qt::Key_K) << "k" << int(KEY2);
    QTest::newRow("k wraps") << int(KEY2) << int(Qt::Key_K) << "k" << int(KEY);
    QTest::newRow("g from bar") << int(BAR) << int(Qt::Key_G) << "g" << int(FLIPPER_GATE_RIGHT);
    QTest::newRow("g steps to gate") << int(FLIPPER_GATE_LEFT) << int(Qt::Key_G) << "g" << int(GATE);
    QTest::newRow("g wraps") << int(GATE_RIGHT) << int(Qt::Key_G) << "g" << int(FLIPPER_GATE_RIGHT);
    QTest::newRow("p wraps") << int(PORTAL_YELLOW) << int(Qt::Key_P) << "p" << int(PORTAL_BLUE);
    QTest::newRow("b from bar") << int(BAR) << int(Qt::Key_B) << "b" << int(CRUMBLE_BRICK);
    QTest::newRow("b on brick") << int(BRICK) << int(Qt::Key_B) << "b" << int(SOLID_BRICK);
    QTest::newRow("b wraps") << int(MOVING_BRICK_RIGHT) << int(Qt::Key_B) << "b"
                             << int(CRUMBLE_BRICK);
    QTest::newRow("c from bar is not the tile under C") << int(BAR) << int(Qt::Key_C) << "c"
                                                         << int(MOVE_CANDY_DOWN);
    QTest::newRow("c on red candy") << int(CANDY_RED) << int(Qt::Key_C) << "c" << int(CANDY_BLUE);
    QTest::newRow("c wraps") << int(CANDYBAR) << int(Qt::Key_C) << "c" << int(MOVE_CANDY_DOWN);
    QTest::newRow("u from bar") << int(BAR) << int(Qt::Key_U) << "u" << int(CHOCOLATE_BUNNY);
    QTest::newRow("u wraps") << int(FAST_BUNNY) << int(Qt::Key_U) << "u" << int(CHOCOLATE_BUNNY);
    QTest::newRow("o wraps") << int(BLUE_BONUS) << int(Qt::Key_O) << "o" << int(BRONZE_BONUS);
    QTest::newRow("n steps") << int(GRASS) << int(Qt::Key_N) << "n" << int(SAND);
    QTest::newRow("n wraps") << int(PACKED_ICE) << int(Qt::Key_N) << "n" << int(GRASS);
    QTest::newRow("z wraps") << int(LASER_RIGHT) << int(Qt::Key_Z) << "z" << int(LASER_UP);
    QTest::newRow("h steps") << int(SHIELD) << int(Qt::Key_H) << "h" << int(BEARSERK);
    QTest::newRow("x from bar") << int(BAR) << int(Qt::Key_X) << "x" << int(MULTIPLIER4X_UP);
    QTest::newRow("x wraps") << int(MULTIPLIER2) << int(Qt::Key_X) << "x" << int(MULTIPLIER4X_UP);
    QTest::newRow("l steps") << int(LADDER) << int(Qt::Key_L) << "l" << int(SLIPPERY_LADDER);
    // The current tool belongs to another group, so L starts the ladder group from its first tool.
    QTest::newRow("cycle key on a tool of another group") << int(KEY) << int(Qt::Key_L) << "l"
                                                          << int(LADDER);

    // Digits and letters with no key leave the tool unchanged.
    QTest::newRow("digit") << int(BAR) << int(Qt::Key_1) << "1" << int(BAR);
    for (const char *letter : {"q", "j", "v", "w", "y"})
        QTest::newRow(letter) << int(BRICK) << int(Qt::Key_Q) << letter << int(BRICK);
    // Empty text, and text longer than one letter, change nothing either.
    QTest::newRow("shift alone") << int(BAR) << int(Qt::Key_Shift) << "" << int(BAR);
    QTest::newRow("backtab") << int(BAR) << int(Qt::Key_Backtab) << "" << int(BAR);
    QTest::newRow("two letters") << int(BAR) << 0 << "mm" << int(BAR);
}

void TestPalette::next_tool()
{
    QFETCH(int, current);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, next);
    QCOMPARE(int(next_tool_for_key(CellType(current), key, text)), next);
}

void TestPalette::every_tool_but_crumble_grass_has_a_key()
{
    // Each key letter may be used only once across singles and cycles, and each tool may be
    // reached by only one key.
    QSet<int> reached;
    QSet<char> keys;
    for (const SingleKey &single : singles) {
        QVERIFY(!keys.contains(single.key));
        keys.insert(single.key);
        QVERIFY(!reached.contains(single.tool));
        reached.insert(single.tool);
    }
    for (const CycleKey &cycle : cycles) {
        QVERIFY(!keys.contains(cycle.key));
        keys.insert(cycle.key);
        for (CellType tool : cycle.tools) {
            QVERIFY2(!reached.contains(tool), qPrintable(QString::number(tool)));
            reached.insert(tool);
        }
    }
    // Together the keys reach every palette tool but one, and that one is CRUMBLE_GRASS.
    QCOMPARE(reached.size(), PALETTE_SIZE - 1);
    QVERIFY(!reached.contains(CRUMBLE_GRASS));
}

void TestPalette::key_area_picture_data()
{
    QTest::addColumn<int>("cs");
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("baseline");
    QTest::addColumn<int>("first_letter_x");
    // The baselines lie in the label strip above each key area's top (380 at cs 20, 760 at cs 40).
    // The rows frame a tool at the start, in the second row, and on either side of the row break
    // at cs 40.
    QTest::newRow("20, bar at start") << 20 << int(BAR) << 372 << 10;
    QTest::newRow("20, eraser in second row") << 20 << int(ERASER) << 372 << 10;
    QTest::newRow("40, bar at start") << 40 << int(BAR) << 744 << 20;
    QTest::newRow("40, last of first row") << 40 << int(CRUMBLE_BRICK) << 744 << 20;
    QTest::newRow("40, first of second row") << 40 << int(CRUMBLE_GRASS) << 744 << 20;
}

void TestPalette::key_area_picture()
{
    QFETCH(int, cs);
    QFETCH(int, tool);
    QFETCH(int, baseline);
    QFETCH(int, first_letter_x);
    make_editor(cs);
    editor_->current_cell_type = CellType(tool);
    const QImage picture = render_canvas();
    // When the variable is set, the picture is also saved to the temp folder for viewing.
    if (qEnvironmentVariableIsSet("PWK_SAVE_PICTURES"))
        picture.save(QDir::temp().filePath(QStringLiteral("key_area_%1_%2.png").arg(cs).arg(tool)));
    const int kp = key_padding(cs);
    const int top = key_offset(cs);
    // The horizontal step from one tile, and one label, to the next.
    const int xdiff = cs + kp;
    auto colour = [&](int x, int y) { return QColor(picture.pixel(x, y)); };

    // Every tool sits on its own place.
    for (int index = 0; index < PALETTE_SIZE; ++index) {
        const QRect tile = palette_tile_rect(index, cs);
        // Tile centres lie well inside the frame, so every tool must decode at its own rectangle,
        // framed or not.
        QCOMPARE(decode_tile(picture.pixel(tile.center())), std::optional<int>(index));
    }
    // The fill, in the gap between the rows and right of the second row.
    QCOMPARE(colour(GRID_WIDTH * cs - 10, top + cs + kp + cs / 2), KEY_AREA_FILL);
    QCOMPARE(colour(palette_tile_rect(10, cs).center().x(), top + cs), KEY_AREA_FILL);
    QCOMPARE(colour(GRID_WIDTH * cs - 1, picture.height() - 1), KEY_AREA_FILL);

    // The three frames: the ring from 2 to 5 pixels outside the framed tile
    // (pen 2 wide, centred on outlines 2, 3 and 4 pixels out) is red on all
    // four sides, and the tile itself shows through inside.
    const QRect t = palette_tile_rect(tool, cs);
    for (int d = 2; d <= 5; ++d) {
        const QString where = QStringLiteral("offset %1").arg(d);
        // The left and bottom sides are checked only where the ring falls on the canvas. A tile at
        // x 1 (cs 20) has no room for it on its left.
        if (t.left() - d >= 0)
            QVERIFY2(colour(t.left() - d, t.center().y()) == FRAME_RED, qPrintable(where));
        QVERIFY2(colour(t.right() + d, t.center().y()) == FRAME_RED, qPrintable(where));
        QVERIFY2(colour(t.center().x(), t.top() - d) == FRAME_RED, qPrintable(where));
        if (t.bottom() + d < picture.height())
            QVERIFY2(colour(t.center().x(), t.bottom() + d) == FRAME_RED, qPrintable(where));
    }
    // Pixels one in from the tile's corners still decode as the tool, so the frame is drawn
    // outside the tile and does not cover it.
    QCOMPARE(decode_tile(picture.pixel(t.left() + 1, t.top() + 1)), std::optional<int>(tool));
    QCOMPARE(decode_tile(picture.pixel(t.right() - 1, t.bottom() - 1)), std::optional<int>(tool));
    // No frame anywhere else in the key area.
    int red = 0;
    // Any red beyond 6 pixels of the framed tile means a frame drawn around a tool that is not
    // current.
    for (int y = GRID_HEIGHT * cs + 1; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            red += colour(x, y) == FRAME_RED && !t.adjusted(-6, -6, 6, 6).contains(x, y);
    QCOMPARE(red, 0);

    // The letters: white glyphs in a dark ring one pixel wide, whose ink starts
    // at their position (the ring one pixel before it) and stands on the
    // baseline (the ring one pixel below), one per labelled place, and no ink
    // anywhere else in the label strip. Ink is any grey other than the strip's
    // own background.
    QCOMPARE(label_position(0, cs), QPoint(first_letter_x, baseline));
    // Strip colour sampled just under the grid near its right edge, a spot no letter reaches.
    const QColor strip = colour(GRID_WIDTH * cs - 2, GRID_HEIGHT * cs + 2);
    QVERIFY(strip != Qt::white);
    auto ink = [&](int x, int y) {
        const QColor c = colour(x, y);
        // Tile colours have unequal channels, so only grey pixels that differ from the strip count
        // as letter ink.
        return c.red() == c.green() && c.green() == c.blue() && c != strip;
    };
    // Marks every ink pixel that some label claims, so ink no label owns can be found afterwards.
    QImage seen(picture.size(), QImage::Format_Mono);
    seen.fill(0);
    int white = 0; // the pen's own colour, where a stem covers whole pixels
    for (const PaletteLabel &label : labels) {
        int dark = 0, light = 0;
        const QPoint at = label_position(label.index, cs);
        QCOMPARE(at, QPoint(first_letter_x + label.index * xdiff, baseline));
        int min_x = INT_MAX, max_y = INT_MIN, min_y = INT_MAX;
        for (int y = GRID_HEIGHT * cs + 1; y < top; ++y) {
            // Each label owns a window one step wide, starting 2 pixels left of its position, from
            // below the grid down to the key area's top.
            for (int x = at.x() - 2; x < at.x() + xdiff - 2; ++x) {
                if (!ink(x, y))
                    continue;
                seen.setPixel(x, y, 1);
                white += colour(x, y) == Qt::white;
                dark += colour(x, y).lightness() < 64;
                light += colour(x, y).lightness() > 200;
                min_x = std::min(min_x, x);
                min_y = std::min(min_y, y);
                max_y = std::max(max_y, y);
            }
        }
        const QString what = QStringLiteral("letter %1 at %2: ink x from %3, y %4..%5")
                                 .arg(QLatin1Char(label.letter)).arg(at.x()).arg(min_x)
                                 .arg(min_y).arg(max_y);
        // The ring adds one pixel left of the glyph, and the check allows 2 pixels either way.
        QVERIFY2(min_x >= at.x() - 2 && min_x <= at.x() + 2, qPrintable(what));
        // The lowest ink is the glyph on the baseline, or the ring one row below it.
        QVERIFY2(max_y == baseline || max_y == baseline + 1, qPrintable(what));
        QVERIFY2(min_y > GRID_HEIGHT * cs && min_y < baseline - 3, qPrintable(what));
        // Readable on any background: light letter, dark ring.
        QVERIFY2(dark > 0 && light > 0, qPrintable(what));
    }
    QVERIFY(white > 0);
    // Pixel for pixel: the same letters drawn with the canvas's font at the
    // positions of the table, over the strip's background, each white letter on
    // a dark ring made of the letter shifted one pixel to its eight neighbours.
    QImage expected(picture.width(), top - 6 - (GRID_HEIGHT * cs + 1), QImage::Format_RGB32);
    expected.fill(strip);
    {
        QPainter painter(&expected);
        painter.setFont(editor_->_level_widget->font());
        // Shifts the painter so canvas coordinates land on the expected image's first row.
        painter.translate(0, -(GRID_HEIGHT * cs + 1));
        for (const PaletteLabel &label : labels) {
            const QString letter(QLatin1Char(label.letter));
            const QPoint at(first_letter_x + label.index * xdiff, baseline);
            // The dark ring is drawn first as eight copies shifted by one pixel, and the white
            // letter is painted over it.
            painter.setPen(QColor(32, 32, 32));
            for (const QPoint d : {QPoint(-1, -1), QPoint(0, -1), QPoint(1, -1), QPoint(-1, 0),
                                   QPoint(1, 0), QPoint(-1, 1), QPoint(0, 1), QPoint(1, 1)})
                painter.drawText(at + d, letter);
            painter.setPen(Qt::white);
            painter.drawText(at, letter);
        }
    }
    // Exact pixel comparison of the label strip against the letters drawn independently.
    QCOMPARE(picture.copy(0, GRID_HEIGHT * cs + 1, picture.width(), expected.height()), expected);
    // Ink outside every label window fails, even where the pixel comparison above already passed.
    for (int y = GRID_HEIGHT * cs + 1; y < top - 6; ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (ink(x, y) && !seen.pixelIndex(x, y))
                QFAIL(qPrintable(QStringLiteral("stray ink at (%1, %2)").arg(x).arg(y)));
}

void TestPalette::tool_without_image_keeps_its_place_and_frame()
{
    QTemporaryDir partial;
    // Only BAR is left out, and the pixmaps init loaded are replaced with those from this folder.
    write_code_tiles(partial.path(), {BAR});
    init_pixmaps(partial.path());
    make_editor(20);
    const QImage picture = render_canvas();
    const QRect bar = palette_tile_rect(BAR, 20);
    // With no image, BAR's place shows the fill while keeping its rectangle.
    QCOMPARE(QColor(picture.pixel(bar.center())), KEY_AREA_FILL);
    // Three pixels left of the tile lies within the 2 to 5 pixel ring, so the frame is still drawn
    // around the current tool, BAR.
    QCOMPARE(QColor(picture.pixel(bar.left() - 3, bar.center().y())), FRAME_RED);
    QCOMPARE(decode_tile(picture.pixel(palette_tile_rect(LADDER, 20).center())),
             std::optional<int>(LADDER));
    // A press on the missing image's place must still be accepted and select BAR.
    QVERIFY(editor_->_key_area_click(bar.center().x(), bar.center().y()));
    QCOMPARE(editor_->current_cell_type, BAR);
    editor_->current_cell_type = LADDER;
    // It is accepted from another current tool too, so the selection comes from the place and not
    // from the image.
    QVERIFY(editor_->_key_area_click(bar.center().x(), bar.center().y()));
    QCOMPARE(editor_->current_cell_type, BAR);
}

PWK_TEST_MAIN(TestPalette)
#include "test_palette.moc"
