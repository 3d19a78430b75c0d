/*
 * Presents the level canvas to assistive tools as a table whose children are the level's cells row
 * by row, followed by one palette list of tool items. A factory, installed once, gives each
 * LevelWidget that has a document a CanvasAccessible. That interface and the palette create cell
 * and tool interfaces only when asked, register them with QAccessible, cache their ids and delete
 * them in their destructors. Text, state and geometry are worked out on each query from the level
 * model and the canvas's CellCursor child. The tell_ functions send Qt's accessibility events
 * using the same child numbering as child().
 */
#include "canvas_accessible.h"

#include "cell_cursor.h"
#include "cursor_moves.h"
#include "level_document.h"
#include "level_widget.h"
#include "palette.h"
#include "tool_names.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace {

const LevelModel *level_of(const LevelWidget *canvas)
{
    // Null when the canvas is gone or has no document, which every part treats as invalid.
    return canvas && canvas->document() ? &canvas->document()->level() : nullptr;
}

const CellCursor *cursor_of(const LevelWidget *canvas)
{
    // Only direct children are searched, so a CellCursor nested deeper is not found.
    return canvas ? canvas->findChild<CellCursor *>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

// Pixels of the canvas on the screen, as assistive tools place things.
QRect on_screen(const LevelWidget *canvas, const QRect &pixels)
{
    // Moves only the top-left corner to screen coordinates; the size is unchanged.
    return {canvas->mapToGlobal(pixels.topLeft()), pixels.size()};
}

// The parts of the canvas that are no widgets of their own (a cell, the palette
// and its tools) share this much: each knows its canvas and has no children
// unless it says otherwise.
class CanvasPart : public QAccessibleInterface {
public:
    // _canvas is a QPointer, so it turns null once the widget is destroyed, and isValid then
    // reports false.
    explicit CanvasPart(LevelWidget *canvas) : _canvas(canvas) {}
    bool isValid() const override { return level_of(_canvas) != nullptr; }
    // These parts have no QObject of their own, so Qt cannot reach them through an object.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return _canvas ? _canvas->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

protected:
    QPointer<LevelWidget> _canvas;
};

// One cell of the level.
class CellAccessible : public CanvasPart, public QAccessibleTableCellInterface {
public:
    CellAccessible(LevelWidget *canvas, CellPos cell) : CanvasPart(canvas), _cell(cell) {}

    bool isValid() const override
    {
        const LevelModel *level = level_of(_canvas);
        // A cached cell whose column has fallen outside a narrowed level becomes invalid rather
        // than being removed.
        return level && level->inside(_cell);
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(_canvas.data());
    }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const LevelModel &level = *level_of(_canvas);
        if (t == QAccessible::Name)
            return kind_name(level.at(_cell));
        if (t != QAccessible::Description)
            return {};
        // The cursor's cell says what was last told; every cell says where it is.
        const CellCursor *cursor = cursor_of(_canvas);
        // Uses the cursor's announcement only when the cursor is shown on this cell and has
        // something to say; otherwise describes the cell from the level.
        if (cursor && cursor->shown() && cursor->cell() == _cell
            && !cursor->announcement().isEmpty())
            return cursor->announcement();
        return cell_announcement(level, _cell);
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        return on_screen(_canvas, cell_rect(_cell.col, _cell.row, _canvas->_cell_size()));
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.selectable = true;
        state.selected = isSelected();
        const CellCursor *cursor = cursor_of(_canvas);
        // Counts as focused only when the cursor is on this cell and the canvas has the keyboard,
        // matching focusChild.
        state.focused = cursor && cursor->shown() && cursor->cell() == _cell
                        && _canvas->hasFocus();
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    // The rectangle that Shift+arrows extend is the selection.
    bool isSelected() const override
    {
        const CellCursor *cursor = cursor_of(_canvas);
        // The rectangle's x is the column and its y the row, so contains is given the column
        // first.
        return cursor && cursor->rectangle().contains(_cell.col, _cell.row);
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return _cell.col; }
    int rowIndex() const override { return _cell.row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    // The table is the canvas interface, the same object that parent returns.
    QAccessibleInterface *table() const override { return parent(); }

private:
    CellPos _cell;
};

// One tool of the palette: its name, its key, and whether it is the current tool.
class ToolAccessible : public CanvasPart {
public:
    ToolAccessible(LevelWidget *canvas, int index) : CanvasPart(canvas), _index(index) {}

    QAccessibleInterface *parent() const override;
    QString text(QAccessible::Text t) const override
    {
        // Palette indices equal the kinds' values, so the index converts directly to a tool.
        const auto tool = CellType(_index);
        if (t == QAccessible::Name)
            return tool_name(tool);
        if (t == QAccessible::Accelerator)
            return tool_key(tool).toUpper();
        if (t == QAccessible::Description)
            return tool_caption(tool);
        return {};
    }
    QRect rect() const override
    {
        return _canvas ? on_screen(_canvas, palette_tile_rect(_index, _canvas->_cell_size()))
                       : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        // No current tool means no tool is selected.
        state.selected = _canvas && _canvas->tool() && int(*_canvas->tool()) == _index;
        return state;
    }

private:
    int _index;
};

// The palette under the grid.
class PaletteAccessible : public CanvasPart {
public:
    explicit PaletteAccessible(LevelWidget *canvas) : CanvasPart(canvas) {}
    ~PaletteAccessible() override
    {
        // Deletes only the tools that child actually registered.
        for (QAccessible::Id id : _tools)
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(_canvas.data());
    }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= PALETTE_SIZE || !isValid())
            return nullptr;
        QAccessible::Id &id = _tools[index];
        // A zero id means the tool's interface has not been created yet; it is registered once and
        // reused afterwards.
        if (!id)
            id = QAccessible::registerAccessibleInterface(new ToolAccessible(_canvas, index));
        return QAccessible::accessibleInterface(id);
    }
    int childCount() const override { return PALETTE_SIZE; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // A linear scan of the cache; a tool never asked for has no interface, so its index cannot
        // be found.
        for (auto it = _tools.cbegin(); it != _tools.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (!_canvas)
            return nullptr;
        const QPoint at = _canvas->mapFromGlobal(QPoint(x, y));
        // An index of -1 (no tool) returns null through child's range check.
        return child(palette_index_at(at.x(), at.y(), _canvas->_cell_size()));
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? QStringLiteral("Tools") : QString();
    }
    QRect rect() const override
    {
        if (!_canvas)
            return {};
        const int cs = _canvas->_cell_size();
        // Spans the grid's width and two rows of tiles below key_offset; with cs 20 and a padding
        // of 4 the height is 2·24 = 48.
        const QRect area(0, key_offset(cs), GRID_WIDTH * cs, 2 * (cs + key_padding(cs)));
        return on_screen(_canvas, area);
    }
    QAccessible::Role role() const override { return QAccessible::List; }
    QAccessible::State state() const override { return {}; }

private:
    mutable QHash<int, QAccessible::Id> _tools;
};

QAccessibleInterface *ToolAccessible::parent() const
{
    QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(_canvas.data());
    // Goes through the canvas's last child, so it returns the same cached palette interface that
    // the canvas hands out.
    return canvas ? canvas->child(canvas->childCount() - 1) : nullptr;
}

// The canvas: the level's cells row by row, then the palette.
class CanvasAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit CanvasAccessible(LevelWidget *canvas) : QAccessibleWidget(canvas, QAccessible::Table)
    {
    }
    ~CanvasAccessible() override
    {
        // Each registered cell id is released with the canvas interface; the palette, once
        // created, is released too.
        for (QAccessible::Id id : std::as_const(_cells))
            QAccessible::deleteAccessibleInterface(id);
        if (_palette)
            QAccessible::deleteAccessibleInterface(_palette);
    }

    LevelWidget *canvas() const { return static_cast<LevelWidget *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QStringLiteral("Level");
        if (t == QAccessible::Description) {
            const CellCursor *cursor = cursor_of(canvas());
            return cursor ? cursor->announcement() : QString();
        }
        return QAccessibleWidget::text(t);
    }
    // The extra child is the palette, placed after every cell.
    int childCount() const override { return rowCount() * columnCount() + 1; }
    QAccessibleInterface *child(int index) const override
    {
        const int cells = rowCount() * columnCount();
        if (index == cells) {
            if (!_palette)
                _palette = QAccessible::registerAccessibleInterface(new PaletteAccessible(canvas()));
            return QAccessible::accessibleInterface(_palette);
        }
        // Without a level columnCount is 0, so only index 0 (the palette) gets through and nothing
        // divides by zero.
        if (index < 0 || index > cells)
            return nullptr;
        // Row-major: with 30 columns, index 65 is row 2, column 5.
        return cellAt(index / columnCount(), index % columnCount());
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (const auto *cell = dynamic_cast<const CellAccessible *>(child))
            return cell->isValid() ? cell->rowIndex() * columnCount() + cell->columnIndex() : -1;
        if (_palette && QAccessible::accessibleInterface(_palette) == child)
            return rowCount() * columnCount();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = canvas()->mapFromGlobal(QPoint(x, y));
        const int cs = canvas()->_cell_size();
        // Points below the grid's rows go to the palette; points over blank columns give null from
        // cellAt.
        if (at.y() > GRID_HEIGHT * cs)
            return child(rowCount() * columnCount());
        const CellPos cell = grid_pos(at.x(), at.y(), cs);
        return cellAt(cell.row, cell.col);
    }
    QAccessibleInterface *focusChild() const override
    {
        const CellCursor *cursor = cursor_of(canvas());
        // Reports the cursor's cell only while the canvas has the keyboard; otherwise leaves the
        // choice to QAccessibleWidget.
        if (cursor && cursor->shown() && canvas()->hasFocus())
            return cellAt(cursor->cell().row, cursor->cell().col);
        return QAccessibleWidget::focusChild();
    }

    // The table.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        const LevelModel *level = level_of(canvas());
        // Callers pass row then column, while the level takes column then row.
        if (!level || !level->inside({column, row}))
            return nullptr;
        // The key depends only on the cell's place, not on the width, so cached cells keep their
        // ids when the width changes.
        QAccessible::Id &id = _cells[column * GRID_HEIGHT + row];
        if (!id)
            id = QAccessible::registerAccessibleInterface(
                new CellAccessible(canvas(), {column, row}));
        return QAccessible::accessibleInterface(id);
    }
    // With no cursor the empty QRect has width and height 0, so the count is 0.
    int selectedCellCount() const override { return selected().width() * selected().height(); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        const QRect rectangle = selected();
        // For the empty QRect the bottom is top − 1, so the loop adds nothing.
        for (int row = rectangle.top(); row <= rectangle.bottom(); ++row)
            for (int col = rectangle.left(); col <= rectangle.right(); ++col)
                cells << cellAt(row, col);
        return cells;
    }
    QString columnDescription(int column) const override
    {
        // Column and row numbers are reported as stored, starting at 0.
        return QStringLiteral("Column %1").arg(column);
    }
    QString rowDescription(int row) const override { return QStringLiteral("Row %1").arg(row); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override
    {
        const LevelModel *level = level_of(canvas());
        // The current level width, so columns beyond it are not part of the table.
        return level ? level->cells().width() : 0;
    }
    int rowCount() const override { return GRID_HEIGHT; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // Selection is the keyboard's, with Shift+arrows; assistive tools do not set it.
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    bool selectRow(int) override { return false; }
    bool unselectRow(int) override { return false; }
    // The cells are looked up by their place in the level, whatever the width.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    QRect selected() const
    {
        const CellCursor *cursor = cursor_of(canvas());
        return cursor ? cursor->rectangle() : QRect();
    }

    mutable QHash<int, QAccessible::Id> _cells;
    mutable QAccessible::Id _palette = 0;
};

QAccessibleInterface *canvas_factory(const QString &, QObject *object)
{
    // The class name is ignored; any object that is not a LevelWidget with a document gets null,
    // which lets Qt choose another interface.
    auto *canvas = qobject_cast<LevelWidget *>(object);
    if (canvas && canvas->document())
        return new CanvasAccessible(canvas);
    return nullptr;
}

int child_index(const LevelWidget *canvas, CellPos cell)
{
    const LevelModel *level = level_of(canvas);
    // Numbers a cell as CanvasAccessible::child does; -1 without a level makes an event address
    // the canvas itself.
    return level ? cell.row * level->cells().width() + cell.col : -1;
}

} // namespace

void install_canvas_accessibility()
{
    // A function-local static runs its initializer once, even across threads, so repeated calls
    // install the factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(canvas_factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void tell_cursor_moved(LevelWidget *canvas, CellPos cell)
{
    // Focus belongs to the widget that has the keyboard.
    if (!canvas->hasFocus())
        return;
    QAccessibleEvent event(canvas, QAccessible::Focus);
    // Points the focus event at the cell's child index, the same one that focusChild reports.
    event.setChild(child_index(canvas, cell));
    QAccessible::updateAccessibility(&event);
}

void tell_announcement(LevelWidget *canvas, std::optional<CellPos> cell)
{
    QAccessibleEvent event(canvas, QAccessible::DescriptionChanged);
    // Without a cell the event concerns the canvas, whose Description is the cursor's
    // announcement.
    if (cell)
        event.setChild(child_index(canvas, *cell));
    QAccessible::updateAccessibility(&event);
}

void tell_table_changed(LevelWidget *canvas)
{
    // A reset tells assistive tools to query the table again; the cached cells stay, since they
    // are keyed by place.
    QAccessibleTableModelChangeEvent event(canvas, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
}
