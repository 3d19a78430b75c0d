/*
 * Provides the pixel arithmetic for the editor canvas: checking the cell size, sizing the canvas
 * and preview, and mapping pointer pixels and repaint rectangles to cells. It is built on
 * floor_div, so negative coordinates round down rather than toward zero.
 */
#include "canvas_geometry.h"

#include "cell_types.h"

#include <algorithm>
#include <cmath>

int drawable_cell_size(int stored)
{
    // A cell size of 0 or 201 falls back to DEFAULT_CELL_SIZE, while 200 is kept.
    return (stored <= 0 || stored > MAX_DRAWABLE_CELL_SIZE) ? DEFAULT_CELL_SIZE : stored;
}

int floor_mod(int a, int b)
{
    // The result takes the sign of b: floor_mod(-1, 5) is -1 − (-1)·5 = 4.
    return a - floor_div(a, b) * b;
}

int key_padding(int cs)
{
    return std::max(1, floor_div(cs, 11));
}

int key_offset(int cs)
{
    return GRID_HEIGHT * cs + cs;
}

QSize editor_size_hint(int cs)
{
    const int kp = key_padding(cs);
    // The height is the grid, a gap of one cell, then two palette rows of cs + kp each.
    return {GRID_WIDTH * cs, GRID_HEIGHT * cs + cs + 2 * (cs + kp)};
}

QSize editor_canvas_size(int cs)
{
    return editor_size_hint(cs) + QSize(2, 2);
}

QSize preview_size_hint()
{
    return {GRID_WIDTH * DEFAULT_CELL_SIZE, GRID_HEIGHT * DEFAULT_CELL_SIZE};
}

CellPos grid_pos(int mx, int my, int cs)
{
    // mx - 1 would overflow at INT_MIN; anything that far left is column 0 anyway.
    const int col = mx <= 0 ? 0 : std::clamp(floor_div(mx - 1, cs), 0, GRID_WIDTH - 1);
    // With cs 20, pixels 1 to 20 are row 0 and pixel 21 starts row 1. Values past the grid clamp
    // to its edge.
    const int row = my <= 0 ? 0 : std::clamp(floor_div(my - 1, cs), 0, GRID_HEIGHT - 1);
    return {col, row};
}

namespace {

int whole_pixel(qreal v)
{
    // The value is clamped before trunc so the int conversion stays in range. trunc sends −0.5 to
    // 0, not −1.
    return int(std::trunc(std::clamp<qreal>(v, -1e9, 1e9)));
}

} // namespace

CanvasHit canvas_hit(QPointF position, int cs)
{
    CanvasHit hit;
    hit.pixel = QPoint(whole_pixel(position.x()), whole_pixel(position.y()));
    hit.cell = grid_pos(hit.pixel.x(), hit.pixel.y(), cs);
    // Compared unrounded, so a fraction past the grid's last line is off it.
    const qreal right = qreal(GRID_WIDTH) * cs;
    const qreal bottom = qreal(GRID_HEIGHT) * cs;
    hit.below_grid = position.y() > bottom;
    hit.on_grid = position.x() >= 0 && position.y() >= 0 && position.x() <= right
                  && !hit.below_grid;
    return hit;
}

CellRange cell_range(const QRect &clip, int cs)
{
    CellRange r;
    r.sx = std::max(0, floor_div(clip.x(), cs));
    r.sy = std::max(0, floor_div(clip.y(), cs));
    // The end rounds up: a clip at x 5 with width 30 and cs 20 gives sx 0 and ex (5 + 30 + 19) div
    // 20 = 2.
    r.ex = std::min(GRID_WIDTH, floor_div(clip.x() + clip.width() + cs - 1, cs));
    r.ey = std::min(GRID_HEIGHT, floor_div(clip.y() + clip.height() + cs - 1, cs));
    return r;
}

QRect cell_rect(int col, int row, int cs)
{
    return {col * cs, row * cs, cs, cs};
}
