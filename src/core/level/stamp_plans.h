#pragma once

#include "canvas_geometry.h"
#include "level_model.h"
#include "level_shapes.h"
#include "stamp.h"

#include <QRect>

#include <vector>

// Stamps put down, cells moved, emptied and mirrored: worked out first as a
// plan, which the preview shows and the commit applies, as shapes are.
//
// The rules for each cell a stamp puts down: cells outside the level are left
// as they are; the level keeps at most one bear and one
// door, and a stamp's bear or door moves the level's own (unless it would land
// on the other piece, which stays, and then neither moves); where the level's
// bear or door stays, its cell is left as it is; bunnies, crates and moving
// pieces are placed in reading order until their class's limit.

enum class EmptyCells { Place, Skip };

using StampPlan = LevelPlan;

// `stamp` with its top left cell at `top_left`, which may lie off the grid.
StampPlan plan_stamp(const LevelModel &level, const Stamp &stamp, CellPos top_left,
                     EmptyCells empties);
// The cells of `from` lifted, leaving empty cells, and put down with their top
// left cell at `to`, by the rules above.
StampPlan plan_move(const LevelModel &level, const QRect &from, CellPos to, EmptyCells empties);
// The cells of `cells` emptied, the bear and the door left where they are.
StampPlan plan_erase(const LevelModel &level, const QRect &cells);
// The level mirrored left to right within its width.
StampPlan plan_mirror_level(const LevelModel &level);
