/*
 * Runs a scripted HTTP server on a thread of its own, handling one connection at a time. The
 * constructor starts run() and waits until it has a port or has failed to listen, and the
 * destructor raises _stop, which every wait loop polls at least every 20 ms. serve() reads one
 * request, records it and asks the handler for a Reply under the mutex, then plays the reply's
 * steps and ends the connection as the reply says. The static builders make the usual replies.
 */
#include "http_test_server.h"

#include "platform.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

QByteArray HttpTestServer::Request::header(const QByteArray &name) const
{
    // Linear and case-insensitive, so the first header of that name wins, e.g. "content-length"
    // finds "Content-Length".
    for (const auto &[n, v] : headers)
        if (n.toLower() == name.toLower())
            return v;
    return {};
}

bool HttpTestServer::Request::has_header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.toLower() == name.toLower())
            return true;
    return false;
}

HttpTestServer::Reply HttpTestServer::answer(int status, const QByteArray &body,
                                             const QByteArray &reason)
{
    QByteArray text = reason;
    if (text.isEmpty())
        text = status == 200 ? "OK" : status == 404 ? "Not Found" : status == 500 ? "Internal Server Error" : "Status";
    return raw("HTTP/1.1 " + QByteArray::number(status) + ' ' + text
               + "\r\nContent-Length: " + QByteArray::number(body.size())
               + "\r\nConnection: close\r\n\r\n" + body);
}

HttpTestServer::Reply HttpTestServer::raw(const QByteArray &bytes)
{
    return Reply{{Step{0, bytes}}, false};
}

HttpTestServer::Reply HttpTestServer::silent()
{
    return Reply{{}, true};
}

HttpTestServer::Reply HttpTestServer::drip(const QByteArray &body, int interval_ms)
{
    Reply reply;
    // Without Connection: close; each body byte is a step of its own, so "abc" at 50 ms arrives
    // over about 150 ms.
    reply.steps << Step{0, "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                               + "\r\n\r\n"};
    for (char c : body)
        reply.steps << Step{interval_ms, QByteArray(1, c)};
    return reply;
}

HttpTestServer::HttpTestServer(const QString &address) : _address(address)
{
    _handler = [](const Request &) { return answer(200, {}); };
    _thread = std::thread([this] { run(); });
    // 1 once listening and -1 when listen failed, so this never waits forever; after a failure
    // port() is 0.
    while (_port_ready.load() == 0)
        QThread::msleep(1);
}

HttpTestServer::~HttpTestServer()
{
    _stop = true;
    _thread.join();
}

QString HttpTestServer::base_url() const
{
    return QStringLiteral("http://%1:%2").arg(_address).arg(_port);
}

void HttpTestServer::set_reply(const Reply &reply)
{
    set_handler([reply](const Request &) { return reply; });
}

void HttpTestServer::set_handler(Handler handler)
{
    QMutexLocker locker(&_mutex);
    _handler = std::move(handler);
}

QList<HttpTestServer::Request> HttpTestServer::requests() const
{
    QMutexLocker locker(&_mutex);
    return _requests;
}

void HttpTestServer::clear_requests()
{
    QMutexLocker locker(&_mutex);
    _requests.clear();
}

void HttpTestServer::run()
{
    QTcpServer server;
    // Port 0 lets the system choose a free port; the server object lives on this thread, which
    // owns its socket.
    const bool listening = server.listen(QHostAddress(_address), 0);
    _port = listening ? server.serverPort() : 0;
    _port_ready = listening ? 1 : -1;
    if (!listening)
        return;
    while (!_stop) {
        // A short timeout keeps _stop noticed within 20 ms; connections are served one after
        // another, so a slow reply delays the next accept.
        if (!server.waitForNewConnection(20))
            continue;
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            serve(*socket);
            delete socket;
        }
    }
}

void HttpTestServer::serve(QTcpSocket &socket)
{
    // The request: head up to the empty line, then Content-Length bytes of body.
    QByteArray data;
    QElapsedTimer clock;
    clock.start();
    qsizetype head_end = -1;
    qsizetype length = 0;
    auto read_more = [&] {
        // Gives up only when nothing came in 20 ms, the client is no longer connected and nothing
        // is left buffered.
        if (!socket.waitForReadyRead(20) && socket.state() != QAbstractSocket::ConnectedState
            && socket.bytesAvailable() == 0)
            return false;
        data += socket.readAll();
        return true;
    };
    while ((head_end = data.indexOf("\r\n\r\n")) < 0) {
        if (_stop || clock.elapsed() > 5000 || !read_more())
            return;
    }
    Request request;
    const QList<QByteArray> lines = data.left(head_end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    request.version = first.value(2);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype colon = line.indexOf(':');
        request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    // A missing Content-Length reads as 0, so the body is empty.
    length = request.header("Content-Length").toLongLong();
    while (data.size() < head_end + 4 + length) {
        // Break, not return: a body cut short or too slow is still recorded and answered with what
        // arrived.
        if (_stop || clock.elapsed() > 5000 || !read_more())
            break;
    }
    request.body = data.mid(head_end + 4, length);

    Reply reply;
    {
        // Recording and calling the handler under the lock keeps set_handler from swapping it
        // mid-call; the handler runs on the server thread.
        QMutexLocker locker(&_mutex);
        _requests << request;
        reply = _handler(request);
    }
    for (const Step &step : reply.steps) {
        if (step.delay_ms > 0)
            QThread::msleep(step.delay_ms);
        if (socket.state() != QAbstractSocket::ConnectedState)
            return;
        socket.write(step.bytes);
        // Each step is flushed before the next delay, so dripped bytes leave spaced out rather
        // than together.
        while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {
        }
    }
    if (reply.reset) {
        // Ends with a reset instead of an orderly close, as Reply::reset asks.
        reset_on_close(socket.socketDescriptor());
        socket.abort();
        return;
    }
    if (reply.hold_open) {
        // Reads and discards whatever the client sends until it hangs up or the server stops.
        while (!_stop && socket.state() == QAbstractSocket::ConnectedState) {
            socket.waitForReadyRead(20);
            socket.readAll();
        }
        return;
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
}

quint16 closed_port()
{
    QTcpServer server;
    // Port 0 makes the system pick a free port, which is closed again right away, so nothing
    // listens on it afterwards.
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}
