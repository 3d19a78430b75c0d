/*
 * Turns line, rectangle, fill and replace gestures into plans. Each entry point gathers its cells
 * in placing order, and plan_cells runs the model's place over them on a copy, so the plan holds
 * only the cells that changed plus the tallies; the level passed in is never changed.
 */
#include "level_shapes.h"

#include "cell_shapes.h"

#include <array>

namespace {

// `cells` in their order take the tool; a bear or door goes to `piece_at` alone.
ShapePlan plan_cells(const LevelModel &level, const std::vector<CellPos> &cells, CellType tool,
                     CellPos piece_at)
{
    const CellType placed = tool == ERASER ? EMPTY : tool;
    return plan_on_copy(level, [&](LevelModel &after, std::vector<PlacementTally> &tallies) {
        // A piece goes only to piece_at, however many cells the shape covers.
        if (is_unique_piece(placed)) {
            after.place(piece_at, placed, tallies);
            return;
        }
        for (const CellPos at : cells)
            after.place(at, placed, tallies);
    });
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
    // A start outside the level or on the bear or door gives an empty region, hence an empty plan.
    if (!level.editable(start))
        return region;
    const CellType kind = level.at(start);
    std::array<bool, GRID_WIDTH * GRID_HEIGHT> seen{};
    auto visit = [&](CellPos at) {
        if (!level.inside(at))
            return;
        // Column by column: (2, 5) is slot 2 * 18 + 5 = 41. inside() was checked first, so the
        // index stays within the array.
        bool &was_seen = seen[std::size_t(at.col * GRID_HEIGHT + at.row)];
        if (was_seen || level.at(at) != kind)
            return;
        was_seen = true;
        region.push_back(at);
    };
    // Breadth first: the region itself is the queue, so cells come nearest first.
    visit(start);
    // Neighbours are queued up, left, right, down; this order decides which cells are placed when
    // a class limit cuts the fill short.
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
    if (find == ERASER)
        find = EMPTY;
    // Replacing from or to the bear or door gives an empty plan: no edits and no tallies.
    if (is_unique_piece(find) || is_unique_piece(put))
        return {};
    std::vector<CellPos> cells;
    const QRect inside = level.cells();
    for (int row = inside.top(); row <= inside.bottom(); ++row)
        for (int col = inside.left(); col <= inside.right(); ++col)
            if (level.at({col, row}) == find)
                cells.push_back({col, row});
    return plan_cells(level, cells, put, {});
}
