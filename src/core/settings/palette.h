#pragma once

#include "cell_types.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <vector>

// The tile palette under the grid: layout, press hit test and the tool keys.
// The palette's tools are the kinds 0..73 (BEAR..ERASER); index equals value.

int tiles_per_row(int cs);
// Where palette tool `index` is drawn (cs × cs pixels).
QRect palette_tile_rect(int index, int cs);

// The tool a press at (mx, my) selects, or -1 for none. Only meaningful for
// presses below the grid (my > 18·cs).
//
// A press selects the tile drawn under the pointer. Horizontally each tile also
// owns the gap pixels its column band gives it (x = k·(cs+kp)+1 .. (k+1)·(cs+kp)),
// so a press between two tiles still picks one. The kp pixel rows between the
// two rows belong to the first row, the 2·kp pixel rows under the second row to
// the second. Nothing is selected on the label strip, on the key area's top
// pixel row, further down, left of the first column band (x < 1), right of the
// last tile of a row, or past ERASER.
int palette_index_at(int mx, int my, int cs);

// The letters over the first row that hint at the tool keys.
struct PaletteLabel {
    int index;   // palette position the letter stands over
    char letter;
};
extern const std::array<PaletteLabel, 21> labels;
// Baseline start of the letter over first-row position `index`.
QPoint label_position(int index, int cs);

// Keys whose (lower-cased) text picks one tool.
struct SingleKey {
    char key;
    CellType tool;
};
extern const std::array<SingleKey, 7> singles;

// Keys whose (lower-cased) text steps through a group of tools.
struct CycleKey {
    char key;
    std::vector<CellType> tools;
};
extern const std::array<CycleKey, 14> cycles;

// The tool after a key release: `key` is the Qt key code, `text` the event's
// text. Returns `current` when the key selects nothing.
CellType next_tool_for_key(CellType current, int key, const QString &text);
// Whether the key's release picks a tool at all (Space, Tab, a single or a cycle key).
bool is_tool_key(int key, const QString &text);
