#include "virtual_display.h"

#include <QStandardPaths>
#include <QTest>

QString VirtualDisplay::missing_tools()
{
    QStringList missing;
    for (const QString &tool : {QStringLiteral("Xvfb"), QStringLiteral("xdotool")})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    return missing.isEmpty() ? QString() : QStringLiteral("needs ") + missing.join(QStringLiteral(" and "));
}

VirtualDisplay::VirtualDisplay() = default;

VirtualDisplay::~VirtualDisplay()
{
    if (_server.state() == QProcess::NotRunning)
        return;
    // Asked first, so the server removes its lock and socket for the next one.
    _server.terminate();
    if (!_server.waitForFinished(3000)) {
        _server.kill();
        _server.waitForFinished(3000);
    }
}

bool VirtualDisplay::start(const QString &screen_size)
{
    // -noreset: by default the server resets when its last client leaves, and
    // a client that connects meanwhile is turned away.
    _server.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), screen_size, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                   QStringLiteral("-noreset")});
    const bool named = QTest::qWaitFor([&] { return _server.canReadLine(); }, 10000);
    if (named)
        _display = u':' + QString::fromLatin1(_server.readLine().trimmed());
    // Ready only once a client is answered: a display that is named but not
    // reachable would fail the program under test for no fault of its own.
    const bool answers = named && QTest::qWaitFor([&] {
        QProcess probe;
        probe.setProcessEnvironment(environment(QProcessEnvironment::systemEnvironment()));
        probe.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")),
                    {QStringLiteral("getmouselocation")});
        return probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit
               && probe.exitCode() == 0;
    }, 10000);
    if (!answers)
        _why = QStringLiteral("Xvfb on display \"%1\" did not answer; it said: %2")
                   .arg(_display, QString::fromLocal8Bit(_server.readAllStandardError()).trimmed());
    return answers;
}

QProcessEnvironment VirtualDisplay::environment(QProcessEnvironment env) const
{
    env.insert(QStringLiteral("DISPLAY"), _display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // xdotool reads titles in the locale's encoding: under the POSIX one an en
    // dash cannot be read, and no title with one is ever matched.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

QString VirtualDisplay::xdo(const QStringList &args) const
{
    QProcess p;
    p.setProcessEnvironment(environment(QProcessEnvironment::systemEnvironment()));
    p.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")), args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString VirtualDisplay::wait_for_window(const QString &title, const QProcess &program)
{
    QString window;
    // Given up early when the program has ended: no window will come.
    (void)QTest::qWaitFor([&] {
        window = xdo({QStringLiteral("search"), QStringLiteral("--all"),
                      QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(program.processId()),
                      QStringLiteral("--name"), title})
                     .section(u'\n', 0, 0);
        return !window.isEmpty() || program.state() == QProcess::NotRunning;
    }, 15000);
    if (window.isEmpty())
        _why = program.state() == QProcess::NotRunning
                   ? QStringLiteral("no window \"%1\"; the program ended with status %2")
                         .arg(title)
                         .arg(program.exitCode())
                   : QStringLiteral("no window \"%1\" within 15 s").arg(title);
    return window;
}

QStringList VirtualDisplay::windows_shown(const QProcess &program) const
{
    return xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                QString::number(program.processId())})
        .split(u'\n', Qt::SkipEmptyParts);
}

QString VirtualDisplay::focused() const
{
    return xdo({QStringLiteral("getwindowfocus")});
}

bool VirtualDisplay::focus(const QString &window)
{
    xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    const bool given = QTest::qWaitFor([&] { return focused() == window; }, 10000);
    if (!given)
        _why = QStringLiteral("window %1 did not get the focus; %2 has it").arg(window, focused());
    return given;
}
