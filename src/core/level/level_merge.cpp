#include "level_merge.h"

#include "level_model.h"
#include "opened_level.h"

#include <algorithm>

namespace {

template <typename T>
struct Merged {
    T value;
    bool conflict = false;
};

template <typename T>
Merged<T> three_way(const T &base, const T &ours, const T &theirs)
{
    if (ours == theirs || theirs == base)
        return {ours};
    if (ours == base)
        return {theirs};
    return {ours, true};
}

// Merged by cell and by setting, before any rule.
struct RawMerge {
    LevelData level;
    std::vector<CellConflict> cells;
    std::vector<SettingConflict> settings;
};

// Outside the width a cell is empty: a wider level changed no cell there.
// Columns the width rule never touches keep what was read.
CellType as_edited(const LevelData &level, int col, int row)
{
    const CellType cell = level.grid[col][row];
    return col >= MIN_WIDTH && cell == BLANK ? EMPTY : cell;
}

// A narrower width from theirs alone would cut off cells that ours changed:
// then the width is a conflict, and ours's stays.
bool cuts_off_ours(const LevelData &base, const LevelData &ours, int width)
{
    for (int col = std::max(width, MIN_WIDTH); col < std::min(ours.width, GRID_WIDTH); ++col)
        for (int row = 0; row < GRID_HEIGHT; ++row)
            if (as_edited(ours, col, row) != as_edited(base, col, row))
                return true;
    return false;
}

RawMerge merge_raw(const LevelData &base, const LevelData &ours, const LevelData &theirs)
{
    RawMerge raw;
    raw.level = ours;
    for (LevelSetting setting : LEVEL_SETTINGS) {
        const qint64 b = setting_value(base, setting);
        const qint64 o = setting_value(ours, setting);
        const qint64 t = setting_value(theirs, setting);
        bool conflict = three_way(b, o, t).conflict;
        if (setting == LevelSetting::Width && !conflict && o == b && t < o)
            conflict = cuts_off_ours(base, ours, theirs.width);
        if (conflict)
            raw.settings.push_back({setting, b, o, t});
    }
    // The timer's minutes and seconds go together.
    const auto timer = [](const LevelData &l) {
        return std::pair(l.bonus_timer_minutes, l.bonus_timer_seconds);
    };
    std::tie(raw.level.bonus_timer_minutes, raw.level.bonus_timer_seconds) =
        three_way(timer(base), timer(ours), timer(theirs)).value;
    raw.level.survival_bonus =
        three_way(base.survival_bonus, ours.survival_bonus, theirs.survival_bonus).value;
    const bool width_conflict = std::any_of(raw.settings.begin(), raw.settings.end(),
                                            [](const SettingConflict &c) {
                                                return c.setting == LevelSetting::Width;
                                            });
    raw.level.width =
        width_conflict ? ours.width : three_way(base.width, ours.width, theirs.width).value;

    // A cell that theirs changed beyond the merged width would be lost.
    const int outside = std::max(raw.level.width, MIN_WIDTH);
    for (int row = 0; row < GRID_HEIGHT; ++row) {
        for (int col = 0; col < GRID_WIDTH; ++col) {
            const Merged<CellType> cell = three_way(
                as_edited(base, col, row), as_edited(ours, col, row), as_edited(theirs, col, row));
            const bool conflict = cell.conflict || (col >= outside && cell.value != EMPTY);
            raw.level.grid[col][row] = conflict ? ours.grid[col][row] : cell.value;
            if (conflict)
                raw.cells.push_back({{col, row}, base.grid[col][row], ours.grid[col][row],
                                     theirs.grid[col][row]});
        }
    }
    return raw;
}

// A bear or a door that theirs alone brought in, while the merge holds more
// than one: the cell gets ours back, as any conflict does.
void keep_unique_pieces(RawMerge &raw, const LevelData &base, const LevelData &ours,
                        const LevelData &theirs)
{
    for (int kind = 0; kind < CELL_TYPE_COUNT; ++kind) {
        const CellType piece = CellType(kind);
        if (!is_unique_piece(piece))
            continue;
        int held = 0;
        for (const GridColumn &column : raw.level.grid)
            held += int(std::count(column.begin(), column.end(), piece));
        if (held <= 1)
            continue;
        for (int row = 0; row < GRID_HEIGHT; ++row) {
            for (int col = 0; col < GRID_WIDTH; ++col) {
                CellType &cell = raw.level.grid[col][row];
                const CellType in_ours = ours.grid[col][row];
                if (cell != piece || in_ours == piece)
                    continue;
                cell = in_ours;
                raw.cells.push_back(
                    {{col, row}, base.grid[col][row], in_ours, theirs.grid[col][row]});
            }
        }
    }
    std::sort(raw.cells.begin(), raw.cells.end(), [](const CellConflict &a, const CellConflict &b) {
        return std::pair(a.cell.row, a.cell.col) < std::pair(b.cell.row, b.cell.col);
    });
}

// The merged cells and settings in a model of their own, through its rules:
// the settings as the reader takes them (unclamped, as Open leaves them), the
// cells one by one, then the width rule. The settings ride on a plain grid:
// a merged row that starts outside the level would end the rows early.
LevelModel model_of(const LevelData &level)
{
    LevelModel model;
    model.load_text(write_level_text(LevelModel::empty_grid(MIN_WIDTH), level.bonus_timer_minutes,
                                     level.bonus_timer_seconds, level.survival_bonus)
                    + QStringLiteral("width=%1\n").arg(level.width));
    for (int col = 0; col < GRID_WIDTH; ++col)
        for (int row = 0; row < GRID_HEIGHT; ++row)
            model.set_cell({col, row}, level.grid[col][row]);
    model.apply_width_rule();
    return model;
}

} // namespace

LevelMerge merge_levels(const LevelData &base, const LevelData &ours, const LevelData &theirs)
{
    RawMerge raw = merge_raw(base, ours, theirs);
    keep_unique_pieces(raw, base, ours, theirs);
    const LevelModel model = model_of(raw.level);

    LevelMerge merge;
    merge.level = level_data_of(model);
    merge.text = model.text();
    merge.cells = std::move(raw.cells);
    merge.settings = std::move(raw.settings);
    const LevelCheck check = model.check();
    if (check_level(ours.grid) == LevelCheck::Ok && check_level(theirs.grid) == LevelCheck::Ok)
        merge.broken = check;
    return merge;
}

QStringList conflict_lines(const LevelMerge &merge)
{
    QStringList lines;
    for (const CellConflict &conflict : merge.cells)
        lines << QStringLiteral("%1,%2: %3 \u2192 %4 | %5")
                     .arg(conflict.cell.col)
                     .arg(conflict.cell.row)
                     .arg(kind_name(conflict.base), kind_name(conflict.ours),
                          kind_name(conflict.theirs));
    for (const SettingConflict &conflict : merge.settings)
        lines << QStringLiteral("%1: %2 \u2192 %3 | %4")
                     .arg(setting_name(conflict.setting),
                          setting_value_text(conflict.setting, conflict.base),
                          setting_value_text(conflict.setting, conflict.ours),
                          setting_value_text(conflict.setting, conflict.theirs));
    return lines;
}
