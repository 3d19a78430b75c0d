// Shapes end to end (the input event, the change and the paint it causes):
// a full-grid rectangle and fill committed and repainted (goal: within 2 ms),
// a preview step against a drag step (goal: at most 2×), and a drag step that
// fills a gap of 28 cells against a one-cell step (goal: at most 28×).
//
// Each figure is the median of many single steps timed alone, with whatever
// sets a step up left out of the timing; the ratios are printed at the end.
#include "bench_support.h"
#include "canvas_bench.h"
#include "canvas_gestures.h"
#include "level_widget.h"

#include <QMouseEvent>

#include <memory>

class BenchShapes : public CanvasBench {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void full_grid_rectangle_data() { sizes(); }
    void full_grid_rectangle();
    void full_grid_fill_data() { sizes(); }
    void full_grid_fill();
    void drag_step_data() { sizes(); }
    void drag_step();
    void line_preview_step_data() { sizes(); }
    void line_preview_step();
    void rectangle_preview_step_data() { sizes(); }
    void rectangle_preview_step();
    void gap_drag_step_data() { sizes(); }
    void gap_drag_step();
    void ratios();
};

void BenchShapes::initTestCase()
{
    set_up();
}

void BenchShapes::cleanupTestCase()
{
    shut_down();
}

// The release of a Ctrl-drag over the whole grid: the commit, one history step,
// and the repaint of all 1,044 cells.
void BenchShapes::full_grid_rectangle()
{
    QFETCH(int, cs);
    make(cs);
    auto &grid = editor_->grid;
    median_ns(
        101,
        [&](int i) {
            editor_->current_cell_type = i % 2 ? LADDER : BRICK;
            send(QEvent::MouseButtonPress, 0, 0, Qt::LeftButton, Qt::LeftButton,
                 Qt::ControlModifier);
            send(QEvent::MouseMove, 57, 17, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
            paint_now();
        },
        [&](int) {
            send(QEvent::MouseButtonRelease, 57, 17, Qt::LeftButton, Qt::NoButton,
                 Qt::ControlModifier);
            paint_now();
        });
    QCOMPARE(grid[0][0], BRICK); // 101 rectangles: the last one of bricks
    QCOMPARE(grid[57][17], BRICK);
    QCOMPARE(static_cast<LevelWidget *>(editor_->_level_widget)->tiles_drawn_last_paint(),
             GRID_WIDTH * GRID_HEIGHT);
}

// A Ctrl+Shift click that fills the whole grid, press to paint.
void BenchShapes::full_grid_fill()
{
    QFETCH(int, cs);
    make(cs);
    median_ns(
        101, [&](int i) { editor_->current_cell_type = i % 2 ? LADDER : BRICK; },
        [&](int) {
            send(QEvent::MouseButtonPress, 20, 9, Qt::LeftButton, Qt::LeftButton,
                 Qt::ControlModifier | Qt::ShiftModifier);
            send(QEvent::MouseButtonRelease, 20, 9, Qt::LeftButton, Qt::NoButton,
                 Qt::ControlModifier | Qt::ShiftModifier);
            paint_now();
        });
    QCOMPARE(editor_->_level_widget->tiles_drawn_last_paint(), GRID_WIDTH * GRID_HEIGHT);
}

// The step the others are held against.
void BenchShapes::drag_step()
{
    QFETCH(int, cs);
    make(cs);
    time_drag_step();
}

// One move of a Shift-drag: the line grows by a cell, which the preview shows.
void BenchShapes::line_preview_step()
{
    QFETCH(int, cs);
    make(cs);
    editor_->current_cell_type = BRICK;
    median_ns(
        GRID_HEIGHT * (GRID_WIDTH - 1),
        [&](int i) {
            const int row = i / (GRID_WIDTH - 1);
            if (i % (GRID_WIDTH - 1) == 0) {
                editor_->_gestures->cancel();
                send(QEvent::MouseButtonRelease, 0, row, Qt::LeftButton, Qt::NoButton);
                send(QEvent::MouseButtonPress, 0, row, Qt::LeftButton, Qt::LeftButton,
                     Qt::ShiftModifier);
                paint_now();
            }
        },
        [&](int i) {
            send(QEvent::MouseMove, 1 + i % (GRID_WIDTH - 1), i / (GRID_WIDTH - 1), Qt::NoButton,
                 Qt::LeftButton, Qt::ShiftModifier);
            paint_now();
        });
    QCOMPARE(static_cast<LevelWidget *>(editor_->_level_widget)->shape_preview_cells().size(),
             std::size_t(GRID_WIDTH));
    editor_->_gestures->cancel();
    send(QEvent::MouseButtonRelease, 57, 17, Qt::LeftButton, Qt::NoButton);
}

// One move of a Ctrl-drag ten rows high: the rectangle grows by a column of ten.
void BenchShapes::rectangle_preview_step()
{
    QFETCH(int, cs);
    make(cs);
    editor_->current_cell_type = BRICK;
    median_ns(
        10 * (GRID_WIDTH - 1),
        [&](int i) {
            if (i % (GRID_WIDTH - 1) == 0) {
                editor_->_gestures->cancel();
                send(QEvent::MouseButtonRelease, 0, 0, Qt::LeftButton, Qt::NoButton);
                send(QEvent::MouseButtonPress, 0, 0, Qt::LeftButton, Qt::LeftButton,
                     Qt::ControlModifier);
                send(QEvent::MouseMove, 0, 9, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
                paint_now();
            }
        },
        [&](int i) {
            send(QEvent::MouseMove, 1 + i % (GRID_WIDTH - 1), 9, Qt::NoButton, Qt::LeftButton,
                 Qt::ControlModifier);
            paint_now();
        });
    QCOMPARE(static_cast<LevelWidget *>(editor_->_level_widget)->shape_preview_cells().size(),
             std::size_t(GRID_WIDTH * 10));
    editor_->_gestures->cancel();
    send(QEvent::MouseButtonRelease, 57, 9, Qt::LeftButton, Qt::NoButton);
}

// One move of a plain stroke that jumps 28 columns and paints the 28 cells.
void BenchShapes::gap_drag_step()
{
    QFETCH(int, cs);
    make(cs);
    editor_->current_cell_type = BRICK;
    // Two jumps a row (columns 0 to 28 to 56), empty rows again after every 18.
    median_ns(
        2 * GRID_HEIGHT * 5,
        [&](int i) {
            const int row = (i / 2) % GRID_HEIGHT;
            if (i % (2 * GRID_HEIGHT) == 0 && i > 0) {
                send(QEvent::MouseButtonRelease, 0, 0, Qt::LeftButton, Qt::NoButton);
                empty_level();
            }
            if (i % 2 == 0) {
                send(QEvent::MouseButtonRelease, 0, row, Qt::LeftButton, Qt::NoButton);
                send(QEvent::MouseButtonPress, 0, row, Qt::LeftButton, Qt::LeftButton);
                paint_now();
            }
        },
        [&](int i) {
            send(QEvent::MouseMove, 28 * (1 + i % 2), (i / 2) % GRID_HEIGHT, Qt::NoButton,
                 Qt::LeftButton);
            paint_now();
        });
    send(QEvent::MouseButtonRelease, 56, 17, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(editor_->grid[56][17], BRICK);
    QCOMPARE(editor_->grid[57][17], EMPTY);
}

void BenchShapes::ratios()
{
    for (int cs : {20, 40}) {
        if (!print_ratio(cs, "line preview step", "line_preview_step", 2))
            QSKIP("run with the step benchmarks");
        print_ratio(cs, "rectangle preview step (a column of 10)", "rectangle_preview_step", 2);
        print_ratio(cs, "gap-filling drag step of 28 cells", "gap_drag_step", 28);
    }
}

PWK_BENCH_MAIN(BenchShapes)
#include "bench_shapes.moc"
