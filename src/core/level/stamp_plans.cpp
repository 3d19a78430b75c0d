/*
 * Builds plans for putting a stamp down, moving a block of cells, erasing a block and mirroring
 * the whole level. Each public function passes plan_on_copy a lambda that edits the `after` level
 * and may add to a list of placement tallies. put_down does the shared work. It first settles and
 * moves the bear and the door as whole pieces. It then puts every other stamp cell down in reading
 * order through LevelModel::place, which applies the width, the piece and the limit rules.
 */
#include "stamp_plans.h"

#include <optional>

namespace {

CellPos offset(CellPos at, int col, int row)
{
    return {at.col + col, at.row + row};
}

// Where the stamp's first `piece` in reading order lands, if inside the level.
std::optional<CellPos> piece_target(const LevelModel &level, const Stamp &stamp, CellPos top_left,
                                    CellType piece)
{
    // Scans row by row, so a stamp holding two bears uses the first one in reading order that
    // lands inside; the other copies are skipped by put_down's own loop, which passes over unique
    // pieces.
    for (int row = 0; row < stamp.height; ++row)
        for (int col = 0; col < stamp.width; ++col)
            if (stamp.at(col, row) == piece)
                if (const CellPos at = offset(top_left, col, row); level.inside(at))
                    return at;
    return std::nullopt;
}

// Puts the stamp down on `level` itself, by the rules of the header.
void put_down(LevelModel &level, const Stamp &stamp, CellPos top_left, EmptyCells empties,
              std::vector<PlacementTally> &tallies)
{
    const std::optional<CellPos> bear = piece_target(level, stamp, top_left, BEAR);
    const std::optional<CellPos> door = piece_target(level, stamp, top_left, DOOR);
    // Whether each piece would land on the cell where the level's other unique piece now stands.
    const bool bear_on_door = bear && level.at(*bear) == DOOR;
    const bool door_on_bear = door && level.at(*door) == BEAR;
    // A piece may land on the other only when that one moves as well.
    bool bear_moves = bear.has_value();
    bool door_moves = door.has_value();
    // Example: the stamp's bear lands on the level's door and the stamp holds no door, so
    // door_moves starts false, bear_moves turns false and the bear stays. If the stamp's door
    // lands on the level's bear at the same time, both stay true and the two pieces trade cells.
    for (int settle = 0; settle < 2; ++settle) {
        bear_moves = bear_moves && (!bear_on_door || door_moves);
        door_moves = door_moves && (!door_on_bear || bear_moves);
    }
    // put_piece clears the level's other copy before setting the cell; a piece that does not move
    // keeps its old cell, and place below will not overwrite it because that cell is not editable.
    if (bear_moves)
        level.put_piece(*bear, BEAR);
    if (door_moves)
        level.put_piece(*door, DOOR);

    for (int row = 0; row < stamp.height; ++row) {
        for (int col = 0; col < stamp.width; ++col) {
            const CellType kind = stamp.at(col, row);
            // The unique pieces were handled above; under Skip the stamp's EMPTY cells leave the
            // level's cells beneath them as they are.
            if (is_unique_piece(kind) || (kind == EMPTY && empties == EmptyCells::Skip))
                continue;
            // place passes over cells beyond the width or holding the bear or the door, and
            // records each counted placement in `tallies`.
            level.place(offset(top_left, col, row), kind, tallies);
        }
    }
}

void empty_cells(LevelModel &level, const QRect &cells)
{
    // Cutting the rectangle to the level's cells first keeps the loops inside the grid; empty_cell
    // then also passes over cells beyond the width and the bear and the door.
    const QRect inside = cells.intersected(level.cells());
    for (int row = inside.top(); row <= inside.bottom(); ++row)
        for (int col = inside.left(); col <= inside.right(); ++col)
            level.empty_cell({col, row});
}

} // namespace

StampPlan plan_stamp(const LevelModel &level, const Stamp &stamp, CellPos top_left,
                     EmptyCells empties)
{
    return plan_on_copy(level, [&](LevelModel &after, std::vector<PlacementTally> &tallies) {
        put_down(after, stamp, top_left, empties, tallies);
    });
}

StampPlan plan_move(const LevelModel &level, const QRect &from, CellPos to, EmptyCells empties)
{
    // Captured from the unchanged level, so emptying `from` in the copy cannot alter what gets put
    // down.
    const Stamp stamp = capture_stamp(level, from);
    return plan_on_copy(level, [&](LevelModel &after, std::vector<PlacementTally> &tallies) {
        // The bear and the door stay until the stamp's own land; one that
        // cannot land keeps its cell.
        empty_cells(after, from);
        // The bear and the door are still in `from` here; put_piece inside put_down removes the
        // old copy when the lifted one lands.
        put_down(after, stamp, to, empties, tallies);
    });
}

StampPlan plan_erase(const LevelModel &level, const QRect &cells)
{
    return plan_on_copy(level, [&](LevelModel &after, std::vector<PlacementTally> &) {
        // No counted kind is placed, so the tallies stay untouched.
        empty_cells(after, cells);
    });
}

StampPlan plan_mirror_level(const LevelModel &level)
{
    return plan_on_copy(level, [&](LevelModel &after, std::vector<PlacementTally> &) {
        // Reads the untouched `level` while writing `after`, so no column is read after it is
        // overwritten; with width 29, column 0 takes column 28 mirrored, and columns beyond the
        // width are not touched.
        const int width = level.edit_width();
        for (int col = 0; col < width; ++col)
            for (int row = 0; row < GRID_HEIGHT; ++row)
                after.set_cell({col, row},
                               mirrored(level.at({width - 1 - col, row}), Mirror::LeftRight));
    });
}
