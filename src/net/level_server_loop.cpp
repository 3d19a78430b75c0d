#include "level_server_loop.h"

#include "http_request.h"
#include "platform.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <climits>
#include <functional>

namespace level_serving {

enum class Phase { Reading, Waiting, Writing, Lingering };

// Bytes taken from a connection per turn; more wait in the system for the next.
constexpr qint64 READ_CHUNK = 16384;

class Connection : public QObject {
public:
    explicit Connection(QTcpSocket *s) : socket(s) { socket->setParent(this); }

    QTcpSocket *socket;
    Phase phase = Phase::Reading;
    QBasicTimer deadline;
    http_request::RequestHeadParser parser;
    bool more_bytes = false; // the client sent more after its request head
    bool linger = false;
    bool dropped = false;
    qint64 queued = 0; // its answer's bytes, counted against the bound until sent
    // When its answer last went forward: begun, or bytes taken by the system.
    std::chrono::steady_clock::time_point progressed;
    std::optional<Receipt> receipt; // recorded once the answer is all sent
    std::function<void()> on_deadline;

protected:
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() == deadline.timerId() && on_deadline)
            on_deadline();
    }
};

} // namespace level_serving

using namespace level_serving;


bool LevelServerLoop::listen(QString *error, LevelServer::Failure *failure)
{
    const QHostAddress address = options_.loopback_only ? QHostAddress(QHostAddress::LocalHost)
                                                        : QHostAddress(QHostAddress::AnyIPv4);
    if (!server_.listen(address, options_.port)) {
        // The system's words, as the diagnostic line has always given them.
        switch (server_.serverError()) {
        case QAbstractSocket::AddressInUseError:
            *error = QString::fromLocal8Bit(std::strerror(EADDRINUSE));
            *failure = LevelServer::Failure::PortInUse;
            break;
        case QAbstractSocket::SocketAccessError:
            *error = QString::fromLocal8Bit(std::strerror(EACCES));
            *failure = LevelServer::Failure::PortNotPermitted;
            break;
        default:
            *error = server_.errorString();
            *failure = LevelServer::Failure::Other;
            break;
        }
        return false;
    }
    connect(&server_, &QTcpServer::newConnection, this, &LevelServerLoop::accept_all);
    // Out of descriptors the server stops accepting; try again shortly instead of
    // never, while what waits stays queued in the system.
    connect(&server_, &QTcpServer::acceptError, this, [this] {
        QTimer::singleShot(100, &server_, [this] { server_.resumeAccepting(); });
    });
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &LevelServerLoop::bury);
    return true;
}

void LevelServerLoop::bury()
{
    qDeleteAll(std::exchange(dropped_, {}));
}

void LevelServerLoop::accept_all()
{
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        if (owner_.stopping_.load()) {
            socket->abort();
            delete socket;
            continue;
        }
        add(socket);
    }
}

void LevelServerLoop::add(QTcpSocket *socket)
{
    if (connections_.size() >= options_.max_connections) {
        if (Connection *given_up = least_useful()) {
            drop(given_up);
        } else {
            // Every slot is busy otherwise: refuse this one at once.
            socket->abort();
            delete socket;
            return;
        }
    }
    auto *c = new Connection(socket);
    connections_.append(c);
    // Bounds what Qt buffers from a sender that never stops.
    socket->setReadBufferSize(READ_CHUNK);
    connect(socket, &QTcpSocket::readyRead, c, [this, c] { read_in(c); });
    connect(socket, &QTcpSocket::bytesWritten, c, [this, c] { written(c); });
    connect(socket, &QTcpSocket::disconnected, c, [this, c] { drop(c); });
    c->on_deadline = [this, c] { drop(c); };
    arm(c, options_.request_timeout);
    // The request has usually arrived with the connection.
    if (socket->bytesAvailable() > 0)
        read_in(c);
}

// The connection a new one takes the place of at the cap: the oldest that has
// not sent its whole request, else the one whose answer has gone nowhere the
// longest, so peers that never read cannot keep the device out.
Connection *LevelServerLoop::least_useful() const
{
    const auto idle = std::find_if(connections_.cbegin(), connections_.cend(),
                                   [](const Connection *c) { return c->phase == Phase::Reading; });
    if (idle != connections_.cend())
        return *idle;
    Connection *stalled = nullptr;
    for (Connection *c : connections_)
        if (c->phase == Phase::Writing && (!stalled || c->progressed < stalled->progressed))
            stalled = c;
    return stalled;
}

void LevelServerLoop::arm(Connection *c, std::chrono::milliseconds timeout)
{
    c->deadline.start(int(std::clamp<qint64>(timeout.count(), 0, INT_MAX)), Qt::CoarseTimer, c);
}

void LevelServerLoop::drop(Connection *c)
{
    if (c->dropped)
        return;
    c->dropped = true;
    c->deadline.stop();
    connections_.removeOne(c);
    waiting_.removeOne(c);
    c->socket->disconnect(c);
    c->socket->abort();
    dropped_.append(c);
    release(c);
}

void LevelServerLoop::read_in(Connection *c)
{
    if (c->dropped)
        return;
    char buffer[READ_CHUNK];
    while (c->socket->bytesAvailable() > 0) {
        const qint64 n = c->socket->read(buffer, sizeof buffer);
        if (n <= 0)
            return;
        if (c->phase != Phase::Reading) {
            c->more_bytes = true; // after the request, what the client still sends is dropped
            continue;
        }
        const qsizetype used = c->parser.feed(QByteArrayView(buffer, n));
        if (c->parser.status() != http_request::HeadStatus::Incomplete) {
            c->more_bytes = used < n || c->socket->bytesAvailable() > 0;
            return request_complete(c);
        }
    }
}

void LevelServerLoop::request_complete(Connection *c)
{
    // Behind any that wait already, so answers keep the order of their requests.
    const auto &parser = c->parser;
    const bool large = parser.status() == http_request::HeadStatus::Complete
                       && parser.head().method == "GET"
                       && LevelHandler::may_be_large(parser.head().target);
    if (large && (!waiting_.isEmpty() || queued_ >= options_.max_queued_bytes)) {
        // The request's deadline runs on: a wait that outlasts it ends the connection.
        c->phase = Phase::Waiting;
        waiting_.append(c);
        return;
    }
    answer(c);
}

void LevelServerLoop::answer(Connection *c)
{
    // A stop asked for meanwhile wins over any answer still to build.
    if (owner_.stopping_.load())
        return drop(c);
    const auto &parser = c->parser;
    Answer a;
    try {
        if (parser.status() == http_request::HeadStatus::Failed) {
            a = LevelHandler::error_answer(parser.error_status());
            c->linger = true;
        } else if (parser.head().method == "GET") {
            a = owner_.handler_.do_GET(parser.head().target);
            c->linger = c->more_bytes || parser.head().announces_body;
            c->receipt = std::move(a.receipt);
        } else {
            a = LevelHandler::error_answer(501, parser.head().method == "HEAD");
            c->linger = true;
        }
    } catch (...) {
        // Out of memory while building one answer: drop that connection only.
        return drop(c);
    }
    c->phase = Phase::Writing;
    c->progressed = std::chrono::steady_clock::now();
    arm(c, options_.answer_timeout);
    // Counted whole until all is sent: the socket's buffer holds on to these
    // very bytes until then.
    c->queued = a.bytes.size();
    queued_ += c->queued;
    // One write; most answers go out at once, the rest as the client takes them.
    c->socket->write(a.bytes);
    c->socket->flush();
    written(c);
}

void LevelServerLoop::written(Connection *c)
{
    if (c->dropped || c->phase != Phase::Writing)
        return;
    c->progressed = std::chrono::steady_clock::now();
    if (c->socket->bytesToWrite() == 0)
        finish(c);
}

void LevelServerLoop::finish(Connection *c)
{
    release(c);
    if (c->receipt) {
        c->receipt->peer = c->socket->peerAddress();
        c->receipt->at = std::chrono::steady_clock::now();
        record(*std::exchange(c->receipt, std::nullopt));
    }
    // A plain GET with nothing after its head: the client waits for the answer
    // and sends nothing more, so closing at once cannot reset it.
    if (!c->linger)
        return drop(c);
    // Otherwise unread request bytes would make the close a reset that can
    // destroy the answer in flight: end our side, drain, then close.
    shutdown_sending(c->socket->socketDescriptor());
    c->phase = Phase::Lingering;
    arm(c, options_.linger_timeout);
    read_in(c);
}

// Takes a connection's answer off the count; room that comes free goes to the
// requests that wait for it, on the loop's next turn: what is under way now (a
// small answer and its close, the request of a newcomer given this room, maybe
// the device's) goes first, and a large answer takes a while to build.
void LevelServerLoop::release(Connection *c)
{
    if (c->queued == 0)
        return;
    queued_ -= std::exchange(c->queued, 0);
    if (!waiting_.isEmpty() && !refill_timer_.isActive())
        refill_timer_.start(0, this);
}

void LevelServerLoop::answer_waiting()
{
    while (!waiting_.isEmpty() && queued_ < options_.max_queued_bytes)
        answer(waiting_.takeFirst());
}

// Passes the receipt on at once unless the last one went less than an interval
// ago; then the latest of those that come meanwhile goes when it is over.
void LevelServerLoop::record(Receipt receipt)
{
    if (!owner_.handler_.sources().receipt)
        return;
    unsent_receipt_ = std::move(receipt);
    if (receipt_timer_.isActive())
        return;
    const qint64 interval = options_.receipt_interval.count();
    const qint64 elapsed = since_receipt_sent_.isValid() ? since_receipt_sent_.elapsed() : interval;
    if (elapsed >= interval)
        send_receipt();
    else
        receipt_timer_.start(int(interval - elapsed), Qt::PreciseTimer, this);
}

void LevelServerLoop::send_receipt()
{
    receipt_timer_.stop();
    if (!unsent_receipt_)
        return;
    since_receipt_sent_.start();
    owner_.handler_.sources().receipt(*std::exchange(unsent_receipt_, std::nullopt));
}

void LevelServerLoop::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == receipt_timer_.timerId())
        send_receipt();
    else if (event->timerId() == refill_timer_.timerId()) {
        refill_timer_.stop();
        answer_waiting();
    }
}

void LevelServerLoop::close_all()
{
    server_.close();
    // Nothing more is built for those that wait.
    for (Connection *c : std::exchange(waiting_, {}))
        drop(c);
    const QList<Connection *> open = connections_;
    for (Connection *c : open) {
        // Answers already made get one last chance to go out.
        if (c->phase == Phase::Writing)
            c->socket->flush();
        drop(c);
    }
    bury();
}

