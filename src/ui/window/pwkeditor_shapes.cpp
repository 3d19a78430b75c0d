// Shapes, fill and eyedropper on the canvas, and Edit › Replace All…: the
// gestures live in CanvasGestures; here they meet the window.
#include "pwkeditor.h"

#include "canvas_gestures.h"
#include "level_widget.h"
#include "replace_all_dialog.h"
#include "status_lines.h"

#include <QAction>

void PWKEditor::_build_gestures()
{
    _gestures = new CanvasGestures(*_document, *_level_widget, this);
    if (_skip_empty_action && _skip_empty_action->isChecked())
        _gestures->stamps().set_empty_cells(EmptyCells::Skip);
    connect(_gestures, &CanvasGestures::tool_picked, this, &PWKEditor::choose_tool);
    // First on the line of notes, right under the grid where the eye already is.
    _status_gesture = new StatusText(_status_lines);
    _status_gesture->setToolTip(QStringLiteral("What the mouse is drawing, holding or just did "
                                               "on the grid."));
    _status_lines->add_note(_status_gesture, 0, 0);
    connect(_gestures, &CanvasGestures::status_changed, _status_gesture, &QLabel::setText);
}

void PWKEditor::_action_replace_all()
{
    ReplaceAllDialog dialog(_document->level(), current_cell_type, this);
    if (dialogs().exec(dialog) != QDialog::Accepted)
        return;
    _gestures->report(_document->replace_all(dialog.find(), dialog.put()));
}
