/*
 * Lists the cells a line or a filled rectangle covers, each walked from `from` toward `to`, so the
 * first cell is `from` and the last is `to`.
 */
#include "cell_shapes.h"

#include <algorithm>
#include <cstdlib>

std::vector<CellPos> line_cells(CellPos from, CellPos to)
{
    // Bresenham's line on whole cells. Qt rasterises lines only inside
    // QPainter, into pixels; nothing hands out the cells themselves.
    const int dx = std::abs(to.col - from.col);
    // dy is kept negative so one error term serves every direction; from (0,0) to (3,1) the cells
    // are (0,0), (1,0), (2,1), (3,1).
    const int dy = -std::abs(to.row - from.row);
    const int step_col = from.col < to.col ? 1 : -1;
    const int step_row = from.row < to.row ? 1 : -1;
    int error = dx + dy;
    std::vector<CellPos> cells;
    cells.reserve(std::size_t(std::max(dx, -dy)) + 1);
    CellPos at = from;
    for (;;) {
        cells.push_back(at);
        if (at == to)
            break;
        const int twice = 2 * error;
        // Both branches may run in one pass, and that makes a diagonal step.
        if (twice >= dy) {
            error += dy;
            at.col += step_col;
        }
        if (twice <= dx) {
            error += dx;
            at.row += step_row;
        }
    }
    return cells;
}

std::vector<CellPos> rectangle_cells(CellPos from, CellPos to)
{
    const int step_col = from.col <= to.col ? 1 : -1;
    const int step_row = from.row <= to.row ? 1 : -1;
    std::vector<CellPos> cells;
    cells.reserve(std::size_t(std::abs(to.col - from.col) + 1)
                  * std::size_t(std::abs(to.row - from.row) + 1));
    // Both loops stop on equality, so both ends are included: from (2,5) to (0,4) gives six cells,
    // row 5 then row 4, each with columns 2, 1, 0.
    for (int row = from.row;; row += step_row) {
        for (int col = from.col;; col += step_col) {
            cells.push_back({col, row});
            if (col == to.col)
                break;
        }
        if (row == to.row)
            break;
    }
    return cells;
}
