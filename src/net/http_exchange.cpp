#include "http_exchange.h"

#include "platform.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A small HTTP/1.1 client of our own on an event-driven QTcpSocket, run in an
// event loop of its own: no waitFor* call (unreliable on Windows). It only
// moves bytes and waits; http_answer judges what arrives.
//
// Not QNetworkAccessManager: it resends a POST whose connection closes before
// any answer (and a request is never retried here), and it takes a malformed
// chunk or a reset for a complete body instead of a failure.
namespace http_exchange {

namespace {

// Bytes taken from the socket at a time.
constexpr qint64 READ_CHUNK = 64 * 1024;

QString seconds_text(int ms)
{
    if (ms % 1000 == 0)
        return QStringLiteral("%1 seconds").arg(ms / 1000);
    return QStringLiteral("%1 seconds").arg(ms / 1000.0);
}

class Exchange {
public:
    explicit Exchange(const Limits &limits);
    Result run(const Server &server, const QByteArray &request);

private:
    enum class Wait { Event, TimedOut, OverallLimit };
    Wait wait();
    QString limit_text() const { return seconds_text(_limits.wait_ms); }
    void read_answer(http_answer::AnswerParser &answer);

    Limits _limits;
    QTcpSocket _socket;
    QEventLoop _loop;
    QTimer _timer;
    QDeadlineTimer _overall;
};

Exchange::Exchange(const Limits &limits) : _limits(limits)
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

// Runs this thread's events until the socket has news or a limit runs out:
// the limit of one wait, or what is left of the whole request's.
Exchange::Wait Exchange::wait()
{
    const qint64 left = _overall.remainingTime();
    const bool overall_binds = left < _limits.wait_ms;
    _timer.start(int(overall_binds ? left : _limits.wait_ms));
    _loop.exec();
    if (_timer.isActive()) {
        _timer.stop();
        return Wait::Event;
    }
    return overall_binds ? Wait::OverallLimit : Wait::TimedOut;
}

// Hands the answer's bytes over as they come, until it has its verdict.
void Exchange::read_answer(http_answer::AnswerParser &answer)
{
    while (answer.status() == http_answer::AnswerStatus::Incomplete) {
        // Unbuffered: nothing is read until this asks, so a reset is seen
        // before Qt would take it for the end of the data.
        if (_socket.state() == QAbstractSocket::ConnectedState
            && connection_reset(_socket.socketDescriptor())) {
            answer.abort(QStringLiteral(
                "the server reset the connection before the answer was complete"));
            continue;
        }
        const QByteArray more = _socket.read(READ_CHUNK);
        if (!more.isEmpty()) {
            answer.feed(more);
            continue;
        }
        if (_socket.state() != QAbstractSocket::ConnectedState) {
            if (_socket.error() == QAbstractSocket::RemoteHostClosedError
                || _socket.error() == QAbstractSocket::UnknownSocketError)
                answer.close();
            else
                answer.abort(QStringLiteral("the connection failed while reading the answer: %1")
                                 .arg(_socket.errorString()));
            continue;
        }
        switch (wait()) {
        case Wait::Event:
            break;
        case Wait::TimedOut:
            answer.abort(QStringLiteral("timed out after %1 waiting for the server to answer")
                             .arg(limit_text()));
            break;
        case Wait::OverallLimit:
            answer.abort(QStringLiteral("the answer took longer than %1 in all")
                             .arg(seconds_text(_limits.overall_ms)));
            break;
        }
    }
}

Result Exchange::run(const Server &server, const QByteArray &request)
{
    _overall.setRemainingTime(_limits.overall_ms);
    _socket.setProxy(QNetworkProxy::NoProxy);
    _socket.connectToHost(server.address, server.port,
                          QIODevice::ReadWrite | QIODevice::Unbuffered);
    while (_socket.state() != QAbstractSocket::ConnectedState) {
        if (_socket.state() == QAbstractSocket::UnconnectedState)
            return {std::nullopt, QStringLiteral("could not connect to %1: %2")
                                      .arg(QString::fromLatin1(server.host_header),
                                           _socket.errorString())};
        if (wait() != Wait::Event)
            return {std::nullopt, QStringLiteral("timed out after %1 connecting to %2")
                                      .arg(limit_text(), QString::fromLatin1(server.host_header))};
    }

    _socket.write(request);
    while (_socket.bytesToWrite() > 0) {
        if (_socket.state() != QAbstractSocket::ConnectedState)
            return {std::nullopt,
                    QStringLiteral("the connection failed while sending the request: %1")
                        .arg(_socket.errorString())};
        if (wait() != Wait::Event)
            return {std::nullopt,
                    QStringLiteral("timed out after %1 sending the request").arg(limit_text())};
    }

    http_answer::AnswerParser answer(_limits.answer_bytes);
    read_answer(answer);
    if (answer.status() != http_answer::AnswerStatus::Complete)
        return {std::nullopt, answer.error()};
    return {answer.body(), QString()};
}

} // namespace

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

Result run(const Server &server, const QByteArray &request, const Limits &limits)
{
    Exchange exchange(limits);
    return exchange.run(server, request);
}

} // namespace http_exchange
