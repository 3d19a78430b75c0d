#include "cloud_service.h"

#include "diagnostics.h"
#include "percent_encoding.h"
#include "prefs.h"
#include "platform.h"
#include "utf8_text.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QList>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <optional>
#include <thread>
#include <utility>

// A small HTTP/1.1 client of our own on an event-driven QTcpSocket, run in an
// event loop on a thread of its own: no waitFor* call (unreliable on Windows).
// Meanwhile the calling (GUI) thread runs a local event loop that leaves out
// mouse and keys, so the window repaints and its timers and queued calls run,
// while what a person does waits until the request has ended. The window's
// commands and its close wait for that too (busy(), after_request()); a
// request asked for meanwhile fails at once instead of running nested.
//
// Not QNetworkAccessManager: it resends a request whose connection closes
// before any answer (and a request is never retried here), and it takes a
// malformed chunk size for the end of the body instead of a failure.
namespace cloud_service {

namespace {

QString g_user_id;
QString g_base_url = QStringLiteral(PWK_CLOUD_BASE_URL);
int g_time_limit_ms = DEFAULT_TIME_LIMIT_MS;
int g_overall_limit_ms = DEFAULT_OVERALL_LIMIT_MS;

// Only the GUI thread asks for requests, so no lock.
bool g_waiting = false;
QList<std::pair<QPointer<QObject>, std::function<void()>>> g_after_request;

// A head longer than this is no answer of a cloud server.
constexpr qsizetype MAX_HEAD_BYTES = 64 * 1024;
// Bytes taken from the socket at a time.
constexpr qint64 READ_CHUNK = 64 * 1024;

QString seconds_text(int ms)
{
    if (ms % 1000 == 0)
        return QStringLiteral("%1 seconds").arg(ms / 1000);
    return QStringLiteral("%1 seconds").arg(ms / 1000.0);
}

QString limit_text()
{
    return seconds_text(g_time_limit_ms);
}

struct Server {
    QHostAddress address;
    quint16 port = 0;
    QByteArray host_header;
};

std::optional<Server> parse_base_url(const QString &base)
{
    const QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"http" || !url.path().isEmpty() || url.hasQuery()
        || url.hasFragment() || !url.userInfo().isEmpty() || url.port() <= 0)
        return std::nullopt;
    Server server;
    if (!server.address.setAddress(url.host())
        || server.address.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    server.port = quint16(url.port());
    server.host_header = server.address.toString().toLatin1() + ':'
                         + QByteArray::number(server.port);
    return server;
}

// The user id goes into the address as the server gave it, but a byte that may
// not stand in a request target (space, control characters such as the LF of an
// untrimmed answer, non-ASCII, and the few ASCII characters an address forbids)
// is percent-encoded, so no answer of the server can break a request or add a header.
QByteArray address_safe(const QString &text)
{
    return percent_encode(text, "!$%&'()*+,/:;=?@[]");
}

class Exchange {
public:
    Exchange();
    // The whole answer's body on a 2xx status; otherwise `error` says why not.
    std::optional<QByteArray> run(const Server &server, const QByteArray &request);
    QString error;

private:
    enum class Fill { Data, Closed, Failed };
    enum class Wait { Event, TimedOut, OverallLimit };
    Wait wait();
    bool too_large(qint64 more);
    Fill fill();
    bool fill_more();
    bool read_line(QByteArray &line);
    bool read_exactly(qsizetype n, QByteArray &out);
    bool read_head(int &status, QByteArray &reason, QList<QPair<QByteArray, QByteArray>> &headers);
    bool read_chunked(QByteArray &body);

    QTcpSocket _socket;
    QEventLoop _loop;
    QTimer _timer;
    QDeadlineTimer _overall;
    QByteArray _buffer;
    qsizetype _head_bytes = 0;
    qint64 _received = 0;
};

Exchange::Exchange()
{
    _timer.setSingleShot(true);
    _timer.setTimerType(Qt::PreciseTimer); // a coarse one may fire 5 % early
    QObject::connect(&_timer, &QTimer::timeout, &_loop, &QEventLoop::quit);
    QObject::connect(&_socket, &QTcpSocket::connected, &_loop, &QEventLoop::quit);
    QObject::connect(&_socket, &QTcpSocket::readyRead, &_loop, &QEventLoop::quit);
    QObject::connect(&_socket, &QTcpSocket::disconnected, &_loop, &QEventLoop::quit);
    QObject::connect(&_socket, &QTcpSocket::bytesWritten, &_loop, &QEventLoop::quit);
    QObject::connect(&_socket, &QTcpSocket::errorOccurred, &_loop, &QEventLoop::quit);
}

// Runs the request thread's events until the socket has news or a limit runs out:
// the limit of one wait, or what is left of the whole request's.
Exchange::Wait Exchange::wait()
{
    const qint64 left = _overall.remainingTime();
    const bool overall_binds = left < g_time_limit_ms;
    _timer.start(int(overall_binds ? left : g_time_limit_ms));
    _loop.exec();
    if (_timer.isActive()) {
        _timer.stop();
        return Wait::Event;
    }
    return overall_binds ? Wait::OverallLimit : Wait::TimedOut;
}

// Counts what arrives; an answer beyond the cap fails before it takes the memory.
bool Exchange::too_large(qint64 more)
{
    _received += more;
    if (_received <= MAX_HEAD_BYTES + MAX_ANSWER_BYTES)
        return false;
    error = QStringLiteral("the server's answer is larger than %1 MiB").arg(MAX_ANSWER_BYTES >> 20);
    return true;
}

// Waits (within the time limits) for more bytes of the answer.
Exchange::Fill Exchange::fill()
{
    for (;;) {
        // Unbuffered: nothing is read until this asks, so a reset is seen
        // before Qt would take it for the end of the data.
        if (_socket.state() == QAbstractSocket::ConnectedState
            && connection_reset(_socket.socketDescriptor())) {
            error = QStringLiteral("the server reset the connection before the answer was complete");
            return Fill::Failed;
        }
        const QByteArray more = _socket.read(READ_CHUNK);
        if (!more.isEmpty()) {
            if (too_large(more.size()))
                return Fill::Failed;
            _buffer += more;
            return Fill::Data;
        }
        if (_socket.state() != QAbstractSocket::ConnectedState) {
            if (_socket.error() == QAbstractSocket::RemoteHostClosedError
                || _socket.error() == QAbstractSocket::UnknownSocketError)
                return Fill::Closed;
            error = QStringLiteral("the connection failed while reading the answer: %1")
                        .arg(_socket.errorString());
            return Fill::Failed;
        }
        switch (wait()) {
        case Wait::Event:
            continue;
        case Wait::TimedOut:
            error = QStringLiteral("timed out after %1 waiting for the server to answer")
                        .arg(limit_text());
            return Fill::Failed;
        case Wait::OverallLimit:
            error = QStringLiteral("the answer took longer than %1 in all")
                        .arg(seconds_text(g_overall_limit_ms));
            return Fill::Failed;
        }
    }
}

bool Exchange::read_line(QByteArray &line)
{
    for (;;) {
        const qsizetype end = _buffer.indexOf('\n');
        if (end >= 0) {
            line = _buffer.left(end);
            if (line.endsWith('\r'))
                line.chop(1);
            _buffer.remove(0, end + 1);
            _head_bytes += end + 1;
            if (_head_bytes > MAX_HEAD_BYTES) {
                error = QStringLiteral("the server's answer has an overlong head");
                return false;
            }
            return true;
        }
        if (_head_bytes + _buffer.size() > MAX_HEAD_BYTES) {
            error = QStringLiteral("the server's answer has an overlong head");
            return false;
        }
        if (!fill_more())
            return false;
    }
}

// Like fill(), where the answer is not complete yet, so a close is a failure too.
bool Exchange::fill_more()
{
    switch (fill()) {
    case Fill::Data:
        return true;
    case Fill::Closed:
        error = QStringLiteral("the server closed the connection before the answer was complete");
        return false;
    case Fill::Failed:
        break;
    }
    return false;
}

bool Exchange::read_exactly(qsizetype n, QByteArray &out)
{
    while (_buffer.size() < n) {
        if (!fill_more())
            return false;
    }
    out += _buffer.left(n);
    _buffer.remove(0, n);
    return true;
}

bool Exchange::read_head(int &status, QByteArray &reason,
                         QList<QPair<QByteArray, QByteArray>> &headers)
{
    // Interim 1xx answers come before the real one and are skipped.
    for (;;) {
        QByteArray line;
        if (!read_line(line))
            return false;
        const QList<QByteArray> parts = line.split(' ');
        bool ok = false;
        status = parts.size() >= 2 ? parts[1].toInt(&ok) : 0;
        if (!line.startsWith("HTTP/1.") || !ok || parts[1].size() != 3 || status < 100) {
            error = QStringLiteral("the server's answer is not HTTP");
            return false;
        }
        reason = line.mid(parts[0].size() + parts[1].size() + 2).trimmed();
        headers.clear();
        for (;;) {
            if (!read_line(line))
                return false;
            if (line.isEmpty())
                break;
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                error = QStringLiteral("the server's answer has a malformed header line");
                return false;
            }
            headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
        }
        if (status >= 200 || status == 101)
            return true;
    }
}

bool Exchange::read_chunked(QByteArray &body)
{
    for (;;) {
        // Each chunk line is bounded on its own, not added to the head.
        _head_bytes = 0;
        QByteArray line;
        if (!read_line(line))
            return false;
        const qsizetype semicolon = line.indexOf(';');
        const QByteArray size_text = (semicolon >= 0 ? line.left(semicolon) : line).trimmed();
        bool ok = false;
        const qlonglong size = size_text.toLongLong(&ok, 16);
        if (!ok || size < 0 || size_text.startsWith('-') || size_text.startsWith('+')) {
            error = QStringLiteral("the server's answer has a malformed chunk");
            return false;
        }
        if (body.size() + size > MAX_ANSWER_BYTES && too_large(MAX_ANSWER_BYTES + MAX_HEAD_BYTES))
            return false;
        if (size == 0)
            break;
        QByteArray crlf;
        if (!read_exactly(qsizetype(size), body))
            return false;
        _head_bytes = 0;
        if (!read_line(crlf))
            return false;
        if (!crlf.isEmpty()) {
            error = QStringLiteral("the server's answer has a malformed chunk");
            return false;
        }
    }
    // Trailer lines, up to the empty line; a close instead of it loses nothing.
    _head_bytes = 0;
    for (;;) {
        QByteArray line;
        if (!read_line(line) || line.isEmpty())
            return true;
    }
}

std::optional<QByteArray> Exchange::run(const Server &server, const QByteArray &request)
{
    _overall.setRemainingTime(g_overall_limit_ms);
    _socket.setProxy(QNetworkProxy::NoProxy);
    _socket.connectToHost(server.address, server.port,
                          QIODevice::ReadWrite | QIODevice::Unbuffered);
    while (_socket.state() != QAbstractSocket::ConnectedState) {
        if (_socket.state() == QAbstractSocket::UnconnectedState) {
            error = QStringLiteral("could not connect to %1: %2")
                        .arg(QString::fromLatin1(server.host_header), _socket.errorString());
            return std::nullopt;
        }
        if (wait() != Wait::Event) {
            error = QStringLiteral("timed out after %1 connecting to %2")
                        .arg(limit_text(), QString::fromLatin1(server.host_header));
            return std::nullopt;
        }
    }

    _socket.write(request);
    while (_socket.bytesToWrite() > 0) {
        if (_socket.state() != QAbstractSocket::ConnectedState) {
            error = QStringLiteral("the connection failed while sending the request: %1")
                        .arg(_socket.errorString());
            return std::nullopt;
        }
        if (wait() != Wait::Event) {
            error = QStringLiteral("timed out after %1 sending the request").arg(limit_text());
            return std::nullopt;
        }
    }

    int status = 0;
    QByteArray reason;
    QList<QPair<QByteArray, QByteArray>> headers;
    if (!read_head(status, reason, headers))
        return std::nullopt;
    if (status < 200 || status > 299) {
        error = QStringLiteral("the server answered with status %1").arg(status);
        if (!reason.isEmpty())
            error += u' ' + QString::fromLatin1(reason);
        return std::nullopt;
    }

    bool chunked = false;
    bool has_other_coding = false;
    std::optional<qlonglong> content_length;
    for (const auto &[name, value] : headers) {
        if (name == "transfer-encoding") {
            const QList<QByteArray> codings = value.toLower().split(',');
            chunked = codings.last().trimmed() == "chunked";
            has_other_coding = !chunked;
        } else if (name == "content-length") {
            bool ok = false;
            const qlonglong length = value.toLongLong(&ok);
            if (!ok || length < 0 || (content_length && *content_length != length)) {
                error = QStringLiteral("the server's answer has an invalid Content-Length");
                return std::nullopt;
            }
            if (length > MAX_ANSWER_BYTES) {
                too_large(length + MAX_HEAD_BYTES);
                return std::nullopt;
            }
            content_length = length;
        }
    }

    QByteArray body;
    if (status == 204)
        return body;
    if (chunked) {
        if (!read_chunked(body))
            return std::nullopt;
        return body;
    }
    if (content_length && !has_other_coding) {
        if (!read_exactly(qsizetype(*content_length), body))
            return std::nullopt;
        return body;
    }
    // No length given: the body runs until the server closes the connection.
    for (;;) {
        switch (fill()) {
        case Fill::Data:
            body += _buffer;
            _buffer.clear();
            break;
        case Fill::Closed:
            body += _buffer;
            return body;
        case Fill::Failed:
            return std::nullopt;
        }
    }
}

void report(const char *method, const QString &error)
{
    print_diagnostic(QStringLiteral("HTTP %1 error: %2").arg(QLatin1String(method), error));
}

// One request; the body as text on a 2xx answer in valid UTF-8, else the empty text.
QString request(const char *method, const QByteArray &target, const QString *body)
{
    // Waiting for this one inside the other's wait would hold the other's answer
    // until this one ends, and its caller may be in the middle of a change; a
    // value cannot wait for later, so it fails like any other failed request.
    if (g_waiting) {
        report(method, QStringLiteral("another cloud request is still waiting for its answer"));
        return {};
    }
    const auto server = parse_base_url(g_base_url);
    if (!server) {
        report(method, QStringLiteral("the cloud server address \"%1\" is not an http:// address "
                                      "with an IPv4 address and a port")
                           .arg(g_base_url));
        return {};
    }
    QByteArray head = QByteArray(method) + ' ' + target + " HTTP/1.1\r\n";
    head += "Host: " + server->host_header + "\r\n";
    head += "Connection: close\r\n";
    QByteArray payload;
    if (body) {
        payload = body->toUtf8();
        head += "Content-Type: application/x-www-form-urlencoded\r\n";
        head += "Content-Length: " + QByteArray::number(payload.size()) + "\r\n";
    }
    head += "\r\n";

    std::optional<QByteArray> answer;
    QString error;
    g_waiting = true;
    {
        QEventLoop loop;
        std::thread worker([&] {
            Exchange exchange;
            answer = exchange.run(*server, head + payload);
            error = exchange.error;
            // Queued, so it ends the loop even when the loop has not begun yet.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker.join();
    }
    g_waiting = false;
    // Queued: they run once the caller of this request has returned.
    for (auto &[context, job] : std::exchange(g_after_request, {})) {
        if (context)
            QMetaObject::invokeMethod(context.data(), std::move(job), Qt::QueuedConnection);
    }
    if (!answer) {
        report(method, error);
        return {};
    }
    const auto text = decode_utf8_strict(*answer);
    if (!text) {
        report(method, QStringLiteral("the server's answer is not valid UTF-8 text"));
        return {};
    }
    return *text;
}

QString http_get(const QByteArray &target)
{
    return request("GET", target, nullptr);
}

QString http_post(const QByteArray &target, const QString &body)
{
    return request("POST", target, &body);
}

QByteArray user_query()
{
    return "game=pwk&user_id=" + address_safe(g_user_id);
}

} // namespace

void init()
{
    g_user_id = prefs::get_user_id();
}

QString user_id()
{
    return g_user_id;
}

bool busy()
{
    return g_waiting;
}

void after_request(QObject *context, std::function<void()> job)
{
    if (g_waiting)
        g_after_request.append({context, std::move(job)});
    else
        QMetaObject::invokeMethod(context, std::move(job), Qt::QueuedConnection);
}

QString get_user(const QString &code)
{
    const QString answer = http_get("/get-user?game=pwk&code=" + percent_encode(code));
    if (answer.toUtf8().size() > MAX_USER_ID_BYTES) {
        report("GET", QStringLiteral("the server's user id is longer than 4 KiB"));
        return {};
    }
    if (!answer.isEmpty())
        g_user_id = answer;
    return answer;
}

QString save_level(const QString &level_name, const QString &level_data)
{
    return http_post("/save-level?" + user_query() + "&level_name=" + percent_encode(level_name),
                     level_data);
}

QString get_level(const QString &level_name)
{
    return http_get("/get-level?" + user_query() + "&level_name=" + percent_encode(level_name));
}

QStringList get_level_list()
{
    return split_level_list(http_get("/get-level-list?" + user_query()));
}

QString delete_level(const QString &level_name)
{
    return http_get("/delete-level?" + user_query() + "&level_name=" + percent_encode(level_name));
}

QStringList split_level_list(const QString &answer)
{
    QStringList names;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= answer.size(); ++i) {
        if (i == answer.size() || is_line_boundary(answer[i].unicode())) {
            if (i > start)
                names << answer.mid(start, i - start);
            start = i + 1;
        }
    }
    return names;
}

QString base_url()
{
    return g_base_url;
}

void set_base_url(const QString &url)
{
    g_base_url = url;
}

int time_limit_ms()
{
    return g_time_limit_ms;
}

void set_time_limit_ms(int ms)
{
    g_time_limit_ms = ms;
}

int overall_limit_ms()
{
    return g_overall_limit_ms;
}

void set_overall_limit_ms(int ms)
{
    g_overall_limit_ms = ms;
}

} // namespace cloud_service
