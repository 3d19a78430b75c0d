/*
 * Plans lines, rectangles, flood fills and replacements without changing the level. Each collects
 * its target cells, and plan_cells runs the placement rules over them in order. plan_cells keeps a
 * running class count and records the edits and one tally. apply_plan writes a plan's edits to the
 * level afterwards. For the bear and the door, apply_plan first clears the other copies.
 */
#include "level_shapes.h"

#include "cell_shapes.h"

#include <array>

namespace {

CellType placed_kind(CellType tool)
{
    return tool == ERASER ? EMPTY : tool;
}

// The rules for each cell of `cells`, in their order.
ShapePlan plan_cells(const LevelModel &level, const std::vector<CellPos> &cells, CellType tool,
                     CellPos piece_at)
{
    ShapePlan plan;
    const CellType placed = placed_kind(tool);
    // A bear or a door goes only to `piece_at` (the release cell for shapes, the clicked cell for
    // fills), and all other cells are ignored.
    if (is_unique_piece(placed)) {
        if (level.editable(piece_at))
            plan.edits.push_back({piece_at, placed});
        return plan;
    }
    // Only the placed kind's class can refuse a cell, so its count is all to follow.
    const int limit = placement_limit(placed);
    // The level is not changed while planning, so the class count is followed locally as cells are
    // accepted.
    int count = level.class_count(placed);
    if (limit > 0)
        plan.tally.kind = placed;
    plan.edits.reserve(cells.size());
    for (const CellPos at : cells) {
        if (!level.editable(at))
            continue;
        const CellType old = level.grid[at.col][at.row];
        if (limit > 0) {
            ++plan.tally.wanted;
            if (old != placed) {
                // A member of the same class is replaced one for one.
                const bool same = same_counted_class(old, placed);
                // Example: with limit L and count L, a cell over EMPTY is skipped, while a cell
                // over a same-class kind is accepted and the count stays L.
                if (count - (same ? 1 : 0) >= limit)
                    continue;
                count += same ? 0 : 1;
            }
            ++plan.tally.placed;
        }
        // Cells that already hold the kind produce no edit but still count as placed.
        if (old != placed)
            plan.edits.push_back({at, placed});
    }
    return plan;
}

} // namespace

ShapePlan plan_shape(const LevelModel &level, Shape shape, CellPos press, CellPos release,
                     CellType tool)
{
    const std::vector<CellPos> cells =
        shape == Shape::Line ? line_cells(press, release) : rectangle_cells(press, release);
    return plan_cells(level, cells, tool, release);
}

std::vector<CellPos> fill_region(const LevelModel &level, CellPos start)
{
    std::vector<CellPos> region;
    if (!level.editable(start))
        return region;
    const CellType kind = level.grid[start.col][start.row];
    std::array<bool, GRID_WIDTH * GRID_HEIGHT> seen{};
    auto visit = [&](CellPos at) {
        // The bound is the level's width, so the fill never spreads into BLANK columns.
        if (at.col < 0 || at.row < 0 || at.col >= level.width || at.row >= GRID_HEIGHT)
            return;
        bool &was_seen = seen[std::size_t(at.col * GRID_HEIGHT + at.row)];
        if (was_seen || level.grid[at.col][at.row] != kind)
            return;
        was_seen = true;
        region.push_back(at);
    };
    // Breadth first: the region itself is the queue, so cells come nearest first.
    visit(start);
    // Neighbours are visited up, left, right, then down.
    for (std::size_t next = 0; next < region.size(); ++next) {
        const CellPos at = region[next];
        visit({at.col, at.row - 1});
        visit({at.col - 1, at.row});
        visit({at.col + 1, at.row});
        visit({at.col, at.row + 1});
    }
    return region;
}

ShapePlan plan_fill(const LevelModel &level, CellPos at, CellType tool)
{
    return plan_cells(level, fill_region(level, at), tool, at);
}

ShapePlan plan_replace(const LevelModel &level, CellType find, CellType put)
{
    // Mapping the eraser to EMPTY lets a replacement search for empty cells.
    if (find == ERASER)
        find = EMPTY;
    // The bear and the door are never searched for or put by a replacement.
    if (is_unique_piece(find) || is_unique_piece(put))
        return {};
    std::vector<CellPos> cells;
    for (int row = 0; row < GRID_HEIGHT; ++row)
        for (int col = 0; col < level.width; ++col)
            if (level.grid[col][row] == find)
                cells.push_back({col, row});
    // `piece_at` is not used here, since `put` is never a bear or a door.
    return plan_cells(level, cells, put, {});
}

void apply_plan(LevelModel &level, const ShapePlan &plan)
{
    for (const CellEdit &edit : plan.edits) {
        // The other copies of a bear or a door are cleared before its new cell is set.
        if (is_unique_piece(edit.kind))
            level.remove_other_pieces(edit.kind, edit.at.col, edit.at.row);
        level.set_cell(edit.at, edit.kind);
    }
}
