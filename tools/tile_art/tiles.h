#pragma once

#include <QImage>

// Draws the picture of one cell kind at 60 x 60 (NATIVE_CELL_SIZE), transparent
// where the canvas should show through. EMPTY is fully transparent and BLANK is
// black: both are loaded but never shown.
QImage draw_tile(int cell);

// The application icon: the hero's face on the canvas blue, `size` px square.
QImage draw_icon(int size);
