#pragma once

#include "canvas_geometry.h"
#include "cell_types.h"
#include "level_review.h"

#include <QString>
#include <QStringView>

#include <optional>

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

// The level being edited and every rule that changes it: the tool applied to
// one cell, the drag step, the uniqueness of the bear and the door, the width
// rule, the clears, the placement limits, the level text and the checks.
//
// The fields are open, as the canvas, the writer and the tests read them; the
// rules below keep the placement counters equal to the grid's counts, and a
// caller that writes cells itself recounts.
class LevelModel {
public:
    Grid grid = empty_grid(MIN_WIDTH);
    int width = MIN_WIDTH;
    int bonus_timer_minutes = 3;
    int bonus_timer_seconds = 0;
    int survival_bonus = 100;
    int bunny_count = 0;
    int crate_count = 0;
    int moving_count = 0;

    // EMPTY left of `width`, BLANK from it on.
    static Grid empty_grid(int width);
    Grid make_grid() const { return empty_grid(width); }

    // A fresh level: width 29, the door at (10, 10) and the bear at (14, 10).
    // Timer, bonus and everything outside the level stay.
    void set_up_fresh();
    // Columns 29..57 inside the width hold no BLANK, those beyond it only
    // BLANK (the bear and the door too); columns 0..28 are never touched.
    // Recounts.
    void apply_width_rule();
    void recount();

    // "width", "bonusTimerMinutes", "bonusTimerSeconds", "survivalBonus"; 0 otherwise.
    int get_property(QStringView key) const;
    // Stores the value within its range (the minutes have none) and, for the
    // width, applies the width rule. False for any other key, which changes nothing.
    bool set_property(QStringView key, int value);

    // A fresh level whose empty cells all hold `fill`.
    void clear_fill(CellType fill);

    // The tool applied to one cell: it places the tool, or empties the cell
    // when the tool is the eraser or the cell already holds it. A placement
    // past its class's limit changes nothing. Returns the new content (the
    // tool when refused), which a drag then paints.
    CellType toggle_cell(int col, int row, CellType tool);
    // A left press: starts a stroke unless the cell lies beyond the width or
    // holds the bear or the door. A counted tool's placement is tallied.
    std::optional<Stroke> press(int col, int row, CellType tool, PlacementTally *tally = nullptr);
    // One drag step with the pointer now in (col, row): every cell on the line
    // from the pointer's previous cell (that one excluded) gets the stroke's
    // kind, in order, each by the rules of one step; cells beyond the width,
    // the bear and the door are passed over. A dragged bear or door moves
    // along and gives each cell back what it held. True when it painted a cell.
    bool drag_step(Stroke &stroke, int col, int row, PlacementTally *tally = nullptr);
    // Sets one cell and keeps the counters; no rule is applied.
    void set_cell(CellPos at, CellType kind);
    // The cell can take an edit: inside the width and no bear or door.
    bool editable(CellPos at) const
    {
        return at.col < width && !is_unique_piece(grid[at.col][at.row]);
    }
    // The counter of the class `kind` belongs to; 0 outside the counted classes.
    int class_count(CellType kind) const;
    // Keeps the bear and the door unique: in each column the top-most other
    // cell holding `piece` becomes EMPTY.
    void remove_other_pieces(CellType piece, int target_col, int target_row);
    // Whether putting `placed` over `old` would take its class past the limit.
    bool placement_refused(CellType old, CellType placed) const;

    QString text() const;
    // The editing reader: replaces the whole level, then applies the width rule.
    void load_text(QStringView text);

    LevelCheck check() const { return check_level(grid); }
    LevelProblem first_problem() const { return find_level_problem(grid); }

private:
    int *counter_of(CellType cell);
    void move_counters(CellType old, CellType placed);
    bool drag_onto(Stroke &stroke, CellPos at, PlacementTally *tally);
};


