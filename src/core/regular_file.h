#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Whether a symbolic link as the last part of a path is followed.
enum class FileLinks { Follow, Refuse };

// Far more than any level text; a larger file is refused before it is read.
inline constexpr qint64 MAX_WHOLE_FILE_BYTES = 4 * 1024 * 1024;

// Reads `path` whole into `bytes` only when it names a regular file of at
// most `max_bytes`, so a FIFO or a device (or a path swapped for one
// meanwhile) never blocks the caller or is read at all. On failure `error`
// says why, as the platform words it.
bool read_regular_file(const QString &path, FileLinks links, qint64 max_bytes, QByteArray *bytes,
                       QString *error);
