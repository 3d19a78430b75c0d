// The level server's memory under a peer that asks for large answers and never
// takes them: 256 connections (the server's cap), each asking for a 4 MiB recent
// level, none reading a byte. Reports the process's peak resident memory.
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

#include <cstdio>
#include <vector>

class BenchServerMemory : public QObject {
    Q_OBJECT
private slots:
    void stalled_readers_of_large_levels();
};

namespace {

constexpr int READERS = 256;
constexpr qsizetype LEVEL_BYTES = 4 * 1024 * 1024;

// The process's peak resident memory so far, in MiB.
double peak_rss_mib()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // KiB on Linux
}

// A connection that sends its request and never reads: a small receive
// buffer, so the system takes little of the answer off the server's hands.
int stalled_reader(quint16 port, const QByteArray &request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL)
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

} // namespace

void BenchServerMemory::stalled_readers_of_large_levels()
{
    QTemporaryDir dir;
    const QString level = QDir(dir.path()).filePath(QStringLiteral("huge level"));
    QFile file(level);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray line(63, 'X');
    line += '\n';
    QCOMPARE(file.write(line.repeated(LEVEL_BYTES / line.size())), LEVEL_BYTES);
    file.close();

    LevelServer server(LevelSources{{}, [level] { return QStringList{level}; }});
    LevelServer::Options options;
    options.port = 0;
    options.loopback_only = true;
    // Nobody is given up while the memory is measured.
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
    const double peak = peak_rss_mib();
    std::printf("RESULT level server, %d readers of a 4 MiB level that never read: "
                "peak RSS %.0f MiB (%.0f MiB before they came), %d answers begun\n",
                READERS, peak, before, begun);
    std::fflush(stdout);

    for (int fd : readers)
        ::close(fd);
    server.stop();
}

PWK_BENCH_MAIN(BenchServerMemory)
#include "bench_server_memory.moc"
