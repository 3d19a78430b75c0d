#pragma once

// Levels drawn as rows of level-text codes, for tests that compare whole rows
// with literal expected ones. Header only: the core-only tests use it too.

#include "level_model.h"
#include "level_text.h"

#include <QString>
#include <QStringList>

// A level of `width` columns whose first rows are `rows`; the rest is empty.
inline LevelModel level_of(const QStringList &rows, int width = MIN_WIDTH)
{
    LevelData data;
    data.width = width;
    data.grid = LevelModel::empty_grid(width);
    for (int row = 0; row < int(rows.size()); ++row)
        for (int col = 0; col < int(rows[row].size()); ++col)
            data.grid[col][row] = char_to_cell(rows[row][col]);
    LevelModel level;
    level.load(data);
    return level;
}

// The first `n` rows within the width, without trailing empty cells.
inline QStringList rows_of(const LevelModel &level, int n)
{
    QStringList rows;
    for (int row = 0; row < n; ++row) {
        QString text;
        for (int col = 0; col < level.edit_width(); ++col)
            text += QLatin1Char(cell_char(level.at({col, row})));
        while (text.endsWith(u' '))
            text.chop(1);
        rows << text;
    }
    return rows;
}

inline QString run(int n, char code)
{
    return QString(n, QLatin1Char(code));
}

// The counters equal the grid's counts.
inline bool counters_agree(const LevelModel &level)
{
    return PlacementCounts::of(level.grid()) == level.counts();
}

// The text of a 29-wide level as the writer writes it: the fresh level's door
// and bear, its trailer, and `row0` as its first row.
inline QString level_text_with_first_row(const QString &row0)
{
    QStringList rows;
    for (int row = 0; row < 18; ++row) {
        QString line = row == 10 ? QStringLiteral("          D   P              ") : QString(29, u' ');
        if (row == 0)
            line.replace(0, row0.size(), row0);
        rows << line + u'X';
    }
    return rows.join(u'\n') + QStringLiteral("\nbonusTimer=180\nsurvivalBonus=100\n");
}
