#pragma once

#include <QSize>
#include <QString>

// Which cell size the editor's window shows on a screen. The window is the
// canvas (editor_canvas_size) plus its chrome: the menu bar, the status bar
// and the frame the window system draws around it.

// Below this the tiles can no longer be told apart; a screen too small even
// for it gets a window larger than itself.
inline constexpr int MIN_FIT_CELL_SIZE = 12;

QSize editor_window_size(int cs, QSize chrome);

// The size to show for `wanted` (a drawable size) on a screen whose free area
// is `available`: `wanted` when its window fits (or nothing smaller is
// allowed); else the largest of 40, 30 and 20 that fits; else the largest
// whole size below 20 that fits, down to MIN_FIT_CELL_SIZE.
int fitting_cell_size(int wanted, QSize chrome, QSize available);

// The largest whole size whose window fits, from MIN_FIT_CELL_SIZE up to the
// largest drawable one.
int largest_fitting_cell_size(QSize chrome, QSize available);

// "Small", "Normal" and "Large" as the Size menu names them; other sizes by
// their pixels ("17 px").
QString cell_size_name(int cs);

// What the status bar says when `shown` is smaller than `wanted`:
// "Large does not fit this screen: showing Normal".
QString reduced_size_message(int wanted, int shown);
