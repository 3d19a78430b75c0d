#pragma once

#include "cell_types.h"

#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;
class QPixmap;

// The tile image of a kind, or nullptr / a null pixmap where there is none.
using TileSource = const QPixmap *(*)(int cell);

// The marks the editor draws over a level: red centre lines at the level's
// middle and a black cover over the columns beyond its width. The preview
// draws neither.
struct LevelMarks {
    bool shown = true;
    qint64 width = GRID_WIDTH;
};

// The grid part of the canvas, for the cells `clip` touches: background, grid
// lines, centre lines, tiles and cover, at cell size `cs`. Returns the number
// of tiles drawn. The editor's canvas and the command line's render share it,
// so a thumbnail is the canvas pixel for pixel.
int paint_level(QPainter &painter, const Grid &grid, const LevelMarks &marks, int cs,
                const QRect &clip, TileSource tiles);

// One tile scaled into `target` without smoothing; false when there is no image.
bool paint_tile(QPainter &painter, const QPixmap *pixmap, const QRect &target);

// Where the device starts the level (Play from Here), over the cell `cell`:
// `bear` see-through when given (the device gets the bear there), and amber
// corners. Stays inside the cell's own pixels.
void paint_play_start_mark(QPainter &painter, const QRect &cell, const QPixmap *bear);

// The grid part with its right and bottom lines: 58·cs + 1 by 18·cs + 1.
QSize level_picture_size(int cs);

// The grid part drawn into an image of level_picture_size(cs).
QImage render_level(const Grid &grid, qint64 width, int cs, TileSource tiles);
