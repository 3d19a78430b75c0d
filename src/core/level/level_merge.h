#pragma once

#include "canvas_geometry.h"
#include "cell_types.h"
#include "level_checks.h"
#include "level_diff.h"
#include "level_text.h"

#include <QString>
#include <QStringList>

#include <vector>

// A three-way merge of levels by cell and by setting, for version control: a
// cell or setting changed on one side only takes that side's value, the same
// change on both sides is taken once, and different changes on both sides are
// conflicts that keep ours. All three levels are taken as Open leaves them.

struct CellConflict {
    CellPos cell;
    CellType base = EMPTY;
    CellType ours = EMPTY;
    CellType theirs = EMPTY;
    bool operator==(const CellConflict &) const = default;
};

struct SettingConflict {
    LevelSetting setting = LevelSetting::Width;
    qint64 base = 0;
    qint64 ours = 0;
    qint64 theirs = 0;
    bool operator==(const SettingConflict &) const = default;
};

struct LevelMerge {
    // The merged level after the editor's rules: the width rule, and the bear
    // and the door kept unique.
    LevelData level;
    // Level text as Save writes it.
    QString text;
    // Row by row, left to right. A bear or door that only theirs brings in
    // while the merge already holds one is a conflict too: the cell keeps ours.
    std::vector<CellConflict> cells;
    // In the order of LEVEL_SETTINGS.
    std::vector<SettingConflict> settings;
    // A check that Save runs and the merged level fails although ours and
    // theirs both pass it (two pairs of one portal colour, say); Ok otherwise.
    LevelCheck broken = LevelCheck::Ok;

    bool clean() const { return cells.empty() && settings.empty() && broken == LevelCheck::Ok; }
};
LevelMerge merge_levels(const LevelData &base, const LevelData &ours, const LevelData &theirs);

// "12,4: Empty → Brick | Crate" for each cell, then "width: 29 → 40 | 35".
QStringList conflict_lines(const LevelMerge &merge);
