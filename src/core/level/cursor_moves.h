#pragma once

#include "canvas_geometry.h"
#include "level_model.h"

#include <QString>

// Where the keyboard's cell cursor goes. The cursor stays on the level's own
// cells: all 18 rows, the columns within the width.

enum class CursorMove {
    Left,
    Right,
    Up,
    Down,
    // To the next cell of another kind than the cursor's along that line, or
    // to the line's last cell when there is none.
    KindLeft,
    KindRight,
    KindUp,
    KindDown,
    RowStart, // column 0
    RowEnd,   // the last column within the width
    Top,      // row 0
    Bottom,   // row 17
};

CellPos move_cursor(const LevelModel &level, CellPos from, CursorMove move);

// The nearest cell of the level to `cell`, for a cursor left beyond a width
// that shrank.
CellPos keep_in_level(const LevelModel &level, CellPos cell);

// "Row 4, column 12: Brick", counted from 0 at the top left as the status bar
// counts.
QString cell_announcement(const LevelModel &level, CellPos cell);
