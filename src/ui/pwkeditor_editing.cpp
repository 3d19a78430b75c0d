// Editing with the mouse and choosing the tool: the canvas's input events.
#include "pwkeditor.h"

#include "canvas_geometry.h"
#include "level_widget.h"
#include "palette.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

// A placement counter and the limit it enforces; no kind is in two classes.
struct CountedClass {
    int *counter = nullptr;
    int limit = 0;
};

CountedClass counted_class(PWKEditor &editor, CellType cell)
{
    if (is_bunny(cell))
        return {&editor._bunny_count, MAX_BUNNIES};
    if (is_crate(cell))
        return {&editor._crate_count, MAX_CRATES};
    if (is_moving(cell))
        return {&editor._moving_count, MAX_MOVING_BRICKS};
    return {};
}

// Whether putting `placed` over `old` would take its class past the limit.
// Replacing a member of the same class is one for one and always allowed
// below the limit.
bool placement_refused(PWKEditor &editor, CellType old, CellType placed)
{
    const CountedClass placed_class = counted_class(editor, placed);
    if (!placed_class.counter)
        return false;
    int n = *placed_class.counter;
    if (counted_class(editor, old).counter == placed_class.counter)
        --n;
    return n >= placed_class.limit;
}

void move_counters(PWKEditor &editor, CellType old, CellType placed)
{
    if (int *counter = counted_class(editor, old).counter)
        --*counter;
    if (int *counter = counted_class(editor, placed).counter)
        ++*counter;
}

bool is_unique_piece(CellType cell)
{
    return cell == BEAR || cell == DOOR;
}

// Keeps the bear and the door unique: empties the other cell holding `piece`.
// Each column gives up at most its top-most one, so a loaded level with
// several copies loses one per column per scan.
void remove_other_pieces(PWKEditor &editor, CellType piece, int target_col, int target_row)
{
    for (int col = 0; col < GRID_WIDTH; ++col) {
        for (int row = 0; row < GRID_HEIGHT; ++row) {
            if (editor.grid[col][row] != piece || (col == target_col && row == target_row))
                continue;
            editor._note_cell(col, row);
            editor.grid[col][row] = EMPTY;
            editor._repaint_cell(col, row);
            break;
        }
    }
}

// Event positions are fractional; the hit tests work on whole pixels, with
// the fraction dropped toward zero. Far-off values are held where int holds them.
int whole_pixel(qreal v)
{
    return int(std::trunc(std::clamp<qreal>(v, -1e9, 1e9)));
}

} // namespace

void PWKEditor::_connect_events()
{
    _level_widget->installEventFilter(this);
}

void PWKEditor::_on_mouse_press(QMouseEvent *event)
{
    // The tool keys act on the canvas, so a click anywhere on it must bring them back.
    _level_widget->setFocus(Qt::MouseFocusReason);

    const QPointF pos = event->position();
    const int cs = cell_size();
    if (pos.y() > GRID_HEIGHT * cs) {
        _drag_enabled = false;
        _key_area_click(whole_pixel(pos.x()), whole_pixel(pos.y()));
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;

    const auto [col, row] = _grid_pos(whole_pixel(pos.x()), whole_pixel(pos.y()));
    if (col >= level_width)
        return;

    const LevelStep step(*this, LevelStep::StrokeStart);
    QMutexLocker locker(&_level_mutex);
    if (is_unique_piece(grid[col][row]))
        return;
    _drag_enabled = true;
    _last_x = col;
    _last_y = row;
    const CellType before = grid[col][row];
    _drag_type = _toggle_cell(col, row);
    if (grid[col][row] != before) {
        _repaint_cell(col, row);
        emit level_changed();
    }
    // Even a refused placement was an attempt to edit.
    _set_saved(false);
}

void PWKEditor::_on_mouse_move(QMouseEvent *event)
{
    if (!_drag_enabled || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF pos = event->position();
    const auto [col, row] = _grid_pos(whole_pixel(pos.x()), whole_pixel(pos.y()));
    if (col >= level_width)
        return;
    if (col == _last_x && row == _last_y)
        return;

    const LevelStep step(*this, LevelStep::StrokeMore);
    QMutexLocker locker(&_level_mutex);
    const CellType old = grid[col][row];
    if (is_unique_piece(old))
        return;
    if (is_unique_piece(_drag_type))
        remove_other_pieces(*this, _drag_type, col, row);
    if (placement_refused(*this, old, _drag_type))
        return;
    move_counters(*this, old, _drag_type);
    _last_x = col;
    _last_y = row;
    _note_cell(col, row);
    grid[col][row] = _drag_type;
    _repaint_cell(col, row);
    emit level_changed();
}

void PWKEditor::_on_mouse_release(QMouseEvent *)
{
    _drag_enabled = false;
}

void PWKEditor::_on_key_press(QKeyEvent *)
{
    // Tools change on release. The canvas's filter swallows the press, which
    // also keeps Tab from moving the focus off the canvas.
}

CellType PWKEditor::_toggle_cell(int col, int row)
{
    QMutexLocker locker(&_level_mutex);
    const CellType old = grid[col][row];
    const CellType tool = current_cell_type;
    const CellType placed = (tool == ERASER || old == tool) ? EMPTY : tool;

    if (placed == tool && placement_refused(*this, old, placed))
        return tool;
    if (is_unique_piece(placed))
        remove_other_pieces(*this, placed, col, row);
    move_counters(*this, old, placed);
    _note_cell(col, row);
    grid[col][row] = placed;
    return placed;
}

void PWKEditor::_on_key_release(QKeyEvent *event)
{
    if (_is_chord_release(event))
        return;
    const CellType next = next_tool_for_key(current_cell_type, event->key(), event->text());
    if (next == current_cell_type)
        return;
    current_cell_type = next;
    _repaint_key();
}

bool PWKEditor::_key_area_click(int mx, int my)
{
    const int cs = cell_size();
    if (my <= key_offset(cs))
        return false;
    const int index = palette_index_at(mx, my, cs);
    if (index >= 0 && CellType(index) != current_cell_type) {
        current_cell_type = CellType(index);
        _repaint_key();
    }
    return true;
}

void PWKEditor::_repaint_key()
{
    const int cs = cell_size();
    const int kp = key_padding(cs);
    _level_widget->update(0, key_offset(cs) - 10, GRID_WIDTH * cs, 20 + 2 * (cs + kp));
    _update_status_tool();
}
