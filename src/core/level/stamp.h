#pragma once

#include "canvas_geometry.h"
#include "cell_types.h"
#include "level_model.h"

#include <QRect>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

// A piece of a level held to be put down again: a rectangle of cells.
struct Stamp {
    int width = 0;
    int height = 0;
    std::vector<CellType> cells; // row by row from the top left

    CellType at(int col, int row) const { return cells[std::size_t(row * width + col)]; }
    bool empty() const { return cells.empty(); }
    friend bool operator==(const Stamp &, const Stamp &) = default;
};

// The rectangle with the corners `a` and `b`, cut to the level's cells; empty
// when it lies wholly beyond the width.
QRect captured_rect(const LevelModel &level, CellPos a, CellPos b);
Stamp capture_stamp(const LevelModel &level, const QRect &cells);

// --- Mirroring --------------------------------------------------------------------------

enum class Mirror { LeftRight, TopBottom };

// Kinds that face a way swap with their twin when mirrored across `axis`: a
// mirror flips direction as well as position. Every other kind stays itself.
struct MirrorPair {
    CellType a;
    CellType b;
    Mirror axis;
};
extern const std::array<MirrorPair, 14> MIRROR_PAIRS;

CellType mirrored(CellType kind, Mirror axis);
Stamp mirrored(const Stamp &stamp, Mirror axis);

// --- Text -------------------------------------------------------------------------------

// One line per row: the cells' level-text codes, then "X", which ends a row in
// level text too. The "X" keeps a row's trailing empty cells (spaces), which
// chat programs and editors strip, and shows when a row lost cells at its start.
QString stamp_text(const Stamp &stamp);

// The stamp a text holds, or why it holds none. Rows ended by "X" must all be
// as wide as the widest row; a row without one is filled up with empty cells,
// since only trailing spaces can have gone. Empty lines before and after the
// rows are no rows.
struct StampReading {
    std::optional<Stamp> stamp;
    QString problem; // "Cannot paste: …"
};
StampReading read_stamp_text(QStringView text);
