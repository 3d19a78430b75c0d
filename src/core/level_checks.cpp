/*
 * Runs the checks a grid must pass before it is saved. check_level runs the portal, candy and
 * moving-platform checks in that order and returns the first one that fails. level_check_message
 * turns that result into the text shown to the user.
 */
#include "level_checks.h"

#include <array>

namespace {

bool has_candy(const Grid &grid)
{
    // One cell of any of the three candy kinds is enough.
    for (const GridColumn &col : grid)
        for (CellType c : col)
            if (c == CANDY_RED || c == CANDY_BLUE || c == CANDY_YELLOW)
                return true;
    return false;
}

// Within one unbroken run of moving bricks in a row, no direction more than 6 times.
bool platforms_short_enough(const Grid &grid)
{
    // Counts reset at any other cell, so only a run of adjacent moving bricks counts; each
    // direction counts on its own, so six of one direction and six of another in one run still
    // pass, while seven of one direction fail.
    for (int row = 0; row < GRID_HEIGHT; ++row) {
        std::array<int, 4> counts{};
        for (int col = 0; col < GRID_WIDTH; ++col) {
            const CellType c = grid[col][row];
            if (c >= MOVING_BRICK_UP && c <= MOVING_BRICK_RIGHT) {
                if (++counts[c - MOVING_BRICK_UP] > 6)
                    return false;
            } else {
                counts = {};
            }
        }
    }
    return true;
}

} // namespace

bool verify_portals(const Grid &grid)
{
    // Indexes the six portal colours counted from PORTAL_BLUE; a colour seen once or three times
    // fails.
    std::array<int, 6> counts{};
    for (const GridColumn &col : grid)
        for (CellType c : col)
            if (c >= PORTAL_BLUE && c <= PORTAL_YELLOW)
                ++counts[c - PORTAL_BLUE];
    for (int n : counts)
        if (n != 0 && n != 2)
            return false;
    return true;
}

LevelCheck check_level(const Grid &grid)
{
    if (!verify_portals(grid))
        return LevelCheck::Portals;
    if (!has_candy(grid))
        return LevelCheck::Candy;
    if (!platforms_short_enough(grid))
        return LevelCheck::MovingPlatforms;
    return LevelCheck::Ok;
}

QString level_check_message(LevelCheck check)
{
    switch (check) {
    case LevelCheck::Portals:
        return QStringLiteral("Must have 0 or 2 portals of each color.");
    case LevelCheck::Candy:
        return QStringLiteral("Level must have at least one candy.");
    case LevelCheck::MovingPlatforms:
        return QStringLiteral("Moving platforms can be no more than 6 blocks.");
    case LevelCheck::Ok:
        break;
    }
    return {};
}
