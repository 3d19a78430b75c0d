#include "stamp_tool.h"

#include "level_document.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace {

const QString CAPTURE_HINT =
    QStringLiteral("right-drag over the grid to capture a part of the level");

QString size_of(const Stamp &stamp)
{
    return QStringLiteral("%1 \u00d7 %2").arg(stamp.width).arg(stamp.height);
}

QRect footprint(const Stamp &stamp, CellPos top_left)
{
    return {top_left.col, top_left.row, stamp.width, stamp.height};
}

} // namespace

StampTool::StampTool(LevelDocument &document, QObject *parent)
    : QObject(parent), _document(document)
{
}

QRect StampTool::captured() const
{
    return _captured.intersected(_document.level().cells());
}

void StampTool::set_empty_cells(EmptyCells empties)
{
    _empties = empties;
    emit changed();
}

CellPos StampTool::top_left_at(CellPos pointer) const
{
    return {pointer.col - _grab.col, pointer.row - _grab.row};
}

bool StampTool::capture(CellPos from, CellPos to)
{
    const QRect cells = captured_rect(_document.level(), from, to);
    if (cells.isEmpty()) {
        emit changed();
        return false;
    }
    _stamp = capture_stamp(_document.level(), cells);
    // Held where the release left the pointer, so the stamp first shows where it came from.
    _grab = {std::clamp(to.col - cells.left(), 0, cells.width() - 1),
             std::clamp(to.row - cells.top(), 0, cells.height() - 1)};
    _captured = cells;
    _pointer = to;
    emit changed();
    return true;
}

void StampTool::hold(Stamp stamp)
{
    _stamp = std::move(stamp);
    _grab = {};
    _captured = {};
    emit changed();
}

void StampTool::drop()
{
    _stamp = {};
    _captured = {};
    emit changed();
}

void StampTool::mirror(Mirror axis)
{
    // Flipped where it lies: the same cell of its outline stays under the
    // pointer, so the stamp does not jump to the pointer's other side.
    _stamp = mirrored(_stamp, axis);
    emit changed();
}

void StampTool::point_at(std::optional<CellPos> cell)
{
    // Followed even with no stamp held, so a pasted one shows at once where the pointer is.
    if (cell == _pointer)
        return;
    _pointer = cell;
    if (holding())
        emit changed();
}

std::vector<PlacementTally> StampTool::place(CellPos cell)
{
    _pointer = cell;
    if (!holding())
        return {};
    return _document.place_stamp(_stamp, top_left_at(cell), _empties);
}

void StampTool::move(CellPos from, CellPos to)
{
    _pointer = to;
    const QRect cells = captured();
    if (from == to || cells.isEmpty()) {
        emit changed();
        return;
    }
    const CellPos top_left{cells.left() + to.col - from.col, cells.top() + to.row - from.row};
    _document.move_cells(cells, top_left, _empties);
    // Held now by the cell the move held, so the preview lies on the moved cells.
    _grab = {from.col - cells.left(), from.row - cells.top()};
    _captured = cells.translated(to.col - from.col, to.row - from.row);
    emit changed();
}

void StampTool::level_changed(bool whole)
{
    // A load, a clear or a new width: the outlined cells are not the ones captured.
    if (whole)
        _captured = {};
    emit changed();
}

CanvasOverlay StampTool::overlay() const
{
    CanvasOverlay overlay;
    overlay.outline = captured();
    if (!holding() || !_pointer)
        return overlay;
    const CellPos top_left = top_left_at(*_pointer);
    overlay.preview = plan_stamp(_document.level(), _stamp, top_left, _empties).edits;
    overlay.footprint = footprint(_stamp, top_left);
    return overlay;
}

Stamp StampTool::outlined_or_held() const
{
    // The outline stands for the cells under it as they are now, whatever
    // undo or redo did to them since the capture.
    const QRect cells = captured();
    return cells.isEmpty() ? _stamp : capture_stamp(_document.level(), cells);
}

QString StampTool::copy()
{
    if (!holding())
        return QStringLiteral("Nothing to copy: ") + CAPTURE_HINT;
    const Stamp stamp = outlined_or_held();
    QGuiApplication::clipboard()->setText(stamp_text(stamp));
    return QStringLiteral("Copied %1 to the clipboard").arg(size_of(stamp));
}

QString StampTool::cut()
{
    const QRect cells = captured();
    if (cells.isEmpty())
        return QStringLiteral("Nothing to cut: ") + CAPTURE_HINT;
    const Stamp stamp = outlined_or_held();
    QGuiApplication::clipboard()->setText(stamp_text(stamp));
    _document.erase_cells(cells, QStringLiteral("Cut"));
    return QStringLiteral("Cut %1 to the clipboard").arg(size_of(stamp));
}

QString StampTool::paste()
{
    StampReading reading = read_stamp_text(QGuiApplication::clipboard()->text());
    if (!reading.stamp)
        return reading.problem;
    hold(std::move(*reading.stamp));
    return {};
}

QString StampTool::erase()
{
    const QRect cells = captured();
    if (cells.isEmpty())
        return QStringLiteral("Nothing to delete: ") + CAPTURE_HINT;
    _document.erase_cells(cells, QStringLiteral("Delete"));
    return {};
}

void StampTool::mirror_level()
{
    const QRect cells = captured();
    _document.mirror_level();
    // The outline follows the cells it stood for.
    if (!cells.isEmpty()) {
        const int width = _document.level().cells().width();
        _captured = {width - 1 - cells.right(), cells.top(), cells.width(), cells.height()};
        emit changed();
    }
}
