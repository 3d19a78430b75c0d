#pragma once

#include "cell_types.h"

// What a grid holds of each limited or unique piece, counted afresh so a test can
// hold the editor's own counters against it.
struct Counts {
    int bunnies = 0, crates = 0, moving = 0, bears = 0, doors = 0;
};

inline Counts count(const Grid &grid)
{
    Counts c;
    for (const GridColumn &col : grid) {
        for (CellType cell : col) {
            c.bunnies += is_bunny(cell);
            c.crates += is_crate(cell);
            c.moving += is_moving(cell);
            c.bears += cell == BEAR;
            c.doors += cell == DOOR;
        }
    }
    return c;
}
