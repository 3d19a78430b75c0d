/*
 * Qt Test cases for the level canvas: its pixel geometry at each cell size, the window's fixed
 * sizes, hit tests from whole and fractional pointer positions, the painted image checked pixel by
 * pixel, preview mode, one-cell repaints, and loading tile images with their warnings.
 * initTestCase writes test tiles to a temporary folder and loads them; init gives each test a
 * fresh temporary settings store, and cleanup marks the editor saved before destroying it and then
 * the store. make_editor stores the cell size before it builds the editor, then waits until the
 * starting level is in the grid. paint_editor grabs the canvas widget as an image, and
 * COMPARE_PIXEL reads that image.
 */
#include "editor_fixture.h"
#include "canvas_geometry.h"
#include "level_text.h"
#include "level_widget.h"
#include "paint_spy.h"
#include "prefs.h"
#include "program_run.h"
#include "pwkeditor.h"
#include "scripted_dialogs.h"
#include "stdout_capture.h"
#include "test_support.h"
#include "window_input.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QStatusBar>
#include <QPaintEvent>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>

namespace {

// The background of a cell with no tile, as the painted images show it.
const QColor SKY(83, 157, 208);
const QColor BLACK(0, 0, 0);
// The colour of the three-pixel-wide centre lines.
const QColor CENTRE(200, 0, 0);
const QColor WHITE(255, 255, 255);


// What `f` writes to standard output, taken from the process's own stream.
QByteArray capture_stdout(const std::function<void()> &f)
{
    // `f` runs while the capture is alive, so only what it prints is caught.
    StdoutCapture out;
    f();
    return out.text().toUtf8();
}

// The exact line init_pixmaps prints for an image it cannot load: the folder joined with the file
// name, ending in a newline, as bytes to compare with captured output.
QByteArray warning_line(const QString &folder, const char *name)
{
    return "Warning: could not load image " + QDir(folder).filePath(QString::fromLatin1(name)).toUtf8()
           + "\n";
}

} // namespace

// Colours are compared by their #rrggbb names, so alpha is ignored and a failure prints both
// colours in readable hex.
#define COMPARE_PIXEL(img, x, y, colour)                                                         \
    QCOMPARE(QColor((img).pixel((x), (y))).name(), QColor(colour).name())

class TestCanvas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void geometry_data();
    void geometry();
    void window_has_fixed_sizes_data();
    void window_has_fixed_sizes();
    void undrawable_cell_sizes_draw_as_20_data();
    void undrawable_cell_sizes_draw_as_20();
    void cell_size_in_use_changes_with_the_window();
    void hit_test_data();
    void hit_test();
    void canvas_hit_of_fractional_positions_data();
    void canvas_hit_of_fractional_positions();
    void pointer_cells_from_the_window_system_data();
    void pointer_cells_from_the_window_system();
    void paints_a_fresh_level_data();
    void paints_a_fresh_level();
    void full_width_has_no_cover();
    void widths_outside_29_to_58_draw_without_failing();
    void preview_mode_drawing();
    void preview_setters_leave_an_editor_canvas_unchanged();
    void one_cell_repaint_draws_one_tile();
    void init_pixmaps_warns_and_goes_on();
    void built_images_all_load();
    void editor_without_images_warns_76_times_and_runs();

private:
    void make_editor(int cs);
    QImage paint_editor();

    QTemporaryDir _tiles;
    std::unique_ptr<TempSettingsStore> _store;
    std::unique_ptr<PWKEditor> _editor;
};

void TestCanvas::initTestCase()
{
    write_test_tiles(_tiles.path());
    // Loading must print no warning at all, so every image in the test folder loaded.
    QCOMPARE(capture_stdout([this] { init_pixmaps(_tiles.path()); }), QByteArray());
}

void TestCanvas::init()
{
    _store = std::make_unique<TempSettingsStore>();
}

void TestCanvas::cleanup()
{
    // The editor is marked saved before it is destroyed, and the store is reset only after the
    // editor is gone.
    if (_editor)
        _editor->_set_saved(true);
    _editor.reset();
    _store.reset();
}

void TestCanvas::make_editor(int cs)
{
    // The size is stored before construction because the new editor reads it then; a later change
    // takes effect only through _update_window_size.
    prefs::set_cell_size(cs);
    _editor = std::make_unique<PWKEditor>();
    _editor->set_dialog_seam(std::make_unique<ScriptedDialogs>());
    // QTRY_COMPARE spins the event loop until the starting level is in place, with its bear at
    // cell (14, 10); the tile checks below rely on that bear.
    QTRY_COMPARE(_editor->grid[14][10], BEAR);
}

QImage TestCanvas::paint_editor()
{
    return _editor->_level_widget->grab().toImage();
}

void TestCanvas::geometry_data()
{
    QTest::addColumn<int>("cs");
    QTest::addColumn<int>("kp");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("hint");
    // In every row the canvas is 58·cs + 2 wide, the hint is 2 smaller each way, and the key
    // offset is 19·cs; for example, cs 30 gives 1742, 1740 and 570.
    QTest::newRow("20") << 20 << 1 << 380 << QSize(1162, 424) << QSize(1160, 422);
    QTest::newRow("30") << 30 << 2 << 570 << QSize(1742, 636) << QSize(1740, 634);
    QTest::newRow("40") << 40 << 3 << 760 << QSize(2322, 848) << QSize(2320, 846);
    QTest::newRow("10") << 10 << 1 << 190 << QSize(582, 214) << QSize(580, 212);
}

void TestCanvas::geometry()
{
    QFETCH(int, cs);
    QFETCH(int, kp);
    QFETCH(int, offset);
    QFETCH(QSize, canvas);
    QFETCH(QSize, hint);
    QCOMPARE(key_padding(cs), kp);
    QCOMPARE(key_offset(cs), offset);
    QCOMPARE(editor_canvas_size(cs), canvas);
    QCOMPARE(editor_size_hint(cs), hint);
    QCOMPARE(preview_size_hint(), QSize(1160, 360));
    // A clip wholly below the grid touches no cell.
    QVERIFY(cell_range(QRect(0, 18 * cs + 1, 58 * cs, 40), cs).empty());
    // A cell's own rectangle must map back to exactly one column and one row; ex and ey lie one
    // past the last cell.
    const CellRange one = cell_range(cell_rect(5, 7, cs), cs);
    QCOMPARE(one.ex - one.sx, 1);
    QCOMPARE(one.ey - one.sy, 1);
}

void TestCanvas::window_has_fixed_sizes_data()
{
    QTest::addColumn<int>("cs");
    QTest::addColumn<QSize>("canvas");
    QTest::newRow("20") << 20 << QSize(1162, 424);
    QTest::newRow("30") << 30 << QSize(1742, 636);
    QTest::newRow("40") << 40 << QSize(2322, 848);
}

void TestCanvas::window_has_fixed_sizes()
{
    QFETCH(int, cs);
    QFETCH(QSize, canvas);
    make_editor(cs);
    PWKEditor &e = *_editor;
    LevelWidget *w = e._level_widget;
    QCOMPARE(w->minimumSize(), canvas);
    QCOMPARE(w->maximumSize(), canvas);
    QCOMPARE(w->size(), canvas);
    // The hint is the fixed size less 2 each way, the same as editor_size_hint.
    QCOMPARE(w->sizeHint(), canvas - QSize(2, 2));
    QCOMPARE(e.minimumSize(), e.maximumSize());
    QCOMPARE(e.size(), e.minimumSize());
    QCOMPARE(e.width(), canvas.width());
    // The window adds no margin: its width is the canvas's, and its height is the canvas's plus
    // the menu bar's and status bar's hints.
    QCOMPARE(e.height(),
             canvas.height() + e.menuBar()->sizeHint().height() + e.statusBar()->sizeHint().height());
    // The status bar adds its height below; the canvas stays right under the menu bar.
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    // The canvas starts at x 0, directly under the menu bar.
    QCOMPARE(w->geometry().topLeft(), QPoint(0, e.menuBar()->sizeHint().height()));
    QCOMPARE(e.statusBar()->geometry().top(), w->geometry().bottom() + 1);
    QCOMPARE(e.statusBar()->geometry().bottom(), e.height() - 1);
    QCOMPARE(paint_editor().size(), canvas);

    // A new size follows the stored cell size.
    prefs::set_cell_size(cs == 40 ? 20 : 40);
    // Each row switches to a size different from its own (40 goes to 20, the others to 40), so the
    // resize is a real change.
    e._update_window_size();
    const QSize other = editor_canvas_size(cs == 40 ? 20 : 40);
    QCOMPARE(w->size(), other);
    QCOMPARE(e.width(), other.width());
    QCOMPARE(e.minimumSize(), e.maximumSize());
}

void TestCanvas::undrawable_cell_sizes_draw_as_20_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("drawn");
    // Stored text that does not parse, is 0 or below, or is above 200 draws at 20; 25 is kept as
    // it is.
    QTest::newRow("0") << "0" << 20;
    QTest::newRow("-5") << "-5" << 20;
    QTest::newRow("201") << "201" << 20;
    QTest::newRow("100000") << "100000" << 20;
    QTest::newRow("int max") << "2147483647" << 20;
    QTest::newRow("abc") << "abc" << 20;
    QTest::newRow("25 is drawn as stored") << "25" << 25;
    // Drawable, but no window of it fits the test's 3840 × 2160 screen.
    QTest::newRow("200 is shown at the largest size that fits") << "200" << 40;
}

void TestCanvas::undrawable_cell_sizes_draw_as_20()
{
    QFETCH(QString, stored);
    QFETCH(int, drawn);
    // The raw key is written here instead of calling set_cell_size, so text that is not a number
    // reaches the editor.
    prefs::set_string(QStringLiteral("editor-size"), stored);
    _editor = std::make_unique<PWKEditor>();
    PWKEditor &e = *_editor;
    QCOMPARE(e._level_widget->_cell_size(), drawn);
    QCOMPARE(e.cell_size(), drawn);
    QCOMPARE(e._level_widget->size(), editor_canvas_size(drawn));
    QCOMPARE(e.width(), 58 * drawn + 2);
    // The pixel one past the first cell's right and bottom lines must hit cell (1, 1) at the size
    // actually drawn, not the size stored.
    QCOMPARE(e._grid_pos(drawn + 1, drawn + 1), std::make_pair(1, 1));
    if (drawn <= 40) {
        const QImage img = paint_editor();
        // The middle of the first cell is background; x = drawn is that cell's right grid line.
        COMPARE_PIXEL(img, drawn / 2, drawn / 2, SKY);
        COMPARE_PIXEL(img, drawn, drawn / 2, BLACK);
    }
}

void TestCanvas::cell_size_in_use_changes_with_the_window()
{
    make_editor(20);
    PWKEditor &e = *_editor;
    // Stored but not yet fitted: the canvas keeps its size, its cells and its hits.
    prefs::set_cell_size(30);
    // At 30, pixel 21 would still be in cell 0, so getting cell 1 shows that 20 is still in use.
    QCOMPARE(e._grid_pos(21, 21), std::make_pair(1, 1));
    QCOMPARE(e._grid_pos(35, 35), std::make_pair(1, 1));
    QImage img = paint_editor();
    QCOMPARE(img.size(), QSize(1162, 424));
    // x 20 is a grid line at cell size 20 but lies inside the first cell at 30.
    COMPARE_PIXEL(img, 20, 15, BLACK);
    COMPARE_PIXEL(img, 30, 15, SKY);

    // Fitted: the paint, the hit test and the size all take the new one.
    e._update_window_size();
    // At 30, pixel 30 is column 0's right line and pixel 31 begins column 1.
    QCOMPARE(e._grid_pos(30, 30), std::make_pair(0, 0));
    QCOMPARE(e._grid_pos(31, 31), std::make_pair(1, 1));
    img = paint_editor();
    QCOMPARE(img.size(), QSize(1742, 636));
    COMPARE_PIXEL(img, 30, 15, BLACK);
    COMPARE_PIXEL(img, 20, 15, SKY);
    // 29 · 30 / 2 = 435, the new position of the vertical centre line.
    COMPARE_PIXEL(img, 29 * 30 / 2, 15, CENTRE);
}

void TestCanvas::hit_test_data()
{
    QTest::addColumn<int>("cs");
    QTest::addColumn<int>("mx");
    QTest::addColumn<int>("my");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    // The expected cells agree with (pixel − 1) / cs clamped to columns 0..57 and rows 0..17, so a
    // grid line belongs to the cell to its left or above it; for example, 1161 at cs 20 gives 58,
    // clamped to 57, and a y of 400 in the key area gives 19, clamped to 17.
    QTest::newRow("20: on the first right line") << 20 << 20 << 20 << 0 << 0;
    QTest::newRow("20: just past it") << 20 << 21 << 21 << 1 << 1;
    QTest::newRow("20: zero") << 20 << 0 << 0 << 0 << 0;
    QTest::newRow("20: negative") << 20 << -37 << -1 << 0 << 0;
    QTest::newRow("20: far left") << 20 << INT_MIN << INT_MIN << 0 << 0;
    QTest::newRow("20: right edge") << 20 << 1161 << 361 << 57 << 17;
    QTest::newRow("20: last column's left line") << 20 << 1140 << 340 << 56 << 16;
    QTest::newRow("20: far right") << 20 << INT_MAX << INT_MAX << 57 << 17;
    QTest::newRow("20: key area clamps to row 17") << 20 << 50 << 400 << 2 << 17;
    QTest::newRow("30: line pixel") << 30 << 30 << 60 << 0 << 1;
    QTest::newRow("30: past it") << 30 << 31 << 61 << 1 << 2;
    QTest::newRow("40: middle") << 40 << 580 << 360 << 14 << 8;
}

void TestCanvas::hit_test()
{
    QFETCH(int, cs);
    QFETCH(int, mx);
    QFETCH(int, my);
    QFETCH(int, col);
    QFETCH(int, row);
    make_editor(cs);
    PWKEditor &e = *_editor;
    QCOMPARE(e._grid_pos(mx, my), std::make_pair(col, row));
}

void TestCanvas::canvas_hit_of_fractional_positions_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("on_grid");
    QTest::addColumn<bool>("below_grid");
    // cs 20: the grid is 1160 × 360 pixels, its last lines included.
    QTest::newRow("a cell's last pixel, fraction dropped")
        << QPointF(20.9, 40.9) << QPoint(20, 40) << 0 << 1 << true << false;
    QTest::newRow("on the right line") << QPointF(1160, 5) << QPoint(1160, 5) << 57 << 0 << true
                                       << false;
    QTest::newRow("a fraction past the right line")
        << QPointF(1160.5, 5) << QPoint(1160, 5) << 57 << 0 << false << false;
    QTest::newRow("on the bottom line") << QPointF(5, 360) << QPoint(5, 360) << 0 << 17 << true
                                        << false;
    QTest::newRow("a fraction below the bottom line")
        << QPointF(5, 360.5) << QPoint(5, 360) << 0 << 17 << false << true;
    QTest::newRow("a fraction left of the grid")
        << QPointF(-0.5, 5) << QPoint(0, 5) << 0 << 0 << false << false;
    // Cells past the level's width, under the black cover, still count as on the grid.
    QTest::newRow("beyond the level's width, on the cover")
        << QPointF(1001, 100) << QPoint(1001, 100) << 50 << 4 << true << false;
    QTest::newRow("far beyond any int") << QPointF(1e12, -1e12) << QPoint(1000000000, -1000000000)
                                        << 57 << 0 << false << false;
}

void TestCanvas::canvas_hit_of_fractional_positions()
{
    QFETCH(QPointF, position);
    QFETCH(QPoint, pixel);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, on_grid);
    QFETCH(bool, below_grid);
    const CanvasHit hit = canvas_hit(position, 20);
    QCOMPARE(hit.pixel, pixel);
    QCOMPARE(hit.cell, (CellPos{col, row}));
    QCOMPARE(hit.on_grid, on_grid);
    QCOMPARE(hit.below_grid, below_grid);
}

void TestCanvas::pointer_cells_from_the_window_system_data()
{
    QTest::addColumn<int>("cs");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("hovered");
    QTest::addColumn<QString>("pressed");
    QTest::newRow("20: a cell's last pixel") << 20 << QPoint(20, 20) << "0, 0" << "grid 0, 0";
    QTest::newRow("20: the next cell's first") << 20 << QPoint(21, 41) << "1, 2" << "grid 1, 2";
    QTest::newRow("20: the grid's right line") << 20 << QPoint(1160, 100) << "57, 4"
                                               << "grid 57, 4";
    // Off the grid for the hover, yet a press there is the last column's.
    QTest::newRow("20: right of the grid") << 20 << QPoint(1161, 100) << "none" << "grid 57, 4";
    QTest::newRow("20: the grid's bottom line") << 20 << QPoint(100, 360) << "4, 17"
                                                << "grid 4, 17";
    // Below the bottom line a press goes to the palette with its raw pixel, not a cell.
    QTest::newRow("20: below the bottom line") << 20 << QPoint(100, 361) << "none"
                                               << "palette 100, 361";
    QTest::newRow("20: beyond the level's width") << 20 << QPoint(1001, 100) << "50, 4"
                                                  << "grid 50, 4";
    QTest::newRow("40: bottom right corner") << 40 << QPoint(2320, 720) << "57, 17"
                                             << "grid 57, 17";
    QTest::newRow("40: the palette") << 40 << QPoint(2320, 721) << "none" << "palette 2320, 721";
}

// The cell the canvas reports for a pointer is the same for a hover and a
// press, through what the window system really sends.
void TestCanvas::pointer_cells_from_the_window_system()
{
    QFETCH(int, cs);
    QFETCH(QPoint, at);
    QFETCH(QString, hovered);
    QFETCH(QString, pressed);
    make_editor(cs);
    show_with_canvas_focus(*_editor);
    LevelWidget *canvas = _editor->_level_widget;
    QStringList hovers;
    QStringList presses;
    const auto text = [](CellPos cell) { return QStringLiteral("%1, %2").arg(cell.col).arg(cell.row); };
    // Each signal appends a line of text, so the checks see exactly what was emitted and in what
    // order.
    connect(canvas, &LevelWidget::hovered, this, [&](std::optional<CellPos> cell) {
        hovers << (cell ? text(*cell) : QStringLiteral("none"));
    });
    connect(canvas, &LevelWidget::grid_pressed, this,
            [&](const CanvasHit &hit) { presses << QStringLiteral("grid ") + text(hit.cell); });
    connect(canvas, &LevelWidget::palette_pressed, this, [&](QPoint pixel) {
        presses << QStringLiteral("palette %1, %2").arg(pixel.x()).arg(pixel.y());
    });
    WindowInput input(_editor.get());
    // The pointer moves before the press so that a hover is reported first; QTRY waits because the
    // input passes through the event queue.
    input.move(canvas, at);
    QTRY_VERIFY(!hovers.isEmpty());
    QCOMPARE(hovers.last(), hovered);
    input.press(canvas, at);
    input.release(canvas, at);
    // Exactly one press report is expected; the release must add none.
    QTRY_COMPARE(presses, QStringList{pressed});
    // The lambdas hold references to locals that die at return, so they are disconnected first.
    disconnect(canvas, nullptr, this, nullptr);
}

void TestCanvas::paints_a_fresh_level_data()
{
    QTest::addColumn<int>("cs");
    QTest::newRow("20") << 20;
    QTest::newRow("30") << 30;
    QTest::newRow("40") << 40;
}

void TestCanvas::paints_a_fresh_level()
{
    QFETCH(int, cs);
    make_editor(cs);
    const QImage img = paint_editor();
    QCOMPARE(img.size(), editor_canvas_size(cs));
    // h is half a cell, so sample points at cell middles never land on a grid line.
    const int h = cs / 2;
    const int mid_x = 29 * cs / 2; // 290, 435, 580
    const int mid_y = 9 * cs;      // 180, 270, 360

    // Background and grid lines.
    COMPARE_PIXEL(img, h, h, SKY);
    COMPARE_PIXEL(img, 28 * cs + h, 17 * cs + h, SKY);
    // Column lines from 0 to 28 are visible; from column 29 on, the cover hides them.
    for (int col = 0; col <= 28; ++col)
        COMPARE_PIXEL(img, col * cs, h, BLACK);
    for (int row = 0; row <= 18; ++row)
        if (row != 9)
            COMPARE_PIXEL(img, h, row * cs, BLACK);
    // One pixel inside a cell's corner is background, so grid lines are one pixel wide.
    COMPARE_PIXEL(img, cs + 1, cs + 1, SKY);

    // Centre lines: three pixels wide, the vertical one at the level's middle.
    for (int d : {-1, 0, 1}) {
        COMPARE_PIXEL(img, mid_x + d, h, CENTRE);
        COMPARE_PIXEL(img, mid_x + d, 17 * cs + h, CENTRE);
        COMPARE_PIXEL(img, h, mid_y + d, CENTRE);
        COMPARE_PIXEL(img, 28 * cs + h, mid_y + d, CENTRE);
    }
    // Background two pixels from the middle on each side shows the centre lines are exactly three
    // pixels wide.
    COMPARE_PIXEL(img, mid_x - 2, h, SKY);
    COMPARE_PIXEL(img, mid_x + 2, h, SKY);
    COMPARE_PIXEL(img, h, mid_y - 2, SKY);
    COMPARE_PIXEL(img, h, mid_y + 2, SKY);
    // Where the horizontal centre line crosses a column line, the centre colour wins.
    COMPARE_PIXEL(img, 5 * cs, mid_y, CENTRE); // over the grid line
    // They run to the grid's far edges, over its right and bottom lines.
    for (int d : {-1, 0, 1}) {
        COMPARE_PIXEL(img, 58 * cs, mid_y + d, CENTRE);
        COMPARE_PIXEL(img, mid_x + d, 18 * cs, CENTRE);
    }
    // The same checks at cs 20 in concrete pixels: the vertical line is at 289–291 and the
    // horizontal line at 179–181.
    if (cs == 20) {
        for (int x : {289, 290, 291})
            COMPARE_PIXEL(img, x, 5, CENTRE);
        for (int y : {179, 180, 181})
            COMPARE_PIXEL(img, 5, y, CENTRE);
    }

    // Tiles cover their top and left grid lines and the centre line inside them,
    // scaled without smoothing.
    COMPARE_PIXEL(img, 14 * cs, 10 * cs, test_tile_colour(BEAR));
    // mid_x = 14.5·cs lies inside column 14, and 11·cs − 1 is the bear tile's last row, so the
    // tile covers the centre line there.
    COMPARE_PIXEL(img, mid_x, 11 * cs - 1, test_tile_colour(BEAR));
    COMPARE_PIXEL(img, 14 * cs + h - 1, 10 * cs, test_tile_colour(BEAR));
    // The white quarter's left edge is at h and its bottom at h − 1, with no blended pixel on
    // either side of either edge.
    COMPARE_PIXEL(img, 14 * cs + h, 10 * cs, WHITE);
    COMPARE_PIXEL(img, 14 * cs + cs - 1, 10 * cs + h - 1, WHITE);
    COMPARE_PIXEL(img, 14 * cs + cs - 1, 10 * cs + h, test_tile_colour(BEAR));
    COMPARE_PIXEL(img, 15 * cs, 10 * cs + h, BLACK); // the next cell's left line
    COMPARE_PIXEL(img, 14 * cs + 1, 11 * cs, BLACK); // the cell below's top line
    // The fresh level has a door tile at cell (10, 10).
    COMPARE_PIXEL(img, 10 * cs + 1, 10 * cs + cs - 1, test_tile_colour(DOOR));

    // The black cover from column 29 on hides lines and centre line alike.
    if (cs == 20) {
        // At cs 20 the cover starts at x 580 (column 29) and covers every row, including the
        // centre line at y 180.
        for (int x : {580, 1000, 1159})
            for (int y : {0, 5, 180, 359})
                COMPARE_PIXEL(img, x, y, BLACK);
        // x 579 is the last pixel before the cover, still in column 28.
        COMPARE_PIXEL(img, 579, 5, SKY);
    }
    COMPARE_PIXEL(img, 29 * cs, h, BLACK);
    COMPARE_PIXEL(img, 29 * cs + h, h, BLACK);
    COMPARE_PIXEL(img, 40 * cs + h, mid_y, BLACK);
    COMPARE_PIXEL(img, 58 * cs - 1, 18 * cs - 1, BLACK);
    // The grid's right and bottom lines stay, black.
    COMPARE_PIXEL(img, 58 * cs, h, BLACK);
    COMPARE_PIXEL(img, 40 * cs + h, 18 * cs, BLACK);
    COMPARE_PIXEL(img, h, 18 * cs, BLACK);
    // Nothing of the grid is drawn below its bottom line.
    QVERIFY(QColor(img.pixel(h, 18 * cs + 1)) != SKY);
}

void TestCanvas::full_width_has_no_cover()
{
    make_editor(20);
    PWKEditor &e = *_editor;
    // At width 58 no column is covered, so far columns show background and their tiles.
    e.set_property(QStringLiteral("width"), 58);
    put_cells(e, {{57, 17, GRASS}});
    const QImage img = paint_editor();
    COMPARE_PIXEL(img, 1000 + 10, 10, SKY);
    // With width 58 the vertical centre line moves to 58 · 20 / 2 = 580.
    for (int x : {579, 580, 581})
        COMPARE_PIXEL(img, x, 10, CENTRE);
    COMPARE_PIXEL(img, 578, 10, SKY);
    // x 1160 is the grid's right line, which stays black at any width.
    COMPARE_PIXEL(img, 1160, 10, BLACK);
    // Cell (57, 17) spans x 1141–1160 and y 341–360 at cs 20, so both samples fall in its tile.
    COMPARE_PIXEL(img, 1140, 345, test_tile_colour(GRASS));
    COMPARE_PIXEL(img, 1159, 359, test_tile_colour(GRASS));
}

void TestCanvas::widths_outside_29_to_58_draw_without_failing()
{
    make_editor(20);
    PWKEditor &e = *_editor;
    const QString rows = (QString(29, u'*') + u'X' + u'\n').repeated(18);

    e._load_level_data(rows + QStringLiteral("width=70\n"));
    QCOMPARE(e.level_width, 70);
    QImage img = paint_editor();
    // 70 · 20 / 2 = 700: the centre line follows the level's width even past the canvas middle.
    COMPARE_PIXEL(img, 700, 5, CENTRE); // 70·20 div 2, beyond the middle
    COMPARE_PIXEL(img, 1000 + 10, 10, SKY);
    COMPARE_PIXEL(img, 5, 5, test_tile_colour(BRICK));

    for (const char *width : {"0", "-3", "-2000000000", "2000000000"}) {
        e._load_level_data(rows + QStringLiteral("width=") + QLatin1String(width));
        img = paint_editor();
        // A width of 0 or below covers every column, so cell (0, 0) turns black; 2000000000 covers
        // none.
        const bool covered = QByteArray(width).toInt() <= 0;
        COMPARE_PIXEL(img, 5, 5, covered ? BLACK : test_tile_colour(BRICK));
        COMPARE_PIXEL(img, 1000 + 10, 10, covered ? BLACK : SKY);
        COMPARE_PIXEL(img, 1160, 10, BLACK);
    }
}

void TestCanvas::preview_mode_drawing()
{
    // Size 40 is stored so the checks show that the preview ignores it.
    prefs::set_cell_size(40); // the preview always draws at 20
    LevelWidget preview(nullptr, true);
    QVERIFY(preview.is_preview());
    QCOMPARE(preview._cell_size(), 20);
    QCOMPARE(preview.sizeHint(), QSize(1160, 360));
    QCOMPARE(preview.focusPolicy(), Qt::StrongFocus);
    preview.setFixedSize(1160, 360);

    // Built: columns 29..57 BLANK, the rest EMPTY.
    QCOMPARE(preview.preview_grid()[28][0], EMPTY);
    QCOMPARE(preview.preview_grid()[29][0], BLANK);

    preview.clear_grid();
    QCOMPARE(preview.preview_grid()[0][0], BLANK);
    preview.set_grid_cell(0, 0, BRICK);
    preview.set_grid_cell(40, 5, GRASS);
    preview.set_grid_cell(14, 9, LADDER);
    // Width 29 blanks columns 29 to 57, so the grass set at (40, 5) is gone.
    preview.set_preview_width(29);
    QCOMPARE(preview.preview_grid()[40][5], BLANK);
    QImage img = preview.grab().toImage();
    QCOMPARE(img.size(), QSize(1160, 360));
    COMPARE_PIXEL(img, 5, 5, test_tile_colour(BRICK));
    // (810, 110) is inside cell (40, 5), now blank: background, with no black cover.
    COMPARE_PIXEL(img, 810, 110, SKY); // beyond the width: empty, no cover
    // x 800 is a column line, which the preview still draws.
    COMPARE_PIXEL(img, 800, 110, BLACK);
    // 290 would be the centre line for width 29, but the preview draws no centre lines.
    COMPARE_PIXEL(img, 290, 5, SKY);   // no centre lines
    COMPARE_PIXEL(img, 5, 179, SKY);
    COMPARE_PIXEL(img, 5, 181, SKY);
    COMPARE_PIXEL(img, 1159, 359, SKY);
    // (285, 185) is inside cell (14, 9), which holds the ladder.
    COMPARE_PIXEL(img, 285, 185, test_tile_colour(LADDER));

    // A width of 0 or below blanks every column; above 58 blanks none.
    preview.set_grid_cell(3, 3, GRASS);
    // Width 0 blanks every column, so the brick at (0, 0) and the grass at (3, 3) both show
    // background.
    preview.set_preview_width(0);
    img = preview.grab().toImage();
    COMPARE_PIXEL(img, 5, 5, SKY);
    COMPARE_PIXEL(img, 65, 65, SKY);
    preview.clear_grid();
    preview.set_grid_cell(57, 17, GRASS);
    // A width above 58 blanks nothing, so the grass in the last cell stays.
    preview.set_preview_width(100);
    img = preview.grab().toImage();
    COMPARE_PIXEL(img, 1145, 345, test_tile_colour(GRASS));
    preview.set_preview_width(-7);
    // The stored width is the raw value, not clamped.
    QCOMPARE(preview.preview_width(), -7);
    QCOMPARE(preview.preview_grid()[0][0], BLANK);
}

void TestCanvas::preview_setters_leave_an_editor_canvas_unchanged()
{
    make_editor(20);
    PWKEditor &e = *_editor;
    const QImage before = paint_editor();
    e._level_widget->clear_grid();
    e._level_widget->set_grid_cell(0, 0, BRICK);
    e._level_widget->set_preview_width(0);
    QCOMPARE(e._level_widget->preview_width(), 0);
    QCOMPARE(paint_editor(), before);
}

void TestCanvas::one_cell_repaint_draws_one_tile()
{
    make_editor(20);
    PWKEditor &e = *_editor;
    e.set_property(QStringLiteral("width"), 58);
    // Width 58 and grass in every cell mean a full paint draws a tile in all 58 × 18 cells.
    load_grid(e, filled_grid(GRASS));
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    PaintSpy spy(e._level_widget);

    e._level_widget->update();
    QTRY_VERIFY(!spy.paints().isEmpty());
    QVERIFY(e._level_widget->tiles_drawn_last_paint() >= 58 * 18);

    // Let any pending paint pass, then ask for one cell.
    spy.settle();
    e._repaint_cell(5, 7);
    QTRY_COMPARE(spy.paints().size(), 1);
    // Cell (5, 7) at cs 20 is the rectangle (5·20, 7·20, 20, 20), with its lines included.
    QCOMPARE(spy.paints().first().boundingRect(), QRect(100, 140, 20, 20));
    QCOMPARE(e._level_widget->tiles_drawn_last_paint(), 1);

    // Requests made before the paint merge into one.
    spy.clear();
    e._repaint_cell(5, 7);
    e._repaint_cell(6, 7);
    QTRY_COMPARE(spy.paints().size(), 1);
    // Two neighbouring requests made before a paint arrive as one 40-pixel-wide region that draws
    // two tiles.
    QCOMPARE(spy.paints().first().boundingRect(), QRect(100, 140, 40, 20));
    QCOMPARE(e._level_widget->tiles_drawn_last_paint(), 2);

    // The last cell of the grid, next to the key area.
    spy.clear();
    e._repaint_cell(57, 17);
    QTRY_COMPARE(spy.paints().size(), 1);
    QCOMPARE(e._level_widget->tiles_drawn_last_paint(), 1);
}

void TestCanvas::init_pixmaps_warns_and_goes_on()
{
    QTemporaryDir folder;
    write_test_tiles(folder.path());
    // Two images are removed and one is replaced with bytes that are not a picture, so both kinds
    // of failure give a warning.
    QVERIFY(QFile::remove(QDir(folder.path()).filePath(QStringLiteral("Crate.png"))));
    QVERIFY(QFile::remove(QDir(folder.path()).filePath(QStringLiteral("portal_red.png"))));
    write_file(QDir(folder.path()).filePath(QStringLiteral("Grass.png")), "no picture");

    const QByteArray out = capture_stdout([&] { init_pixmaps(folder.path()); });
    // The warnings come in the order Grass, Crate, portal_red, not the order in which the files
    // were damaged.
    QCOMPARE(out, warning_line(folder.path(), "Grass.png") + warning_line(folder.path(), "Crate.png")
                      + warning_line(folder.path(), "portal_red.png"));
    // A failed load leaves a null pixmap; INVALID has none at all.
    QVERIFY(level_widget::cell_pixmap(CRATE)->isNull());
    QVERIFY(level_widget::cell_pixmap(GRASS)->isNull());
    QVERIFY(!level_widget::cell_pixmap(BEAR)->isNull());
    QVERIFY(level_widget::cell_pixmap(INVALID)->isNull());

    // Cells of those kinds show the blue background.
    make_editor(20);
    PWKEditor &e = *_editor;
    put_cells(e, {{2, 2, CRATE}, {3, 2, BRICK}});
    const QImage img = paint_editor();
    // (45, 45) is inside cell (2, 2), whose crate image failed and so shows background.
    COMPARE_PIXEL(img, 45, 45, SKY);
    COMPARE_PIXEL(img, 65, 45, test_tile_colour(BRICK));

    // A folder that is not there: one line per image, 76 in all.
    const QString none = QDir(folder.path()).filePath(QStringLiteral("absent"));
    // A missing folder fails every image: 76 warnings, the first for Hero.png and the last for
    // Blank.png.
    const QByteArray all = capture_stdout([&] { init_pixmaps(none); });
    QCOMPARE(all.count('\n'), 76);
    QVERIFY(all.startsWith(warning_line(none, "Hero.png")));
    QVERIFY(all.endsWith(warning_line(none, "Blank.png")));
    // Painting still works when every pixmap is null.
    QCOMPARE(paint_editor().size(), QSize(1162, 424));

    // The test tiles are reloaded so that later tests draw from them, and the reload must print
    // nothing.
    QCOMPARE(capture_stdout([this] { init_pixmaps(_tiles.path()); }), QByteArray());
}

void TestCanvas::built_images_all_load()
{
    // The real images are looked for in an "images" folder beside the test executable.
    QCOMPARE(level_widget::images_folder(),
             QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("images")));
    QCOMPARE(capture_stdout([] { init_pixmaps(); }), QByteArray());
    // Every kind except INVALID gets a pixmap from the built images.
    for (int cell = 0; cell < CELL_TYPE_COUNT; ++cell)
        QCOMPARE(level_widget::cell_pixmap(cell)->isNull(), cell == INVALID);
    QCOMPARE(capture_stdout([this] { init_pixmaps(_tiles.path()); }), QByteArray());
}

void TestCanvas::editor_without_images_warns_76_times_and_runs()
{
    // The real program, copied where no `images` folder lies beside it; it runs
    // until its first painted frame and then quits.
    QTemporaryDir dir;
    const QString exe = QDir(dir.path()).filePath(QStringLiteral("pwkeditor"));
    // A copy in a temporary folder has no images folder beside it.
    QVERIFY(QFile::copy(program_path(),
                        exe));
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform needs no display; config and HOME point into the temporary folder so
    // that no real settings are read or written, and the last variable makes the program quit
    // after its first paint.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(dir.path()).filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("PWK_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    editor.setProcessEnvironment(env);
    editor.setProcessChannelMode(QProcess::SeparateChannels);
    editor.start(exe, {});
    QVERIFY(editor.waitForFinished(60000));
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.exitCode(), 0);
    const QList<QByteArray> lines = editor.readAllStandardOutput().split('\n');
    const QString images = QDir(dir.path()).filePath(QStringLiteral("images"));
    int row = 0;
    // The expected warnings follow CELL_TO_IMAGE in order, skipping kinds with no image; row
    // counts the warnings checked.
    for (int cell = 0; cell < CELL_TYPE_COUNT; ++cell) {
        if (!CELL_TO_IMAGE[cell])
            continue;
        QCOMPARE(lines.value(row++) + '\n', warning_line(images, CELL_TO_IMAGE[cell]));
    }
    QCOMPARE(row, 76);
    // It went on to paint its first frame.
    QVERIFY(std::any_of(lines.begin() + 76, lines.end(),
                        [](const QByteArray &line) { return line.startsWith("first-paint-us "); }));
}

PWK_TEST_MAIN(TestCanvas)
#include "test_canvas.moc"
