#pragma once

#include "canvas_geometry.h"
#include "cell_types.h"
#include "level_checks.h"

#include <QString>

#include <vector>

// One thing the designer should know about a level, with the cells it
// concerns. Problems make Save refuse the level; warnings never do.
struct LevelFinding {
    enum Kind : unsigned char {
        // Problems, in the order the checks run.
        PortalCount,  // portals of colour `piece`, neither 0 nor 2 of them
        NoCandy,      // no cells
        LongPlatform, // one unbroken stretch with a direction more than 6 times
        // Warnings.
        NoBear,
        NoDoor,
        ExtraBears,
        ExtraDoors,
        BunnyLimit, // every bunny, when they reach or pass the placement limit
        CrateLimit,
        MovingLimit,
    };
    Kind kind = PortalCount;
    CellType piece = EMPTY;
    std::vector<CellPos> cells;

    bool is_problem() const { return kind <= LongPlatform; }
    // The check that refuses the level for it; Ok for a warning.
    LevelCheck check() const;
    bool operator==(const LevelFinding &) const = default;
};

// Everything found in a level: the problems first, in the order the checks
// run (portal colours in palette order, stretches row by row), then the
// warnings. Cells are listed column by column, a stretch from left to right.
struct LevelReview {
    std::vector<LevelFinding> findings;
    int problems = 0;
    int warnings = 0;
};

// Runs every check over the whole grid and collects all that fail, then the
// warnings: no bear, no door, more than one of either, a placement counter at
// or past its limit. Cheap enough to run after every change: the words are
// made only when asked for, by finding_text.
LevelReview review_level(const Grid &grid);

// "Unpaired portal: orange at 12, 4", "No bear: the game needs one" ...
QString finding_text(const LevelFinding &finding);
// How to mend it: "Add a candy", "Place the bear where it should start: the
// others go" ...
QString finding_fix(const LevelFinding &finding);
// "No problems", "1 problem", "No problems, 2 warnings", "3 problems, 1 warning".
QString review_summary(int problems, int warnings);

// What the first failing check objects to, in words and cells, so the editor can
// point at it when a save is refused. `summary` names the place ("Unpaired portal:
// orange at 12, 4"); `cells` are the offending cells (none for a missing candy).
// Ok carries neither.
struct LevelProblem {
    LevelCheck check = LevelCheck::Ok;
    QString summary;
    std::vector<CellPos> cells;
};
LevelProblem find_level_problem(const Grid &grid);
