#pragma once

#include "canvas_geometry.h"
#include "cell_types.h"
#include "level_checks.h"

#include <QString>
#include <QStringView>

#include <optional>

// A mouse stroke: what its press produced, and the cell it painted last.
struct Stroke {
    bool active = false;
    CellType type = EMPTY;
    int last_col = 0;
    int last_row = 0;
};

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
    // past its class's limit changes nothing and sets `*refused`. Returns the
    // new content (the tool when refused), which a drag then paints.
    CellType toggle_cell(int col, int row, CellType tool, bool *refused = nullptr);
    // A left press: starts a stroke unless the cell lies beyond the width or
    // holds the bear or the door. `*refused` as for toggle_cell.
    std::optional<Stroke> press(int col, int row, CellType tool, bool *refused = nullptr);
    // One drag step onto (col, row); true when it painted the cell. A step
    // refused at its class's limit sets `*refused`.
    bool drag_step(Stroke &stroke, int col, int row, bool *refused = nullptr);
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
};

bool is_unique_piece(CellType cell);
