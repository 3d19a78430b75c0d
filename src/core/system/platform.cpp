// The operating system's own calls: reading only what is a regular file,
// telling files apart, and the socket steps Qt lacks.
#include "platform.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString link_refused()
{
    return QStringLiteral("the path is a symbolic link");
}

QString not_a_file(bool folder)
{
    return folder ? QStringLiteral("the path is a folder, not a file")
                  : QStringLiteral("the path is no regular file (a pipe, a device or a socket)");
}

QString too_large(qint64 max_bytes)
{
    return QStringLiteral("the file is larger than %1 MiB, far more than any level")
        .arg(max_bytes / (1024 * 1024));
}

} // namespace

// QFileInfo follows links and, on every platform, calls a file only what the
// system calls a regular file; no call of our own is needed.
QString why_not_replaceable(const QString &path)
{
    const QFileInfo target(path);
    if (!target.exists() || target.isFile())
        return {};
    return not_a_file(target.isDir());
}

#ifdef Q_OS_UNIX

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Qt opens a path with a blocking open(2), which waits forever on a FIFO with
// no writer, and cannot check what it opened before reading; hence plain POSIX.
bool read_regular_file(const QString &path, FileLinks links, qint64 max_bytes, QByteArray *bytes,
                       QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    const bool refuse_links = links == FileLinks::Refuse;

    // Looked at first, so that a device is never even opened (opening some has effects).
    struct stat seen {};
    if ((refuse_links ? ::lstat(native.constData(), &seen) : ::stat(native.constData(), &seen))
        != 0) {
        *error = qt_error_string(errno);
        return false;
    }
    if (refuse_links && S_ISLNK(seen.st_mode)) {
        *error = link_refused();
        return false;
    }
    if (!S_ISREG(seen.st_mode)) {
        *error = not_a_file(S_ISDIR(seen.st_mode));
        return false;
    }

    // The path may have been swapped since: O_NONBLOCK keeps a FIFO put there
    // from blocking the open, and the check is made again on what was opened.
    // (On a regular file O_NONBLOCK changes nothing, so it stays set.)
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (refuse_links)
        flags |= O_NOFOLLOW;
    int fd = -1;
    do
        fd = ::open(native.constData(), flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *error = refuse_links && errno == ELOOP ? link_refused() : qt_error_string(errno);
        return false;
    }
    struct stat opened {};
    QString why;
    if (::fstat(fd, &opened) != 0)
        why = qt_error_string(errno);
    else if (!S_ISREG(opened.st_mode))
        why = not_a_file(S_ISDIR(opened.st_mode));
    else if (opened.st_size > max_bytes)
        why = too_large(max_bytes);
    bool ok = why.isEmpty();

    // One byte more than measured is asked for, which also tells a file that
    // grew since; a regular file gives less than asked only at its end.
    QByteArray out;
    qint64 want = qint64(opened.st_size) + 1;
    while (ok) {
        want = qMin(want, max_bytes + 1 - out.size());
        const qsizetype at = out.size();
        out.resize(at + qsizetype(want));
        ssize_t n = -1;
        do
            n = ::read(fd, out.data() + at, size_t(want));
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            why = qt_error_string(errno);
            ok = false;
            break;
        }
        out.resize(at + qsizetype(n));
        if (n < want || out.size() > max_bytes)
            break;
        want = 64 * 1024;
    }
    ::close(fd);
    if (ok && out.size() > max_bytes) {
        why = too_large(max_bytes);
        ok = false;
    }
    if (ok)
        *bytes = std::move(out);
    else
        *error = why;
    return ok;
}

// The same device and inode: one file whatever the links, the spelling or the
// file system's case rules.
bool same_file(const QString &a, const QString &b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
           && ::stat(QFile::encodeName(b).constData(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

#else

// Windows' own file systems ignore case.
bool same_file(const QString &a, const QString &b)
{
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty()
           && first.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
}

// Elsewhere (Windows) pipes and devices do not live among ordinary files, so
// the check of the path before opening it is all there is to do.
bool read_regular_file(const QString &path, FileLinks links, qint64 max_bytes, QByteArray *bytes,
                       QString *error)
{
    const QFileInfo info(path);
    if (links == FileLinks::Refuse && info.isSymLink()) {
        *error = link_refused();
        return false;
    }
    if (info.exists() && !info.isFile()) {
        *error = not_a_file(info.isDir());
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    if (file.size() > max_bytes) {
        *error = too_large(max_bytes);
        return false;
    }
    // As above: one byte more than measured, then more while the file grows.
    QByteArray out;
    qint64 want = file.size() + 1;
    for (;;) {
        want = qMin(want, max_bytes + 1 - out.size());
        const QByteArray chunk = file.read(want);
        out += chunk;
        if (chunk.size() < want || out.size() > max_bytes)
            break;
        want = 64 * 1024;
    }
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    if (out.size() > max_bytes) {
        *error = too_large(max_bytes);
        return false;
    }
    *bytes = std::move(out);
    return true;
}

#endif

// --- Sockets ------------------------------------------------------------------------------

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <cerrno>
#include <sys/socket.h>
#endif

void shutdown_sending(qintptr descriptor)
{
    if (descriptor < 0)
        return;
#ifdef Q_OS_WIN
    ::shutdown(SOCKET(descriptor), SD_SEND);
#else
    ::shutdown(int(descriptor), SHUT_WR);
#endif
}

bool connection_reset(qintptr descriptor)
{
    if (descriptor < 0)
        return false;
    int error = 0;
#ifdef Q_OS_WIN
    int length = sizeof error;
    if (::getsockopt(SOCKET(descriptor), SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error),
                     &length) != 0)
        return false;
    return error == WSAECONNRESET || error == WSAECONNABORTED;
#else
    socklen_t length = sizeof error;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return false;
    return error == ECONNRESET;
#endif
}

void reset_on_close(qintptr descriptor)
{
    if (descriptor < 0)
        return;
    const linger now{1, 0};
#ifdef Q_OS_WIN
    ::setsockopt(SOCKET(descriptor), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&now),
                 sizeof now);
#else
    ::setsockopt(int(descriptor), SOL_SOCKET, SO_LINGER, &now, sizeof now);
#endif
}

// --- Event loops --------------------------------------------------------------------------

void use_plain_event_loops_in_threads()
{
    // Qt reads this as each thread starts, and any value but an empty one
    // counts. It overrides the user's own setting: the level server is built
    // and tested on the plain loop only.
    qputenv("QT_NO_THREADED_GLIB", "1");
}

bool argument_is_text(const char *argument)
{
#ifdef Q_OS_WIN
    Q_UNUSED(argument);
    return true;
#else
    // Decoded as QCoreApplication::arguments() decodes them.
    const QByteArray bytes(argument);
    return QString::fromLocal8Bit(bytes).toLocal8Bit() == bytes;
#endif
}

#if defined(Q_OS_LINUX) && defined(__GLIBC__)
#include <malloc.h>
#endif

void return_large_blocks_when_freed()
{
#if defined(Q_OS_LINUX) && defined(__GLIBC__)
    // Setting the threshold at all also turns off its raising.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

#ifdef Q_OS_WIN
#include <windows.h>

#include <cstdio>
#endif

void use_starters_console()
{
#ifdef Q_OS_WIN
    // Started from Explorer there is no console to join, and nothing prints.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    FILE *ignored = nullptr;
    ::freopen_s(&ignored, "CONOUT$", "w", stdout);
    ::freopen_s(&ignored, "CONOUT$", "w", stderr);
#endif
}
