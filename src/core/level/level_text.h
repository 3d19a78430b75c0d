#pragma once

#include "cell_types.h"

#include <QString>
#include <QStringView>

// A level as level text carries it. The editor keeps these as separate fields;
// this struct is only how the readers hand a result back.
struct LevelData {
    Grid grid;
    int width = GRID_WIDTH;
    int bonus_timer_minutes = 3;
    int bonus_timer_seconds = 0;
    int survival_bonus = 100;
};

// The writer: 18 rows, each ended by its first "X" or after 58 codes, then the
// two trailer lines; LF line ends and one final LF.
QString write_level_text(const Grid &grid, int bonus_timer_minutes, int bonus_timer_seconds,
                         int survival_bonus);

// The editing reader. Never fails on content: what is no code is skipped.
LevelData read_level_text(QStringView text);

// The preview reader: grid phase only (line ends are skipped like other
// non-codes) and "width=" taken from any line. `grid` starts all BLANK.
struct PreviewData {
    Grid grid;
    int width = GRID_WIDTH;
};
PreviewData read_preview_text(QStringView text);

// How much a text looks like a level, as a person reading it would count:
// its lines split as the reader splits them, a line holding "=" taken for a
// trailer line, every other line that is not empty for a row; the characters
// of those rows (line ends aside) that are no code are unknown. A row of
// spaces is a row of empty cells, so it counts.
struct LevelTextShape {
    qsizetype rows = 0;
    qsizetype characters = 0; // in the rows, a character outside the BMP as one
    qsizetype unknown = 0;
    // 18 rows and at most a tenth of their characters unknown.
    bool looks_like_a_level() const;
};
LevelTextShape level_text_shape(QStringView text);

// Grids filled with one kind.
Grid filled_grid(CellType cell);
