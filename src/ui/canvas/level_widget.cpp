#include "level_widget.h"

#include "cursor_look.h"
#include "data_folders.h"
#include "diagnostics.h"
#include "image_files.h"
#include "level_painter.h"
#include "palette.h"
#include "level_document.h"
#include "prefs.h"

#include <QCoreApplication>
#include <QDir>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <array>
#include <memory>
#include <optional>

namespace level_widget {

namespace {
// Created with the application object and released with it: a QPixmap must
// not outlive the application.
std::unique_ptr<std::array<QPixmap, CELL_TYPE_COUNT>> _cell_pixmaps;

// The images being decoded, with the kinds and files they are for.
struct PendingImages {
    QList<int> cells;
    QStringList paths;
    QFuture<QImage> images;
};
std::optional<PendingImages> _pending;

void release_pixmaps()
{
    if (_pending)
        _pending->images.waitForFinished();
    _pending.reset();
    _cell_pixmaps.reset();
}
} // namespace

const QPixmap *cell_pixmap(int cell)
{
    finish_loading_pixmaps();
    if (!_cell_pixmaps || cell < 0 || cell >= CELL_TYPE_COUNT)
        return nullptr;
    return &(*_cell_pixmaps)[cell];
}

QString images_folder()
{
    return images_folder_for(QCoreApplication::applicationDirPath());
}

} // namespace level_widget

void init_pixmaps()
{
    init_pixmaps(level_widget::images_folder());
}

void init_pixmaps(const QString &folder)
{
    start_loading_pixmaps(folder);
    finish_loading_pixmaps();
}

void start_loading_pixmaps()
{
    start_loading_pixmaps(level_widget::images_folder());
}

void start_loading_pixmaps(const QString &folder)
{
    using level_widget::_pending;
    finish_loading_pixmaps();
    if (!level_widget::_cell_pixmaps)
        qAddPostRoutine(level_widget::release_pixmaps);
    level_widget::_cell_pixmaps = std::make_unique<std::array<QPixmap, CELL_TYPE_COUNT>>();
    const QDir dir(folder);
    level_widget::PendingImages pending;
    for (int cell = 0; cell < CELL_TYPE_COUNT; ++cell) {
        if (!CELL_TO_IMAGE[cell])
            continue;
        pending.cells << cell;
        pending.paths << dir.filePath(QString::fromLatin1(CELL_TO_IMAGE[cell]));
    }
    pending.images = image_files::read_all_in_background(pending.paths);
    _pending = std::move(pending);
}

void finish_loading_pixmaps()
{
    using level_widget::_pending;
    if (!_pending)
        return;
    // Taken out first: a warning line or a pixmap made below must not come
    // back here.
    const level_widget::PendingImages pending = std::move(*_pending);
    _pending.reset();
    QList<QImage> images = pending.images.results();
    // Warned about and made pixmaps here, on the GUI thread, in the table's order.
    for (qsizetype i = 0; i < pending.cells.size(); ++i) {
        if (images[i].isNull())
            print_diagnostic(
                QStringLiteral("Warning: could not load image %1").arg(pending.paths[i]));
        (*level_widget::_cell_pixmaps)[pending.cells[i]] = QPixmap::fromImage(std::move(images[i]));
    }
}

LevelWidget::LevelWidget(const LevelDocument *document, bool preview, QWidget *parent)
    : QWidget(parent), _document(document), _preview(preview)
{
    for (GridColumn &col : _grid)
        col.fill(EMPTY);
    for (GridColumn &col : _shape_kinds)
        col.fill(INVALID);
    _adjust_blank_cols();
    _editor_cell_size = drawable_cell_size(prefs::get_cell_size());
    setFocusPolicy(Qt::StrongFocus);
    if (_document && !_preview)
        connect(_document, &LevelDocument::level_changed, this, &LevelWidget::show_change);
}

void LevelWidget::repaint_cell(int col, int row)
{
    update(cell_rect(col, row, _cell_size()));
}

void LevelWidget::show_change(const LevelChange &change)
{
    if (change.whole) {
        update();
        return;
    }
    repaint_cells(change.cells);
}

void LevelWidget::repaint_cells(const std::vector<CellPos> &cells)
{
    if (cells.empty())
        return;
    // One repaint request: the cell size is read once for all of its cells.
    const int cs = _cell_size();
    int left = GRID_WIDTH, top = GRID_HEIGHT, right = -1, bottom = -1;
    for (const CellPos &cell : cells) {
        left = std::min(left, cell.col);
        right = std::max(right, cell.col);
        top = std::min(top, cell.row);
        bottom = std::max(bottom, cell.row);
    }
    // Cells that fill their box (a stamp moved on, a rectangle grown) repaint it
    // in one request, as does a long stroke undone; a few others one by one, so
    // the box's other cells are not drawn for nothing.
    const std::size_t box_cells = std::size_t(right - left + 1) * std::size_t(bottom - top + 1);
    if (box_cells == cells.size() || cells.size() > 64) {
        update(QRect(left * cs, top * cs, (right - left + 1) * cs, (bottom - top + 1) * cs));
        return;
    }
    for (const CellPos &cell : cells)
        update(cell_rect(cell.col, cell.row, cs));
}

void LevelWidget::set_shape_preview(const std::vector<CellEdit> &cells)
{
    auto stamp = [this](CellPos at) -> quint32 & {
        return _shape_stamp[std::size_t(at.col * GRID_HEIGHT + at.row)];
    };
    if (++_shape_generation == 0) {
        _shape_stamp.fill(0);
        _shape_generation = 1;
    }
    std::vector<CellPos> changed;
    for (const CellEdit &edit : cells) {
        stamp(edit.at) = _shape_generation;
        if (_shape_kinds[edit.at.col][edit.at.row] != edit.kind)
            changed.push_back(edit.at);
    }
    for (const CellPos &at : _shape_cells) {
        if (stamp(at) == _shape_generation)
            continue;
        _shape_kinds[at.col][at.row] = INVALID;
        changed.push_back(at);
    }
    _shape_cells.clear();
    for (const CellEdit &edit : cells) {
        _shape_kinds[edit.at.col][edit.at.row] = edit.kind;
        _shape_cells.push_back(edit.at);
    }
    repaint_cells(changed);
}

const QPixmap &LevelWidget::preview_tile(CellType kind, int cs)
{
    if (cs != _preview_tiles_cs) {
        _preview_tiles.fill(QPixmap());
        _preview_tiles_cs = cs;
    }
    const QPixmap *source = level_widget::cell_pixmap(kind);
    const qint64 source_key = source ? source->cacheKey() : 0;
    QPixmap &tile = _preview_tiles[kind];
    if (!tile.isNull() && _preview_sources[kind] == source_key)
        return tile;
    _preview_sources[kind] = source_key;
    // The sky washes over what the cell holds now, and the coming tile shows
    // through it half strong: clearly a change not yet made. Grid lines stay.
    // Made once, so a preview cell costs one blend rather than a fill, a
    // scaled tile and a change of opacity.
    QImage look(cs, cs, QImage::Format_ARGB32_Premultiplied);
    look.fill(Qt::transparent);
    QPainter painter(&look);
    painter.fillRect(1, 1, cs - 1, cs - 1, QColor(83, 157, 208, 170));
    if (kind != EMPTY) {
        painter.setOpacity(0.6);
        paint_tile(painter, source, QRect(0, 0, cs, cs));
    }
    painter.end();
    tile = QPixmap::fromImage(std::move(look));
    return tile;
}

void LevelWidget::paint_shape_preview(QPainter &painter, int cs, const QRect &clip)
{
    const CellRange range = cell_range(clip, cs);
    for (int col = range.sx; col < range.ex; ++col) {
        for (int row = range.sy; row < range.ey; ++row) {
            const CellType kind = _shape_kinds[col][row];
            if (kind == INVALID)
                continue;
            painter.drawPixmap(cell_rect(col, row, cs).topLeft(), preview_tile(kind, cs));
            if (kind != EMPTY)
                ++_tiles_drawn;
        }
    }
}

namespace {

// The pixels an outline of `cells` covers: two rings from the grid lines around
// the cells inwards, so it stays on the cells' own pixels and their border lines.
QRegion outline_region(const QRect &cells, int cs, bool whole)
{
    if (cells.isEmpty())
        return {};
    const QRect outer(cells.x() * cs, cells.y() * cs, cells.width() * cs + 1,
                      cells.height() * cs + 1);
    if (whole)
        return outer;
    return QRegion(outer).subtracted(QRegion(outer.adjusted(2, 2, -2, -2)));
}

} // namespace

void LevelWidget::replace_outline(QRect &outline, const QRect &cells, bool whole)
{
    const QRect shown = cells.intersected(QRect(0, 0, GRID_WIDTH, GRID_HEIGHT));
    if (shown == outline)
        return;
    const int cs = _cell_size();
    update(outline_region(outline, cs, whole) + outline_region(shown, cs, whole));
    outline = shown;
}

void LevelWidget::set_captured_outline(const QRect &cells)
{
    replace_outline(_captured, cells, false);
}

void LevelWidget::set_stamp_footprint(const QRect &cells)
{
    // The preview inside changes as well, mostly; two plain boxes make a region
    // cheaper to paint than two rings and the cells between them.
    replace_outline(_footprint, cells, true);
}

void LevelWidget::paint_outline(QPainter &painter, int cs, const QRect &cells, bool dashed)
{
    // Dashes of black and white read on the sky, on tiles and on the cover alike,
    // as a selection does elsewhere; the landing place is drawn plain blue.
    const QRect pixels(cells.x() * cs, cells.y() * cs, cells.width() * cs, cells.height() * cs);
    QPen white(QColor(255, 255, 255), 1, Qt::CustomDashLine);
    white.setDashPattern({4, 4});
    painter.setBrush(Qt::NoBrush);
    for (int inset = 0; inset < 2; ++inset) {
        const QRect ring = pixels.adjusted(inset, inset, -inset, -inset);
        painter.setPen(QPen(dashed ? QColor(0, 0, 0) : QColor(20, 70, 160), 1));
        painter.drawRect(ring);
        if (dashed) {
            painter.setPen(white);
            painter.drawRect(ring);
        }
    }
}

void LevelWidget::set_play_start(std::optional<CellPos> cell, bool in_force)
{
    if (cell == _play_start && in_force == _play_start_in_force)
        return;
    if (_play_start)
        repaint_cell(_play_start->col, _play_start->row);
    _play_start = cell;
    _play_start_in_force = in_force;
    if (_play_start)
        repaint_cell(_play_start->col, _play_start->row);
}

void LevelWidget::paint_play_start(QPainter &painter, int cs, const QRect &clip)
{
    const QRect cell = cell_rect(_play_start->col, _play_start->row, cs);
    if (cell.intersects(clip))
        paint_play_start_mark(painter, cell,
                              _play_start_in_force ? level_widget::cell_pixmap(BEAR) : nullptr);
}

void LevelWidget::set_cell_cursor(std::optional<CellPos> cell, const QRect &rectangle)
{
    const QRect shown = rectangle.intersected(QRect(0, 0, GRID_WIDTH, GRID_HEIGHT));
    if (cell == _cursor && shown == _cursor_rectangle)
        return;
    const int cs = _cell_size();
    update(cell_cursor_region(cs, _cursor, _cursor_rectangle) + cell_cursor_region(cs, cell, shown));
    _cursor = cell;
    _cursor_rectangle = shown;
}

void LevelWidget::set_marked_cells(std::vector<CellPos> cells)
{
    // The old outlines go as well as the new ones come; each stays inside its cell.
    for (const CellPos &cell : _marked)
        repaint_cell(cell.col, cell.row);
    _marked = std::move(cells);
    for (const CellPos &cell : _marked)
        repaint_cell(cell.col, cell.row);
}

int LevelWidget::_cell_size() const
{
    return _preview ? DEFAULT_CELL_SIZE : _editor_cell_size;
}

void LevelWidget::set_cell_size(int cs)
{
    const int drawable = drawable_cell_size(cs);
    if (_preview || drawable == _editor_cell_size)
        return;
    _editor_cell_size = drawable;
    updateGeometry();
    update();
}

QSize LevelWidget::sizeHint() const
{
    return _preview ? preview_size_hint() : editor_size_hint(_cell_size());
}

void LevelWidget::_adjust_blank_cols()
{
    for (int col = std::max(0, _width); col < GRID_WIDTH; ++col)
        _grid[col].fill(BLANK);
}

void LevelWidget::clear_grid()
{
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
    _width = width;
    if (!_preview)
        return;
    _adjust_blank_cols();
    update();
}

void LevelWidget::draw_tile(QPainter &painter, int cell, const QRect &target)
{
    _tiles_drawn += paint_tile(painter, level_widget::cell_pixmap(cell), target);
}

void LevelWidget::paintEvent(QPaintEvent *event)
{
    const int cs = _cell_size();
    const QRect clip = event->rect();
    QPainter painter(this);
    const Grid &grid = (_preview || !_document) ? _grid : _document->level().grid();
    const LevelMarks marks{!_preview, _document ? qint64(_document->level().width()) : GRID_WIDTH};
    _tiles_drawn = paint_level(painter, grid, marks, cs, clip, level_widget::cell_pixmap);
    if (!_preview) {
        if (!_shape_cells.empty())
            paint_shape_preview(painter, cs, clip);
        if (_play_start)
            paint_play_start(painter, cs, clip);
        if (!_footprint.isEmpty())
            paint_outline(painter, cs, _footprint, false);
        if (!_captured.isEmpty())
            paint_outline(painter, cs, _captured, true);
        if (!_marked.empty())
            paint_problem_cells(painter, cs, _marked);
        if (_cursor || !_cursor_rectangle.isEmpty())
            paint_cell_cursor(painter, cs, _cursor, _cursor_rectangle);
        _paint_key_area(painter, cs, clip);
    }
}

void LevelWidget::_paint_key_area(QPainter &painter, int cs, const QRect &clip)
{
    const int kp = key_padding(cs);
    const int top = key_offset(cs);
    if (clip.y() + clip.height() <= top - 20)
        return;
    painter.fillRect(0, top, GRID_WIDTH * cs, 2 * (cs + kp) + 50, QColor(230, 204, 179));

    // A kind outside the palette leaves the frame on the first tile.
    const int current = _tool ? int(*_tool) : -1;
    QRect framed = palette_tile_rect(0, cs);
    for (int index = 0; index < PALETTE_SIZE; ++index) {
        const QRect tile = palette_tile_rect(index, cs);
        draw_tile(painter, index, tile);
        if (index == current)
            framed = tile;
    }

    painter.setPen(QPen(QColor(255, 0, 0), 2));
    painter.setBrush(Qt::NoBrush);
    for (int o = 2; o <= 4; ++o)
        painter.drawRect(framed.x() - o, framed.y() - o, cs + 2 * o, cs + 2 * o);

    // White alone cannot be read on a light window background: each letter gets a
    // dark ring one pixel wide, drawn as the letter shifted to its eight neighbours.
    painter.setFont(font());
    // A static text is placed by its top left, the letters by their baseline.
    const int ascent = painter.fontMetrics().ascent();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const QPoint at = label_position(labels[i].index, cs) - QPoint(0, ascent);
        const QStaticText &letter = letter_text(i);
        painter.setPen(QColor(32, 32, 32));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy)
                    painter.drawStaticText(at + QPoint(dx, dy), letter);
        painter.setPen(QColor(255, 255, 255));
        painter.drawStaticText(at, letter);
    }
}

const QStaticText &LevelWidget::letter_text(std::size_t index)
{
    if (!_letters_ready || _letters_font != font()) {
        _letters_font = font();
        for (std::size_t i = 0; i < labels.size(); ++i) {
            _letter_texts[i] = QStaticText(QString(QLatin1Char(labels[i].letter)));
            _letter_texts[i].setTextFormat(Qt::PlainText);
            _letter_texts[i].prepare(QTransform(), _letters_font);
        }
        _letters_ready = true;
    }
    return _letter_texts[index];
}

void LevelWidget::paint_problem_cells(QPainter &painter, int cs, const std::vector<CellPos> &cells)
{
    // A red ring inside each cell with a white line within it, so it stands out on
    // the sky, on the black cover and on a red tile alike; it stays inside the cell,
    // so a one-cell repaint takes it away.
    const int t = std::max(2, cs / 10);
    for (const CellPos &cell : cells) {
        const QRect r = cell_rect(cell.col, cell.row, cs);
        painter.fillRect(r.x(), r.y(), cs, t, QColor(255, 0, 0));
        painter.fillRect(r.x(), r.bottom() - t + 1, cs, t, QColor(255, 0, 0));
        painter.fillRect(r.x(), r.y(), t, cs, QColor(255, 0, 0));
        painter.fillRect(r.right() - t + 1, r.y(), t, cs, QColor(255, 0, 0));
        painter.setPen(QPen(QColor(255, 255, 255), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.x() + t, r.y() + t, cs - 2 * t - 1, cs - 2 * t - 1);
    }
}
