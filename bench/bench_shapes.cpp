// Shapes end to end (the input event, the change and the paint it causes):
// a full-grid rectangle and fill committed and repainted (goal: within 2 ms),
// a preview step against a drag step (goal: at most 2×), and a drag step that
// fills a gap of 28 cells against a one-cell step (goal: at most 28×).
//
// Each figure is the median of many single steps timed alone, with whatever
// sets a step up left out of the timing; the ratios are printed at the end.
#include "bench_support.h"
#include "canvas_gestures.h"
#include "level_widget.h"
#include "prefs.h"
#include "pwkeditor.h"

#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class BenchShapes : public QObject {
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

private:
    void sizes();
    void make(int cs);
    // The whole grid empty, 58 columns wide, no bear and no door.
    void empty_level();
    void send(QEvent::Type type, int col, int row, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers = {});
    // Delivers what the canvas has asked to repaint, now.
    void paint_now();
    // Runs `untimed` then `timed` `samples` times; prints and returns the median.
    double median_ns(int samples, const std::function<void(int)> &untimed,
                     const std::function<void(int)> &timed);

    std::unique_ptr<PWKEditor> editor_;
    int cs_ = 0;
    std::map<QString, double> medians_; // "function cs" -> ns
};

void BenchShapes::initTestCase()
{
    prefs::init();
    init_pixmaps();
}

void BenchShapes::cleanupTestCase()
{
    editor_.reset();
    prefs::shutdown();
}

void BenchShapes::sizes()
{
    QTest::addColumn<int>("cs");
    QTest::newRow("cell size 20") << 20;
    QTest::newRow("cell size 40") << 40;
}

void BenchShapes::make(int cs)
{
    if (editor_ && cs_ == cs) {
        empty_level();
        return;
    }
    editor_.reset();
    cs_ = cs;
    prefs::set_cell_size(cs);
    editor_ = std::make_unique<PWKEditor>();
    editor_->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
    QTRY_COMPARE(editor_->grid[14][10], BEAR);
    editor_->_level_widget->setFocus();
    editor_->set_property(QStringLiteral("width"), GRID_WIDTH);
    empty_level();
    QTest::qWait(50);
}

void BenchShapes::empty_level()
{
    LevelModel &level = editor_->document().level();
    level.grid = LevelModel::empty_grid(GRID_WIDTH);
    level.recount();
    editor_->_level_widget->update();
    paint_now();
}

void BenchShapes::send(QEvent::Type type, int col, int row, Qt::MouseButton button,
                       Qt::MouseButtons held, Qt::KeyboardModifiers modifiers)
{
    QWidget *canvas = editor_->_level_widget;
    const QPointF at(col * cs_ + cs_ / 2, row * cs_ + cs_ / 2);
    QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(canvas, &event);
}

void BenchShapes::paint_now()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

double BenchShapes::median_ns(int samples, const std::function<void(int)> &untimed,
                              const std::function<void(int)> &timed)
{
    std::vector<qint64> ns;
    ns.reserve(std::size_t(samples));
    QElapsedTimer clock;
    for (int i = 0; i < samples; ++i) {
        untimed(i);
        clock.start();
        timed(i);
        ns.push_back(clock.nsecsElapsed());
    }
    std::nth_element(ns.begin(), ns.begin() + samples / 2, ns.end());
    const double median = double(ns[std::size_t(samples / 2)]);
    // In the form the benchmark script picks out of the output.
    std::printf("RESULT : BenchShapes::%s(cell size %d): %.1f usecs per iteration (median of %d "
                "steps)\n",
                QTest::currentTestFunction(), cs_, median / 1000.0, samples);
    std::fflush(stdout);
    medians_[QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char(' ')
             + QString::number(cs_)] = median;
    return median;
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

// One move of a plain stroke onto an empty cell, which it paints.
void BenchShapes::drag_step()
{
    QFETCH(int, cs);
    make(cs);
    editor_->current_cell_type = BRICK;
    median_ns(
        GRID_HEIGHT * (GRID_WIDTH - 1),
        [&](int i) {
            const int row = i / (GRID_WIDTH - 1);
            if (i % (GRID_WIDTH - 1) == 0) {
                send(QEvent::MouseButtonRelease, 0, row, Qt::LeftButton, Qt::NoButton);
                send(QEvent::MouseButtonPress, 0, row, Qt::LeftButton, Qt::LeftButton);
                paint_now();
            }
        },
        [&](int i) {
            send(QEvent::MouseMove, 1 + i % (GRID_WIDTH - 1), i / (GRID_WIDTH - 1), Qt::NoButton,
                 Qt::LeftButton);
            paint_now();
        });
    send(QEvent::MouseButtonRelease, 57, 17, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(editor_->grid[57][17], BRICK);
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
        const QString size = QLatin1Char(' ') + QString::number(cs);
        const double drag = medians_[QStringLiteral("drag_step") + size];
        if (drag <= 0)
            QSKIP("run with the step benchmarks");
        auto line = [&](const char *what, const char *of, double goal) {
            const double ratio = medians_[QString::fromLatin1(of) + size] / drag;
            std::printf("RESULT : BenchShapes::ratios(): cell size %d: %s / drag step = %.2f "
                        "(goal: at most %g)\n",
                        cs, what, ratio, goal);
        };
        line("line preview step", "line_preview_step", 2);
        line("rectangle preview step (a column of 10)", "rectangle_preview_step", 2);
        line("gap-filling drag step of 28 cells", "gap_drag_step", 28);
    }
    std::fflush(stdout);
}

PWK_BENCH_MAIN(BenchShapes)
#include "bench_shapes.moc"
