/*
 * Holds the level being edited: its grid, its settings and counters for the classes of kinds that
 * have a placement limit. PlacementCounts keeps a count per class and decides whether a placement
 * would pass a class's limit. LevelModel edits cells through set_cell, press and drag_step for
 * mouse strokes, place for stamps, and put_piece for the bear and the door. Loading, width changes
 * and clears rewrite the grid directly and then recount, so the counters match the grid again.
 */
#include "level_model.h"

#include "cell_shapes.h"
#include "level_text.h"

#include <algorithm>
#include <array>

namespace {

// The counted classes, in the order of PlacementCounts' counters; no kind is in two.
enum class Counted { None, Bunnies, Crates, Moving };

// The counter index from PlacementCounts doubles as the Counted value, with 0 standing for None.
Counted counted_class(CellType cell)
{
    return Counted(PlacementCounts::counter_of(cell));
}

// Finds the tally of the kind's class, so kinds of one class share one tally; the first kind of a
// class seen starts a new tally with zero counts.
PlacementTally &tally_for(std::vector<PlacementTally> &tallies, CellType kind)
{
    for (PlacementTally &tally : tallies)
        if (same_counted_class(tally.kind, kind))
            return tally;
    return tallies.emplace_back(PlacementTally{kind, 0, 0});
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
    // Checking for None keeps two kinds without a class from counting as one class, so replacing
    // such a cell is never treated as a one-for-one swap.
    return of_a != Counted::None && of_a == counted_class(b);
}

// --- PlacementCounts ---------------------------------------------------------------------

PlacementCounts PlacementCounts::of(const Grid &grid)
{
    // Counts as if every cell were placed over an EMPTY one.
    PlacementCounts counts;
    for (const GridColumn &col : grid)
        for (CellType c : col)
            counts.move(EMPTY, c);
    return counts;
}

int PlacementCounts::of(CellType kind) const
{
    const std::size_t at = counter_of(kind);
    // Counter 0 is the slot for kinds without a class and always reads 0 here.
    return at == 0 ? 0 : _counters[at];
}

bool PlacementCounts::refuses(CellType old, CellType placed) const
{
    const int limit = placement_limit(placed);
    if (limit == 0)
        return false;
    // A cell of the same class being replaced frees its slot: with limit L and L already counted,
    // placing over a same-class cell gives n = L - 1 and is allowed, while placing over EMPTY
    // gives L and is refused.
    const int n = of(placed) - (same_counted_class(old, placed) ? 1 : 0);
    return n >= limit;
}

bool LevelPlan::refused() const
{
    // A plan counts as refused when any class placed fewer cells than it wanted.
    return std::any_of(tallies.begin(), tallies.end(),
                       [](const PlacementTally &tally) { return tally.refused(); });
}

// --- LevelModel --------------------------------------------------------------------------

LevelModel::LevelModel() : _grid(empty_grid(MIN_WIDTH)) {}

LevelModel LevelModel::read(QStringView text)
{
    LevelModel level;
    level.load_text(text);
    return level;
}

LevelModel LevelModel::fresh()
{
    LevelModel level;
    level.set_up_fresh();
    return level;
}

Grid LevelModel::empty_grid(int width)
{
    Grid g;
    // Columns from `width` on are BLANK, marking cells outside the level.
    for (int col = 0; col < GRID_WIDTH; ++col)
        g[col].fill(col < width ? EMPTY : BLANK);
    return g;
}

int LevelModel::edit_width() const
{
    // Clamped so loops over the width never pass the grid.
    return std::clamp(_settings.width, 0, GRID_WIDTH);
}

int LevelModel::get_property(QStringView key) const
{
    if (key == u"width")
        return _settings.width;
    if (key == u"bonusTimerMinutes")
        return _settings.bonus_timer_minutes;
    if (key == u"bonusTimerSeconds")
        return _settings.bonus_timer_seconds;
    if (key == u"survivalBonus")
        return _settings.survival_bonus;
    return 0;
}

QString LevelModel::text() const
{
    return write_level_text(_grid, _settings.bonus_timer_minutes, _settings.bonus_timer_seconds,
                            _settings.survival_bonus);
}

LevelCheck LevelModel::check() const
{
    return check_level(_grid);
}

std::vector<CellEdit> LevelModel::differences(const LevelModel &other) const
{
    // A preview asks this at every pointer move and changes a few columns:
    // whole columns compare at once, and only the changed ones cell by cell,
    // still in reading order.
    std::array<int, GRID_WIDTH> changed;
    // Only the first `columns` entries of `changed` are filled and read.
    std::size_t columns = 0;
    for (int col = 0; col < GRID_WIDTH; ++col)
        if (other._grid[col] != _grid[col])
            changed[columns++] = col;
    std::vector<CellEdit> edits;
    // Rows outside and changed columns inside keep the edits in reading order even though the
    // columns were found first.
    for (int row = 0; row < GRID_HEIGHT; ++row)
        for (std::size_t i = 0; i < columns; ++i) {
            const int col = changed[i];
            if (other._grid[col][row] != _grid[col][row])
                edits.push_back({{col, row}, other._grid[col][row]});
        }
    return edits;
}

void LevelModel::recount()
{
    _counts = PlacementCounts::of(_grid);
}

void LevelModel::set_up_fresh()
{
    _settings.width = MIN_WIDTH;
    _grid = make_grid();
    _grid[10][10] = DOOR;
    _grid[14][10] = BEAR;
    apply_width_rule();
}

void LevelModel::apply_width_rule()
{
    // Starts at MIN_WIDTH, so the columns below it are never turned BLANK.
    for (int col = MIN_WIDTH; col < GRID_WIDTH; ++col) {
        for (int row = 0; row < GRID_HEIGHT; ++row) {
            CellType &cell = _grid[col][row];
            if (col < _settings.width) {
                if (cell == BLANK)
                    cell = EMPTY;
            } else {
                cell = BLANK;
            }
        }
    }
    // Cells were written directly, bypassing the counters, so the counters are rebuilt from the
    // grid.
    recount();
}

bool LevelModel::set_property(QStringView key, int value)
{
    if (key == u"width") {
        // The width is clamped to MIN_WIDTH..GRID_WIDTH, seconds to 0..59 and the survival bonus
        // to 100..1500; the minutes are stored unclamped.
        _settings.width = std::clamp(value, MIN_WIDTH, GRID_WIDTH);
        apply_width_rule();
    } else if (key == u"bonusTimerMinutes") {
        _settings.bonus_timer_minutes = value;
    } else if (key == u"bonusTimerSeconds") {
        _settings.bonus_timer_seconds = std::clamp(value, 0, 59);
    } else if (key == u"survivalBonus") {
        _settings.survival_bonus = std::clamp(value, 100, 1500);
    } else {
        return false;
    }
    return true;
}

void LevelModel::clear_fill(CellType fill)
{
    set_up_fresh();
    // Only EMPTY cells take the fill, so the bear, the door and the BLANK columns stay.
    for (GridColumn &col : _grid)
        for (CellType &cell : col)
            if (cell == EMPTY)
                cell = fill;
    recount();
}

void LevelModel::load_text(QStringView text)
{
    load(read_level_text(text));
}

void LevelModel::load(const LevelData &level)
{
    _grid = level.grid;
    _settings = {level.width, level.bonus_timer_minutes, level.bonus_timer_seconds,
                 level.survival_bonus};
    // The width rule ends with a recount, so the counters match the loaded grid.
    apply_width_rule();
}

void LevelModel::apply(const LevelPlan &plan)
{
    // Edits are written with no rule applied, so the plan must already obey the rules.
    for (const CellEdit &edit : plan.edits)
        set_cell(edit.at, edit.kind);
}

void LevelModel::remove_other_pieces(CellType piece, CellPos keep)
{
    // Each column gives up at most its top-most one, so a loaded level with
    // several copies loses one per column per scan.
    for (int col = 0; col < GRID_WIDTH; ++col) {
        for (int row = 0; row < GRID_HEIGHT; ++row) {
            // The cell being kept is passed over, so the piece placed there survives.
            if (_grid[col][row] != piece || (CellPos{col, row} == keep))
                continue;
            _grid[col][row] = EMPTY;
            break;
        }
    }
}

void LevelModel::put_piece(CellPos at, CellType piece)
{
    // Clearing the other copies before setting the cell means the cell being set is never the one
    // removed.
    remove_other_pieces(piece, at);
    set_cell(at, piece);
}

CellType LevelModel::toggle_cell(int col, int row, CellType tool)
{
    const CellType old = _grid[col][row];
    // Example: the crate tool on a crate cell gives EMPTY; the eraser always gives EMPTY.
    const CellType placed = (tool == ERASER || old == tool) ? EMPTY : tool;
    // Only a real placement is checked against the limit; emptying a cell never is.
    if (placed == tool && _counts.refuses(old, placed))
        return tool;
    if (is_unique_piece(placed))
        put_piece({col, row}, placed);
    else
        set_cell({col, row}, placed);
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
    stroke.under = _grid[col][row];
    // `under` keeps the cell's content before the toggle.
    stroke.type = toggle_cell(col, row, tool);
    if (tally && placement_limit(stroke.type) > 0)
        *tally = {stroke.type, _grid[col][row] == stroke.type ? 1 : 0, 1};
    return stroke;
}

bool LevelModel::drag_step(Stroke &stroke, int col, int row, PlacementTally *tally)
{
    if (!stroke.active)
        return false;
    const CellPos from{stroke.pointer_col, stroke.pointer_row};
    const CellPos to{col, row};
    // Same cell as the last report: nothing new to paint.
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
    // Starts at 1, skipping the line's first cell, where the pointer was at the previous step.
    for (std::size_t i = 1; i < path.size(); ++i)
        painted |= drag_onto(stroke, path[i], tally);
    return painted;
}

bool LevelModel::drag_onto(Stroke &stroke, CellPos at, PlacementTally *tally)
{
    // The cell painted last is passed over, so a line that starts on it does not paint it twice.
    if (!editable(at) || (at.col == stroke.last_col && at.row == stroke.last_row))
        return false;
    const CellType old = _grid[at.col][at.row];
    const CellPos last{stroke.last_col, stroke.last_row};
    if (is_unique_piece(stroke.type)) {
        // The piece moves on and the cell it stood on gets back what it held.
        if (_grid[last.col][last.row] == stroke.type)
            set_cell(last, stroke.under);
        put_piece(at, stroke.type);
        stroke.under = old;
    } else {
        const bool counted = placement_limit(stroke.type) > 0;
        // `wanted` is counted before the limit check and `placed` after it, so a refused cell
        // shows as wanted but not placed.
        if (tally && counted)
            ++tally->wanted;
        if (_counts.refuses(old, stroke.type))
            return false;
        if (tally && counted)
            ++tally->placed;
        set_cell(at, stroke.type);
    }
    stroke.last_col = at.col;
    stroke.last_row = at.row;
    return true;
}

void LevelModel::place(CellPos at, CellType kind, std::vector<PlacementTally> &tallies)
{
    if (!editable(at))
        return;
    if (is_unique_piece(kind)) {
        put_piece(at, kind);
        return;
    }
    const CellType old = this->at(at);
    if (placement_limit(kind) > 0) {
        PlacementTally &tally = tally_for(tallies, kind);
        ++tally.wanted;
        // A cell that already holds the kind counts as placed without a limit check.
        if (old != kind && _counts.refuses(old, kind))
            return;
        ++tally.placed;
    }
    set_cell(at, kind);
}

void LevelModel::empty_cell(CellPos at)
{
    // Cells beyond the width and the bear and the door are left as they are.
    if (editable(at))
        set_cell(at, EMPTY);
}
