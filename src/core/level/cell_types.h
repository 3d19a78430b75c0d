#pragma once

#include <QChar>
#include <array>

// The 77 cell kinds. The order is the palette's and the Space/Tab cycle's,
// so it must never change; values never reach files or the wire.
enum CellType : int {
    BEAR, DOOR, BAR, LADDER, GRASS, SPRING, CRATE,
    CANDY_RED, CANDY_BLUE, CANDY_YELLOW, CANDYBAR,
    BRICK, SOLID_BRICK,
    MOVING_BRICK_UP, MOVING_BRICK_DOWN, MOVING_BRICK_LEFT, MOVING_BRICK_RIGHT,
    MINE_UP, MINE_DOWN, MINE_LEFT, MINE_RIGHT,
    SPIKES_BELOW, SPIKES_ABOVE, SPIKES_RIGHT, SPIKES_LEFT,
    KEY, KEY2, GATE, GATE2, GATE_LEFT, GATE_RIGHT,
    PORTAL_BLUE, PORTAL_ORANGE, PORTAL_PURPLE, PORTAL_RED, PORTAL_GREEN, PORTAL_YELLOW,
    BUNNY, SCARED_BUNNY, SMART_BUNNY, FAST_BUNNY,
    BRONZE_BONUS, SILVER_BONUS, GOLD_BONUS, BLUE_BONUS,
    LASER_UP, LASER_DOWN, LASER_LEFT, LASER_RIGHT,
    SHIELD, HEART, MULTIPLIER,
    CRUMBLE_BRICK, CRUMBLE_GRASS, CRUMBLE_METAL,
    FLIPPER_GATE_LEFT, FLIPPER_GATE_RIGHT,
    GOLD_BUNNY, CHOCOLATE_BUNNY,
    SLIPPERY_LADDER, ICE, PACKED_ICE, SAND,
    MULTIPLIER4X_LEFT, MULTIPLIER4X_RIGHT, MULTIPLIER4X_UP, MULTIPLIER4X_DOWN,
    MULTIPLIER2,
    MOVE_CANDY_LEFT, MOVE_CANDY_RIGHT, MOVE_CANDY_UP, MOVE_CANDY_DOWN,
    BEARSERK, ERASER,
    EMPTY, INVALID, BLANK,
};

inline constexpr int CELL_TYPE_COUNT = 77;
// Palette tools are the kinds before EMPTY: a tool's palette index is its value.
inline constexpr int PALETTE_SIZE = 74;

inline constexpr int NATIVE_CELL_SIZE = 60;
inline constexpr int DEFAULT_CELL_SIZE = 20;
inline constexpr int MEDIUM_CELL_SIZE = 30;
inline constexpr int BIG_CELL_SIZE = 40;
inline constexpr int MIN_WIDTH = 29;
inline constexpr int GRID_WIDTH = 58;
inline constexpr int GRID_HEIGHT = 18;
inline constexpr int MAX_BUNNIES = 50;
inline constexpr int MAX_CRATES = 50;
inline constexpr int MAX_MOVING_BRICKS = 100;

// grid[col][row], column 0 at the left, row 0 at the top.
using GridColumn = std::array<CellType, GRID_HEIGHT>;
using Grid = std::array<GridColumn, GRID_WIDTH>;

// Reading: one entry per ASCII character; everything else reads as INVALID.
extern const std::array<CellType, 128> CHAR_TO_CELL;
// Writing: one code per kind (EMPTY and ERASER share a space, BLANK and INVALID share "X").
extern const std::array<char, CELL_TYPE_COUNT> CELL_TO_CHAR;
// Tile file names; nullptr for INVALID, which has no image.
extern const std::array<const char *, CELL_TYPE_COUNT> CELL_TO_IMAGE;

char cell_char(int cell);
CellType char_to_cell(QChar c);
CellType char_to_cell(char32_t c);

bool is_empty_or_invalid(int cell);
// Inline and constexpr: the placement counters look them up for every cell set.
constexpr bool is_bunny(int cell)
{
    switch (cell) {
    case BUNNY: case SCARED_BUNNY: case SMART_BUNNY: case FAST_BUNNY:
    case GOLD_BUNNY: case CHOCOLATE_BUNNY:
        return true;
    default:
        return false;
    }
}

constexpr bool is_crate(int cell)
{
    return cell == CRATE;
}

constexpr bool is_moving(int cell)
{
    switch (cell) {
    case MOVING_BRICK_UP: case MOVING_BRICK_DOWN: case MOVING_BRICK_LEFT: case MOVING_BRICK_RIGHT:
    case MOVE_CANDY_LEFT: case MOVE_CANDY_RIGHT: case MOVE_CANDY_UP: case MOVE_CANDY_DOWN:
    case MULTIPLIER4X_LEFT: case MULTIPLIER4X_RIGHT: case MULTIPLIER4X_UP: case MULTIPLIER4X_DOWN:
        return true;
    default:
        return false;
    }
}
