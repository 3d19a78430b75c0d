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
        _document->end_stroke();
        _key_area_click(whole_pixel(pos.x()), whole_pixel(pos.y()));
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const auto [col, row] = _grid_pos(whole_pixel(pos.x()), whole_pixel(pos.y()));
    _document->press(col, row, current_cell_type);
}

void PWKEditor::_on_mouse_move(QMouseEvent *event)
{
    if (!_drag_enabled || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF pos = event->position();
    const auto [col, row] = _grid_pos(whole_pixel(pos.x()), whole_pixel(pos.y()));
    _document->drag_to(col, row);
}

void PWKEditor::_on_mouse_release(QMouseEvent *)
{
    _document->end_stroke();
}

void PWKEditor::_on_key_press(QKeyEvent *)
{
    // Tools change on release. The canvas's filter swallows the press, which
    // also keeps Tab from moving the focus off the canvas.
}

CellType PWKEditor::_toggle_cell(int col, int row)
{
    return _document->toggle_cell(col, row, current_cell_type);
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
