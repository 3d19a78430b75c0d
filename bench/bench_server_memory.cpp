// The level server under peers that ask for large answers and never take them:
// 1,000 connections (four times the server's cap), each asking for a 4 MiB
// recent level, none reading a byte. While they are held, the device asks for
// the current level again and again, each time after one more such reader. Reports the process's peak resident
// memory against the bound on queued answers, and how long the device waited.
#include "bench_support.h"
#include "level_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

class BenchServerMemory : public QObject {
    Q_OBJECT
private slots:
    void stalled_readers_of_large_levels();
};

namespace {

constexpr int READERS = 1000;
constexpr int PROBES = 40;
constexpr qsizetype LEVEL_BYTES = 4 * 1024 * 1024;

// The process's peak resident memory so far, in MiB.
double peak_rss_mib()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // KiB on Linux
}

int connected_socket(quint16 port, int receive_buffer)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receive_buffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A connection that sends its request and never reads: a small receive
// buffer, so the system takes little of the answer off the server's hands.
int stalled_reader(quint16 port, const QByteArray &request)
{
    const int fd = connected_socket(port, 4096);
    if (fd >= 0
        && ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL)
               != request.size()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// How many of the connections have had the start of an answer.
int answers_begun(const std::vector<int> &fds)
{
    std::vector<pollfd> polled;
    for (int fd : fds)
        polled.push_back({fd, POLLIN, 0});
    ::poll(polled.data(), polled.size(), 0);
    int begun = 0;
    for (const pollfd &p : polled)
        begun += (p.revents & POLLIN) != 0;
    return begun;
}

// The device's GET of the current level, from connecting to the server's
// close: milliseconds, or -1 when no whole answer came within 5 s.
double device_fetch_ms(quint16 port, const QByteArray &level)
{
    QElapsedTimer clock;
    clock.start();
    const int fd = connected_socket(port, 0);
    if (fd < 0)
        return -1;
    const QByteArray request = "GET /pklevel.txt HTTP/1.0\r\n\r\n";
    QByteArray answer;
    bool whole = ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL)
                 == request.size();
    while (whole) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(std::max<qint64>(0, 5000 - clock.elapsed()))) <= 0) {
            whole = false;
            break;
        }
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0)
            whole = false;
        if (n <= 0)
            break;
        answer.append(buffer, n);
    }
    ::close(fd);
    return whole && answer.endsWith(level) ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

} // namespace

void BenchServerMemory::stalled_readers_of_large_levels()
{
    // The readers' ends and the server's own: more than the usual soft limit.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, READERS + 1024);
    ::setrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < rlim_t(READERS + 512))
        QSKIP("the descriptor limit is too low for this many readers");

    QTemporaryDir dir;
    const QString level = QDir(dir.path()).filePath(QStringLiteral("huge level"));
    QFile file(level);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray line(63, 'X');
    line += '\n';
    QCOMPARE(file.write(line.repeated(LEVEL_BYTES / line.size())), LEVEL_BYTES);
    file.close();

    const QByteArray current = "the current level\n";
    LevelServer server(LevelSources{[current] { return ServedLevel(current); },
                                    [level] { return QStringList{level}; }});
    LevelServer::Options options;
    options.port = 0;
    options.loopback_only = true;
    // Nobody is given up for time while the memory is measured.
    options.request_timeout = std::chrono::minutes(5);
    options.answer_timeout = std::chrono::minutes(5);
    QVERIFY(server.start(options));
    const double before = peak_rss_mib();

    const QByteArray request = "GET /recentlevel?key=huge+level HTTP/1.0\r\n\r\n";
    std::vector<int> readers;
    for (int i = 0; i < READERS; ++i) {
        const int fd = stalled_reader(server.port(), request);
        QVERIFY(fd >= 0);
        readers.push_back(fd);
    }
    // Until the server has settled: no answer begun for a whole second.
    QElapsedTimer clock;
    clock.start();
    int begun = 0;
    qint64 last_change = 0;
    while (clock.elapsed() - last_change < 1000 && clock.elapsed() < 60000) {
        QThread::msleep(50);
        const int now = answers_begun(readers);
        if (now != begun) {
            begun = now;
            last_change = clock.elapsed();
        }
    }

    // The device, while every slot is held.
    std::vector<double> waits;
    int failed = 0;
    for (int i = 0; i < PROBES; ++i) {
        // Another that never reads first, so every slot is held again.
        const int fd = stalled_reader(server.port(), request);
        QVERIFY(fd >= 0);
        readers.push_back(fd);
        QThread::msleep(25);
        const double ms = device_fetch_ms(server.port(), current);
        if (ms < 0)
            ++failed;
        else
            waits.push_back(ms);
    }
    std::sort(waits.begin(), waits.end());
    const double peak = peak_rss_mib();
    std::printf("RESULT level server, %d readers of a 4 MiB level that never read: "
                "peak RSS %.0f MiB (%.0f MiB before they came, bound on queued answers %lld MiB), "
                "%d answers begun\n",
                READERS, peak, before, options.max_queued_bytes >> 20, begun);
    std::printf("RESULT the device's GET /pklevel.txt meanwhile: %d of %d answered, "
                "median %.1f ms, slowest %.1f ms\n",
                int(waits.size()), PROBES, waits.empty() ? 0.0 : waits[waits.size() / 2],
                waits.empty() ? 0.0 : waits.back());
    std::fflush(stdout);

    for (int fd : readers)
        ::close(fd);
    server.stop();
    QCOMPARE(failed, 0);
}

PWK_BENCH_MAIN(BenchServerMemory)
#include "bench_server_memory.moc"
