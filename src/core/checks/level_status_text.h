#pragma once

#include "cell_types.h"
#include "level_text.h"

#include <QString>

// What the status bar says about the level.

// The bonus timer as m:ss of its whole seconds (minutes × 60 + seconds), so
// "4:59" for 299 and "-0:30" for -30, as the game reads it.
QString timer_text(int minutes, int seconds);

// "Width 29 · Timer 3:00 · Bonus 100".
QString level_limits_text(int width, int minutes, int seconds, int bonus);

// One placement counter against its limit: "Bunnies 3/50".
QString counter_text(const QString &name, int count, int limit);
// A counter is shown as a warning from its limit on: nothing more can be placed.
inline bool counter_at_limit(int count, int limit) { return count >= limit; }

// The warning for a text that loaded although it did not look like a level:
// "This file did not look like a level: 3 rows, 1,204 unknown characters".
// Empty when it did.
QString unlike_level_warning(const LevelTextShape &shape);
