// Editing with the mouse and choosing the tool: the canvas's input events.
#include "pwkeditor.h"

#include "canvas_geometry.h"
#include "canvas_gestures.h"
#include "cell_cursor.h"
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

// The modifiers held once this key event has happened. A modifier key's own
// event may or may not count itself, depending on the platform.
Qt::KeyboardModifiers modifiers_after(const QKeyEvent *event)
{
    Qt::KeyboardModifiers held = event->modifiers();
    Qt::KeyboardModifier own = Qt::NoModifier;
    if (event->key() == Qt::Key_Shift)
        own = Qt::ShiftModifier;
    else if (event->key() == Qt::Key_Control)
        own = Qt::ControlModifier;
    if (own != Qt::NoModifier)
        held.setFlag(own, event->type() == QEvent::KeyPress);
    return held;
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
        _gestures->cancel();
        _key_area_click(whole_pixel(pos.x()), whole_pixel(pos.y()));
        return;
    }
    const QPoint at(whole_pixel(pos.x()), whole_pixel(pos.y()));
    const auto [col, row] = _grid_pos(at.x(), at.y());
    _gestures->press({col, row}, at, event->button(), event->modifiers(), current_cell_type);
}

void PWKEditor::_on_mouse_move(QMouseEvent *event)
{
    // Every move: a stamp follows the pointer with no button held, a capture
    // goes on with the right one.
    const QPointF pos = event->position();
    const QPoint at(whole_pixel(pos.x()), whole_pixel(pos.y()));
    const auto [col, row] = _grid_pos(at.x(), at.y());
    _gestures->move({col, row}, at, event->buttons());
}

void PWKEditor::_on_mouse_release(QMouseEvent *event)
{
    const QPointF pos = event->position();
    const auto [col, row] = _grid_pos(whole_pixel(pos.x()), whole_pixel(pos.y()));
    _gestures->release({col, row}, event->button());
}

void PWKEditor::_on_key_press(QKeyEvent *event)
{
    // Tools change on release. The canvas's filter swallows the press, which
    // also keeps Tab from moving the focus off the canvas. Escape takes back a
    // shape being drawn, or drops the stamp.
    _gestures->modifiers_changed(modifiers_after(event));
    if (event->key() == Qt::Key_Escape)
        _gestures->escape();
}

CellType PWKEditor::_toggle_cell(int col, int row)
{
    return _document->toggle_cell(col, row, current_cell_type);
}

void PWKEditor::_on_key_release(QKeyEvent *event)
{
    _gestures->modifiers_changed(modifiers_after(event));
    if (_is_chord_release(event))
        return;
    if (is_tool_key(event->key(), event->text()))
        _tool_chosen();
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
    if (index >= 0)
        _tool_chosen();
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
    if (_cell_cursor)
        _cell_cursor->tool_changed();
}
