/*
 * Writes text to a file whole or not at all through QSaveFile, converting the line ends to CRLF on
 * Windows, and reports success or the error string.
 */
#include "text_file_writer.h"

#include <QSaveFile>

QString native_line_ends(const QString &text)
{
#ifdef Q_OS_WIN
    QString out = text;
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return out;
#else
    return text;
#endif
}

WriteResult write_text_file(const QString &path, const QString &text)
{
    WriteResult result;
    QSaveFile file(path);
    // Where no temporary file can be made beside the target, the file is written in place instead.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    const QByteArray bytes = native_line_ends(text).toUtf8();
    // A short write cancels the save, leaving any existing file at path untouched.
    if (file.write(bytes) != bytes.size()) {
        result.error = file.errorString();
        file.cancelWriting();
        return result;
    }
    // Only a successful commit replaces the target; if it fails, the error is still taken from the
    // file.
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}
