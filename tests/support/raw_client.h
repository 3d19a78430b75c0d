#pragma once

#include <QByteArray>
#include <QList>

#include <memory>

// A bare TCP client on loopback, so tests send exactly the bytes they mean and
// see exactly the bytes the server writes. Blocking calls only: usable from any
// thread, with or without an event loop. Between calls it leaves what arrives
// in the system's buffers, as a client that is not reading does, even while
// the test's event loop runs.
class RawClient {
public:
    RawClient();
    // A receive_buffer in bytes keeps the system from taking much of an
    // answer off the server's hands while the client does not read.
    explicit RawClient(quint16 port, int receive_buffer = 0);
    ~RawClient();
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;
    RawClient(RawClient &&other) noexcept;

    bool connect_to(quint16 port, int receive_buffer = 0);
    bool is_open() const { return connection_ != nullptr; }
    // Sends all bytes; false when the connection refused them.
    bool send(const QByteArray &bytes);
    void shutdown_write();
    // The first bytes that come, as much as one read gives; false when none
    // came within timeout_ms or the server closed first.
    bool read_some(QByteArray *out, int timeout_ms = 10000);
    // Everything up to the server's close; false when timeout_ms passed first.
    bool read_to_end(QByteArray *out, int timeout_ms = 10000);
    // True when the server has closed (EOF or reset) within timeout_ms, reading
    // and dropping what came before.
    bool closed_by_peer(int timeout_ms);
    // Closes with a reset instead of a FIN.
    void reset();
    void close();

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

// One request on its own connection: the whole answer, empty when none came.
QByteArray exchange(quint16 port, const QByteArray &request, int timeout_ms = 10000);

// An answer split into its parts.
struct ParsedAnswer {
    bool ok = false; // status line, headers and blank line were all there
    QByteArray status_line;
    QList<QByteArray> header_names;
    QList<QByteArray> header_values;
    QByteArray body;
    QByteArray header(const QByteArray &name) const;
};
ParsedAnswer parse_answer(const QByteArray &answer);
