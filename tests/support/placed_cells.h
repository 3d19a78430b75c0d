#pragma once

#include "cell_types.h"

#include <QList>

// A cell a test puts into its level.
struct Placed {
    int col, row;
    CellType cell;
};

// Width 29: EMPTY in columns 0 to 28, BLANK beyond, with `cells` put in.
inline Grid grid_with(const QList<Placed> &cells)
{
    Grid grid;
    for (int col = 0; col < GRID_WIDTH; ++col)
        grid[col].fill(col < MIN_WIDTH ? EMPTY : BLANK);
    for (const Placed &p : cells)
        grid[p.col][p.row] = p.cell;
    return grid;
}

// `cells` side by side from (col, row) to the right.
inline QList<Placed> row_of(int col, int row, const QList<CellType> &cells)
{
    QList<Placed> out;
    for (CellType c : cells)
        out << Placed{col++, row, c};
    return out;
}
