// The level server's own costs, apart from the loopback comparison in
// scripts/bench-level-server.sh: reading a request head, building an answer,
// and one whole request on its own connection.
#include "bench_support.h"
#include "http_request.h"
#include "level_server.h"
#include "level_text.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>

class BenchLevelServer : public QObject {
    Q_OBJECT
private slots:
    void parse_device_request();
    void answer_level();
    void request_on_its_own_connection();
};

namespace {

// A whole request head for a recent level, ending in the blank line, as a device sends it over
// HTTP/1.1.
const QByteArray DEVICE_REQUEST = "GET /recentlevel?key=My+first+level HTTP/1.1\r\n"
                                  "Host: 192.168.1.5:8000\r\nUser-Agent: Roku/DVP-12.5\r\n"
                                  "Accept: */*\r\nConnection: keep-alive\r\n\r\n";

// The level_text callback locks the caller's mutex by reference, so that mutex must outlive every
// handler or server given these sources. Each call writes a full grid of BAR, and no recent files
// are offered.
LevelSources level_sources(std::mutex &lock)
{
    LevelSources sources;
    sources.level_text = [&lock] {
        std::lock_guard guard(lock);
        return write_level_text(filled_grid(BAR), 3, 0, 100).toUtf8();
    };
    sources.recent_files = [] { return QStringList(); };
    return sources;
}

// Opens a fresh loopback connection on each call, sends an HTTP/1.0 GET and returns everything
// received. If the connect fails, the answer stays empty.
QByteArray fetch(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray answer;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        const QByteArray request = "GET /pklevel.txt HTTP/1.0\r\n\r\n";
        // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE.
        if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) > 0) {
            char buffer[4096];
            ssize_t n;
            // Reading stops when recv returns 0, which happens when the server closes the
            // connection after the answer, or when recv reports an error.
            while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                answer.append(buffer, n);
        }
    }
    ::close(fd);
    return answer;
}

} // namespace

void BenchLevelServer::parse_device_request()
{
    http_request::ParseResult result;
    QBENCHMARK {
        result = http_request::parse_request_head(DEVICE_REQUEST);
    }
    QCOMPARE(result.status, http_request::HeadStatus::Complete);
}

void BenchLevelServer::answer_level()
{
    std::mutex lock;
    // Builds the answer in-process, with no socket, so the benchmark times do_GET alone.
    const LevelHandler handler(level_sources(lock));
    Answer answer;
    QBENCHMARK {
        answer = handler.do_GET("/pklevel.txt");
    }
    QCOMPARE(answer.status, 200);
}

void BenchLevelServer::request_on_its_own_connection()
{
    std::mutex lock;
    LevelServer server(level_sources(lock));
    LevelServer::Options options;
    // Port 0 lets the system pick a free port, which is read back through server.port().
    options.port = 0;
    options.loopback_only = true;
    QVERIFY(server.start(options));
    QByteArray answer;
    QBENCHMARK {
        answer = fetch(server.port());
    }
    QVERIFY(answer.startsWith("HTTP/1.0 200 OK\r\n"));
}

PWK_BENCH_MAIN(BenchLevelServer)
#include "bench_level_server.moc"
