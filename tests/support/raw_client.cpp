#include "raw_client.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

bool RawClient::connect_to(quint16 port, int receive_buffer)
{
    close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return false;
    // Set before connecting, so the window offered to the server is small from the start.
    if (receive_buffer > 0)
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close();
        return false;
    }
    return true;
}

bool RawClient::send(const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent),
                                 MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return fd_ >= 0;
}

void RawClient::shutdown_write()
{
    if (fd_ >= 0)
        ::shutdown(fd_, SHUT_WR);
}

bool RawClient::read_to_end(QByteArray *out, int timeout_ms)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    char buffer[65536];
    while (fd_ >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return ready == 0 ? false : true;
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return true;
        if (out)
            out->append(buffer, n);
    }
    return true;
}

bool RawClient::read_some(QByteArray *out, int timeout_ms)
{
    if (fd_ < 0)
        return false;
    pollfd p{fd_, POLLIN, 0};
    int ready = -1;
    do
        ready = ::poll(&p, 1, timeout_ms);
    while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;
    char buffer[65536];
    ssize_t n = -1;
    do
        n = ::recv(fd_, buffer, sizeof buffer, 0);
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        return false;
    out->append(buffer, n);
    return true;
}

bool RawClient::closed_by_peer(int timeout_ms)
{
    return read_to_end(nullptr, timeout_ms);
}

void RawClient::reset()
{
    if (fd_ < 0)
        return;
    const linger hard{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close();
}

void RawClient::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

QByteArray exchange(quint16 port, const QByteArray &request, int timeout_ms)
{
    RawClient client;
    if (!client.connect_to(port))
        return {};
    client.send(request);
    QByteArray answer;
    if (!client.read_to_end(&answer, timeout_ms))
        return {};
    return answer;
}

QByteArray ParsedAnswer::header(const QByteArray &name) const
{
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
        if (colon <= 0)
            return parsed;
        parsed.header_names << line.first(colon);
        parsed.header_values << line.sliced(colon + 2);
    }
    parsed.body = answer.sliced(end + 4);
    parsed.ok = true;
    return parsed;
}
