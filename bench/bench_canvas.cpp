// Painting the editor's canvas with every cell holding a tile: a full repaint
// and the one-cell repaint that every painted cell of a mouse drag asks for.
#include "bench_support.h"

#include "canvas_geometry.h"
#include "editor_fixture.h"
#include "level_widget.h"
#include "prefs.h"
#include "pwkeditor.h"

#include <memory>

// Each benchmark row builds its own editor through make_editor. Cleanup marks that editor saved
// before destroying it, so _editor holds at most one editor at a time.
class BenchCanvas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void full_repaint_data();
    void full_repaint();
    void one_cell_repaint_data();
    void one_cell_repaint();

private:
    void make_editor(int cs);
    std::unique_ptr<PWKEditor> _editor;
};

void BenchCanvas::initTestCase()
{
    init_pixmaps();
}

void BenchCanvas::init() {}

void BenchCanvas::cleanup()
{
    if (_editor)
        _editor->_set_saved(true);
    _editor.reset();
}

void BenchCanvas::make_editor(int cs)
{
    // Preferences are set before the editor is constructed, so the new editor is built at cell
    // size cs. The code then waits until the grid shows BEAR at column 14, row 10 before load_grid
    // replaces the grid.
    prefs::init();
    prefs::set_cell_size(cs);
    _editor = std::make_unique<PWKEditor>();
    QTRY_COMPARE(_editor->grid[14][10], BEAR);
    _editor->set_property(QStringLiteral("width"), GRID_WIDTH);
    // Every cell holds a tile, of every kind in turn.
    Grid grid;
    int next = 0;
    for (GridColumn &col : grid)
        for (CellType &cell : col)
            cell = CellType(next++ % ERASER);
    load_grid(*_editor, grid);
    _editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(_editor.get()));
}

void BenchCanvas::full_repaint_data()
{
    QTest::addColumn<int>("cs");
    QTest::newRow("cell size 40") << 40;
    QTest::newRow("cell size 20") << 20;
}

void BenchCanvas::full_repaint()
{
    QFETCH(int, cs);
    make_editor(cs);
    LevelWidget *canvas = _editor->_level_widget;
    QBENCHMARK {
        canvas->repaint();
    }
    // A full repaint must draw a tile for each of the GRID_WIDTH × GRID_HEIGHT cells; drawing more
    // is allowed.
    QVERIFY(canvas->tiles_drawn_last_paint() >= GRID_WIDTH * GRID_HEIGHT);
}

void BenchCanvas::one_cell_repaint_data()
{
    QTest::addColumn<int>("cs");
    QTest::newRow("cell size 40") << 40;
    QTest::newRow("cell size 20") << 20;
}

void BenchCanvas::one_cell_repaint()
{
    QFETCH(int, cs);
    make_editor(cs);
    LevelWidget *canvas = _editor->_level_widget;
    // The rectangle of column 20, row 9 at this cell size; repainting only that rectangle must
    // draw exactly one tile, as checked after the loop.
    const QRect cell = cell_rect(20, 9, cs);
    QBENCHMARK {
        canvas->repaint(cell);
    }
    QCOMPARE(canvas->tiles_drawn_last_paint(), 1);
}

PWK_BENCH_MAIN(BenchCanvas)
#include "bench_canvas.moc"
