/*
 * Drives a raw TCP connection to a local server, byte by byte, for tests that need control over
 * sending, reading, closing and resetting. While nobody reads, the socket's read buffer is kept at
 * one byte, so later data stays unread in the system; each read lifts the limit and then restores
 * it. exchange() combines connect, send and read-to-end, and parse_answer splits an answer
 * strictly at its CR LF lines and ": " separators.
 */
#include "raw_client.h"

#include "platform.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <utility>

namespace {

// Qt reads at most this much on its own while nobody asks: nothing a test
// looks at, and the rest waits in the system, unread.
constexpr qint64 IDLE_READ_BUFFER = 1;

} // namespace

// Kept behind a unique_ptr, so the lambda below can hold its address across moves of the
// RawClient.
struct RawClient::Connection {
    QTcpSocket socket;
    // What has been read and not handed out yet. Qt gives a socket up (and
    // drops what it had read) after a failed write or a reset; the error comes
    // first, so that is when its bytes are taken here.
    QByteArray received;

    void take_bytes() { received += socket.readAll(); }
};

RawClient::RawClient() = default;

RawClient::RawClient(quint16 port, int receive_buffer)
{
    connect_to(port, receive_buffer);
}

RawClient::~RawClient()
{
    close();
}

RawClient::RawClient(RawClient &&other) noexcept = default;

bool RawClient::connect_to(quint16 port, int receive_buffer)
{
    close();
    auto connection = std::make_unique<Connection>();
    Connection *c = connection.get();
    c->socket.setReadBufferSize(IDLE_READ_BUFFER);
    QObject::connect(&c->socket, &QAbstractSocket::errorOccurred, &c->socket,
                     [c] { c->take_bytes(); }, Qt::DirectConnection);
    c->socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    if (!c->socket.waitForConnected(10000))
        return false;
    if (receive_buffer > 0)
        c->socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, receive_buffer);
    connection_ = std::move(connection);
    return true;
}

bool RawClient::send(const QByteArray &bytes)
{
    if (!connection_)
        return false;
    QTcpSocket &socket = connection_->socket;
    // A write that takes fewer bytes than given counts as a failure; then each flush may wait up
    // to 30 s.
    if (socket.write(bytes) != bytes.size())
        return false;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(30000))
            return false;
    }
    return socket.state() == QAbstractSocket::ConnectedState;
}

void RawClient::shutdown_write()
{
    if (connection_)
        shutdown_sending(connection_->socket.socketDescriptor());
}

bool RawClient::read_some(QByteArray *out, int timeout_ms)
{
    if (!connection_)
        return false;
    Connection &c = *connection_;
    // 0 means no limit, so everything waiting can be read, and the idle limit is set back
    // afterwards.
    c.socket.setReadBufferSize(0);
    // Waits only when nothing is pending, so bytes already kept by the error handler return at
    // once.
    if (c.received.isEmpty() && c.socket.bytesAvailable() == 0)
        c.socket.waitForReadyRead(timeout_ms);
    c.take_bytes();
    c.socket.setReadBufferSize(IDLE_READ_BUFFER);
    if (c.received.isEmpty())
        return false;
    out->append(std::exchange(c.received, {}));
    return true;
}

bool RawClient::read_to_end(QByteArray *out, int timeout_ms)
{
    if (!connection_)
        return true;
    Connection &c = *connection_;
    const QDeadlineTimer deadline(timeout_ms);
    bool ended = true;
    c.socket.setReadBufferSize(0);
    for (;;) {
        c.take_bytes();
        // Leaving the connected state means the peer closed (or reset) the connection: the normal
        // end.
        if (c.socket.state() != QAbstractSocket::ConnectedState)
            break;
        // Returns false only when the deadline has passed with the socket still connected; the
        // bytes read so far are still handed out.
        if (!c.socket.waitForReadyRead(int(deadline.remainingTime()))
            && c.socket.state() == QAbstractSocket::ConnectedState && deadline.hasExpired()) {
            c.take_bytes();
            ended = false;
            break;
        }
    }
    c.socket.setReadBufferSize(IDLE_READ_BUFFER);
    const QByteArray got = std::exchange(c.received, {});
    if (out)
        out->append(got);
    return ended;
}

bool RawClient::closed_by_peer(int timeout_ms)
{
    return read_to_end(nullptr, timeout_ms);
}

void RawClient::reset()
{
    if (!connection_)
        return;
    reset_on_close(connection_->socket.socketDescriptor());
    close();
}

void RawClient::close()
{
    if (connection_)
        connection_->socket.abort();
    connection_.reset();
}

QByteArray exchange(quint16 port, const QByteArray &request, int timeout_ms)
{
    RawClient client;
    if (!client.connect_to(port))
        return {};
    // The result of send is not checked; a failed send shows up as an empty or short answer.
    client.send(request);
    QByteArray answer;
    // A timeout gives an empty result, even when some bytes had arrived.
    if (!client.read_to_end(&answer, timeout_ms))
        return {};
    return answer;
}

QByteArray ParsedAnswer::header(const QByteArray &name) const
{
    // Exact and case-sensitive; the first header of that name wins.
    const qsizetype i = header_names.indexOf(name);
    return i < 0 ? QByteArray() : header_values.at(i);
}

ParsedAnswer parse_answer(const QByteArray &answer)
{
    ParsedAnswer parsed;
    const qsizetype end = answer.indexOf("\r\n\r\n");
    if (end < 0)
        return parsed;
    const QByteArray head = answer.first(end);
    // A bare LF anywhere in the head makes the counts differ, so the answer is rejected with ok
    // false.
    if (head.contains('\n') && head.count("\r\n") != head.count('\n'))
        return parsed; // every line must end in CR LF
    QList<QByteArray> lines;
    for (qsizetype from = 0;;) {
        const qsizetype at = head.indexOf("\r\n", from);
        lines << head.sliced(from, (at < 0 ? head.size() : at) - from);
        if (at < 0)
            break;
        from = at + 2;
    }
    parsed.status_line = lines.first();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const qsizetype colon = line.indexOf(": ");
        // Each header needs ": " after a non-empty name; one bad line leaves ok false.
        if (colon <= 0)
            return parsed;
        parsed.header_names << line.first(colon);
        parsed.header_values << line.sliced(colon + 2);
    }
    // E.g. "HTTP/1.1 200 OK\r\nA: b\r\n\r\nxy" gives status line "HTTP/1.1 200 OK", header A = b
    // and body "xy".
    parsed.body = answer.sliced(end + 4);
    parsed.ok = true;
    return parsed;
}
