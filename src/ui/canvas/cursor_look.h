#pragma once

#include "canvas_geometry.h"

#include <QRect>
#include <QRegion>

#include <optional>

class QPainter;

// How the keyboard's cell cursor looks on the canvas: a thick amber ring edged
// in black inside its cell, unlike the red ring of a problem cell, the blue of
// a stamp's landing place and the dashes of captured cells; a rectangle being
// extended from it is a dashed amber and black ring around its cells.
void paint_cell_cursor(QPainter &painter, int cs, std::optional<CellPos> cell,
                       const QRect &rectangle);

// The pixels the cursor and the rectangle (in cells) cover, to repaint.
QRegion cell_cursor_region(int cs, std::optional<CellPos> cell, const QRect &rectangle);
