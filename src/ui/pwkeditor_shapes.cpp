// Shapes, fill and eyedropper on the canvas, and Edit › Replace All…: the
// gestures live in CanvasGestures; here they meet the window.
#include "pwkeditor.h"

#include "canvas_gestures.h"
#include "level_widget.h"
#include "replace_all_dialog.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>

void PWKEditor::_build_gestures()
{
    _gestures = new CanvasGestures(*_document, *_level_widget, this);
    if (_skip_empty_action && _skip_empty_action->isChecked())
        _gestures->stamps().set_empty_cells(EmptyCells::Skip);
    connect(_gestures, &CanvasGestures::tool_picked, this, [this](CellType tool) {
        _tool_chosen();
        if (tool == current_cell_type)
            return;
        current_cell_type = tool;
        _repaint_key();
    });
    // After the cell and the tool, where the eye already is.
    _status_gesture = new QLabel(statusBar());
    // Wide enough for the largest shape, so the bar is not laid out anew at every step.
    _status_gesture->setMinimumWidth(_status_gesture->fontMetrics().horizontalAdvance(
                                         QStringLiteral("Rectangle 58 \u00d7 18")) + 8);
    statusBar()->insertWidget(2, _status_gesture);
    connect(_gestures, &CanvasGestures::status_changed, _status_gesture, &QLabel::setText);
}

void PWKEditor::_action_replace_all()
{
    ReplaceAllDialog dialog(_document->level(), current_cell_type, this);
    if (dialogs().exec(dialog) != QDialog::Accepted)
        return;
    _gestures->report(_document->replace_all(dialog.find(), dialog.put()));
}
