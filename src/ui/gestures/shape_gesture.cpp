#include "shape_gesture.h"

#include "level_document.h"

#include <cstdlib>

bool ShapeGesture::press(const GesturePress &press)
{
    _tool = press.tool;
    _from = _to = press.cell;
    _host.gesture_changed();
    return true;
}

bool ShapeGesture::move(CellPos cell, QPoint, Qt::MouseButtons held)
{
    // The release went elsewhere (another window took the pointer): the
    // shape was never finished, so nothing is made of it.
    if (!(held & Qt::LeftButton))
        return false;
    if (cell != _to) {
        _to = cell;
        _host.gesture_changed();
    }
    return true;
}

bool ShapeGesture::release(CellPos cell, Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        _host.report(_host.document().draw_shape(_shape, _from, cell, _tool));
    return true;
}

QString ShapeGesture::status_text() const
{
    return (_shape == Shape::Line ? QStringLiteral("Line ") : QStringLiteral("Rectangle "))
           + size_text(std::abs(_to.col - _from.col) + 1, std::abs(_to.row - _from.row) + 1);
}

bool ShapeGesture::show(CanvasOverlay &overlay) const
{
    // From the same plan the release commits, so the preview is what it makes.
    overlay.preview = plan_shape(_host.document().level(), _shape, _from, _to, _tool).edits;
    return true;
}
