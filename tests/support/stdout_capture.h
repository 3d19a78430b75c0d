#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryFile>

// Sends the process's standard output to a temporary file while it lives, so a
// test reads the diagnostic lines the program prints.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // Everything printed since the capture began (the capture goes on).
    QString text();
    QStringList lines();

private:
    void restore();
    QTemporaryFile _file;
    int _saved_fd = -1;
};
