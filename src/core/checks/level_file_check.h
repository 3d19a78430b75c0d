#pragma once

#include <QString>

// What checking one level file found. The values are the command line's exit
// statuses, so the worst of several files is the largest.
enum class FileCheckStatus { Ok = 0, CheckFailed = 1, ReadError = 2 };

struct FileCheckResult {
    FileCheckStatus status = FileCheckStatus::Ok;
    // "FILE: ok", "FILE: " and the check's message, or "FILE: " and the read error
    // worded as Open words it; FILE as given.
    QString line;
};

// Reads a level file as Open does (strict UTF-8, the editing reader) and runs
// the checks Save runs.
FileCheckResult check_level_file(const QString &path);

// How Open words a file it cannot read, `error` being the reader's text.
QString open_error_message(const QString &error);

// The reader's text for a file named in bytes that are no text: it may well
// be there, but cannot be named to be read.
inline const QString NAME_NOT_TEXT = QStringLiteral("the file name cannot be read as text");
