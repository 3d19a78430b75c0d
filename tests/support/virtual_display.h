#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A private X server (Xvfb) for running the real program under real pointer
// clicks and keys sent with xdotool. The server picks a free display itself.
class VirtualDisplay {
public:
    // What is missing of the two ("needs xdotool"), to skip with; empty when
    // both are there.
    static QString missing_tools();

    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // Starts the server and waits until a client can talk to it. On failure,
    // why() says what went wrong, with what the server printed.
    bool start(const QString &screen_size = QStringLiteral("1280x800x24"));
    QString why() const { return _why; }

    // env with DISPLAY set to this server and Qt on its xcb platform.
    QProcessEnvironment environment(QProcessEnvironment env) const;
    // Runs xdotool against this display and returns what it printed.
    QString xdo(const QStringList &args) const;
    // The id of `program`'s first window whose title matches `title`, within
    // 15 s; empty, with why() saying so, when the program ended or none came.
    QString wait_for_window(const QString &title, const QProcess &program);

private:
    QProcess _server;
    QString _display;
    QString _why;
};
