#include "level_server.h"

#include "http_request.h"
#include "prefs.h"
#include "utf8_text.h"

#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <vector>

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
    // Opened lazily so the handle is made and used on the server's thread only.
    auto store = std::make_shared<std::unique_ptr<QSettings>>();
    return [store] {
        if (!*store)
            *store = prefs::open_store();
        return prefs::get_non_empty_recent_files(**store);
    };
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
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[tm.tm_wday % 7],
                  tm.tm_mday, months[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                  tm.tm_sec);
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
    if (parts->path == "/pklevel.txt")
        return ok_answer(sources_.level_text ? sources_.level_text() : QByteArray());
    if (parts->path == "/recentlist") {
        QString names;
        if (sources_.recent_files)
            for (const QString &path : sources_.recent_files())
                names += QFileInfo(path).fileName() + u'\n';
        return ok_answer(names.toUtf8());
    }
    if (parts->path == "/recentlevel")
        return ok_answer(recent_level(parts->query));
    Answer a;
    a.status = 404;
    a.bytes = answer_head(404, {});
    return a;
}

QByteArray LevelHandler::recent_level(QByteArrayView query) const
{
    const QString key = http_request::query_value(query, u"key");
    if (key.isEmpty() || !sources_.recent_files)
        return {};
    for (const QString &path : sources_.recent_files()) {
        if (QFileInfo(path).fileName() != key)
            continue;
        // The newest file of that name decides, even when it cannot be read.
        // Never a symbolic link: one put in place of a recent level could hand
        // any file of the user's to the network.
        const TextFileResult file = read_text_file(path, FileLinks::Refuse);
        return file.ok ? file.text.toUtf8() : QByteArray();
    }
    return {};
}

// ------------------------------------------------------------------------------------
// The loop: one thread, poll over the listening socket, a wake-up pipe and every
// open connection. Requests are read side by side, so a client that sends slowly
// holds up nobody; each complete request is answered at once, one at a time.

namespace {

using Clock = std::chrono::steady_clock;

enum class Phase { Reading, Writing, Lingering };

struct Connection {
    int fd = -1;
    Phase phase = Phase::Reading;
    Clock::time_point deadline;
    http_request::RequestHeadParser parser;
    QByteArray out;
    qsizetype sent = 0;
    bool linger = false;
};

void close_fd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool set_nonblocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0
           && fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

QString system_error(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

} // namespace

LevelServer::LevelServer(LevelSources sources) : handler_(std::move(sources)) {}

LevelServer::~LevelServer() { stop(); }

bool LevelServer::start(const Options &options, QString *error)
{
    if (running())
        return true;
    options_ = options;
    auto failed = [&](int err) {
        if (error)
            *error = system_error(err);
        close_fd(listen_fd_);
        close_fd(wake_fd_);
        return false;
    };

    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listen_fd_ < 0)
        return failed(errno);
    const int on = 1;
    // Lets the editor start again at once while old connections sit in TIME_WAIT.
    setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options.port);
    address.sin_addr.s_addr = htonl(options.loopback_only ? INADDR_LOOPBACK : INADDR_ANY);
    if (::bind(listen_fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(listen_fd_, SOMAXCONN) != 0 || !set_nonblocking(listen_fd_))
        return failed(errno);
    socklen_t length = sizeof address;
    if (::getsockname(listen_fd_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return failed(errno);
    port_ = ntohs(address.sin_port);

    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0)
        return failed(errno);
    wake_fd_ = pipe_fds[0];
    wake_write_fd_ = pipe_fds[1];
    if (!set_nonblocking(wake_fd_) || !set_nonblocking(wake_write_fd_)) {
        const int err = errno;
        close_fd(wake_write_fd_);
        return failed(err);
    }

    stopping_ = false;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error &e) {
        close_fd(wake_write_fd_);
        return failed(e.code().value());
    }
    return true;
}

void LevelServer::stop()
{
    if (thread_.joinable()) {
        stopping_ = true;
        const char byte = 1;
        // The pipe is non-blocking and one byte is enough: a full pipe already wakes the loop.
        [[maybe_unused]] const auto written = ::write(wake_write_fd_, &byte, 1);
        thread_.join();
    }
    close_fd(listen_fd_);
    close_fd(wake_fd_);
    close_fd(wake_write_fd_);
}

void LevelServer::run()
{
    std::vector<Connection> connections;
    std::vector<pollfd> fds;
    Clock::time_point accept_paused_until{};
    char buffer[16384];

    auto finish = [&](Connection &c, Clock::time_point now) {
        // A plain GET with nothing after its head: the client waits for the
        // answer and sends nothing more, so closing at once cannot reset it.
        if (!c.linger)
            return close_fd(c.fd);
        ::shutdown(c.fd, SHUT_WR);
        c.phase = Phase::Lingering;
        c.deadline = now + options_.linger_timeout;
    };

    auto write_out = [&](Connection &c, Clock::time_point now) {
        while (c.sent < c.out.size()) {
            const ssize_t n = ::send(c.fd, c.out.constData() + c.sent, size_t(c.out.size() - c.sent),
                                     MSG_NOSIGNAL);
            if (n > 0) {
                c.sent += n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return;
            } else {
                return close_fd(c.fd);
            }
        }
        c.out = QByteArray();
        finish(c, now);
    };

    auto answer = [&](Connection &c, bool more_bytes, Clock::time_point now) {
        const auto &parser = c.parser;
        Answer a;
        try {
            if (parser.status() == http_request::HeadStatus::Failed) {
                a = LevelHandler::error_answer(parser.error_status());
                c.linger = true;
            } else if (parser.head().method == "GET") {
                a = handler_.do_GET(parser.head().target);
                c.linger = more_bytes || parser.head().announces_body;
            } else {
                a = LevelHandler::error_answer(501, parser.head().method == "HEAD");
                c.linger = true;
            }
        } catch (...) {
            // Out of memory while building one answer: drop that connection only.
            return close_fd(c.fd);
        }
        c.out = std::move(a.bytes);
        c.sent = 0;
        c.phase = Phase::Writing;
        c.deadline = now + options_.answer_timeout;
        write_out(c, now);
    };

    auto read_in = [&](Connection &c, Clock::time_point now) {
        // A bounded number of reads per turn keeps one fast sender from starving the rest.
        for (int round = 0; round < 8 && c.fd >= 0; ++round) {
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (n <= 0) // the client gave up before its request was whole
                return close_fd(c.fd);
            const qsizetype used = c.parser.feed(QByteArrayView(buffer, n));
            if (c.parser.status() != http_request::HeadStatus::Incomplete)
                return answer(c, used < n, now);
        }
    };

    auto drain = [&](Connection &c) {
        for (int round = 0; round < 8; ++round) {
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (n <= 0)
                return close_fd(c.fd);
        }
    };

    for (;;) {
        Clock::time_point now = Clock::now();
        const bool accepting = now >= accept_paused_until;
        fds.clear();
        fds.push_back({wake_fd_, POLLIN, 0});
        fds.push_back({accepting ? listen_fd_ : -1, POLLIN, 0});
        Clock::time_point wake_at = accepting ? Clock::time_point::max() : accept_paused_until;
        for (const Connection &c : connections) {
            fds.push_back({c.fd, short(c.phase == Phase::Writing ? POLLOUT : POLLIN), 0});
            wake_at = std::min(wake_at, c.deadline);
        }
        int timeout = -1;
        if (wake_at != Clock::time_point::max()) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake_at - now).count();
            timeout = int(std::clamp<decltype(wait)>(wait, 0, 60000));
        }
        const int ready = ::poll(fds.data(), nfds_t(fds.size()), timeout);
        if (ready < 0 && errno != EINTR) // out of kernel memory: wait, deadlines still run
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (stopping_.load())
            break;
        now = Clock::now();

        for (size_t i = 0; i < connections.size(); ++i) {
            Connection &c = connections[i];
            const short revents = ready > 0 ? fds[i + 2].revents : short(0);
            if (revents != 0) {
                switch (c.phase) {
                case Phase::Reading: read_in(c, now); break;
                case Phase::Writing: write_out(c, now); break;
                case Phase::Lingering: drain(c); break;
                }
            }
            if (c.fd >= 0 && now >= c.deadline)
                close_fd(c.fd);
        }
        std::erase_if(connections, [](const Connection &c) { return c.fd < 0; });

        if (ready > 0 && accepting && (fds[1].revents & POLLIN)) {
            for (int k = 0; k < 64; ++k) {
#ifdef __linux__
                int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
#else
                int fd = ::accept(listen_fd_, nullptr, nullptr);
#endif
                if (fd < 0) {
                    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                        // Out of descriptors: the waiting connection stays queued;
                        // retry shortly instead of spinning on it.
                        accept_paused_until = now + std::chrono::milliseconds(100);
                        break;
                    }
                    if (errno == EAGAIN || errno == EWOULDBLOCK)
                        break;
                    continue; // the client went away before we took it
                }
#ifndef __linux__
                if (!set_nonblocking(fd)) {
                    close_fd(fd);
                    continue;
                }
#endif
                Connection c;
                c.fd = fd;
                c.deadline = now + options_.request_timeout;
                // The request has usually arrived with the connection.
                read_in(c, now);
                if (c.fd >= 0)
                    connections.push_back(std::move(c));
            }
        }
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            char sink[64];
            while (::read(wake_fd_, sink, sizeof sink) > 0) {
            }
        }
    }

    // Stopping: answers already made get one last chance to go out.
    for (Connection &c : connections) {
        if (c.phase == Phase::Writing && c.sent < c.out.size())
            [[maybe_unused]] const auto n = ::send(c.fd, c.out.constData() + c.sent,
                                                   size_t(c.out.size() - c.sent),
                                                   MSG_NOSIGNAL | MSG_DONTWAIT);
        close_fd(c.fd);
    }
}
