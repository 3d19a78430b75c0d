#pragma once

#include "level_file_check.h"
#include "level_review.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The live checks' findings as JSON, for scripts and CI over a pack of levels.

// Stable names for what was found, never reworded: "unpaired-portal",
// "no-candy", "long-platform", "no-bear", "no-door", "two-bears", "two-doors",
// "bunny-limit", "crate-limit", "moving-limit".
QString finding_id(LevelFinding::Kind kind);

// {"id", "severity": "problem" or "warning", "message" as the problem list
// words it, "cells": [[column, row], …]}.
QJsonObject finding_json(const LevelFinding &finding);
QJsonArray findings_json(const LevelReview &review);

struct FileFindings {
    FileCheckStatus status = FileCheckStatus::Ok;
    // {"file", "ok", "findings"}, or {"file", "ok": false, "error"} for a file
    // that cannot be read. `ok`: no problems (warnings never stop a save).
    QJsonObject json;
};
// Reads a level file as Open does and reviews it as the live checks do.
FileFindings check_level_file_json(const QString &path);
