/*
 * Lays out the palette's tool tiles in rows under the grid, each tile cs pixels square and spaced
 * by the key padding.
 */
#include "palette.h"

#include "canvas_geometry.h"

int tiles_per_row(int cs)
{
    const int kp = key_padding(cs);
    // Finds the most tiles whose last left edge, kp + (n−1)·(cs+kp), still lies at or before
    // 57·cs; for cs 20 and a padding of 4 that is floor(1136 / 24) + 1 = 48.
    return floor_div(57 * cs - kp, cs + kp) + 1;
}

QRect palette_tile_rect(int index, int cs)
{
    const int kp = key_padding(cs);
    const int per_row = tiles_per_row(cs);
    const int row = index / per_row;
    const int col = index % per_row;
    return {kp + col * (cs + kp), key_offset(cs) + row * (cs + kp), cs, cs};
}

int palette_index_at(int, int, int)
{
    return -1; // TODO(editing issue)
}

CellType next_tool_for_key(CellType current, int, const QString &)
{
    return current; // TODO(editing issue)
}
