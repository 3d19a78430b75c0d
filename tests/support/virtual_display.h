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

    // env with DISPLAY set to this server, Qt on its xcb platform, and a
    // UTF-8 locale whatever the caller's, so window titles beyond ASCII are
    // read and matched as the program wrote them.
    QProcessEnvironment environment(QProcessEnvironment env) const;
    // Runs xdotool against this display and returns what it printed.
    QString xdo(const QStringList &args) const;
    // The id of `program`'s first window on the screen whose title matches
    // `title`, within 15 s; empty, with why() saying so, when the program
    // ended or none came.
    QString wait_for_window(const QString &title, const QProcess &program);
    // The windows of `program` on the screen: its main window, and a menu or
    // a dialog while one is open.
    QStringList windows_shown(const QProcess &program) const;
    // The window that has the keyboard focus.
    QString focused() const;
    // Gives `window` the keyboard focus, as a window manager does on a click,
    // and waits until it has it; false when it has not within 10 s.
    bool focus(const QString &window);

private:
    QProcess _server;
    QString _display;
    QString _why;
};
