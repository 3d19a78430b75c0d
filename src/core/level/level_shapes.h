#pragma once

#include "canvas_geometry.h"
#include "cell_types.h"
#include "level_model.h"

#include <vector>

// Shapes, fills and replaces: many cells set at once, each by the model's
// `place`: cells outside the level and the bear and the door are left as they
// are; a counted kind is placed in the order the cells come until its class's
// limit; a bear or door tool places its piece once; the eraser empties; nothing
// toggles.

enum class Shape { Line, Rectangle };

using ShapePlan = LevelPlan;

// Line or rectangle from the press cell to the release cell; a bear or door
// goes to the release cell.
ShapePlan plan_shape(const LevelModel &level, Shape shape, CellPos press, CellPos release,
                     CellType tool);
// The region of the clicked cell's kind that its side neighbours reach within
// the level, nearest cells first; a bear or door goes to the clicked cell.
ShapePlan plan_fill(const LevelModel &level, CellPos at, CellType tool);
// Every cell inside the level holding `find` (EMPTY for empty cells, as the
// eraser stands for), row by row from the top left, gets `put`. The bear and the
// door are neither found nor put.
ShapePlan plan_replace(const LevelModel &level, CellType find, CellType put);

// The cells of the fill region, exposed for its tests.
std::vector<CellPos> fill_region(const LevelModel &level, CellPos start);
