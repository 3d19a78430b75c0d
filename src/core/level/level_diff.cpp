/*
 * Compares two levels over all 58 columns and 18 rows, then setting by setting, and renders the
 * result as text lines or as JSON. Each setting is reduced to one number, so width, timer and
 * bonus compare alike. The timer's number is split back into minutes and seconds only for text.
 */
#include "level_diff.h"

#include "floor_div.h"
#include "level_status_text.h"
#include "tool_names.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// Which of the two is outside and which empty does not matter.
bool only_the_width(CellType a, CellType b)
{
    // True only for an EMPTY and BLANK pair, in either order.
    return (a == BLANK && b == EMPTY) || (a == EMPTY && b == BLANK);
}

} // namespace

qint64 setting_value(const LevelData &level, LevelSetting setting)
{
    switch (setting) {
    case LevelSetting::Width:
        return level.width;
    case LevelSetting::Timer:
        // Widened before multiplying so the minutes cannot overflow an int; 3 minutes 0 seconds
        // gives 180.
        return qint64(level.bonus_timer_minutes) * 60 + level.bonus_timer_seconds;
    case LevelSetting::Bonus:
        return level.survival_bonus;
    }
    return 0;
}

QString setting_name(LevelSetting setting)
{
    switch (setting) {
    case LevelSetting::Width:
        return QStringLiteral("width");
    case LevelSetting::Timer:
        return QStringLiteral("timer");
    case LevelSetting::Bonus:
        return QStringLiteral("bonus");
    }
    return {};
}

QString setting_value_text(LevelSetting setting, qint64 value)
{
    if (setting != LevelSetting::Timer)
        return QString::number(value);
    // The reader keeps the minutes within an int.
    const qint64 minutes = floor_div<qint64>(value, 60);
    return timer_text(int(minutes), int(value - minutes * 60));
}

LevelDiff diff_levels(const LevelData &a, const LevelData &b)
{
    LevelDiff diff;
    // Columns from the narrower width up to the wider lie inside one level only; for widths 29 and
    // 40 those are columns 29 to 39.
    const int narrower = std::min(a.width, b.width);
    const int wider = std::max(a.width, b.width);
    // Rows outside and columns inside give the row-by-row order the list promises.
    for (int row = 0; row < GRID_HEIGHT; ++row) {
        for (int col = 0; col < GRID_WIDTH; ++col) {
            const CellType old_kind = a.grid[col][row];
            const CellType new_kind = b.grid[col][row];
            if (old_kind == new_kind)
                continue;
            // An EMPTY and BLANK pair outside that band is still listed.
            if (col >= narrower && col < wider && only_the_width(old_kind, new_kind))
                continue;
            diff.cells.push_back({{col, row}, old_kind, new_kind});
        }
    }
    for (LevelSetting setting : LEVEL_SETTINGS) {
        const qint64 old_value = setting_value(a, setting);
        const qint64 new_value = setting_value(b, setting);
        // Settings are compared as numbers, so timers of 2 minutes 60 seconds and 3 minutes 0
        // seconds both give 180 and count as the same.
        if (old_value != new_value)
            diff.settings.push_back({setting, old_value, new_value});
    }
    return diff;
}

QStringList diff_lines(const LevelDiff &diff)
{
    QStringList lines;
    for (const CellDifference &change : diff.cells)
        lines << QStringLiteral("%1,%2: %3 \u2192 %4")
                     .arg(change.cell.col)
                     .arg(change.cell.row)
                     .arg(kind_name(change.old_kind), kind_name(change.new_kind));
    for (const SettingChange &change : diff.settings)
        lines << QStringLiteral("%1: %2 \u2192 %3")
                     .arg(setting_name(change.setting),
                          setting_value_text(change.setting, change.old_value),
                          setting_value_text(change.setting, change.new_value));
    return lines;
}

// The a and b labels are copied into the result as given; the timer is reported in whole seconds,
// not as text.
QJsonObject diff_json(const QString &a, const QString &b, const LevelDiff &diff)
{
    QJsonArray cells;
    for (const CellDifference &change : diff.cells)
        cells.append(
            QJsonObject{{QStringLiteral("cell"), QJsonArray{change.cell.col, change.cell.row}},
                        {QStringLiteral("old"), kind_name(change.old_kind)},
                        {QStringLiteral("new"), kind_name(change.new_kind)}});
    QJsonArray settings;
    for (const SettingChange &change : diff.settings)
        settings.append(QJsonObject{{QStringLiteral("setting"), setting_name(change.setting)},
                                    {QStringLiteral("old"), change.old_value},
                                    {QStringLiteral("new"), change.new_value}});
    // "same" is true only when neither list has an entry.
    return QJsonObject{{QStringLiteral("a"), a},
                       {QStringLiteral("b"), b},
                       {QStringLiteral("same"), diff.same()},
                       {QStringLiteral("cells"), cells},
                       {QStringLiteral("settings"), settings}};
}
