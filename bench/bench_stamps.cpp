// Stamps end to end (the input event, the change and the paint it causes): a
// 58 × 18 stamp put down, committed and repainted (goal: within 2 ms), and a
// step of a stamp's preview following the pointer against a drag step (goal:
// at most 2×), for a 7 × 3 stamp whose every cell differs from the next, so
// each step changes all it covers, for a 7 × 3 platform of one kind, where a
// step changes its two end columns, and, for the record, for 58 × 18.
//
// Each figure is the median of many single steps timed alone, with whatever
// sets a step up left out of the timing; the ratios are printed at the end.
#include "editor_fixture.h"
#include "bench_support.h"
#include "canvas_bench.h"
#include "canvas_gestures.h"
#include "level_widget.h"

#include <QMouseEvent>

#include <memory>

namespace {

// A stamp of `width` × `height` whose cells differ from their neighbours, so a
// step of its preview changes every cell it covers.
Stamp mixed_stamp(int width, int height, int seed)
{
    const CellType kinds[] = {BRICK, LADDER, SOLID_BRICK, BAR, GRASS, SAND, ICE};
    Stamp stamp;
    stamp.width = width;
    stamp.height = height;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            stamp.cells.push_back(kinds[(col + 2 * row + seed) % 7]);
    return stamp;
}

} // namespace

class BenchStamps : public CanvasBench {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void full_grid_stamp_placed_data() { sizes(); }
    void full_grid_stamp_placed();
    void drag_step_data() { sizes(); }
    void drag_step();
    void stamp_preview_step_data() { sizes(); }
    void stamp_preview_step();
    void platform_preview_step_data() { sizes(); }
    void platform_preview_step();
    void full_grid_stamp_preview_step_data() { sizes(); }
    void full_grid_stamp_preview_step();
    void move_preview_step_data() { sizes(); }
    void move_preview_step();
    void ratios();

private:
    // A held stamp is dropped between benchmarks.
    void make(int cs)
    {
        if (editor_)
            editor_->_gestures->drop_stamp();
        CanvasBench::make(cs);
    }
    StampTool &stamps() { return editor_->_gestures->stamps(); }
    // Holds `stamp` (7 × 3) and times single pointer moves across six bands of rows.
    void time_7_by_3_preview(const Stamp &stamp);
};

void BenchStamps::initTestCase()
{
    set_up();
}

void BenchStamps::cleanupTestCase()
{
    shut_down();
}

// A click with a 58 × 18 stamp held: the plan, one history step, and the
// repaint of all 1,044 cells.
void BenchStamps::full_grid_stamp_placed()
{
    QFETCH(int, cs);
    make(cs);
    const Stamp two[2] = {mixed_stamp(GRID_WIDTH, GRID_HEIGHT, 0),
                          mixed_stamp(GRID_WIDTH, GRID_HEIGHT, 1)};
    median_ns(
        101,
        [&](int i) {
            stamps().hold(two[i % 2]);
            send(QEvent::MouseMove, 0, 0, Qt::NoButton, Qt::NoButton);
            paint_now();
        },
        [&](int) {
            send(QEvent::MouseButtonPress, 0, 0, Qt::LeftButton, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, 0, 0, Qt::LeftButton, Qt::NoButton);
            paint_now();
        });
    QCOMPARE(editor_->grid[0][0], two[0].at(0, 0)); // 101 stamps: the last one the first
    QCOMPARE(editor_->grid[57][17], two[0].at(57, 17));
    QCOMPARE(editor_->_level_widget->tiles_drawn_last_paint(), GRID_WIDTH * GRID_HEIGHT);
}

// The step the others are held against.
void BenchStamps::drag_step()
{
    QFETCH(int, cs);
    make(cs);
    time_drag_step();
}

void BenchStamps::time_7_by_3_preview(const Stamp &stamp)
{
    stamps().hold(stamp);
    const int span = GRID_WIDTH - 7;
    median_ns(
        6 * span, [&](int) {},
        [&](int i) {
            send(QEvent::MouseMove, i % span, 3 * ((i / span) % 6), Qt::NoButton, Qt::NoButton);
            paint_now();
        });
    QCOMPARE(editor_->_level_widget->shape_preview_cells().size(), std::size_t(21));
}

// One move of the pointer, no button held, with a 7 × 3 stamp: its preview
// moves a cell, and every cell it covers changes.
void BenchStamps::stamp_preview_step()
{
    QFETCH(int, cs);
    make(cs);
    time_7_by_3_preview(mixed_stamp(7, 3, 0));
}

// The same with a 7 × 3 platform of bricks: a step changes the columns at its ends.
void BenchStamps::platform_preview_step()
{
    QFETCH(int, cs);
    make(cs);
    Stamp platform = mixed_stamp(7, 3, 0);
    platform.cells.assign(platform.cells.size(), BRICK);
    time_7_by_3_preview(platform);
}

// The same with a 58 × 18 stamp, moving up and down a row: all of it changes.
void BenchStamps::full_grid_stamp_preview_step()
{
    QFETCH(int, cs);
    make(cs);
    stamps().hold(mixed_stamp(GRID_WIDTH, GRID_HEIGHT, 0));
    median_ns(
        101, [&](int) {},
        [&](int i) {
            send(QEvent::MouseMove, 0, i % 2, Qt::NoButton, Qt::NoButton);
            paint_now();
        });
}

// One move of a drag from inside a captured 7 × 3: the moved cells and the
// emptied ones shown.
void BenchStamps::move_preview_step()
{
    QFETCH(int, cs);
    make(cs);
    const Stamp pattern = mixed_stamp(7, 3, 0);
    QList<Placed> cells;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 7; ++col)
            cells.append({col, row, pattern.at(col, row)});
    put_cells(*editor_, cells);
    editor_->_level_widget->update();
    paint_now();
    const int span = GRID_WIDTH - 7;
    median_ns(
        3 * span,
        [&](int i) {
            if (i % span == 0) {
                editor_->_gestures->cancel();
                stamps().capture({0, 0}, {6, 2});
                send(QEvent::MouseButtonRelease, 0, 0, Qt::LeftButton, Qt::NoButton);
                send(QEvent::MouseButtonPress, 0, 0, Qt::LeftButton, Qt::LeftButton);
                send(QEvent::MouseMove, 0, 3, Qt::NoButton, Qt::LeftButton);
                paint_now();
            }
        },
        [&](int i) {
            send(QEvent::MouseMove, 1 + i % span, 3 + (i / span) % 3, Qt::NoButton,
                 Qt::LeftButton);
            paint_now();
        });
    editor_->_gestures->cancel();
    send(QEvent::MouseButtonRelease, 0, 0, Qt::LeftButton, Qt::NoButton);
}

void BenchStamps::ratios()
{
    for (int cs : {20, 40}) {
        if (!print_ratio(cs, "7 x 3 stamp preview step, every cell changing", "stamp_preview_step", 2))
            QSKIP("run with the step benchmarks");
        print_ratio(cs, "7 x 3 platform preview step", "platform_preview_step", 2);
        print_ratio(cs, "58 x 18 stamp preview step", "full_grid_stamp_preview_step", 0);
        print_ratio(cs, "7 x 3 move preview step", "move_preview_step", 0);
    }
}

PWK_BENCH_MAIN(BenchStamps)
#include "bench_stamps.moc"
