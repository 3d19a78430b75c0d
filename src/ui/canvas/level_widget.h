#pragma once

#include "canvas_geometry.h"
#include "cell_types.h"
#include "level_shapes.h"

#include <QFont>
#include <QPixmap>
#include <QStaticText>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class LevelDocument;
struct LevelChange;
class QPainter;

namespace level_widget {
// The tile images, one per kind (a null pixmap where loading failed or the kind
// has none); filled once by init_pixmaps and shared by every canvas.
const QPixmap *cell_pixmap(int cell);
// `images` beside the executable, else the installed data folder (data_folders.h).
QString images_folder();
} // namespace level_widget

// Loads the 76 tile images, writing a warning line for each that fails.
void init_pixmaps();
void init_pixmaps(const QString &folder);
// The same in two steps, so that start-up goes on while the images decode:
// the first starts the decoding; the second waits for it and writes the
// warnings. Asking for a pixmap meanwhile finishes the loading first.
void start_loading_pixmaps();
void start_loading_pixmaps(const QString &folder);
void finish_loading_pixmaps();

// The canvas. Editor mode draws its document's level at the stored cell size
// with centre lines, the black cover beyond the level width and the tile
// palette, and repaints what each change of the level touched; preview mode
// draws a private grid at cell size 20 and nothing else.
// In editor mode it also turns the pointer into cells, through one hit test
// (canvas_hit), and says so in the signals below; what a press, a drag or a
// release does there is for others to decide.
class LevelWidget : public QWidget {
    Q_OBJECT
public:
    explicit LevelWidget(const LevelDocument *document = nullptr, bool preview = false,
                         QWidget *parent = nullptr);

    // The tool the palette frames, read at every paint.
    void set_tool_source(const CellType *tool) { _tool = tool; }
    // Cells outlined in red (what a refused save objected to), until replaced.
    void set_marked_cells(std::vector<CellPos> cells);
    const std::vector<CellPos> &marked_cells() const { return _marked; }
    void repaint_cell(int col, int row);
    // What a shape under way would do, drawn translucent over the level until
    // replaced; an empty list takes it away. Only cells whose preview changed
    // are repainted.
    void set_shape_preview(const std::vector<CellEdit> &cells);
    const std::vector<CellPos> &shape_preview_cells() const { return _shape_cells; }
    // The captured cells of a stamp, outlined in dashes until replaced; an empty
    // rectangle takes the outline away. Only the outlines' pixels are repainted.
    void set_captured_outline(const QRect &cells);
    const QRect &captured_outline() const { return _captured; }
    // Where a held stamp would land, outlined; an empty rectangle: nowhere.
    void set_stamp_footprint(const QRect &cells);
    const QRect &stamp_footprint() const { return _footprint; }

    // Where the device starts the level (Play from Here): a marker on the
    // cell, with a see-through bear while the device gets the bear there
    // (`in_force`). None: nothing drawn.
    void set_play_start(std::optional<CellPos> cell, bool in_force);
    const std::optional<CellPos> &play_start() const { return _play_start; }
    // The keyboard's cell cursor and the rectangle extended from it (in cells),
    // drawn over the level until replaced; nullopt and an empty rectangle: none.
    void set_cell_cursor(std::optional<CellPos> cell, const QRect &rectangle = {});
    const std::optional<CellPos> &cell_cursor() const { return _cursor; }
    const QRect &cursor_rectangle() const { return _cursor_rectangle; }
    // The level drawn in editor mode; nullptr in preview mode.
    const LevelDocument *document() const { return _preview ? nullptr : _document; }
    // The tool the palette frames; nullptr when there is none.
    const CellType *tool() const { return _tool; }

    void set_preview_width(int width);
    void set_grid_cell(int col, int row, CellType cell_type);
    void clear_grid();

    // The cell size to draw with: 20 in preview mode; else the size in use,
    // which the window sets to what fits its screen (at first the stored one,
    // guarded). Every paint, hit test and repaint of the canvas uses it.
    int _cell_size() const;
    void set_cell_size(int cs);
    QSize sizeHint() const override;

    bool is_preview() const { return _preview; }
    const Grid &preview_grid() const { return _grid; }
    int preview_width() const { return _width; }
    // Tiles drawn by the most recent paint, grid and palette together.
    int tiles_drawn_last_paint() const { return _tiles_drawn; }

    void _paint_key_area(QPainter &painter, int cs, const QRect &clip);

signals:
    // A press on the grid, or right of it; a quick second press (a
    // double-click) is one more press.
    void grid_pressed(const CanvasHit &hit, Qt::MouseButton button,
                      Qt::KeyboardModifiers modifiers);
    // Every move of the pointer, on the grid or off it, the cell clamped to it.
    void grid_moved(const CanvasHit &hit, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers);
    // Every release, wherever the press was.
    void grid_released(const CanvasHit &hit, Qt::MouseButton button,
                       Qt::KeyboardModifiers modifiers);
    // Before each move: the cell under the pointer, none off the grid or once
    // the pointer has left the canvas.
    void hovered(std::optional<CellPos> cell, Qt::KeyboardModifiers modifiers);
    // A press below the grid, where the palette is, in canvas pixels.
    void palette_pressed(QPoint pixel);

protected:
    void paintEvent(QPaintEvent *event) override;
    // QWidget hands a double-click to this too: a quick second click is one
    // more press, as a person means it.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    CanvasHit hit_at(QPointF position) const { return canvas_hit(position, _cell_size()); }
    // The palette letters laid out once for the canvas's font: each is drawn
    // nine times a paint, and laying out a letter costs more than drawing it.
    const QStaticText &letter_text(std::size_t index);
    std::array<QStaticText, 21> _letter_texts;
    QFont _letters_font;
    bool _letters_ready = false;
    void show_change(const LevelChange &change);
    void repaint_cells(const std::vector<CellPos> &cells);
    void paint_shape_preview(QPainter &painter, int cs, const QRect &clip);
    const QPixmap &preview_tile(CellType kind, int cs);
    // `whole`: the cells inside are repainted too, as when a stamp's preview moves on.
    void replace_outline(QRect &outline, const QRect &cells, bool whole);
    static void paint_outline(QPainter &painter, int cs, const QRect &cells, bool dashed);
    void _adjust_blank_cols();
    void draw_tile(QPainter &painter, int cell, const QRect &target);
    void paint_play_start(QPainter &painter, int cs, const QRect &clip);
    static void paint_problem_cells(QPainter &painter, int cs, const std::vector<CellPos> &cells);

    const LevelDocument *_document = nullptr;
    const CellType *_tool = nullptr;
    std::vector<CellPos> _marked;
    // The shape preview: each cell's coming kind (INVALID where none), the
    // cells that have one, and a stamp per cell for telling old from new.
    Grid _shape_kinds;
    std::vector<CellPos> _shape_cells;
    std::array<quint32, GRID_WIDTH * GRID_HEIGHT> _shape_stamp{};
    quint32 _shape_generation = 0;
    std::optional<CellPos> _play_start;
    bool _play_start_in_force = false;
    QRect _captured;
    QRect _footprint;
    std::optional<CellPos> _cursor;
    QRect _cursor_rectangle;
    // Each kind's see-through look at the cell size it was made for, and the
    // tile image it was made from.
    std::array<QPixmap, CELL_TYPE_COUNT> _preview_tiles;
    std::array<qint64, CELL_TYPE_COUNT> _preview_sources{};
    int _preview_tiles_cs = 0;
    bool _preview = false;
    int _width = MIN_WIDTH;
    int _editor_cell_size = DEFAULT_CELL_SIZE;
    Grid _grid;
    int _tiles_drawn = 0;
};
