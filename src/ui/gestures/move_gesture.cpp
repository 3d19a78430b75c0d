#include "move_gesture.h"

#include "level_document.h"
#include "stamp_plans.h"
#include "stamp_tool.h"

bool MoveGesture::press(const GesturePress &press)
{
    _from = _to = press.cell;
    _moved = false;
    return true;
}

bool MoveGesture::move(CellPos cell, QPoint, Qt::MouseButtons held)
{
    if (!(held & Qt::LeftButton))
        return false;
    if (cell != _to) {
        _to = cell;
        _moved = true;
        _host.gesture_changed();
    }
    return true;
}

bool MoveGesture::release(CellPos cell, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return false;
    StampTool &stamps = _host.stamps();
    if (!_moved) {
        _host.report(stamps.place(cell));
        return true;
    }
    // Moved, the cells are where the hand put them: nothing stays held, so the
    // next click is the tool's again.
    const QRect moved = stamps.captured();
    stamps.move(_from, cell);
    stamps.drop();
    _host.report(QStringLiteral("Moved ") + size_text(moved.width(), moved.height()));
    return true;
}

QString MoveGesture::status_text() const
{
    if (!_moved)
        return {};
    const QRect cells = _host.stamps().captured();
    return QStringLiteral("Move ") + size_text(cells.width(), cells.height());
}

bool MoveGesture::show(CanvasOverlay &overlay) const
{
    // Until it is a drag, the stamp shows where a click would put it.
    if (!_moved)
        return false;
    const StampTool &stamps = _host.stamps();
    const QRect cells = stamps.captured();
    const CellPos top_left{cells.left() + _to.col - _from.col, cells.top() + _to.row - _from.row};
    overlay.preview = plan_move(_host.document().level(), cells, top_left, stamps.empty_cells()).edits;
    overlay.footprint = QRect(top_left.col, top_left.row, cells.width(), cells.height());
    overlay.outline = cells;
    return true;
}
