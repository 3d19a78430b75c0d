#include "level_painter.h"

#include "canvas_geometry.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

bool paint_tile(QPainter &painter, const QPixmap *pixmap, const QRect &target)
{
    if (!pixmap || pixmap->isNull())
        return false;
    painter.drawPixmap(target, *pixmap);
    return true;
}

void paint_play_start_mark(QPainter &painter, const QRect &cell, const QPixmap *bear)
{
    // A ghost of the bear over what the cell holds: where the device puts it,
    // while the level keeps the bear where it stands.
    if (bear) {
        painter.setOpacity(0.55);
        paint_tile(painter, bear, cell);
        painter.setOpacity(1.0);
    }
    // Amber corners, apart from the problems' red ring, on the sky, on tiles
    // and on the cover alike; inside the cell, so a one-cell repaint clears them.
    const int cs = cell.width();
    const int arm = std::max(3, cs / 3);
    const int t = std::max(2, cs / 10);
    const QRect in = cell.adjusted(1, 1, 0, 0); // the cell less its grid lines
    const int right = in.right() - t + 1, far_x = in.right() - arm + 1;
    const int bottom = in.bottom() - t + 1, far_y = in.bottom() - arm + 1;
    const QColor amber(255, 176, 0);
    for (const QRect &bar : {QRect(in.left(), in.top(), arm, t), QRect(in.left(), in.top(), t, arm),
                             QRect(far_x, in.top(), arm, t), QRect(right, in.top(), t, arm),
                             QRect(in.left(), bottom, arm, t), QRect(in.left(), far_y, t, arm),
                             QRect(far_x, bottom, arm, t), QRect(right, far_y, t, arm)})
        painter.fillRect(bar, amber);
}

int paint_level(QPainter &painter, const Grid &grid, const LevelMarks &marks, int cs,
                const QRect &clip, TileSource tiles)
{
    const int grid_w = GRID_WIDTH * cs;
    const int grid_h = GRID_HEIGHT * cs;
    int tiles_drawn = 0;

    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);

    painter.fillRect(0, 0, grid_w, grid_h, QColor(83, 157, 208));

    // Only the lines that cross the repaint rectangle: the pixels are the same as
    // drawing all 78 and letting the toolkit clip them, but a one-cell repaint
    // during a drag then costs little more than its tile. Each line is a filled
    // one-pixel rectangle, the pixels a one-pixel pen gives, at a fraction of
    // the cost of stroking it pixel by pixel.
    const QColor line_colour(0, 0, 0);
    const int first_x = std::max(0, floor_div(clip.left(), cs));
    const int last_x = std::min(GRID_WIDTH, floor_div(clip.right(), cs));
    for (int x = first_x; x <= last_x; ++x)
        painter.fillRect(x * cs, 0, 1, grid_h + 1, line_colour);
    const int first_y = std::max(0, floor_div(clip.top(), cs));
    const int last_y = std::min(GRID_HEIGHT, floor_div(clip.bottom(), cs));
    for (int y = first_y; y <= last_y; ++y)
        painter.fillRect(0, y * cs, grid_w + 1, 1, line_colour);

    // A loaded level may carry any width; keep the pixel arithmetic in range.
    const qint64 w = std::clamp<qint64>(marks.width, -GRID_WIDTH, 4 * GRID_WIDTH);
    if (marks.shown) {
        const int mid_x = floor_div(int(w * cs), 2);
        const int mid_y = floor_div(grid_h, 2);
        const QColor centre_colour(200, 0, 0);
        painter.fillRect(0, mid_y - 1, grid_w + 1, 3, centre_colour);
        painter.fillRect(mid_x - 1, 0, 3, grid_h + 1, centre_colour);
    }

    const CellRange range = cell_range(clip, cs);
    for (int x = range.sx; x < range.ex; ++x) {
        for (int y = range.sy; y < range.ey; ++y) {
            const CellType cell = grid[x][y];
            if (!is_empty_or_invalid(cell))
                tiles_drawn += paint_tile(painter, tiles(cell), cell_rect(x, y, cs));
        }
    }

    if (marks.shown && w < GRID_WIDTH) {
        const int cover_x = int(std::max<qint64>(w, -1) * cs);
        painter.fillRect(cover_x, 0, grid_w - cover_x, grid_h, QColor(0, 0, 0));
    }
    return tiles_drawn;
}

QSize level_picture_size(int cs)
{
    return {GRID_WIDTH * cs + 1, GRID_HEIGHT * cs + 1};
}

QImage render_level(const Grid &grid, qint64 width, int cs, TileSource tiles)
{
    QImage image(level_picture_size(cs), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    paint_level(painter, grid, LevelMarks{true, width}, cs, image.rect(), tiles);
    return image;
}
