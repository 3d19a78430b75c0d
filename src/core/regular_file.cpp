// The one platform-specific step of reading a file whole: opening only what
// is a regular file.
#include "regular_file.h"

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

} // namespace

#ifdef Q_OS_UNIX

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Qt opens a path with a blocking open(2), which waits forever on a FIFO with
// no writer, and has no way to check what it opened before reading; hence
// plain POSIX here.
bool open_regular_file(QFile &file, const QString &path, FileLinks links, QString *error)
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
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        *error = not_a_file(S_ISDIR(opened.st_mode));
        ::close(fd);
        return false;
    }
    // Ordinary blocking reads from here: a regular file never makes them wait.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

#else

// Elsewhere (Windows) pipes and devices do not live among ordinary files, so
// the check of the path before opening it is all there is to do.
bool open_regular_file(QFile &file, const QString &path, FileLinks links, QString *error)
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
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    return true;
}

#endif
