/*
 * Reviews a grid in one pass and sorts what it finds into problems and warnings. Unpaired portals,
 * no candy and over-long moving platforms are pushed first and counted as problems. Missing or
 * extra bears and doors and pieces at their limits follow as warnings. Each finding carries its
 * kind, a piece and the cells at fault. finding_text and finding_fix word a finding,
 * review_summary counts them, and find_level_problem folds the first failing check's findings into
 * one message. Callers rely on this push order to take the front finding as the first failed
 * check.
 */
#include "level_review.h"

#include <QSet>
#include <QStringList>

#include <array>

namespace {

// The range test, and the index c - PORTAL_BLUE used below, rely on the portal kinds being
// consecutive in CellType from PORTAL_BLUE to PORTAL_YELLOW.
bool is_portal(CellType c)
{
    return c >= PORTAL_BLUE && c <= PORTAL_YELLOW;
}

// Likewise the moving bricks must be consecutive from MOVING_BRICK_UP; long_platforms counts them
// in a four-slot array indexed by c - MOVING_BRICK_UP.
bool is_moving_brick(CellType c)
{
    return c >= MOVING_BRICK_UP && c <= MOVING_BRICK_RIGHT;
}

bool is_candy(CellType c)
{
    return c == CANDY_RED || c == CANDY_BLUE || c == CANDY_YELLOW;
}

// Cells come column by column, row 0 first within each column, which is the order the limit
// findings list them in.
template <typename Test>
std::vector<CellPos> cells_where(const Grid &grid, Test test)
{
    std::vector<CellPos> cells;
    for (int col = 0; col < GRID_WIDTH; ++col)
        for (int row = 0; row < GRID_HEIGHT; ++row)
            if (test(grid[col][row]))
                cells.push_back({col, row});
    return cells;
}

// Every unbroken stretch of moving bricks in a row in which one direction
// occurs more than 6 times: the whole stretch is the platform at fault.
void long_platforms(const Grid &grid, LevelReview &review)
{
    for (int row = 0; row < GRID_HEIGHT; ++row) {
        int col = 0;
        while (col < GRID_WIDTH) {
            if (!is_moving_brick(grid[col][row])) {
                ++col;
                continue;
            }
            const int start = col;
            std::array<int, 4> counts{};
            bool too_long = false;
            // The inner loop consumes the whole stretch, so col ends on the first cell past it and
            // the outer loop never revisits it. The limit is per direction, not per length. Eight
            // bricks, four up and four down, pass. Seven up followed by one right fail, and all
            // eight cells are reported.
            for (; col < GRID_WIDTH && is_moving_brick(grid[col][row]); ++col)
                too_long |= ++counts[grid[col][row] - MOVING_BRICK_UP] > 6;
            if (!too_long)
                continue;
            // The piece is EMPTY because a stretch may mix directions; only its cells matter.
            LevelFinding finding{LevelFinding::LongPlatform, EMPTY, {}};
            finding.cells.reserve(std::size_t(col - start));
            for (int c = start; c < col; ++c)
                finding.cells.push_back({c, row});
            review.findings.push_back(std::move(finding));
        }
    }
}

void add(LevelReview &review, LevelFinding::Kind kind, std::vector<CellPos> cells = {},
         CellType piece = EMPTY)
{
    review.findings.push_back({kind, piece, std::move(cells)});
}

// A cell at column 3, row 7 reads "3, 7".
QString at(const CellPos &cell)
{
    return QStringLiteral("%1, %2").arg(cell.col).arg(cell.row);
}

QString at_all(const std::vector<CellPos> &cells)
{
    QStringList places;
    for (const CellPos &cell : cells)
        places << at(cell);
    return places.join(QStringLiteral(" \u00b7 "));
}

// A count equal to the limit reads "at", a larger one "over". With a limit of 50 and 52 cells this
// gives "Bunnies over the limit: 52 of 50".
QString limit_text(const QString &what, std::size_t count, int limit)
{
    return QStringLiteral("%1 %2 the limit: %3 of %4")
        .arg(what, count > std::size_t(limit) ? QStringLiteral("over") : QStringLiteral("at"))
        .arg(count)
        .arg(limit);
}

// 1 gives "1 problem"; 0 and 2 take the plural.
QString counted(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

// Only the three problem kinds map to a check. Every warning maps to Ok, which lets
// find_level_problem skip warnings by comparing checks.
LevelCheck LevelFinding::check() const
{
    switch (kind) {
    case PortalCount:
        return LevelCheck::Portals;
    case NoCandy:
        return LevelCheck::Candy;
    case LongPlatform:
        return LevelCheck::MovingPlatforms;
    default:
        return LevelCheck::Ok;
    }
}

LevelReview review_level(const Grid &grid)
{
    // One list per portal colour, indexed by the portal kind's offset from PORTAL_BLUE.
    std::array<std::vector<CellPos>, 6> portals;
    std::vector<CellPos> bears;
    std::vector<CellPos> doors;
    bool candy = false;
    int bunnies = 0;
    int crates = 0;
    int moving = 0;
    for (int col = 0; col < GRID_WIDTH; ++col) {
        for (int row = 0; row < GRID_HEIGHT; ++row) {
            const CellType c = grid[col][row];
            // A cell is filed under at most one of portal, bear or door. The candy and limit
            // counts are tested separately, so they see every cell.
            if (is_portal(c))
                portals[c - PORTAL_BLUE].push_back({col, row});
            else if (c == BEAR)
                bears.push_back({col, row});
            else if (c == DOOR)
                doors.push_back({col, row});
            candy |= is_candy(c);
            bunnies += is_bunny(c);
            crates += is_crate(c);
            moving += is_moving(c);
        }
    }

    LevelReview review;
    // A colour with 0 or 2 portals passes. One, or three and more, gives a single finding holding
    // that colour's cells. The colour is kept as the piece for wording.
    for (std::size_t colour = 0; colour < portals.size(); ++colour)
        if (portals[colour].size() != 0 && portals[colour].size() != 2)
            add(review, LevelFinding::PortalCount, std::move(portals[colour]),
                CellType(PORTAL_BLUE + int(colour)));
    if (!candy)
        add(review, LevelFinding::NoCandy);
    long_platforms(grid, review);
    // This count is taken before any warning is pushed, so everything added below is a warning.
    // Moving it changes both the ok verdict and which finding stands first.
    review.problems = int(review.findings.size());

    if (bears.empty())
        add(review, LevelFinding::NoBear);
    if (doors.empty())
        add(review, LevelFinding::NoDoor);
    if (bears.size() > 1)
        add(review, LevelFinding::ExtraBears, std::move(bears));
    if (doors.size() > 1)
        add(review, LevelFinding::ExtraDoors, std::move(doors));
    // Rare, so their cells are gathered only then.
    if (bunnies >= MAX_BUNNIES)
        add(review, LevelFinding::BunnyLimit, cells_where(grid, [](CellType c) { return is_bunny(c); }));
    if (crates >= MAX_CRATES)
        add(review, LevelFinding::CrateLimit, cells_where(grid, [](CellType c) { return is_crate(c); }));
    if (moving >= MAX_MOVING_BRICKS)
        add(review, LevelFinding::MovingLimit, cells_where(grid, [](CellType c) { return is_moving(c); }));
    // Warnings are whatever was pushed after the problems were counted.
    review.warnings = int(review.findings.size()) - review.problems;
    return review;
}

QString finding_text(const LevelFinding &finding)
{
    // Colour names in the order of the portal kinds, indexed by the piece's offset from
    // PORTAL_BLUE.
    static const char *const colours[] = {"blue", "orange", "purple", "red", "green", "yellow"};
    const std::vector<CellPos> &cells = finding.cells;
    switch (finding.kind) {
    case LevelFinding::PortalCount: {
        // The is_portal test guards the index; a PortalCount finding with any other piece gets an
        // empty colour word.
        const QString colour = is_portal(finding.piece)
                                   ? QString::fromLatin1(colours[finding.piece - PORTAL_BLUE])
                                   : QString();
        // One blue cell at 3, 7 reads "Unpaired portal: blue at 3, 7". Three red ones read "3 red
        // portals, not 2: at" followed by the three places joined with a middle dot.
        if (cells.size() == 1)
            return QStringLiteral("Unpaired portal: %1 at %2").arg(colour, at(cells.front()));
        return QStringLiteral("%1 %2 portals, not 2: at %3")
            .arg(cells.size())
            .arg(colour, at_all(cells));
    }
    case LevelFinding::NoCandy:
        return QStringLiteral("No candy: place a red, blue or yellow candy");
    case LevelFinding::LongPlatform:
        // Only the stretch's left-most cell is named, since the cells run left to right from its
        // start.
        return QStringLiteral("Moving platform over 6 blocks at %1")
            .arg(cells.empty() ? QString() : at(cells.front()));
    case LevelFinding::NoBear:
        return QStringLiteral("No bear: the game needs one");
    case LevelFinding::NoDoor:
        return QStringLiteral("No door: the game needs one");
    case LevelFinding::ExtraBears:
        return QStringLiteral("%1 bears, not 1: at %2").arg(cells.size()).arg(at_all(cells));
    case LevelFinding::ExtraDoors:
        return QStringLiteral("%1 doors, not 1: at %2").arg(cells.size()).arg(at_all(cells));
    case LevelFinding::BunnyLimit:
        return limit_text(QStringLiteral("Bunnies"), cells.size(), MAX_BUNNIES);
    case LevelFinding::CrateLimit:
        return limit_text(QStringLiteral("Crates"), cells.size(), MAX_CRATES);
    case LevelFinding::MovingLimit:
        return limit_text(QStringLiteral("Moving pieces"), cells.size(), MAX_MOVING_BRICKS);
    }
    // Reached only for a kind the switch does not name.
    return {};
}

namespace {

// Placing a bear or a door takes the others away, the top-most of each column:
// one placing clears them all when no column holds two.
QString place_piece_fix(const std::vector<CellPos> &cells, const char *piece, const char *where)
{
    QList<int> columns;
    for (const CellPos &cell : cells)
        columns << cell.col;
    // Every cell having its own column means one placing clears the rest. Bears in columns 3, 3
    // and 8 give two distinct columns for three cells, so the text asks to place again.
    const bool one_a_column = QSet<int>(columns.begin(), columns.end()).size() == columns.size();
    return QStringLiteral("Place the %1 where it should %2%3")
        .arg(QLatin1String(piece), QLatin1String(where),
             one_a_column ? QStringLiteral(": the others go")
                          : QStringLiteral(", again until it alone is left"));
}

QString limit_fix(std::size_t count, int limit)
{
    // Limit findings start at the limit itself, so an exactly full count asks to remove one. With
    // a limit of 50, a count of 53 reads "Remove 3 to come within the limit".
    if (count <= std::size_t(limit))
        return QStringLiteral("Remove one to place another");
    return QStringLiteral("Remove %1 to come within the limit").arg(count - std::size_t(limit));
}

} // namespace

QString finding_fix(const LevelFinding &finding)
{
    const std::size_t count = finding.cells.size();
    switch (finding.kind) {
    case LevelFinding::PortalCount:
        if (count == 1)
            return QStringLiteral("Add its pair, or take it away");
        // From review_level the count here is 3 or more, since 0 and 2 raise no finding and 1
        // returned above. Five portals read "Take 3 away".
        return QStringLiteral("Take %1 away: each colour has 2 portals or none").arg(count - 2);
    case LevelFinding::NoCandy:
        return QStringLiteral("Add a candy");
    case LevelFinding::LongPlatform:
        return QStringLiteral("Break it up: at most 6 bricks of one direction in a row");
    case LevelFinding::NoBear:
        return QStringLiteral("Place the bear (R) where it should start");
    case LevelFinding::NoDoor:
        return QStringLiteral("Place the door (D)");
    case LevelFinding::ExtraBears:
        return place_piece_fix(finding.cells, "bear", "start");
    case LevelFinding::ExtraDoors:
        return place_piece_fix(finding.cells, "door", "be");
    case LevelFinding::BunnyLimit:
        return limit_fix(count, MAX_BUNNIES);
    case LevelFinding::CrateLimit:
        return limit_fix(count, MAX_CRATES);
    case LevelFinding::MovingLimit:
        return limit_fix(count, MAX_MOVING_BRICKS);
    }
    return {};
}

QString review_summary(int problems, int warnings)
{
    // (0, 2) gives "No problems, 2 warnings"; (1, 0) gives "1 problem".
    QString text = problems == 0 ? QStringLiteral("No problems")
                                 : counted(problems, "problem", "problems");
    if (warnings > 0)
        text += QStringLiteral(", ") + counted(warnings, "warning", "warnings");
    return text;
}

LevelProblem find_level_problem(const Grid &grid)
{
    LevelProblem problem;
    const LevelReview review = review_level(grid);
    // With no problems the default-constructed result is returned untouched.
    if (review.problems == 0)
        return problem;
    problem.check = review.findings.front().check();
    // The findings of the first failing check, told as one: its colours one
    // after the other, or its first platform and how many more.
    QStringList parts;
    int platforms = 0;
    // Blue and red unpaired portals give both texts joined by "; " and the cells of both. Three
    // long platforms give the first one's text, " (and 2 more)" and the cells of all three.
    for (const LevelFinding &finding : review.findings) {
        if (finding.check() != problem.check)
            continue;
        // The first platform's text is added because platforms is still 0 when it arrives; the
        // count is raised only after.
        if (finding.kind != LevelFinding::LongPlatform || platforms == 0)
            parts << finding_text(finding);
        platforms += finding.kind == LevelFinding::LongPlatform;
        problem.cells.insert(problem.cells.end(), finding.cells.begin(), finding.cells.end());
    }
    problem.summary = parts.join(QStringLiteral("; "));
    if (platforms > 1)
        problem.summary += QStringLiteral(" (and %1 more)").arg(platforms - 1);
    return problem;
}
