#pragma once

#include "canvas_geometry.h"

#include <vector>

// The cells a shape covers on the grid, in the order its rules visit them:
// starting at the press cell and moving away from it.

// A straight line from `from` to `to`, both included, each cell touching the one
// before at a side or a corner (Bresenham), so it has no gaps.
std::vector<CellPos> line_cells(CellPos from, CellPos to);

// The filled rectangle with the corners `from` and `to`: the rows from the one
// of `from` toward the one of `to`, each from the column of `from` toward `to`.
std::vector<CellPos> rectangle_cells(CellPos from, CellPos to);
