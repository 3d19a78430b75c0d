#pragma once

#include "cell_types.h"

#include <QRect>
#include <QString>

// The tile palette under the grid: layout, press hit test and the tool keys.
// The palette's tools are the kinds 0..73 (BEAR..ERASER); index equals value.

int tiles_per_row(int cs);
// Where palette tool `index` is drawn (cs × cs pixels).
QRect palette_tile_rect(int index, int cs);

// The tool a press at (mx, my) selects, or -1 for none. Only meaningful for
// presses below the grid (my > 18·cs).
int palette_index_at(int mx, int my, int cs);

// The tool after a key release: `key` is the Qt key code, `text` the event's
// text. Returns `current` when the key selects nothing.
CellType next_tool_for_key(CellType current, int key, const QString &text);
