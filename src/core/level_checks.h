#pragma once

#include "canvas_geometry.h"
#include "cell_types.h"

#include <QString>

#include <vector>

// The checks a level must pass before it is saved to a file, in the order they run.
enum class LevelCheck { Ok, Portals, Candy, MovingPlatforms };

// Every portal colour appears 0 or 2 times.
bool verify_portals(const Grid &grid);
// The first failing check, or Ok.
LevelCheck check_level(const Grid &grid);
// The message shown for a failed check; empty for Ok.
QString level_check_message(LevelCheck check);

// What the first failing check objects to, in words and cells, so the editor can
// point at it. `summary` names the place ("Unpaired portal: orange at 12, 4");
// `cells` are the offending cells (none for a missing candy). Ok carries neither.
struct LevelProblem {
    LevelCheck check = LevelCheck::Ok;
    QString summary;
    std::vector<CellPos> cells;
};
LevelProblem find_level_problem(const Grid &grid);
