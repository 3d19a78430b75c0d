// Editing with the mouse and choosing the tool: the canvas's signals and keys.
#include "pwkeditor.h"

#include "canvas_geometry.h"
#include "canvas_gestures.h"
#include "cell_cursor.h"
#include "level_widget.h"
#include "palette.h"

#include <QKeyEvent>

namespace {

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

void PWKEditor::_connect_canvas()
{
    // Made after the cell cursor, which must see a press on the grid before
    // the gestures do: it lets go of a stroke of its own first.
    connect(_level_widget, &LevelWidget::grid_pressed, _gestures,
            [this](const CanvasHit &hit, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                _gestures->press(hit.cell, hit.pixel, button, modifiers, current_cell_type);
            });
    // Every move: a stamp follows the pointer with no button held, a capture
    // goes on with the right one.
    connect(_level_widget, &LevelWidget::grid_moved, _gestures,
            [this](const CanvasHit &hit, Qt::MouseButtons held) {
                _gestures->move(hit.cell, hit.pixel, held);
            });
    connect(_level_widget, &LevelWidget::grid_released, _gestures,
            [this](const CanvasHit &hit, Qt::MouseButton button) {
                _gestures->release(hit.cell, button);
            });
    connect(_level_widget, &LevelWidget::hovered, _gestures, &CanvasGestures::hover);
    connect(_level_widget, &LevelWidget::palette_pressed, this, [this](QPoint at) {
        _gestures->end();
        _key_area_click(at.x(), at.y());
    });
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
        choose_tool(CellType(index));
    return true;
}

void PWKEditor::choose_tool(CellType tool)
{
    _tool_chosen();
    if (tool == current_cell_type)
        return;
    current_cell_type = tool;
    _repaint_key();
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
