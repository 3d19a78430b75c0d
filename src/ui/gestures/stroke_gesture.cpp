/*
 * Paints a stroke in the document: the press starts it, each move with the left button held drags
 * it on, and a release or end() closes it.
 */
#include "stroke_gesture.h"

#include "level_document.h"
#include "tool_names.h"

bool StrokeGesture::press(const GesturePress &press)
{
    LevelDocument &document = _host.document();
    // Only a refused eraser press is explained.
    if (!document.press(press.cell.col, press.cell.row, press.tool) && press.tool == ERASER)
        _host.report(not_erased_text(document.level().at(press.cell)));
    return true;
}

bool StrokeGesture::move(CellPos cell, QPoint, Qt::MouseButtons held)
{
    if (held & Qt::LeftButton)
        _host.document().drag_to(cell.col, cell.row);
    return true;
}

bool StrokeGesture::release(CellPos, Qt::MouseButton)
{
    // Any button's release ends it, as the hand has let go of something.
    end();
    return true;
}

void StrokeGesture::end()
{
    _host.document().end_stroke();
}
