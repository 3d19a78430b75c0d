/*
 * Works out where the keyboard cursor lands after a move. The start cell is first pulled inside
 * the level's cell rectangle. Jumps go to an edge of that rectangle, single steps are clamped back
 * into it, and kind moves walk along the line until the kind changes.
 */
#include "cursor_moves.h"

#include "tool_names.h"

#include <algorithm>

namespace {

struct Step {
    int dcol;
    int drow;
};

// Plain and kind moves share a direction; the edge jumps get no step.
Step step_of(CursorMove move)
{
    switch (move) {
    case CursorMove::Left:
    case CursorMove::KindLeft:
        return {-1, 0};
    case CursorMove::Right:
    case CursorMove::KindRight:
        return {1, 0};
    case CursorMove::Up:
    case CursorMove::KindUp:
        return {0, -1};
    case CursorMove::Down:
    case CursorMove::KindDown:
        return {0, 1};
    default:
        return {0, 0};
    }
}

} // namespace

CellPos keep_in_level(const LevelModel &level, CellPos cell)
{
    const QRect cells = level.cells();
    // QRect's right() and bottom() are the last column and row themselves, so the clamp lands on a
    // cell of the level.
    return {std::clamp(cell.col, cells.left(), cells.right()),
            std::clamp(cell.row, cells.top(), cells.bottom())};
}

CellPos move_cursor(const LevelModel &level, CellPos from, CursorMove move)
{
    // Clamped first so the cell whose kind is read below lies inside the level.
    from = keep_in_level(level, from);
    const QRect cells = level.cells();
    switch (move) {
    case CursorMove::RowStart:
        return {cells.left(), from.row};
    case CursorMove::RowEnd:
        return {cells.right(), from.row};
    case CursorMove::Top:
        return {from.col, cells.top()};
    case CursorMove::Bottom:
        return {from.col, cells.bottom()};
    case CursorMove::Left:
    case CursorMove::Right:
    case CursorMove::Up:
    case CursorMove::Down: {
        const Step step = step_of(move);
        return keep_in_level(level, {from.col + step.dcol, from.row + step.drow});
    }
    case CursorMove::KindLeft:
    case CursorMove::KindRight:
    case CursorMove::KindUp:
    case CursorMove::KindDown:
        break;
    }
    const Step step = step_of(move);
    const CellType kind = level.at(from);
    CellPos at = from;
    // The first cell of another kind ends the walk and is the result. With none, the walk ends on
    // the last cell inside, and a cursor already at that edge stays put.
    for (CellPos next{at.col + step.dcol, at.row + step.drow}; level.inside(next);
         next = {next.col + step.dcol, next.row + step.drow}) {
        at = next;
        if (level.at(at) != kind)
            break;
    }
    return at;
}

QString cell_announcement(const LevelModel &level, CellPos cell)
{
    return QStringLiteral("Row %1, column %2: %3")
        .arg(cell.row)
        .arg(cell.col)
        .arg(kind_name(level.at(cell)));
}
