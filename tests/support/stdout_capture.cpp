#include "stdout_capture.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define fileno _fileno
#else
#include <unistd.h>
#endif

StdoutCapture::StdoutCapture()
{
    if (!_file.open())
        return;
    std::fflush(stdout);
    _saved_fd = dup(fileno(stdout));
    dup2(int(_file.handle()), fileno(stdout));
}

StdoutCapture::~StdoutCapture()
{
    restore();
}

void StdoutCapture::restore()
{
    if (_saved_fd < 0)
        return;
    std::fflush(stdout);
    dup2(_saved_fd, fileno(stdout));
    close(_saved_fd);
    _saved_fd = -1;
}

QString StdoutCapture::text()
{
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
