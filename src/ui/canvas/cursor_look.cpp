/*
 * Paints the keyboard's cell cursor and the rectangle extended from it, and reports the pixels
 * they cover. The rectangle is two one-pixel rings, solid amber overlaid with black dashes, on its
 * outermost cell pixels. The cursor is a filled amber band edged by black lines inside its cell.
 * Callers repaint cell_cursor_region for both old and new state.
 */
#include "cursor_look.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

const QColor AMBER(255, 196, 0);
const QColor EDGE(0, 0, 0);

int ring_width(int cs)
{
    // A quarter of the cell, at least 5: cs 20 gives 5, cs 32 gives 8.
    return std::max(5, cs / 4);
}

QRect pixels_of(const QRect &cells, int cs)
{
    // Cells (2,3,4,1) at cs 20 become pixels (40,60,80,20).
    return {cells.x() * cs, cells.y() * cs, cells.width() * cs, cells.height() * cs};
}

} // namespace

void paint_cell_cursor(QPainter &painter, int cs, std::optional<CellPos> cell,
                       const QRect &rectangle)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    if (!rectangle.isEmpty()) {
        // Shrunk by one because a one-pixel pen's drawRect covers width plus one.
        const QRect ring = pixels_of(rectangle, cs).adjusted(0, 0, -1, -1);
        for (int inset = 0; inset < 2; ++inset) {
            painter.setPen(QPen(AMBER, 1));
            painter.drawRect(ring.adjusted(inset, inset, -inset, -inset));
            QPen dashes(EDGE, 1, Qt::CustomDashLine);
            // Drawn over the solid amber, so amber shows in the gaps.
            dashes.setDashPattern({3, 3});
            painter.setPen(dashes);
            painter.drawRect(ring.adjusted(inset, inset, -inset, -inset));
        }
    }
    if (cell) {
        // Amber between two black lines: it reads on the sky, on any tile and on
        // the cover, and leaves the middle of the tile in sight.
        const QRect r = cell_rect(cell->col, cell->row, cs);
        const int t = ring_width(cs);
        painter.fillRect(r.x(), r.y(), r.width(), t, AMBER);
        painter.fillRect(r.x(), r.bottom() - t + 1, r.width(), t, AMBER);
        painter.fillRect(r.x(), r.y(), t, r.height(), AMBER);
        painter.fillRect(r.right() - t + 1, r.y(), t, r.height(), AMBER);
        painter.setPen(QPen(EDGE, 1));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        // Inset t-1 so the inner black line sits on the band's last amber pixel.
        painter.drawRect(r.adjusted(t - 1, t - 1, -t, -t));
    }
    painter.restore();
}

QRegion cell_cursor_region(int cs, std::optional<CellPos> cell, const QRect &rectangle)
{
    QRegion region;
    if (!rectangle.isEmpty()) {
        const QRect outer = pixels_of(rectangle, cs);
        // Two pixels thick, matching the two insets painted.
        region += QRegion(outer).subtracted(QRegion(outer.adjusted(2, 2, -2, -2)));
    }
    if (cell)
        region += cell_rect(cell->col, cell->row, cs);
    return region;
}
