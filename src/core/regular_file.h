#pragma once

#include <QString>
#include <QtGlobal>

class QFile;

// Whether a symbolic link as the last part of a path is followed.
enum class FileLinks { Follow, Refuse };

// Far more than any level text; a larger file is refused before it is read.
inline constexpr qint64 MAX_WHOLE_FILE_BYTES = 4 * 1024 * 1024;

// Opens `path` for reading into `file` only when it names a regular file, so
// a FIFO or a device (or a path swapped for one meanwhile) never blocks the
// caller or is read at all. On failure `error` says why, as the platform words it.
bool open_regular_file(QFile &file, const QString &path, FileLinks links, QString *error);
