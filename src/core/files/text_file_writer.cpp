#include "text_file_writer.h"

#include "platform.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString OLD_UNCHANGED = QStringLiteral("The old file was left unchanged.");

// Writes all of `bytes` at `offset`; a write may be short (a full disk, a
// size limit) and the next one reports why. `done` counts the bytes written.
bool write_at(QFile &file, qint64 offset, QByteArrayView bytes, qint64 *done = nullptr)
{
    qint64 written = 0;
    bool ok = file.seek(offset);
    while (ok && written < bytes.size()) {
        const qint64 n = file.write(bytes.data() + written, bytes.size() - written);
        ok = n > 0;
        if (ok)
            written += n;
    }
    if (done)
        *done = written;
    return ok;
}

QString with_fate(const QString &error, const QString &fate)
{
    return error + (error.endsWith(u'.') ? QStringLiteral(" ") : QStringLiteral(". ")) + fate;
}

// Qt's own in-place fallback truncates the file first, so a full disk or a
// size limit leaves the old level empty or cut. Here the file is first
// grown by the new text's tail (where such a failure strikes, and which is
// simply cut off again), then overwritten within its old length, and cut last.
// A copy of the old bytes puts them back if anything fails after all.
// `save_error` is why no temporary file could be written; it is the answer
// when the file cannot be written in place either.
WriteResult write_in_place(const QString &path, const QByteArray &bytes, const QString &save_error)
{
    WriteResult result;
    result.error = with_fate(save_error, OLD_UNCHANGED);
    // Without a copy of the old bytes (a file far larger than a level, say)
    // the write in place is not made at all.
    QByteArray old;
    QString error;
    if (!read_regular_file(path, FileLinks::Follow, MAX_WHOLE_FILE_BYTES, &old, &error))
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return result;
    result.error.clear();

    const qint64 old_size = old.size();
    const qint64 new_size = bytes.size();
    if (new_size > old_size && !write_at(file, old_size, QByteArrayView(bytes).sliced(old_size))) {
        const QString why = file.errorString();
        const bool cut_back = file.resize(old_size);
        result.error = with_fate(why, cut_back ? OLD_UNCHANGED
                                               : QStringLiteral("The old file is unchanged but "
                                                                "has extra bytes at its end."));
        return result;
    }
    const qint64 common = qMin(old_size, new_size);
    qint64 overwritten_bytes = 0;
    const bool overwritten =
        write_at(file, 0, QByteArrayView(bytes).first(common), &overwritten_bytes)
        && (new_size >= old_size || file.resize(new_size));
    if (!overwritten) {
        const QString why = file.errorString();
        // Only what was overwritten goes back, so it fits where the new bytes did.
        const qint64 back = file.size() < old_size ? old_size : overwritten_bytes;
        const bool restored = write_at(file, 0, QByteArrayView(old).first(back))
                              && file.resize(old_size);
        result.error = with_fate(why, restored ? QStringLiteral("The old file was put back as it was.")
                                               : QStringLiteral("The old file could not be put "
                                                                "back and is damaged."));
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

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
    // A rename over a device or a pipe would replace it (as root, even /dev/null).
    result.error = why_not_replaceable(path);
    if (!result.error.isEmpty())
        return result;
    const QByteArray bytes = native_line_ends(text).toUtf8();
    const bool old_exists = QFileInfo::exists(path);
    QSaveFile file(path);
    // Unbuffered: a buffered flush that fails inside commit() is not reported
    // by Qt 6.4, which would put a truncated file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // Most likely the folder allows no temporary file; the file itself may
        // still be writable.
        if (old_exists && QFileInfo(path).isFile())
            return write_in_place(path, bytes, file.errorString());
        result.error = file.errorString();
        return result;
    }
    // A write may be short (a full disk, a size limit); the next one reports why.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            result.error = file.errorString();
            file.cancelWriting();
            break;
        }
        done += n;
    }
    if (result.error.isEmpty() && file.size() != bytes.size()) {
        result.error = QStringLiteral("the file could not be written in full");
        file.cancelWriting();
    }
    if (result.error.isEmpty()) {
        // Swapped for one meanwhile?
        result.error = why_not_replaceable(path);
        if (!result.error.isEmpty()) {
            file.cancelWriting();
            return result;
        }
    }
    if (result.error.isEmpty() && !file.commit())
        result.error = file.errorString();
    if (result.error.isEmpty()) {
        result.ok = true;
        return result;
    }
    // The temporary file never took the old one's place.
    if (old_exists)
        result.error = with_fate(result.error, OLD_UNCHANGED);
    return result;
}
