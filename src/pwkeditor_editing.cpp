// Editing with the mouse and choosing the tool: the canvas's input events.
#include "pwkeditor.h"

#include "level_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>

void PWKEditor::_connect_events()
{
    _level_widget->installEventFilter(this);
}

void PWKEditor::_on_mouse_press(QMouseEvent *) {}
void PWKEditor::_on_mouse_move(QMouseEvent *) {}
void PWKEditor::_on_mouse_release(QMouseEvent *) {}
void PWKEditor::_on_key_press(QKeyEvent *) {}
void PWKEditor::_on_key_release(QKeyEvent *) {}
CellType PWKEditor::_toggle_cell(int col, int row) { return grid[col][row]; }
bool PWKEditor::_key_area_click(int, int) { return false; }
void PWKEditor::_repaint_key() {}
