#include "stamp_plans.h"

#include <algorithm>
#include <optional>

namespace {

bool on_level(const LevelModel &level, CellPos at)
{
    return level_cells(level).contains(at.col, at.row);
}

CellPos offset(CellPos at, int col, int row)
{
    return {at.col + col, at.row + row};
}

// Where the stamp's first `piece` in reading order lands, if on the level.
std::optional<CellPos> piece_target(const LevelModel &level, const Stamp &stamp, CellPos top_left,
                                    CellType piece)
{
    for (int row = 0; row < stamp.height; ++row)
        for (int col = 0; col < stamp.width; ++col)
            if (stamp.at(col, row) == piece)
                if (const CellPos at = offset(top_left, col, row); on_level(level, at))
                    return at;
    return std::nullopt;
}

// The pieces belong to no counted class, so the counters stay as they are.
void remove_all(LevelModel &level, CellType piece)
{
    for (GridColumn &column : level.grid)
        std::replace(column.begin(), column.end(), piece, EMPTY);
}

PlacementTally &tally_for(std::vector<PlacementTally> &tallies, CellType kind)
{
    for (PlacementTally &tally : tallies)
        if (same_counted_class(tally.kind, kind))
            return tally;
    return tallies.emplace_back(PlacementTally{kind, 0, 0});
}

// Puts the stamp down on `level` itself, by the rules of the header.
void put_down(LevelModel &level, const Stamp &stamp, CellPos top_left, EmptyCells empties,
              std::vector<PlacementTally> &tallies)
{
    const std::optional<CellPos> bear = piece_target(level, stamp, top_left, BEAR);
    const std::optional<CellPos> door = piece_target(level, stamp, top_left, DOOR);
    const bool bear_on_door = bear && level.grid[bear->col][bear->row] == DOOR;
    const bool door_on_bear = door && level.grid[door->col][door->row] == BEAR;
    // A piece may land on the other only when that one moves as well.
    bool bear_moves = bear.has_value();
    bool door_moves = door.has_value();
    for (int settle = 0; settle < 2; ++settle) {
        bear_moves = bear_moves && (!bear_on_door || door_moves);
        door_moves = door_moves && (!door_on_bear || bear_moves);
    }
    if (bear_moves)
        remove_all(level, BEAR);
    if (door_moves)
        remove_all(level, DOOR);
    if (bear_moves)
        level.set_cell(*bear, BEAR);
    if (door_moves)
        level.set_cell(*door, DOOR);

    for (int row = 0; row < stamp.height; ++row) {
        for (int col = 0; col < stamp.width; ++col) {
            const CellType kind = stamp.at(col, row);
            const CellPos at = offset(top_left, col, row);
            if (!on_level(level, at) || is_unique_piece(kind))
                continue;
            if (kind == EMPTY && empties == EmptyCells::Skip)
                continue;
            const CellType old = level.grid[at.col][at.row];
            if (is_unique_piece(old))
                continue;
            if (placement_limit(kind) > 0) {
                PlacementTally &tally = tally_for(tallies, kind);
                ++tally.wanted;
                if (level.placement_refused(old, kind))
                    continue;
                ++tally.placed;
            }
            level.set_cell(at, kind);
        }
    }
}

// Every cell of `after` that differs from `before`, row by row.
std::vector<CellEdit> differences(const LevelModel &before, const LevelModel &after)
{
    std::vector<CellEdit> edits;
    for (int row = 0; row < GRID_HEIGHT; ++row)
        for (int col = 0; col < GRID_WIDTH; ++col)
            if (after.grid[col][row] != before.grid[col][row])
                edits.push_back({{col, row}, after.grid[col][row]});
    return edits;
}

void empty_cells(LevelModel &level, const QRect &cells)
{
    const QRect inside = cells.intersected(level_cells(level));
    for (int row = inside.top(); row <= inside.bottom(); ++row)
        for (int col = inside.left(); col <= inside.right(); ++col)
            if (!is_unique_piece(level.grid[col][row]))
                level.set_cell({col, row}, EMPTY);
}

} // namespace

bool StampPlan::refused() const
{
    return std::any_of(tallies.begin(), tallies.end(),
                       [](const PlacementTally &tally) { return tally.refused(); });
}

StampPlan plan_stamp(const LevelModel &level, const Stamp &stamp, CellPos top_left,
                     EmptyCells empties)
{
    // Worked out on a copy (a few kilobytes) and compared: what the rules leave
    // is the plan, however the bear, the door and the limits played out.
    StampPlan plan;
    LevelModel after = level;
    put_down(after, stamp, top_left, empties, plan.tallies);
    plan.edits = differences(level, after);
    return plan;
}

StampPlan plan_move(const LevelModel &level, const QRect &from, CellPos to, EmptyCells empties)
{
    StampPlan plan;
    const Stamp stamp = capture_stamp(level, from);
    LevelModel after = level;
    // The bear and the door stay until the stamp's own land; one that cannot
    // land keeps its cell.
    empty_cells(after, from);
    put_down(after, stamp, to, empties, plan.tallies);
    plan.edits = differences(level, after);
    return plan;
}

StampPlan plan_erase(const LevelModel &level, const QRect &cells)
{
    StampPlan plan;
    LevelModel after = level;
    empty_cells(after, cells);
    plan.edits = differences(level, after);
    return plan;
}

StampPlan plan_mirror_level(const LevelModel &level)
{
    StampPlan plan;
    LevelModel after = level;
    const int width = level_cells(level).width();
    for (int col = 0; col < width; ++col)
        for (int row = 0; row < GRID_HEIGHT; ++row)
            after.grid[col][row] = mirrored(level.grid[width - 1 - col][row], Mirror::LeftRight);
    plan.edits = differences(level, after);
    return plan;
}

void apply_edits(LevelModel &level, const std::vector<CellEdit> &edits)
{
    for (const CellEdit &edit : edits)
        level.set_cell(edit.at, edit.kind);
}
