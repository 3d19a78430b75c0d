#pragma once

#include <QString>

// Writes a whole text file as UTF-8 with the platform's native line ends.
//
// The text goes to a temporary file in the target's folder that replaces the
// target only once it is completely written, so a failed or interrupted write
// leaves the previous file as it was. Where the folder allows no temporary
// file but the target itself is writable, the file is written in place, in
// an order that leaves the old bytes as they were when the write fails. A
// folder, a pipe, a device or a socket in the target's place (after links) is
// never replaced.
struct WriteResult {
    bool ok = false;
    // What went wrong, as the platform words it; where a file was there
    // before, followed by what became of it ("… The old file was left unchanged.").
    QString error;
};
WriteResult write_text_file(const QString &path, const QString &text);

// LF line ends turned into the platform's own (CR LF on Windows).
QString native_line_ends(const QString &text);
