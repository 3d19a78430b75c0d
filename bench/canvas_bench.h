#pragma once

#include "pwkeditor.h"

#include <QEvent>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

// What the end-to-end canvas benchmarks share: an editor at one cell size,
// mouse events sent to a cell's middle, repaints delivered at once, and steps
// timed alone whose medians are printed and kept for the ratios.
class CanvasBench : public QObject {
protected:
    // The rows of a benchmark: cell sizes 20 and 40.
    static void sizes();
    // An editor at cell size `cs` (kept while the size stays), shown, with an
    // empty level.
    void make(int cs);
    // The whole grid empty, 58 columns wide, no bear and no door.
    void empty_level();
    void send(QEvent::Type type, int col, int row, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers = {});
    // Delivers what the canvas has asked to repaint, now.
    static void paint_now();
    // Runs `untimed` then `timed` `samples` times; prints and returns the median.
    double median_ns(int samples, const std::function<void(int)> &untimed,
                     const std::function<void(int)> &timed);
    // Times one move of a plain stroke onto an empty cell, which it paints:
    // the step the others are held against.
    void time_drag_step();
    // Prints the median of `of` over the drag step's at each size; false when
    // the drag step was not run. A goal of 0 prints the ratio for the record.
    bool print_ratio(int cs, const char *what, const char *of, double goal);
    void set_up();
    void shut_down();

    std::unique_ptr<PWKEditor> editor_;
    int cs_ = 0;

private:
    std::map<QString, double> medians_; // "function cs" -> ns
};
