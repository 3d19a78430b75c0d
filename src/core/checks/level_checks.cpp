/*
 * Derives the save checks from review_level, so both agree on what fails; each call reviews the
 * whole grid afresh.
 */
#include "level_checks.h"

#include "level_review.h"

#include <algorithm>

// The checks are the review's problems; the first of them is the check that failed.
bool verify_portals(const Grid &grid)
{
    const LevelReview review = review_level(grid);
    // Only PortalCount findings matter here; a missing candy or a long platform still gives true.
    return std::none_of(review.findings.begin(), review.findings.end(),
                        [](const LevelFinding &f) { return f.kind == LevelFinding::PortalCount; });
}

LevelCheck check_level(const Grid &grid)
{
    const LevelReview review = review_level(grid);
    // Problems are pushed first among the findings, portals before candy before platforms, so the
    // front finding names the first failing check.
    return review.problems > 0 ? review.findings.front().check() : LevelCheck::Ok;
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
