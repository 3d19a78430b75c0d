// Editing with the keyboard alone: the cell cursor on the canvas, the stamp
// commands on its rectangle, and what a screen reader finds.
#include "pwkeditor.h"

#include "canvas_accessible.h"
#include "canvas_gestures.h"
#include "cell_cursor.h"
#include "level_widget.h"
#include "status_lines.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>

void PWKEditor::_build_keyboard()
{
    install_canvas_accessibility();
    // A menu's own accessible name is its window title, which a menu bar's
    // menus never set: a screen reader would open a menu without a name.
    for (QAction *entry : menuBar()->actions())
        if (QMenu *menu = entry->menu())
            menu->setAccessibleName(QString(menu->title()).remove(QLatin1Char('&')));
    _cell_cursor = new CellCursor(*_document, *_level_widget, *_gestures, current_cell_type);
    // The status bar's position follows the cursor as it follows the pointer.
    connect(_cell_cursor, &CellCursor::moved, this, [this](CellPos cell) {
        _status_cell->setText(QStringLiteral("%1, %2").arg(cell.col).arg(cell.row));
    });
}

void PWKEditor::_stamp_command(void (CanvasGestures::*command)())
{
    // A rectangle drawn with Shift+arrows is what Cut, Copy and Delete take,
    // as the cells a right drag captured are.
    const bool pasting = command == &CanvasGestures::paste;
    if (!pasting)
        _cell_cursor->capture_rectangle();
    (_gestures->*command)();
    _cell_cursor->clipboard_command_done(pasting);
}
