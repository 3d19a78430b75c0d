// One start-up measurement for scripts/bench-startup.sh: starts a program that
// reports its first painted frame (PWK_REPORT_FIRST_PAINT), asks 127.0.0.1:8000
// for the current level every millisecond from the moment it starts, and ends
// the program once it has painted and, with --level, once the server has
// answered with a fresh level. Both programs of the comparison run under the
// same polling, so they share the same load beside them.
//
// usage: startup_client [--level] PROGRAM [ARGS...]
// prints: "first-frame-us F served-us S peak-kib P" (S is "-" without --level)
#include "cell_types.h"
#include "level_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

qint64 now_us()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// The level a fresh editor holds once it has set up its level: width 29, the
// door and the bear, the default bonus timer and survival bonus.
QByteArray fresh_level_text()
{
    Grid grid;
    for (int col = 0; col < GRID_WIDTH; ++col)
        grid[col].fill(col < MIN_WIDTH ? EMPTY : BLANK);
    grid[10][10] = DOOR;
    grid[14][10] = BEAR;
    return write_level_text(grid, 3, 0, 100).toUtf8();
}

// The peak resident set of a running process in KiB: the counter that
// `/usr/bin/time -f %M` reports at exit, read here at the measured moment.
qint64 peak_kib(qint64 pid)
{
#ifdef Q_OS_LINUX
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
#else
    Q_UNUSED(pid);
#endif
    return -1;
}

int fail(const char *why)
{
    std::fprintf(stderr, "startup_client: %s\n", why);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool need_level = !args.isEmpty() && args.first() == QStringLiteral("--level");
    if (need_level)
        args.removeFirst();
    if (args.isEmpty())
        return fail("usage: startup_client [--level] PROGRAM [ARGS...]");

    // A server already on the port would answer for the program under test.
    {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), 8000);
        if (probe.waitForConnected(200))
            return fail("port 8000 is already served by another program");
    }

    const QByteArray fresh = fresh_level_text();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PWK_EXIT_AFTER_FIRST_PAINT"));
    env.insert(QStringLiteral("PWK_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.setStandardErrorFile(QProcess::nullDevice());

    qint64 start = 0, first_frame = -1, served = -1, peak = -1;
    QByteArray out;
    QString error;

    auto finish = [&] {
        peak = peak_kib(program.processId());
        program.kill();
        QCoreApplication::exit(0);
    };
    auto done = [&] { return first_frame >= 0 && (!need_level || served >= 0); };

    QObject::connect(&program, &QProcess::readyReadStandardOutput, &app, [&] {
        out += program.readAllStandardOutput();
        for (qsizetype end; (end = out.indexOf('\n')) >= 0; out.remove(0, end + 1)) {
            const QByteArray line = out.left(end);
            if (line.startsWith("first-paint-us ") && first_frame < 0)
                first_frame = line.split(' ').value(1).toLongLong() - start;
            else if (line.startsWith("Could not start HTTP server"))
                error = QString::fromUtf8(line);
        }
        if (!error.isEmpty())
            QCoreApplication::exit(1);
        else if (done())
            finish();
    });
    QObject::connect(&program, &QProcess::finished, &app, [&] {
        if (!done()) {
            error = QStringLiteral("the program ended before it was measured");
            QCoreApplication::exit(1);
        }
    });

    // One request at a time: a refused connection or an answer that is not the
    // fresh level is tried again at the next tick.
    std::unique_ptr<QTcpSocket> socket;
    QByteArray answer;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (socket || served >= 0)
            return;
        socket = std::make_unique<QTcpSocket>();
        answer.clear();
        QTcpSocket *s = socket.get();
        QObject::connect(s, &QTcpSocket::connected, s,
                         [s] { s->write("GET /pklevel.txt HTTP/1.0\r\n\r\n"); });
        QObject::connect(s, &QTcpSocket::readyRead, s, [s, &answer] { answer += s->readAll(); });
        auto over = [&, s] {
            answer += s->readAll();
            const qsizetype body = answer.indexOf("\r\n\r\n");
            if (body >= 0 && answer.startsWith("HTTP/1.0 200") && answer.mid(body + 4) == fresh) {
                served = now_us() - start;
                if (done())
                    finish();
            }
            s->disconnect();
            socket.release()->deleteLater();
        };
        QObject::connect(s, &QTcpSocket::disconnected, s, over);
        QObject::connect(s, &QTcpSocket::errorOccurred, s, [s, over] {
            if (s->state() != QAbstractSocket::ConnectedState)
                over();
        });
        s->connectToHost(QStringLiteral("127.0.0.1"), 8000);
    });

    QTimer::singleShot(20000, &app, [&] {
        error = QStringLiteral("no measurement within 20 s");
        QCoreApplication::exit(1);
    });

    start = now_us();
    program.start(args.first(), args.mid(1));
    poll.start();
    const int result = app.exec();
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
    if (result != 0)
        return fail(qPrintable(error));
    std::printf("first-frame-us %lld served-us %s peak-kib %lld\n", first_frame,
                need_level ? QByteArray::number(served).constData() : "-", peak);
    return 0;
}
