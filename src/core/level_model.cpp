#include "level_model.h"

#include "cell_shapes.h"
#include "level_text.h"

#include <algorithm>

namespace {

// The counted classes; no kind is in two.
enum class Counted { None, Bunnies, Crates, Moving };

Counted counted_class(CellType cell)
{
    if (is_bunny(cell))
        return Counted::Bunnies;
    if (is_crate(cell))
        return Counted::Crates;
    if (is_moving(cell))
        return Counted::Moving;
    return Counted::None;
}

} // namespace

int placement_limit(CellType kind)
{
    switch (counted_class(kind)) {
    case Counted::Bunnies:
        return MAX_BUNNIES;
    case Counted::Crates:
        return MAX_CRATES;
    case Counted::Moving:
        return MAX_MOVING_BRICKS;
    case Counted::None:
        break;
    }
    return 0;
}

bool same_counted_class(CellType a, CellType b)
{
    const Counted of_a = counted_class(a);
    return of_a != Counted::None && of_a == counted_class(b);
}

Grid LevelModel::empty_grid(int width)
{
    Grid g;
    for (int col = 0; col < GRID_WIDTH; ++col)
        g[col].fill(col < width ? EMPTY : BLANK);
    return g;
}

void LevelModel::set_up_fresh()
{
    width = MIN_WIDTH;
    grid = make_grid();
    grid[10][10] = DOOR;
    grid[14][10] = BEAR;
    apply_width_rule();
}

void LevelModel::apply_width_rule()
{
    for (int col = MIN_WIDTH; col < GRID_WIDTH; ++col) {
        for (int row = 0; row < GRID_HEIGHT; ++row) {
            CellType &cell = grid[col][row];
            if (col < width) {
                if (cell == BLANK)
                    cell = EMPTY;
            } else {
                cell = BLANK;
            }
        }
    }
    recount();
}

void LevelModel::recount()
{
    bunny_count = 0;
    crate_count = 0;
    moving_count = 0;
    for (const GridColumn &col : grid) {
        for (CellType c : col) {
            bunny_count += is_bunny(c);
            crate_count += is_crate(c);
            moving_count += is_moving(c);
        }
    }
}

int LevelModel::get_property(QStringView key) const
{
    if (key == u"width")
        return width;
    if (key == u"bonusTimerMinutes")
        return bonus_timer_minutes;
    if (key == u"bonusTimerSeconds")
        return bonus_timer_seconds;
    if (key == u"survivalBonus")
        return survival_bonus;
    return 0;
}

bool LevelModel::set_property(QStringView key, int value)
{
    if (key == u"width") {
        width = std::clamp(value, MIN_WIDTH, GRID_WIDTH);
        apply_width_rule();
    } else if (key == u"bonusTimerMinutes") {
        bonus_timer_minutes = value;
    } else if (key == u"bonusTimerSeconds") {
        bonus_timer_seconds = std::clamp(value, 0, 59);
    } else if (key == u"survivalBonus") {
        survival_bonus = std::clamp(value, 100, 1500);
    } else {
        return false;
    }
    return true;
}

void LevelModel::clear_fill(CellType fill)
{
    set_up_fresh();
    for (GridColumn &col : grid)
        for (CellType &cell : col)
            if (cell == EMPTY)
                cell = fill;
    recount();
}

int *LevelModel::counter_of(CellType cell)
{
    switch (counted_class(cell)) {
    case Counted::Bunnies:
        return &bunny_count;
    case Counted::Crates:
        return &crate_count;
    case Counted::Moving:
        return &moving_count;
    case Counted::None:
        break;
    }
    return nullptr;
}

int LevelModel::class_count(CellType kind) const
{
    switch (counted_class(kind)) {
    case Counted::Bunnies:
        return bunny_count;
    case Counted::Crates:
        return crate_count;
    case Counted::Moving:
        return moving_count;
    case Counted::None:
        break;
    }
    return 0;
}

bool LevelModel::placement_refused(CellType old, CellType placed) const
{
    const int limit = placement_limit(placed);
    if (limit == 0)
        return false;
    // Replacing a member of the same class is one for one.
    const int n = class_count(placed) - (same_counted_class(old, placed) ? 1 : 0);
    return n >= limit;
}

void LevelModel::move_counters(CellType old, CellType placed)
{
    if (int *counter = counter_of(old))
        --*counter;
    if (int *counter = counter_of(placed))
        ++*counter;
}

void LevelModel::remove_other_pieces(CellType piece, int target_col, int target_row)
{
    // Each column gives up at most its top-most one, so a loaded level with
    // several copies loses one per column per scan.
    for (int col = 0; col < GRID_WIDTH; ++col) {
        for (int row = 0; row < GRID_HEIGHT; ++row) {
            if (grid[col][row] != piece || (col == target_col && row == target_row))
                continue;
            grid[col][row] = EMPTY;
            break;
        }
    }
}

void LevelModel::set_cell(CellPos at, CellType kind)
{
    CellType &cell = grid[at.col][at.row];
    move_counters(cell, kind);
    cell = kind;
}

CellType LevelModel::toggle_cell(int col, int row, CellType tool)
{
    const CellType old = grid[col][row];
    const CellType placed = (tool == ERASER || old == tool) ? EMPTY : tool;
    if (placed == tool && placement_refused(old, placed))
        return tool;
    if (is_unique_piece(placed))
        remove_other_pieces(placed, col, row);
    move_counters(old, placed);
    grid[col][row] = placed;
    return placed;
}

std::optional<Stroke> LevelModel::press(int col, int row, CellType tool, PlacementTally *tally)
{
    if (!editable({col, row}))
        return std::nullopt;
    Stroke stroke;
    stroke.active = true;
    stroke.last_col = stroke.pointer_col = col;
    stroke.last_row = stroke.pointer_row = row;
    stroke.under = grid[col][row];
    stroke.type = toggle_cell(col, row, tool);
    if (tally && placement_limit(stroke.type) > 0) {
        *tally = {stroke.type, grid[col][row] == stroke.type ? 1 : 0, 1};
    }
    return stroke;
}

bool LevelModel::drag_step(Stroke &stroke, int col, int row, PlacementTally *tally)
{
    if (!stroke.active)
        return false;
    const CellPos from{stroke.pointer_col, stroke.pointer_row};
    const CellPos to{col, row};
    if (to == from)
        return false;
    stroke.pointer_col = col;
    stroke.pointer_row = row;
    if (tally)
        *tally = {stroke.type, 0, 0};
    // The pointer jumps between the positions the window system reports; the
    // cells it crossed on the way are painted as well.
    bool painted = false;
    const std::vector<CellPos> path = line_cells(from, to);
    for (std::size_t i = 1; i < path.size(); ++i)
        painted |= drag_onto(stroke, path[i], tally);
    return painted;
}

bool LevelModel::drag_onto(Stroke &stroke, CellPos at, PlacementTally *tally)
{
    if (at.col >= width || (at.col == stroke.last_col && at.row == stroke.last_row))
        return false;
    const CellType old = grid[at.col][at.row];
    if (is_unique_piece(old))
        return false;
    const CellPos last{stroke.last_col, stroke.last_row};
    if (is_unique_piece(stroke.type)) {
        // The piece moves on and the cell it stood on gets back what it held.
        if (grid[last.col][last.row] == stroke.type)
            set_cell(last, stroke.under);
        remove_other_pieces(stroke.type, at.col, at.row);
        stroke.under = old;
    } else {
        const bool counted = placement_limit(stroke.type) > 0;
        if (tally && counted)
            ++tally->wanted;
        if (placement_refused(old, stroke.type))
            return false;
        if (tally && counted)
            ++tally->placed;
    }
    set_cell(at, stroke.type);
    stroke.last_col = at.col;
    stroke.last_row = at.row;
    return true;
}

QString LevelModel::text() const
{
    return write_level_text(grid, bonus_timer_minutes, bonus_timer_seconds, survival_bonus);
}

void LevelModel::load_text(QStringView text)
{
    const LevelData level = read_level_text(text);
    grid = level.grid;
    width = level.width;
    bonus_timer_minutes = level.bonus_timer_minutes;
    bonus_timer_seconds = level.bonus_timer_seconds;
    survival_bonus = level.survival_bonus;
    apply_width_rule();
}
