#pragma once

#include "cell_types.h"

#include <QString>

// The checks a level must pass before it is saved to a file, in the order they run.
enum class LevelCheck { Ok, Portals, Candy, MovingPlatforms };

// Every portal colour appears 0 or 2 times.
bool verify_portals(const Grid &grid);
// The first failing check, or Ok.
LevelCheck check_level(const Grid &grid);
// The message shown for a failed check; empty for Ok.
QString level_check_message(LevelCheck check);
