/*
 * Points the process's standard output descriptor at a temporary file for the object's life, so
 * anything written to stdout by any code lands in the file. The old descriptor is duplicated first
 * and put back by restore() in the destructor.
 */
#include "stdout_capture.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
namespace {
int fd_dup(int fd) { return _dup(fd); }
int fd_dup2(int from, int to) { return _dup2(from, to); }
int fd_close(int fd) { return _close(fd); }
int stdout_fd() { return _fileno(stdout); }
} // namespace
#else
#include <unistd.h>
namespace {
int fd_dup(int fd) { return dup(fd); }
int fd_dup2(int from, int to) { return dup2(from, to); }
int fd_close(int fd) { return close(fd); }
int stdout_fd() { return fileno(stdout); }
} // namespace
#endif

StdoutCapture::StdoutCapture()
{
    if (!_file.open())
        return;
    // Flushed first, so output already buffered goes to the real stdout and not into the file.
    std::fflush(stdout);
    _saved_fd = fd_dup(stdout_fd());
    fd_dup2(int(_file.handle()), stdout_fd());
}

StdoutCapture::~StdoutCapture()
{
    restore();
}

void StdoutCapture::restore()
{
    // _saved_fd stays -1 when the file could not be opened, so nothing was redirected and nothing
    // is put back.
    if (_saved_fd < 0)
        return;
    std::fflush(stdout);
    fd_dup2(_saved_fd, stdout_fd());
    fd_close(_saved_fd);
    _saved_fd = -1;
}

QString StdoutCapture::text()
{
    // Flushed so lines still in stdio's buffer reach the file before it is read through a second
    // handle.
    std::fflush(stdout);
    QFile reader(_file.fileName());
    if (!reader.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(reader.readAll());
}

QStringList StdoutCapture::lines()
{
    return text().split(u'\n', Qt::SkipEmptyParts);
}
