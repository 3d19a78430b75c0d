#include "level_model.h"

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

bool is_unique_piece(CellType cell)
{
    return cell == BEAR || cell == DOOR;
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

bool LevelModel::placement_refused(CellType old, CellType placed) const
{
    const Counted placed_class = counted_class(placed);
    int n = 0;
    int limit = 0;
    switch (placed_class) {
    case Counted::Bunnies:
        n = bunny_count;
        limit = MAX_BUNNIES;
        break;
    case Counted::Crates:
        n = crate_count;
        limit = MAX_CRATES;
        break;
    case Counted::Moving:
        n = moving_count;
        limit = MAX_MOVING_BRICKS;
        break;
    case Counted::None:
        return false;
    }
    // Replacing a member of the same class is one for one.
    if (counted_class(old) == placed_class)
        --n;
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

CellType LevelModel::toggle_cell(int col, int row, CellType tool, bool *refused)
{
    const CellType old = grid[col][row];
    const CellType placed = (tool == ERASER || old == tool) ? EMPTY : tool;
    if (placed == tool && placement_refused(old, placed)) {
        if (refused)
            *refused = true;
        return tool;
    }
    if (is_unique_piece(placed))
        remove_other_pieces(placed, col, row);
    move_counters(old, placed);
    grid[col][row] = placed;
    return placed;
}

std::optional<Stroke> LevelModel::press(int col, int row, CellType tool, bool *refused)
{
    if (col >= width || is_unique_piece(grid[col][row]))
        return std::nullopt;
    Stroke stroke;
    stroke.active = true;
    stroke.last_col = col;
    stroke.last_row = row;
    stroke.type = toggle_cell(col, row, tool, refused);
    return stroke;
}

bool LevelModel::drag_step(Stroke &stroke, int col, int row, bool *refused)
{
    if (!stroke.active || col >= width)
        return false;
    if (col == stroke.last_col && row == stroke.last_row)
        return false;
    const CellType old = grid[col][row];
    if (is_unique_piece(old))
        return false;
    // The piece leaves the cell it held and moves with the pointer.
    if (is_unique_piece(stroke.type))
        remove_other_pieces(stroke.type, col, row);
    if (placement_refused(old, stroke.type)) {
        if (refused)
            *refused = true;
        return false;
    }
    move_counters(old, stroke.type);
    stroke.last_col = col;
    stroke.last_row = row;
    grid[col][row] = stroke.type;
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
