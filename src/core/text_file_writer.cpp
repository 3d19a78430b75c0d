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
    file.setDirectWriteFallback(true);
    // Unbuffered: a buffered flush that fails inside commit() is not reported
    // by Qt 6.4, which would put a truncated file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.error = file.errorString();
        return result;
    }
    const QByteArray bytes = native_line_ends(text).toUtf8();
    // A write may be short (a full disk, a size limit); the next one reports why.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            result.error = file.errorString();
            file.cancelWriting();
            return result;
        }
        done += n;
    }
    if (file.size() != bytes.size()) {
        result.error = QStringLiteral("the file could not be written in full");
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}
