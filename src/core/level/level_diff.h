#pragma once

#include "canvas_geometry.h"
#include "cell_types.h"
#include "level_text.h"
#include "tool_names.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

// What differs between two levels, cell by cell and setting by setting. Both
// levels are taken as Open leaves them (opened_level.h).

// The settings a level file carries besides its cells. The timer's value is
// its whole seconds, as the file's bonusTimer line holds it.
enum class LevelSetting { Width, Timer, Bonus };
inline constexpr LevelSetting LEVEL_SETTINGS[] = {LevelSetting::Width, LevelSetting::Timer,
                                                  LevelSetting::Bonus};
qint64 setting_value(const LevelData &level, LevelSetting setting);
// "width", "timer", "bonus".
QString setting_name(LevelSetting setting);
// "40", "3:00" for a timer of 180, "100".
QString setting_value_text(LevelSetting setting, qint64 value);

struct CellDifference {
    CellPos cell;
    CellType old_kind = EMPTY;
    CellType new_kind = EMPTY;
    bool operator==(const CellDifference &) const = default;
};

struct SettingChange {
    LevelSetting setting = LevelSetting::Width;
    qint64 old_value = 0;
    qint64 new_value = 0;
    bool operator==(const SettingChange &) const = default;
};

struct LevelDiff {
    // Row by row, left to right. A cell that is only empty on one side and
    // outside on the other, in a column between the two widths, is the width's
    // change and not listed.
    std::vector<CellDifference> cells;
    // In the order of LEVEL_SETTINGS.
    std::vector<SettingChange> settings;
    bool same() const { return cells.empty() && settings.empty(); }
};
LevelDiff diff_levels(const LevelData &a, const LevelData &b);

// "12,4: Empty → Brick" for each cell, then "width: 29 → 40" for each setting.
QStringList diff_lines(const LevelDiff &diff);

// {"a", "b", "same", "cells": [{"cell": [column, row], "old", "new"}],
//  "settings": [{"setting", "old", "new"}]}: kinds by name, settings as numbers.
QJsonObject diff_json(const QString &a, const QString &b, const LevelDiff &diff);
