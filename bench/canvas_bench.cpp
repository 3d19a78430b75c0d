/*
 * Shared machinery for the canvas benchmarks: make() builds or reuses a shown editor at one cell
 * size and empties its level, send() delivers a mouse event to a cell's middle, and paint_now()
 * flushes pending repaints so their cost falls inside a timed step. median_ns() runs untimed
 * set-up and then a timed step once per sample, prints a RESULT line and keeps the median under
 * "function cs". print_ratio() later divides a kept median by the drag step's at the same size.
 * set_up() and shut_down() bracket the whole run.
 */
#include "canvas_bench.h"

#include "editor_fixture.h"

#include "level_widget.h"
#include "prefs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

void CanvasBench::set_up()
{
    prefs::init();
    init_pixmaps();
}

void CanvasBench::shut_down()
{
    // The editor goes before prefs are shut down.
    editor_.reset();
    prefs::shutdown();
}

void CanvasBench::sizes()
{
    QTest::addColumn<int>("cs");
    QTest::newRow("cell size 20") << 20;
    QTest::newRow("cell size 40") << 40;
}

void CanvasBench::make(int cs)
{
    // At an unchanged size the editor is kept and only its level emptied; a new size is written to
    // prefs before a new editor is built.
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
    // Waits until the starting level is in place before it is replaced.
    QTRY_COMPARE(editor_->grid[14][10], BEAR);
    editor_->_level_widget->setFocus();
    editor_->set_property(QStringLiteral("width"), GRID_WIDTH);
    empty_level();
    QTest::qWait(50);
}

void CanvasBench::empty_level()
{
    load_grid(*editor_, LevelModel::empty_grid(GRID_WIDTH), GRID_WIDTH);
    editor_->_level_widget->update();
    paint_now();
}

void CanvasBench::send(QEvent::Type type, int col, int row, Qt::MouseButton button,
                       Qt::MouseButtons held, Qt::KeyboardModifiers modifiers)
{
    QWidget *canvas = editor_->_level_widget;
    // The middle of the cell, e.g. column 2, row 1 at cell size 40 gives (100, 60).
    const QPointF at(col * cs_ + cs_ / 2, row * cs_ + cs_ / 2);
    QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(canvas, &event);
}

void CanvasBench::paint_now()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

double CanvasBench::median_ns(int samples, const std::function<void(int)> &untimed,
                              const std::function<void(int)> &timed)
{
    std::vector<qint64> ns;
    ns.reserve(std::size_t(samples));
    QElapsedTimer clock;
    for (int i = 0; i < samples; ++i) {
        // The clock starts after `untimed`, so set-up is left out of every sample.
        untimed(i);
        clock.start();
        timed(i);
        ns.push_back(clock.nsecsElapsed());
    }
    // nth_element places the middle value at samples / 2 without a full sort; for 101 samples that
    // is index 50.
    std::nth_element(ns.begin(), ns.begin() + samples / 2, ns.end());
    const double median = double(ns[std::size_t(samples / 2)]);
    // In the form the benchmark script picks out of the output.
    std::printf("RESULT : %s::%s(cell size %d): %.1f usecs per iteration (median of %d steps)\n",
                metaObject()->className(), QTest::currentTestFunction(), cs_, median / 1000.0,
                samples);
    std::fflush(stdout);
    // Keys look like "drag_step 20", the form print_ratio looks up.
    medians_[QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char(' ')
             + QString::number(cs_)] = median;
    return median;
}

// One move of a plain stroke onto an empty cell, which it paints.
void CanvasBench::time_drag_step()
{
    editor_->current_cell_type = BRICK;
    median_ns(
        GRID_HEIGHT * (GRID_WIDTH - 1),
        [&](int i) {
            const int row = i / (GRID_WIDTH - 1);
            // At the first column of each row the stroke is ended and a new one pressed at column
            // 0, so the timed moves cover columns 1 to 57 of that row; 18 rows × 57 gives the
            // samples.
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
    // The last timed move reached column 57, row 17, checked next.
    send(QEvent::MouseButtonRelease, 57, 17, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(editor_->grid[57][17], BRICK);
}

bool CanvasBench::print_ratio(int cs, const char *what, const char *of, double goal)
{
    const QString size = QLatin1Char(' ') + QString::number(cs);
    const double drag = medians_[QStringLiteral("drag_step") + size];
    // operator[] yields 0 when drag_step was never timed at this size, which makes the caller
    // skip.
    if (drag <= 0)
        return false;
    // find, unlike operator[], adds no entry for a step that was not run.
    const auto step = medians_.find(QString::fromLatin1(of) + size);
    if (step == medians_.end())
        return true; // that step was not asked for this run
    // E.g. 3000 ns over a 1500 ns drag step prints 2.00.
    const double ratio = step->second / drag;
    std::printf("RESULT : %s::ratios(): cell size %d: %s / drag step = %.2f", metaObject()->className(),
                cs, what, ratio);
    if (goal > 0)
        std::printf(" (goal: at most %g)", goal);
    std::printf("\n");
    std::fflush(stdout);
    return true;
}
