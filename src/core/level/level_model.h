#pragma once

#include "canvas_geometry.h"
#include "cell_types.h"
#include "level_review.h"

#include <QRect>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

struct LevelData;

// A mouse stroke: what its press produced, the cell it painted last, and the
// cell the pointer was in at its last step, where the next step's line starts.
struct Stroke {
    bool active = false;
    CellType type = EMPTY;
    int last_col = 0;
    int last_row = 0;
    int pointer_col = 0;
    int pointer_row = 0;
    // A dragged bear or door: what the cell it stands on held when the drag
    // reached it, given back when it moves on.
    CellType under = EMPTY;
};

// How a placement of a counted kind went: `wanted` cells were to take `kind`
// and `placed` of them hold it now. Fewer placed: its class reached its limit.
struct PlacementTally {
    CellType kind = EMPTY;
    int placed = 0;
    int wanted = 0;
    bool refused() const { return placed < wanted; }
};

// The limit of the counted class `kind` belongs to (50, 50 or 100); 0 for
// every kind outside the counted classes.
int placement_limit(CellType kind);

inline bool is_unique_piece(CellType cell)
{
    return cell == BEAR || cell == DOOR;
}

// Whether `a` and `b` belong to the same counted class; never for kinds outside them.
bool same_counted_class(CellType a, CellType b);

// The placement counters, and the one limit rule every edit spends them by.
class PlacementCounts {
public:
    static PlacementCounts of(const Grid &grid);

    // The counter of the class `kind` belongs to; 0 outside the counted classes.
    int of(CellType kind) const;
    const int &bunnies() const { return _counters[1]; }
    const int &crates() const { return _counters[2]; }
    const int &moving() const { return _counters[3]; }
    // Whether putting `placed` over `old` would take its class past the limit;
    // replacing a member of the same class is one for one.
    bool refuses(CellType old, CellType placed) const;
    void move(CellType old, CellType placed)
    {
        // A branch the predictor gets right, as strokes are mostly of one kind:
        // writing the unused counter 0 for every cell chained each cell's
        // update to the one before.
        if (const std::size_t from = counter_of(old))
            --_counters[from];
        if (const std::size_t to = counter_of(placed))
            ++_counters[to];
    }
    // The counter `kind` belongs to: 1 to 3 for the counted classes, else 0.
    static constexpr std::size_t counter_of(CellType kind)
    {
        return kind >= 0 && kind < CELL_TYPE_COUNT ? COUNTERS[std::size_t(kind)] : 0;
    }
    bool operator==(const PlacementCounts &other) const
    {
        return bunnies() == other.bunnies() && crates() == other.crates()
            && moving() == other.moving();
    }

private:
    // An undo of a long stroke asks for thousands of cells: a table made at compile time.
    static constexpr std::array<quint8, CELL_TYPE_COUNT> COUNTERS = [] {
        std::array<quint8, CELL_TYPE_COUNT> of{};
        for (int kind = 0; kind < CELL_TYPE_COUNT; ++kind)
            of[std::size_t(kind)] = is_bunny(kind) ? 1 : is_crate(kind) ? 2 : is_moving(kind) ? 3 : 0;
        return of;
    }();
    // Bunnies, crates and moving pieces at 1 to 3; 0 takes the uncounted kinds.
    std::array<int, 4> _counters{};
};

// Everything of a level that is not a cell.
struct LevelSettings {
    int width = MIN_WIDTH;
    int bonus_timer_minutes = 3;
    int bonus_timer_seconds = 0;
    int survival_bonus = 100;
    bool operator==(const LevelSettings &) const = default;
};

// One cell an edit gives a new content.
struct CellEdit {
    CellPos at;
    CellType kind;
};

// An edit worked out before it is made: the preview shows it and the commit
// applies it, so both always agree.
struct LevelPlan {
    std::vector<CellEdit> edits;         // the cells whose content changes, row by row
    std::vector<PlacementTally> tallies; // each counted class the edit put, first met first

    bool refused() const;
    // The first class's tally, for edits that put one kind.
    PlacementTally tally() const { return tallies.empty() ? PlacementTally{} : tallies.front(); }
};

// The level being edited and every rule that changes it: what lies inside the
// level, the tool applied to one cell, the drag step, the uniqueness of the
// bear and the door, the placement limits, the width rule, the clears, the
// level text and the checks. Its state changes only through these operations,
// which keep the counters equal to the grid's counts.
class LevelModel {
public:
    LevelModel();
    // The level `text` holds, as the editing reader and the width rule leave it.
    static LevelModel read(QStringView text);
    // A fresh level: width 29, the door at (10, 10) and the bear at (14, 10).
    static LevelModel fresh();
    // EMPTY left of `width`, BLANK from it on.
    static Grid empty_grid(int width);
    Grid make_grid() const { return empty_grid(_settings.width); }

    // --- Reading -------------------------------------------------------------------------
    const Grid &grid() const { return _grid; }
    CellType at(CellPos cell) const { return _grid[cell.col][cell.row]; }
    // The width as set or read; a file may give more than the grid holds.
    const int &width() const { return _settings.width; }
    const int &bonus_timer_minutes() const { return _settings.bonus_timer_minutes; }
    const int &bonus_timer_seconds() const { return _settings.bonus_timer_seconds; }
    const int &survival_bonus() const { return _settings.survival_bonus; }
    const LevelSettings &settings() const { return _settings; }
    const PlacementCounts &counts() const { return _counts; }
    int class_count(CellType kind) const { return _counts.of(kind); }

    // The columns edits reach: those left of the width, never past the grid's
    // last column, so a file's "width=70" edits as 58.
    int edit_width() const;
    // The cells of the level: all rows of the columns edits reach.
    QRect cells() const { return {0, 0, edit_width(), GRID_HEIGHT}; }
    bool inside(CellPos at) const
    {
        return at.col >= 0 && at.row >= 0 && at.col < edit_width() && at.row < GRID_HEIGHT;
    }
    // The cell can take an edit: inside the level and no bear or door.
    bool editable(CellPos at) const { return inside(at) && !is_unique_piece(this->at(at)); }

    // "width", "bonusTimerMinutes", "bonusTimerSeconds", "survivalBonus"; 0 otherwise.
    int get_property(QStringView key) const;

    QString text() const;
    LevelCheck check() const;
    LevelProblem first_problem() const { return find_level_problem(_grid); }
    // Every cell whose content differs in `other`, row by row.
    std::vector<CellEdit> differences(const LevelModel &other) const;
    // Same cells and settings.
    bool operator==(const LevelModel &other) const
    {
        return _settings == other._settings && _grid == other._grid;
    }

    // --- The rules -----------------------------------------------------------------------
    // The fresh level in place of this one; timer and bonus stay.
    void set_up_fresh();
    // Columns 29..57 inside the width hold no BLANK, those beyond it only
    // BLANK (the bear and the door too); columns 0..28 are never touched.
    void apply_width_rule();
    // Stores the value within its range (the minutes have none) and, for the
    // width, applies the width rule. False for any other key, which changes nothing.
    bool set_property(QStringView key, int value);
    // A fresh level whose empty cells all hold `fill`.
    void clear_fill(CellType fill);
    // The editing reader: replaces the whole level, then applies the width rule.
    void load_text(QStringView text);
    void load(const LevelData &level);

    // The tool applied to one cell: it places the tool, or empties the cell
    // when the tool is the eraser or the cell already holds it. A placement
    // past its class's limit changes nothing. Returns the new content (the
    // tool when refused), which a drag then paints.
    CellType toggle_cell(int col, int row, CellType tool);
    // A left press: starts a stroke unless the cell lies outside the level or
    // holds the bear or the door. A counted tool's placement is tallied.
    std::optional<Stroke> press(int col, int row, CellType tool, PlacementTally *tally = nullptr);
    // One drag step with the pointer now in (col, row): every cell on the line
    // from the pointer's previous cell (that one excluded) gets the stroke's
    // kind, in order, each by the rules of one step; cells outside the level,
    // the bear and the door are passed over. A dragged bear or door moves
    // along and gives each cell back what it held. True when it painted a cell.
    bool drag_step(Stroke &stroke, int col, int row, PlacementTally *tally = nullptr);

    // The bear or the door put in `at`: the others go, as a press makes them.
    void put_piece(CellPos at, CellType piece);
    // Keeps the bear and the door unique: in each column the top-most other
    // cell holding `piece` becomes EMPTY.
    void remove_other_pieces(CellType piece, CellPos keep);
    // One cell of an edit of many cells: set to `kind` unless it is outside
    // the level or holds the bear or the door, or `kind`'s class is at its
    // limit (tallied in `tallies`). A bear or door is put as put_piece puts it.
    void place(CellPos at, CellType kind, std::vector<PlacementTally> &tallies);
    // An editable cell emptied.
    void empty_cell(CellPos at);

    // Sets cells as a plan made on this very level, or the history, has them;
    // no rule is applied but the counters follow.
    void set_cell(CellPos at, CellType kind)
    {
        CellType &cell = _grid[at.col][at.row];
        _counts.move(cell, kind);
        cell = kind;
    }
    void apply(const LevelPlan &plan);
    // The settings as the history had them, without the width rule: the
    // history restores the cells it changed itself.
    void restore_settings(const LevelSettings &settings) { _settings = settings; }

private:
    bool drag_onto(Stroke &stroke, CellPos at, PlacementTally *tally);
    void recount();

    Grid _grid;
    LevelSettings _settings;
    PlacementCounts _counts;
};

// `edit` made on a copy of `level`: what the rules leave is the plan.
template <typename Edit>
LevelPlan plan_on_copy(const LevelModel &level, Edit &&edit)
{
    LevelPlan plan;
    LevelModel after = level;
    edit(after, plan.tallies);
    plan.edits = level.differences(after);
    return plan;
}
