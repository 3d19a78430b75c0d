#include "pick_gesture.h"

#include "level_document.h"
#include "stamp_tool.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <utility>

bool PickGesture::press(const GesturePress &press)
{
    _pick = _to = press.cell;
    _pick_at = press.at;
    _capturing = false;
    return true;
}

bool PickGesture::dragged(QPoint at) const
{
    return (at - _pick_at).manhattanLength() >= QGuiApplication::styleHints()->startDragDistance();
}

bool PickGesture::move(CellPos cell, QPoint at, Qt::MouseButtons held)
{
    if (!(held & Qt::RightButton))
        return false;
    // Moved on and into another cell, a right press is a capture, no pick: a
    // hand that jitters across a cell's edge still picks.
    if (cell != _to && (_capturing || dragged(at))) {
        _capturing = true;
        _to = cell;
        _host.gesture_changed();
    }
    return true;
}

bool PickGesture::release(CellPos cell, Qt::MouseButton button)
{
    if (!_capturing) {
        // A right click, not a drag: the cell pressed gives the tool, wherever
        // a jittering hand let go; any other button's release just ends it.
        if (button == Qt::RightButton) {
            const CellType kind = _host.document().level().at(_pick);
            const CellType tool = kind == EMPTY ? ERASER : kind;
            if (tool >= 0 && tool < PALETTE_SIZE)
                _host.pick_tool(tool);
        }
        return true;
    }
    if (button != Qt::RightButton)
        return false;
    _capturing = false;
    if (_host.stamps().capture(_pick, cell))
        _host.clear_report(); // the new stamp's own line is what matters now
    else
        _host.report(QStringLiteral("Nothing to capture: the cells beyond the level's width are "
                                    "not part of it"));
    return true;
}

Gesture::Cancel PickGesture::cancel()
{
    return std::exchange(_capturing, false) ? Cancel::TakenBack : Cancel::Dropped;
}

QString PickGesture::status_text() const
{
    if (!_capturing)
        return {};
    const QRect cells = captured_rect(_host.document().level(), _pick, _to);
    return cells.isEmpty() ? QStringLiteral("Capture: beyond the level's width")
                           : QStringLiteral("Capture ") + size_text(cells.width(), cells.height());
}

bool PickGesture::show(CanvasOverlay &overlay) const
{
    if (!_capturing)
        return false;
    // Only the rectangle being captured: the held stamp hides meanwhile.
    overlay.outline = captured_rect(_host.document().level(), _pick, _to);
    return true;
}
