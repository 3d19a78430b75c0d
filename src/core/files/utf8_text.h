#pragma once

#include "platform.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

// Strict UTF-8: any invalid or truncated sequence is a failure. A byte order
// mark is kept as a character.
std::optional<QString> decode_utf8_strict(QByteArrayView bytes);

// The characters that end a line of level text or of a cloud list answer:
// LF, CR, VT, FF, U+001C to U+001E, NEL, U+2028 and U+2029.
bool is_line_boundary(char16_t c);

// CR LF and lone CR become LF.
QString normalize_newlines(const QString &text);

// A whole text file, read as strict UTF-8 with its line ends turned into LF.
// Every file read whole is read here: only a regular file of at most
// MAX_WHOLE_FILE_BYTES, never a FIFO or a device; with FileLinks::Refuse a
// symbolic link as the last part of the path is refused too.
struct TextFileResult {
    bool ok = false;
    QString text;
    QString error; // what went wrong, as the platform words it
};
TextFileResult read_text_file(const QString &path, FileLinks links = FileLinks::Follow);
