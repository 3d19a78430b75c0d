#pragma once

#include "floor_div.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

// Geometry that drawing, hit testing and window sizing share. `cs` is the cell
// side in pixels; "div" rounds toward minus infinity.

// A stored cell size that cannot be drawn (0 or below, or far beyond any
// screen) is drawn as the default, so a hand-edited store can neither divide by
// zero nor ask for a window of millions of pixels.
inline constexpr int MAX_DRAWABLE_CELL_SIZE = 200;
int drawable_cell_size(int stored);

int floor_mod(int a, int b);

int key_padding(int cs);                // max(1, cs div 11)
int key_offset(int cs);                 // top of the key area: 18·cs + cs
QSize editor_canvas_size(int cs);       // the fixed size of the editor's canvas
QSize editor_size_hint(int cs);
QSize preview_size_hint();

struct CellPos {
    int col = 0;
    int row = 0;
    friend bool operator==(const CellPos &, const CellPos &) = default;
};
// Pointer to cell, clamped to the grid; a grid line's pixel belongs to the cell on its left/top.
CellPos grid_pos(int mx, int my, int cs);

// Where a pointer position on the editor's canvas falls. Event positions are
// fractional; the whole pixel drops the fraction toward zero and holds far-off
// values where an int holds them. On the grid: within it, its right and
// bottom lines included. Below it (the position itself, not its whole pixel):
// the palette's part of the canvas, which a press there is for.
struct CanvasHit {
    QPoint pixel;
    CellPos cell; // clamped to the grid, wherever the pointer is
    bool on_grid = false;
    bool below_grid = false;
};
CanvasHit canvas_hit(QPointF position, int cs);

// The cells a repaint rectangle touches: columns [sx, ex), rows [sy, ey).
struct CellRange {
    int sx = 0, sy = 0, ex = 0, ey = 0;
    bool empty() const { return sx >= ex || sy >= ey; }
};
CellRange cell_range(const QRect &clip, int cs);

// The pixel rectangle of one cell.
QRect cell_rect(int col, int row, int cs);
