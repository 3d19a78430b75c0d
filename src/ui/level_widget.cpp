/*
 * Draws a level grid in one of two ways. As the editor's canvas, it reads the editor's grid and
 * width and adds a red centre cross, a black cover beyond the level width and the palette key
 * below. As a preview, it draws its own grid, filled through clear_grid and set_grid_cell.
 * init_pixmaps loads the cell pictures once into a shared array indexed by cell type. cell_pixmap
 * returns null before that or outside the table, and draw_tile then skips the tile. Painting
 * limits grid lines and tiles to the repaint rectangle and counts the tiles drawn.
 */
#include "level_widget.h"

#include "diagnostics.h"
#include "image_files.h"
#include "palette.h"
#include "prefs.h"
#include "pwkeditor.h"

#include <QCoreApplication>
#include <QDir>
#include <QPaintEvent>
#include <QPainter>

#include <array>
#include <memory>

namespace level_widget {

namespace {
// Created with the application object and released with it: a QPixmap must
// not outlive the application.
std::unique_ptr<std::array<QPixmap, CELL_TYPE_COUNT>> _cell_pixmaps;

void release_pixmaps()
{
    // Run by qAddPostRoutine as the application object goes away.
    _cell_pixmaps.reset();
}
} // namespace

const QPixmap *cell_pixmap(int cell)
{
    if (!_cell_pixmaps || cell < 0 || cell >= CELL_TYPE_COUNT)
        return nullptr;
    return &(*_cell_pixmaps)[cell];
}

QString images_folder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("images"));
}

} // namespace level_widget

void init_pixmaps()
{
    init_pixmaps(level_widget::images_folder());
}

void init_pixmaps(const QString &folder)
{
    using level_widget::_cell_pixmaps;
    // The release is registered on the first call only; later calls replace the array without
    // adding a second routine.
    if (!_cell_pixmaps)
        qAddPostRoutine(level_widget::release_pixmaps);
    // A fresh array on every call, so cell types without an image, and images that fail, hold null
    // pixmaps.
    _cell_pixmaps = std::make_unique<std::array<QPixmap, CELL_TYPE_COUNT>>();
    const QDir dir(folder);
    QList<int> cells;
    QStringList paths;
    for (int cell = 0; cell < CELL_TYPE_COUNT; ++cell) {
        // Cell types with no image name are skipped; their pixmaps stay null and draw_tile leaves
        // those cells undrawn.
        if (!CELL_TO_IMAGE[cell])
            continue;
        cells << cell;
        paths << dir.filePath(QString::fromLatin1(CELL_TO_IMAGE[cell]));
    }
    // Decoded side by side; warned about and made pixmaps here, on the GUI
    // thread, in the table's order.
    QList<QImage> images = image_files::read_all(paths);
    // images is indexed by each path's position, so it takes one image per path in the same order.
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // A failed image is warned about but still stored as a null pixmap, which draw_tile skips.
        if (images[i].isNull())
            print_diagnostic(QStringLiteral("Warning: could not load image %1").arg(paths[i]));
        (*_cell_pixmaps)[cells[i]] = QPixmap::fromImage(std::move(images[i]));
    }
}

LevelWidget::LevelWidget(PWKEditor *editor, bool preview, QWidget *parent)
    : QWidget(parent), _editor(editor), _preview(preview)
{
    // Every column starts EMPTY, then the columns from _width onward become BLANK.
    for (GridColumn &col : _grid)
        col.fill(EMPTY);
    _adjust_blank_cols();
    setFocusPolicy(Qt::StrongFocus);
}

int LevelWidget::_cell_size() const
{
    if (_preview)
        return DEFAULT_CELL_SIZE;
    return drawable_cell_size(prefs::get_cell_size());
}

QSize LevelWidget::sizeHint() const
{
    return _preview ? preview_size_hint() : editor_size_hint(_cell_size());
}

void LevelWidget::_adjust_blank_cols()
{
    // A negative width blanks every column. Columns below the width are not reset, so widening
    // leaves earlier BLANK columns until set_grid_cell writes them.
    for (int col = std::max(0, _width); col < GRID_WIDTH; ++col)
        _grid[col].fill(BLANK);
}

void LevelWidget::clear_grid()
{
    // Only the preview's own grid is written; the editor canvas reads the editor's grid instead.
    if (!_preview)
        return;
    for (GridColumn &col : _grid)
        col.fill(BLANK);
}

void LevelWidget::set_grid_cell(int col, int row, CellType cell_type)
{
    if (!_preview)
        return;
    _grid[col][row] = cell_type;
}

void LevelWidget::set_preview_width(int width)
{
    // Stored even on the editor canvas, but the blanking and repaint follow only for a preview.
    _width = width;
    if (!_preview)
        return;
    _adjust_blank_cols();
    update();
}

void LevelWidget::draw_tile(QPainter &painter, int cell, const QRect &target)
{
    const QPixmap *pixmap = level_widget::cell_pixmap(cell);
    if (!pixmap || pixmap->isNull())
        return;
    painter.drawPixmap(target, *pixmap);
    ++_tiles_drawn;
}

void LevelWidget::paintEvent(QPaintEvent *event)
{
    const int cs = _cell_size();
    const QRect clip = event->rect();
    const int grid_w = GRID_WIDTH * cs;
    const int grid_h = GRID_HEIGHT * cs;
    _tiles_drawn = 0;

    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);

    painter.fillRect(0, 0, grid_w, grid_h, QColor(83, 157, 208));

    painter.setPen(QPen(QColor(0, 0, 0), 1));
    // Only the lines that cross the repaint rectangle: the pixels are the same as
    // drawing all 78 and letting the toolkit clip them, but a one-cell repaint
    // during a drag then costs little more than its tile.
    const int first_x = std::max(0, floor_div(clip.left(), cs));
    // For example, with cs 20 and a clip spanning x 45 to 64, first_x is 2 and last_x is 3, so
    // only the lines at 40 and 60 are drawn.
    const int last_x = std::min(GRID_WIDTH, floor_div(clip.right(), cs));
    for (int x = first_x; x <= last_x; ++x)
        painter.drawLine(x * cs, 0, x * cs, grid_h);
    const int first_y = std::max(0, floor_div(clip.top(), cs));
    const int last_y = std::min(GRID_HEIGHT, floor_div(clip.bottom(), cs));
    for (int y = first_y; y <= last_y; ++y)
        painter.drawLine(0, y * cs, grid_w, y * cs);

    // A loaded level may carry any width; keep the pixel arithmetic in range.
    const qint64 level_width = _editor ? _editor->level_width : GRID_WIDTH;
    // In qint64 and clamped, so w * cs stays within int even for a huge or negative width.
    const qint64 w = std::clamp<qint64>(level_width, -GRID_WIDTH, 4 * GRID_WIDTH);
    if (!_preview) {
        // Centred on the level's width rather than the grid's; each line is three pixels thick, at
        // offsets -1, 0 and 1.
        const int mid_x = floor_div(int(w * cs), 2);
        const int mid_y = floor_div(grid_h, 2);
        painter.setPen(QPen(QColor(200, 0, 0), 1));
        for (int d = -1; d <= 1; ++d)
            painter.drawLine(0, mid_y + d, grid_w, mid_y + d);
        for (int d = -1; d <= 1; ++d)
            painter.drawLine(mid_x + d, 0, mid_x + d, grid_h);
    }

    const Grid &grid = (_preview || !_editor) ? _grid : _editor->grid;
    // Only the cells the clip touches are visited.
    const CellRange range = cell_range(clip, cs);
    for (int x = range.sx; x < range.ex; ++x) {
        for (int y = range.sy; y < range.ey; ++y) {
            const CellType cell = grid[x][y];
            if (!is_empty_or_invalid(cell))
                draw_tile(painter, cell, cell_rect(x, y, cs));
        }
    }

    if (!_preview) {
        if (w < GRID_WIDTH) {
            // Covers from the level's right edge to the grid's; a width of zero or less starts the
            // cover at or left of 0, so the whole grid goes black.
            const int cover_x = int(std::max<qint64>(w, -1) * cs);
            painter.fillRect(cover_x, 0, grid_w - cover_x, grid_h, QColor(0, 0, 0));
        }
        _paint_key_area(painter, cs, clip);
    }
}

void LevelWidget::_paint_key_area(QPainter &painter, int cs, const QRect &clip)
{
    const int kp = key_padding(cs);
    const int top = key_offset(cs);
    // Nothing to do when the clip ends more than 20 pixels above the key area.
    if (clip.y() + clip.height() <= top - 20)
        return;
    painter.fillRect(0, top, GRID_WIDTH * cs, 2 * (cs + kp) + 50, QColor(230, 204, 179));

    // A kind outside the palette leaves the frame on the first tile.
    const int current = _editor ? int(_editor->current_cell_type) : -1;
    QRect framed = palette_tile_rect(0, cs);
    for (int index = 0; index < PALETTE_SIZE; ++index) {
        const QRect tile = palette_tile_rect(index, cs);
        // A palette index is passed as the cell type, so tile n shows cell type n.
        draw_tile(painter, index, tile);
        if (index == current)
            framed = tile;
    }

    painter.setPen(QPen(QColor(255, 0, 0), 2));
    painter.setBrush(Qt::NoBrush);
    // Three rectangles of pen width 2, at offsets 2 to 4 around the cs-sized tile, make one thick
    // frame.
    for (int o = 2; o <= 4; ++o)
        painter.drawRect(framed.x() - o, framed.y() - o, cs + 2 * o, cs + 2 * o);

    painter.setPen(QPen(QColor(255, 255, 255)));
    painter.setFont(font());
    // One letter per label, at the position label_position gives for its index.
    for (const PaletteLabel &label : labels)
        painter.drawText(label_position(label.index, cs), QString(QLatin1Char(label.letter)));
}
