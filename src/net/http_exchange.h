#pragma once

#include "http_answer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <optional>

// One HTTP/1.1 request and its answer over a plain TCP connection: what the
// cloud client sends and receives, without its waiting on the GUI thread.
namespace http_exchange {

// Where requests go: "http://", an IPv4 address and a port, nothing more.
struct Server {
    QHostAddress address;
    quint16 port = 0;
    QByteArray host_header; // "address:port"
};
std::optional<Server> parse_base_url(const QString &base);

struct Limits {
    // Connecting, and each wait for data, may take this long.
    int wait_ms = 10000;
    // The whole request may take this long, however the server trickles its bytes.
    int overall_ms = 60000;
    // An answer's body larger than this fails instead of taking the memory.
    qint64 answer_bytes = http_answer::DEFAULT_MAX_BODY_BYTES;
};

struct Result {
    std::optional<QByteArray> body; // the whole body of a 2xx answer
    QString error;                  // otherwise why not, worded for a diagnostic line
};

// Connects, sends `request` as it is and reads the answer, running an event
// loop on the calling thread (never the GUI thread) until it is done.
Result run(const Server &server, const QByteArray &request, const Limits &limits);

} // namespace http_exchange
