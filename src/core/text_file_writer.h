#pragma once

#include <QString>

// Writes a whole text file as UTF-8 with the platform's native line ends.
//
// The text goes to a temporary file in the target's folder that replaces the
// target only once it is completely written, so a failed or interrupted write
// leaves the previous file as it was. Where the folder allows no temporary
// file but the target itself is writable, the file is written in place.
struct WriteResult {
    bool ok = false;
    QString error; // what went wrong, as the platform words it
};
WriteResult write_text_file(const QString &path, const QString &text);

// LF line ends turned into the platform's own (CR LF on Windows).
QString native_line_ends(const QString &text);
