// The history's cost: its memory after 1,000 one-cell strokes and after 100
// Clear All steps, and the time to undo (and redo) a stroke of 1,000 cells.
// Strokes are made with real mouse events on the canvas.
#include "bench_support.h"
#include "heap_in_use.h"
#include "level_widget.h"
#include "prefs.h"
#include "pwkeditor.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

// Each slot gets a new editor from init() and loses it in cleanup(), so every benchmark starts
// from an empty history; the cell size is fixed at CS.
class BenchUndo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void history_after_1000_one_cell_strokes();
    void history_after_100_clear_all_steps();
    void undo_a_1000_cell_stroke();

private:
    void mouse(QEvent::Type type, int col, int row);
    // Delivers posted repaints now, so their cost is paid inside the timing or before a heap
    // reading.
    void paint_now() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }
    void report(const char *what, qsizetype steps, long long heap_before);
    // Sums approximate_bytes over the undo stack's steps, or only those whose text equals `only`
    // when it is not empty; every step is treated as a LevelChangeCommand.
    std::size_t history_bytes(const QString &only = {}) const;

    std::unique_ptr<PWKEditor> editor_;
    static constexpr int CS = 20;
};

void BenchUndo::initTestCase()
{
    // The cell size is set before init() builds any editor, and mouse() turns cells into pixels
    // with the same CS.
    prefs::init();
    prefs::set_cell_size(CS);
    init_pixmaps();
}

void BenchUndo::cleanupTestCase()
{
    prefs::shutdown();
}

void BenchUndo::init()
{
    editor_ = std::make_unique<PWKEditor>();
    editor_->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
    QTRY_COMPARE(editor_->grid[14][10], BEAR);
    editor_->set_property(QStringLiteral("width"), GRID_WIDTH);
    QTest::qWait(20);
}

void BenchUndo::cleanup()
{
    editor_->_set_saved(true);
    editor_.reset();
}

void BenchUndo::mouse(QEvent::Type type, int col, int row)
{
    QWidget *canvas = editor_->_level_widget;
    // The cell's middle: column 3, row 2 gives (70, 50).
    const QPointF pos(col * CS + CS / 2, row * CS + CS / 2);
    // A release holds no button; a press or move holds the left one, so moves continue a stroke.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, canvas->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(canvas, &event);
}

std::size_t BenchUndo::history_bytes(const QString &only) const
{
    const QUndoStack &stack = editor_->document().undo_stack();
    std::size_t bytes = 0;
    for (int i = 0; i < stack.count(); ++i) {
        const auto *step = static_cast<const LevelChangeCommand *>(stack.command(i));
        if (only.isEmpty() || step->text() == only)
            bytes += step->approximate_bytes();
    }
    return bytes;
}

void BenchUndo::report(const char *what, qsizetype steps, long long heap_before)
{
    const long long heap_after = heap_in_use();
    std::printf("RESULT %s: %lld steps, %zu bytes counted (%.0f per step)", what,
                static_cast<long long>(steps), history_bytes(),
                double(history_bytes()) / double(std::max<qsizetype>(steps, 1)));
    // The heap part is printed only when both readings exist.
    if (heap_before >= 0 && heap_after >= 0)
        std::printf(", heap grew %lld bytes (%.0f per step)", heap_after - heap_before,
                    double(heap_after - heap_before) / double(std::max<qsizetype>(steps, 1)));
    std::printf("\n");
    std::fflush(stdout);
}

void BenchUndo::history_after_1000_one_cell_strokes()
{
    editor_->current_cell_type = BRICK;
    // Flushing pending repaints first keeps their allocations out of the growth.
    paint_now();
    const long long heap_before = heap_in_use();
    // 1,000 distinct cells, one press and release each; nothing is ever removed.
    int strokes = 0;
    for (int col = 0; col < GRID_WIDTH && strokes < 1000; ++col) {
        for (int row = 0; row < GRID_HEIGHT && strokes < 1000; ++row) {
            // Already filled cells are skipped, so each press paints and adds exactly one step.
            if (editor_->grid[col][row] != EMPTY)
                continue;
            mouse(QEvent::MouseButtonPress, col, row);
            mouse(QEvent::MouseButtonRelease, col, row);
            ++strokes;
        }
    }
    paint_now();
    // 1,000 steps shows each press and release was its own history step.
    QCOMPARE(editor_->document().undo_stack().count(), 1000);
    report("history after 1000 one-cell strokes", 1000, heap_before);
}

void BenchUndo::history_after_100_clear_all_steps()
{
    QAction *clear_all = nullptr;
    QAction *clear_bars = nullptr;
    // The actions are found by their menu text.
    for (QAction *a : editor_->findChildren<QAction *>()) {
        if (a->text() == u"Clear All")
            clear_all = a;
        if (a->text() == u"Clear with bars")
            clear_bars = a;
    }
    QVERIFY(clear_all && clear_bars);
    paint_now();
    const long long heap_before = heap_in_use();
    // Each Clear All wipes a level full of bars (520 cells), the heaviest it gets
    // at the width a clear leaves.
    for (int i = 0; i < 100; ++i) {
        // Each round adds two steps, a fill then a wipe, hence 200 expected below.
        clear_bars->trigger();
        clear_all->trigger();
    }
    paint_now();
    QCOMPARE(editor_->document().undo_stack().count(), 200);
    report("history after 100 Clear All (+100 Clear with bars)", 200, heap_before);
    // Filtering by text separates the wipes from the fills.
    std::printf("RESULT   of which the 100 Clear All steps: %zu bytes counted (%.0f per step)\n",
                history_bytes(QStringLiteral("Clear All")),
                double(history_bytes(QStringLiteral("Clear All"))) / 100.0);
    std::fflush(stdout);
}

void BenchUndo::undo_a_1000_cell_stroke()
{
    editor_->current_cell_type = LADDER;
    // A snake through the grid: 1,000 cells in one stroke.
    int cells = 0;
    // The press paints (0, 0), counted here and skipped in the loop.
    mouse(QEvent::MouseButtonPress, 0, 0);
    ++cells;
    for (int col = 0; col < GRID_WIDTH && cells < 1000; ++col) {
        for (int i = 0; i < GRID_HEIGHT && cells < 1000; ++i) {
            // Odd columns run bottom to top (column 1 goes row 17 to 0), so each move is next to
            // the last.
            const int row = col % 2 ? GRID_HEIGHT - 1 - i : i;
            // Filled cells are passed over uncounted, so `cells` counts only cells this stroke
            // paints.
            if ((col == 0 && row == 0) || editor_->grid[col][row] != EMPTY)
                continue;
            mouse(QEvent::MouseMove, col, row);
            ++cells;
        }
    }
    mouse(QEvent::MouseButtonRelease, 0, 0);
    paint_now();
    QCOMPARE(editor_->document().undo_stack().count(), 1);
    const auto *step = static_cast<const LevelChangeCommand *>(editor_->document().undo_stack().command(0));
    // 1,000 cells in the one step confirms every counted move painted.
    QCOMPARE(step->cell_count(), std::size_t(1000));

    std::vector<qint64> undo_ns, undo_paint_ns;
    QElapsedTimer timer;
    // Each undo is redone at once, so every round undoes the same stroke from the same grid.
    for (int round = 0; round < 200; ++round) {
        timer.start();
        editor_->_undo_action->trigger();
        // Stopped before the repaint; undo_paint_ns reads the same clock after it.
        undo_ns.push_back(timer.nsecsElapsed());
        paint_now();
        undo_paint_ns.push_back(timer.nsecsElapsed());
        QCOMPARE(editor_->grid[5][5], EMPTY);
        editor_->_redo_action->trigger();
        paint_now();
        QCOMPARE(editor_->grid[5][5], LADDER);
    }
    // After sorting, size / 2 picks the median (index 100 of 200) and back() the worst.
    std::sort(undo_ns.begin(), undo_ns.end());
    std::sort(undo_paint_ns.begin(), undo_paint_ns.end());
    std::printf("RESULT undo of a 1000-cell stroke: median %.1f us (with the repaint %.1f us), "
                "worst %.1f us, %zu bytes of history\n",
                double(undo_ns[undo_ns.size() / 2]) / 1000.0,
                double(undo_paint_ns[undo_paint_ns.size() / 2]) / 1000.0,
                double(undo_ns.back()) / 1000.0, step->approximate_bytes());
    std::fflush(stdout);
}

PWK_BENCH_MAIN(BenchUndo)
#include "bench_undo.moc"
