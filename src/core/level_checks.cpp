#include "level_checks.h"

#include <QStringList>

#include <array>

namespace {

bool has_candy(const Grid &grid)
{
    for (const GridColumn &col : grid)
        for (CellType c : col)
            if (c == CANDY_RED || c == CANDY_BLUE || c == CANDY_YELLOW)
                return true;
    return false;
}

// Within one unbroken run of moving bricks in a row, no direction more than 6 times.
bool platforms_short_enough(const Grid &grid)
{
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

namespace {

QString at(const CellPos &cell)
{
    return QStringLiteral("%1, %2").arg(cell.col).arg(cell.row);
}

// Every colour whose count is neither 0 nor 2, each named with its cells.
void portal_problems(const Grid &grid, LevelProblem &problem)
{
    static const char *const colours[] = {"blue", "orange", "purple", "red", "green", "yellow"};
    std::array<std::vector<CellPos>, 6> found;
    for (int col = 0; col < GRID_WIDTH; ++col)
        for (int row = 0; row < GRID_HEIGHT; ++row)
            if (grid[col][row] >= PORTAL_BLUE && grid[col][row] <= PORTAL_YELLOW)
                found[grid[col][row] - PORTAL_BLUE].push_back({col, row});
    QStringList parts;
    for (std::size_t colour = 0; colour < found.size(); ++colour) {
        const std::vector<CellPos> &cells = found[colour];
        if (cells.size() == 0 || cells.size() == 2)
            continue;
        const QString name = QString::fromLatin1(colours[colour]);
        if (cells.size() == 1) {
            parts << QStringLiteral("Unpaired portal: %1 at %2").arg(name, at(cells.front()));
        } else {
            QStringList places;
            for (const CellPos &cell : cells)
                places << at(cell);
            parts << QStringLiteral("%1 %2 portals, not 2: at %3")
                         .arg(cells.size())
                         .arg(name, places.join(QStringLiteral(" \u00b7 ")));
        }
        problem.cells.insert(problem.cells.end(), cells.begin(), cells.end());
    }
    problem.summary = parts.join(QStringLiteral("; "));
}

// Every unbroken stretch of moving bricks in a row in which one direction
// occurs more than 6 times: the whole stretch is the platform at fault.
void platform_problems(const Grid &grid, LevelProblem &problem)
{
    std::vector<CellPos> starts;
    for (int row = 0; row < GRID_HEIGHT; ++row) {
        int col = 0;
        while (col < GRID_WIDTH) {
            const auto moving = [&](int c) {
                return grid[c][row] >= MOVING_BRICK_UP && grid[c][row] <= MOVING_BRICK_RIGHT;
            };
            if (!moving(col)) {
                ++col;
                continue;
            }
            const int start = col;
            std::array<int, 4> counts{};
            bool too_long = false;
            for (; col < GRID_WIDTH && moving(col); ++col)
                too_long |= ++counts[grid[col][row] - MOVING_BRICK_UP] > 6;
            if (!too_long)
                continue;
            starts.push_back({start, row});
            for (int c = start; c < col; ++c)
                problem.cells.push_back({c, row});
        }
    }
    if (starts.empty())
        return;
    problem.summary =
        QStringLiteral("Moving platform over 6 blocks at %1").arg(at(starts.front()));
    if (starts.size() > 1)
        problem.summary += QStringLiteral(" (and %1 more)").arg(starts.size() - 1);
}

} // namespace

LevelProblem find_level_problem(const Grid &grid)
{
    LevelProblem problem;
    problem.check = check_level(grid);
    switch (problem.check) {
    case LevelCheck::Portals:
        portal_problems(grid, problem);
        break;
    case LevelCheck::Candy:
        problem.summary = QStringLiteral("No candy: place a red, blue or yellow candy");
        break;
    case LevelCheck::MovingPlatforms:
        platform_problems(grid, problem);
        break;
    case LevelCheck::Ok:
        break;
    }
    return problem;
}
