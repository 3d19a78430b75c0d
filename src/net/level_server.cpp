#include "level_server.h"

#include "http_request.h"
#include "prefs.h"
#include "platform.h"
#include "utf8_text.h"

#include <QAbstractEventDispatcher>
#include <QBasicTimer>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <future>

#include <algorithm>
#include <climits>

namespace {

const char SERVER_NAME[] = "PWKEditor";

// The date of the current second; answers come from one thread, and many in a second.
QByteArray current_date()
{
    thread_local std::time_t cached_second = -1;
    thread_local QByteArray cached_text;
    const auto now = std::chrono::system_clock::now();
    const std::time_t second = std::chrono::system_clock::to_time_t(now);
    if (second != cached_second) {
        cached_text = LevelHandler::http_date(now);
        cached_second = second;
    }
    return cached_text;
}

QByteArray answer_head(int status, QByteArrayView extra_headers)
{
    QByteArray head;
    head.reserve(160 + extra_headers.size());
    head += "HTTP/1.0 ";
    head += QByteArray::number(status);
    head += ' ';
    head += LevelHandler::reason_phrase(status);
    head += "\r\nServer: ";
    head += SERVER_NAME;
    head += "\r\nDate: ";
    head += current_date();
    head += "\r\n";
    head += extra_headers;
    head += "\r\n";
    return head;
}

Answer ok_answer(const QByteArray &body)
{
    Answer a;
    a.status = 200;
    a.bytes = answer_head(200, "Content-Length: " + QByteArray::number(body.size()) + "\r\n");
    a.bytes += body;
    return a;
}

const char *explanation(int status)
{
    switch (status) {
    case 400: return "The request could not be understood.";
    case 414: return "The request line is too long.";
    case 431: return "The request has a header line that is too long, or too many headers.";
    case 501: return "This server answers GET requests only.";
    case 505: return "This server speaks HTTP/1.0 and HTTP/1.1 only.";
    default: return "The request could not be answered.";
    }
}

} // namespace

std::function<QStringList()> recent_files_from_settings()
{
    // Opened here, on the caller's thread, before the server's thread exists:
    // opening reads the store file's time as local time, and while TZ is unset
    // glibc frees and makes anew its time-zone name at every such conversion,
    // under a lock ThreadSanitizer cannot see. The server's thread only reads
    // through the handle, which converts no time.
    std::shared_ptr<QSettings> store = prefs::open_store();
    return [store] { return prefs::get_non_empty_recent_files(*store); };
}

const char *LevelHandler::reason_phrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
    }
}

QByteArray LevelHandler::http_date(std::chrono::system_clock::time_point when)
{
    static const char days[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char months[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const qint64 seconds =
        std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    const QDate date = utc.date();
    const QTime time = utc.time();
    // Fixed English names: QDateTime's own names follow the locale.
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT",
                  days[date.dayOfWeek() % 7], date.day(), months[(date.month() - 1) % 12],
                  date.year(), time.hour(), time.minute(), time.second());
    return QByteArray(text);
}

Answer LevelHandler::error_answer(int status, bool head_only)
{
    const QByteArray title = QByteArray::number(status) + ' ' + reason_phrase(status);
    const QByteArray body = "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\">"
                            "<title>" + title + "</title></head>\n<body><h1>" + title
                            + "</h1><p>" + explanation(status) + "</p></body>\n</html>\n";
    Answer a;
    a.status = status;
    a.bytes = answer_head(status, "Connection: close\r\nContent-Type: text/html;charset=utf-8\r\n"
                                  "Content-Length: " + QByteArray::number(body.size()) + "\r\n");
    if (!head_only)
        a.bytes += body;
    return a;
}

Answer LevelHandler::do_GET(QByteArrayView target) const
{
    const auto parts = http_request::split_target(target);
    if (!parts)
        return error_answer(400);
    if (parts->path == "/pklevel.txt") {
        ServedLevel level = sources_.level_text ? sources_.level_text() : ServedLevel();
        Answer a = ok_answer(level.text);
        a.receipt.emplace();
        a.receipt->kind = Receipt::Level;
        a.receipt->revision = level.revision;
        a.receipt->text = level.text;
        a.receipt->play_start = level.play_start;
        return a;
    }
    if (parts->path == "/recentlist") {
        QString names;
        if (sources_.recent_files)
            for (const QString &path : sources_.recent_files())
                names += QFileInfo(path).fileName() + u'\n';
        return ok_answer(names.toUtf8());
    }
    if (parts->path == "/recentlevel") {
        QString name;
        Answer a = ok_answer(recent_level(parts->query, &name));
        // Only a level that was found and read reaches the device.
        if (!name.isEmpty()) {
            a.receipt.emplace();
            a.receipt->kind = Receipt::RecentLevel;
            a.receipt->name = name;
        }
        return a;
    }
    Answer a;
    a.status = 404;
    a.bytes = answer_head(404, {});
    return a;
}

bool LevelHandler::may_be_large(QByteArrayView target)
{
    const auto parts = http_request::split_target(target);
    return parts && parts->path == "/recentlevel";
}

QByteArray LevelHandler::recent_level(QByteArrayView query, QString *served) const
{
    const QString key = http_request::query_value(query, u"key");
    if (key.isEmpty() || !sources_.recent_files)
        return {};
    for (const QString &path : sources_.recent_files()) {
        if (QFileInfo(path).fileName() != key)
            continue;
        // The newest file of that name decides, even when it cannot be read.
        // Links are followed, as Open follows them: the list is the designer's
        // own choice, and a peer can ask only for names on it. What is opened
        // must still be a regular file of at most 4 MiB.
        QByteArray bytes;
        QString error;
        if (!read_regular_file(path, FileLinks::Follow, MAX_WHOLE_FILE_BYTES, &bytes, &error))
            return {};
        // Valid UTF-8 whose line ends are LF already is its own text encoded
        // again: such a file goes out as it is, without decoding several MiB.
        if (!bytes.contains('\r') && bytes.isValidUtf8()) {
            *served = key;
            return bytes;
        }
        const std::optional<QString> text = decode_utf8_strict(bytes);
        if (!text)
            return {};
        *served = key;
        return normalize_newlines(*text).toUtf8();
    }
    return {};
}

// ------------------------------------------------------------------------------------
// The loop: a QTcpServer and its connections on the server's thread. Requests
// are read side by side, so a client that sends slowly holds up nobody; each
// complete request is answered at once, one at a time. Only a large answer
// may wait: while the answers queued for sending hold the bound's worth of
// bytes, it is built once room comes free, in the order asked.

namespace {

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

} // namespace

class LevelServerLoop : public QObject {
public:
    explicit LevelServerLoop(LevelServer &owner) : owner_(owner), options_(owner.options_) {}
    ~LevelServerLoop() override { close_all(); }

    bool listen(QString *error, LevelServer::Failure *failure);
    quint16 port() const { return server_.serverPort(); }
    void close_all();

private:
    void accept_all();
    void add(QTcpSocket *socket);
    Connection *least_useful() const;
    void drop(Connection *c);
    void read_in(Connection *c);
    void request_complete(Connection *c);
    void answer(Connection *c);
    void written(Connection *c);
    void finish(Connection *c);
    void release(Connection *c);
    void answer_waiting();
    void arm(Connection *c, std::chrono::milliseconds timeout);
    void bury();
    void record(Receipt receipt);
    void send_receipt();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    LevelServer &owner_;
    const LevelServer::Options options_;
    QTcpServer server_;
    QList<Connection *> connections_; // in the order they were accepted
    // Dropped, deleted once the loop is about to wait: never inside one of
    // their own signals, and without a posted event (and a wake-up) for each.
    QList<Connection *> dropped_;
    // Complete requests whose large answers wait for room, oldest first.
    QList<Connection *> waiting_;
    qint64 queued_ = 0; // answer bytes not yet sent, across all connections
    QBasicTimer refill_timer_; // room came free for those that wait
    // The latest receipt waits here while the last one passed on is too recent.
    std::optional<Receipt> unsent_receipt_;
    QBasicTimer receipt_timer_;
    QElapsedTimer since_receipt_sent_;
};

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

namespace {

class ServerThread : public QThread {
public:
    // How a start ended: no failure, or why it failed in the system's words.
    struct Started {
        LevelServer::Failure failure = LevelServer::Failure::None;
        QString error;
    };

    ServerThread(LevelServer &owner, std::promise<Started> &started)
        : owner_(owner), started_(started)
    {
    }

protected:
    void run() override
    {
        serve();
        // QThread::wait() learns of this thread's end through a futex that
        // ThreadSanitizer cannot see; this store, read by wait_until_ended(),
        // shows it that everything made here (the settings handle among it)
        // is done with before the GUI thread frees it.
        ended_.store(true, std::memory_order_release);
    }

public:
    void wait_until_ended()
    {
        wait();
        [[maybe_unused]] const bool ended = ended_.load(std::memory_order_acquire);
    }

    quint16 port_ = 0;

private:
    void serve()
    {
        LevelServerLoop loop(owner_);
        Started failed;
        if (!loop.listen(&failed.error, &failed.failure)) {
            if (failed.error.isEmpty())
                failed.error = QStringLiteral("unknown error");
            started_.set_value(failed);
            return;
        }
        port_ = loop.port();
        started_.set_value({});
        exec();
        loop.close_all();
        // Connections dropped on the way out are deleted before the thread ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    LevelServer &owner_;
    std::promise<Started> &started_;
    std::atomic<bool> ended_{false};
};

} // namespace

LevelServer::LevelServer(LevelSources sources) : handler_(std::move(sources)) {}

LevelServer::~LevelServer() { stop(); }

bool LevelServer::running() const
{
    return thread_ && thread_->isRunning();
}

bool LevelServer::start(const Options &options, QString *error)
{
    if (running())
        return true;
    options_ = options;
    stopping_ = false;
    // Large answers come and go while peers hold them: their memory goes back
    // as each is done, so the bound on queued bytes bounds the process too.
    return_large_blocks_when_freed();
    std::promise<ServerThread::Started> started;
    auto thread = std::make_unique<ServerThread>(*this, started);
    thread->setObjectName(QStringLiteral("LevelServer"));
    thread->start();
    const ServerThread::Started outcome = started.get_future().get();
    failure_ = outcome.failure;
    if (outcome.failure != Failure::None) {
        thread->wait_until_ended();
        if (error)
            *error = outcome.error;
        return false;
    }
    port_ = thread->port_;
    thread_ = std::move(thread);
    return true;
}

void LevelServer::stop()
{
    if (!thread_)
        return;
    stopping_ = true;
    thread_->quit();
    static_cast<ServerThread *>(thread_.get())->wait_until_ended();
    thread_.reset();
}
