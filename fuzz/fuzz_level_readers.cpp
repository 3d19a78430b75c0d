// Feeds arbitrary bytes, read as UTF-8, to both level text readers and checks
// what they promise: no crash, only storable kinds in the grid, seconds 0..59,
// and that a level kept by the editor's rules survives a write and a read.
#include "level_text.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void check_grid(const Grid &grid)
{
    for (const GridColumn &col : grid)
        for (CellType c : col)
            check(c >= 0 && c < CELL_TYPE_COUNT && c != INVALID && c != ERASER);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const LevelData level = read_level_text(text);
    check_grid(level.grid);
    check(level.bonus_timer_seconds >= 0 && level.bonus_timer_seconds < 60);

    const PreviewData preview = read_preview_text(text);
    check_grid(preview.grid);

    // Keep what was read by the editor's rules: a width of 29..58, BLANK exactly
    // beyond it. Such a level must read back unchanged.
    Grid kept = level.grid;
    const int width = std::clamp(level.width, MIN_WIDTH, GRID_WIDTH);
    for (int col = 0; col < GRID_WIDTH; ++col)
        for (CellType &c : kept[col])
            c = col >= width ? BLANK : (c == BLANK ? EMPTY : c);
    const QString written = write_level_text(kept, level.bonus_timer_minutes,
                                             level.bonus_timer_seconds, level.survival_bonus);
    const LevelData back = read_level_text(written);
    check(back.grid == kept);
    check(back.width == width);
    check(back.bonus_timer_minutes == level.bonus_timer_minutes);
    check(back.bonus_timer_seconds == level.bonus_timer_seconds);
    check(back.survival_bonus == level.survival_bonus);

    const PreviewData preview_back = read_preview_text(written);
    check(preview_back.grid == kept);
    check(preview_back.width == width);
    return 0;
}
