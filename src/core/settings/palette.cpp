/*
 * Lays out the tool palette under the grid and maps keys to tools. Tile placement and press hit
 * testing share key_padding, key_offset and tiles_per_row, so the two agree on which index sits
 * where. The singles and cycles tables drive next_tool_for_key, which is_tool_key reuses.
 */
#include "palette.h"

#include "canvas_geometry.h"

#include <Qt>

int tiles_per_row(int cs)
{
    const int kp = key_padding(cs);
    // For example, cs 22 with kp 2 gives (1254 − 2) div 24 + 1 = 53 tiles per row.
    return floor_div(57 * cs - kp, cs + kp) + 1;
}

QRect palette_tile_rect(int index, int cs)
{
    const int kp = key_padding(cs);
    const int per_row = tiles_per_row(cs);
    const int row = index / per_row;
    const int col = index % per_row;
    return {kp + col * (cs + kp), key_offset(cs) + row * (cs + kp), cs, cs};
}

int palette_index_at(int mx, int my, int cs)
{
    const int kp = key_padding(cs);
    const int top = key_offset(cs);
    const int step = cs + kp;
    if (my <= top || mx < 1)
        return -1;
    // Rows: the first row takes the kp-pixel gap under it; the second takes
    // the 2·kp pixel rows under it, where the row bands of the press formula end.
    const qint64 dy = qint64(my) - top;
    qint64 row = 0;
    // With cs 22 (step 24, kp 2), dy 1 to 23 is row 0 and dy 24 to 49 is row 1. A dy of 50 or more
    // hits nothing.
    if (dy >= 2 * step + kp)
        return -1;
    if (dy >= step)
        row = 1;
    // Columns: the band of tile k runs from k·step + 1 to (k + 1)·step, which
    // takes in the gap pixels beside the tile.
    const qint64 col = (qint64(mx) - 1) / step;
    const int per_row = tiles_per_row(cs);
    // With step 24, x 1 to 24 is column 0 and x 25 starts column 1. Columns past a row's last
    // tile, and indexes past PALETTE_SIZE, hit nothing.
    if (col >= per_row)
        return -1;
    const qint64 index = row * per_row + col;
    return index < PALETTE_SIZE ? int(index) : -1;
}

const std::array<PaletteLabel, 21> labels = {{
    {0, 'R'},  {1, 'D'},  {2, 'A'},  {3, 'L'},  {4, 'N'},  {5, 'I'},  {6, 'T'},
    {7, 'C'},  {11, 'B'}, {17, 'M'}, {21, 'S'}, {25, 'K'}, {27, 'G'}, {31, 'P'},
    {37, 'U'}, {41, 'O'}, {45, 'Z'}, {49, 'H'}, {50, 'F'}, {51, 'X'}, {52, 'E'},
}};

QPoint label_position(int index, int cs)
{
    const int xdiff = cs + key_padding(cs);
    // For cs 22 the label sits at x 11 + 24·index and y key_offset − 8.
    return {floor_div(cs * 4, 8) + index * xdiff, key_offset(cs) - floor_div(cs * 2, 5)};
}

const std::array<SingleKey, 7> singles = {{
    {'d', DOOR}, {'a', BAR}, {'i', SPRING}, {'f', HEART}, {'r', BEAR}, {'t', CRATE}, {'e', ERASER},
}};

// A key in this table steps through its tools in the listed order and wraps around.
const std::array<CycleKey, 14> cycles = {{
    {'m', {MINE_UP, MINE_DOWN, MINE_LEFT, MINE_RIGHT}},
    {'s', {SPIKES_BELOW, SPIKES_ABOVE, SPIKES_RIGHT, SPIKES_LEFT}},
    {'k', {KEY, KEY2}},
    {'g', {FLIPPER_GATE_RIGHT, FLIPPER_GATE_LEFT, GATE, GATE2, GATE_LEFT, GATE_RIGHT}},
    {'p', {PORTAL_BLUE, PORTAL_ORANGE, PORTAL_PURPLE, PORTAL_RED, PORTAL_GREEN, PORTAL_YELLOW}},
    {'b', {CRUMBLE_BRICK, CRUMBLE_METAL, BRICK, SOLID_BRICK, MOVING_BRICK_UP, MOVING_BRICK_DOWN,
           MOVING_BRICK_LEFT, MOVING_BRICK_RIGHT}},
    {'c', {MOVE_CANDY_DOWN, MOVE_CANDY_LEFT, MOVE_CANDY_UP, MOVE_CANDY_RIGHT, CANDY_RED, CANDY_BLUE,
           CANDY_YELLOW, CANDYBAR}},
    {'u', {CHOCOLATE_BUNNY, GOLD_BUNNY, BUNNY, SCARED_BUNNY, SMART_BUNNY, FAST_BUNNY}},
    {'o', {BRONZE_BONUS, SILVER_BONUS, GOLD_BONUS, BLUE_BONUS}},
    {'n', {GRASS, SAND, ICE, PACKED_ICE}},
    {'z', {LASER_UP, LASER_DOWN, LASER_LEFT, LASER_RIGHT}},
    {'h', {SHIELD, BEARSERK}},
    {'x', {MULTIPLIER4X_UP, MULTIPLIER4X_DOWN, MULTIPLIER4X_LEFT, MULTIPLIER4X_RIGHT, MULTIPLIER,
           MULTIPLIER2}},
    {'l', {LADDER, SLIPPERY_LADDER}},
}};

CellType next_tool_for_key(CellType current, int key, const QString &text)
{
    if (key == Qt::Key_Space || key == Qt::Key_Tab) {
        // Space and Tab step to the next palette type. From the last type, or from a negative
        // value, they go to BEAR.
        if (current < 0 || current >= PALETTE_SIZE - 1)
            return BEAR;
        return CellType(current + 1);
    }
    const QString lower = text.toLower();
    // Only a single character counts, so a key press with no text leaves the tool unchanged.
    // Lowering the text lets Shift+K act as 'k'.
    if (lower.size() != 1)
        return current;
    const QChar ch = lower.front();
    for (const SingleKey &single : singles) {
        if (ch == QLatin1Char(single.key))
            return single.tool;
    }
    for (const CycleKey &cycle : cycles) {
        if (ch != QLatin1Char(cycle.key))
            continue;
        for (std::size_t i = 0; i < cycle.tools.size(); ++i) {
            // Gives the next tool in the cycle, wrapping around: 'k' on KEY2 gives KEY. From a
            // tool outside the cycle it gives the cycle's first tool.
            if (cycle.tools[i] == current)
                return cycle.tools[(i + 1) % cycle.tools.size()];
        }
        return cycle.tools.front();
    }
    return current;
}

// Space and Tab always count, since stepping from INVALID gives BEAR or the next type, never
// INVALID.
bool is_tool_key(int key, const QString &text)
{
    // INVALID is in no table, so any key that reaches a tool moves away from it.
    return next_tool_for_key(INVALID, key, text) != INVALID;
}
