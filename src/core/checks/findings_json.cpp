/*
 * Turns the live review's findings into JSON: each finding becomes an object with a fixed id, a
 * severity, the problem list's message and its cells. check_level_file_json wraps these with the
 * file name. It reads a file with open_level_file and passes its grid to review_level. Its result
 * carries both the JSON and a FileCheckStatus for the exit code.
 */
#include "findings_json.h"

#include "opened_level.h"

QString finding_id(LevelFinding::Kind kind)
{
    switch (kind) {
    case LevelFinding::PortalCount:
        return QStringLiteral("unpaired-portal");
    case LevelFinding::NoCandy:
        return QStringLiteral("no-candy");
    case LevelFinding::LongPlatform:
        return QStringLiteral("long-platform");
    case LevelFinding::NoBear:
        return QStringLiteral("no-bear");
    case LevelFinding::NoDoor:
        return QStringLiteral("no-door");
    case LevelFinding::ExtraBears:
        return QStringLiteral("two-bears");
    case LevelFinding::ExtraDoors:
        return QStringLiteral("two-doors");
    case LevelFinding::BunnyLimit:
        return QStringLiteral("bunny-limit");
    case LevelFinding::CrateLimit:
        return QStringLiteral("crate-limit");
    case LevelFinding::MovingLimit:
        return QStringLiteral("moving-limit");
    }
    // Reached only for a kind the switch does not name; the id is then empty.
    return {};
}

QJsonObject finding_json(const LevelFinding &finding)
{
    QJsonArray cells;
    // Each cell becomes a two-element array, column first, in the order the finding lists them.
    for (const CellPos &cell : finding.cells)
        cells.append(QJsonArray{cell.col, cell.row});
    return QJsonObject{
        {QStringLiteral("id"), finding_id(finding.kind)},
        {QStringLiteral("severity"),
         finding.is_problem() ? QStringLiteral("problem") : QStringLiteral("warning")},
        {QStringLiteral("message"), finding_text(finding)},
        {QStringLiteral("cells"), cells}};
}

QJsonArray findings_json(const LevelReview &review)
{
    QJsonArray findings;
    for (const LevelFinding &finding : review.findings)
        findings.append(finding_json(finding));
    return findings;
}

FileFindings check_level_file_json(const QString &path)
{
    FileFindings result;
    const OpenedLevel opened = open_level_file(path);
    if (!opened.ok) {
        result.status = FileCheckStatus::ReadError;
        result.json = QJsonObject{{QStringLiteral("file"), path},
                                  {QStringLiteral("ok"), false},
                                  {QStringLiteral("error"), opened.error}};
        return result;
    }
    const LevelReview review = review_level(opened.level.grid);
    // Only the review's problem count decides this. A grid whose only findings are two bears is ok
    // with status Ok, yet its findings still list two-bears.
    const bool ok = review.problems == 0;
    result.status = ok ? FileCheckStatus::Ok : FileCheckStatus::CheckFailed;
    result.json = QJsonObject{{QStringLiteral("file"), path},
                              {QStringLiteral("ok"), ok},
                              {QStringLiteral("findings"), findings_json(review)}};
    return result;
}
