/*
 * Checks one level file for the command line. It reads the text with read_text_file, parses it
 * with LevelModel::read and runs its check, then words the outcome as one line after the path.
 */
#include "level_file_check.h"

#include "level_checks.h"
#include "level_model.h"
#include "level_text.h"
#include "utf8_text.h"

FileCheckResult check_level_file(const QString &path)
{
    const QString prefix = path + QStringLiteral(": ");
    const TextFileResult file = read_text_file(path);
    if (!file.ok)
        return {FileCheckStatus::ReadError, prefix + open_error_message(file.error)};
    const LevelCheck check = LevelModel::read(file.text).check();
    if (check != LevelCheck::Ok)
        return {FileCheckStatus::CheckFailed, prefix + level_check_message(check)};
    return {FileCheckStatus::Ok, prefix + QStringLiteral("ok")};
}

QString open_error_message(const QString &error)
{
    return QStringLiteral("Could not open file: %1").arg(error);
}
