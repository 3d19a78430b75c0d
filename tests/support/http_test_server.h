#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

// A small HTTP server on 127.0.0.1 for tests of the cloud client. It runs on a
// thread of its own (the client blocks the test's thread while it waits),
// records every request and answers each as the test scripts it.
class HttpTestServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target;
        QByteArray version;
        QList<QPair<QByteArray, QByteArray>> headers; // names as sent
        QByteArray body;
        // The value of the first header of that name (case-insensitive); empty if none.
        QByteArray header(const QByteArray &name) const;
        bool has_header(const QByteArray &name) const;
    };

    // A scripted answer: each step waits, then sends its bytes. Afterwards the
    // server closes the connection, or keeps it open without a word until the
    // client gives up (hold_open).
    struct Step {
        int delay_ms = 0;
        QByteArray bytes;
    };
    struct Reply {
        QList<Step> steps;
        bool hold_open = false;
        bool reset = false; // end with a reset instead of an orderly close
    };
    using Handler = std::function<Reply(const Request &)>;

    // A complete answer with Content-Length.
    static Reply answer(int status, const QByteArray &body,
                        const QByteArray &reason = QByteArray());
    // Bytes sent as they are, then the connection is closed.
    static Reply raw(const QByteArray &bytes);
    // Accepts, reads the request, and never answers.
    static Reply silent();
    // The head at once, then the body one byte every `interval_ms`.
    static Reply drip(const QByteArray &body, int interval_ms);

    // Listens on 127.0.0.1 unless another local address is given.
    explicit HttpTestServer(const QString &address = QStringLiteral("127.0.0.1"));
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer &) = delete;
    HttpTestServer &operator=(const HttpTestServer &) = delete;

    quint16 port() const { return _port; }
    QString base_url() const;

    // Every request gets this answer (200 with an empty body until set).
    void set_reply(const Reply &reply);
    void set_handler(Handler handler);

    QList<Request> requests() const;
    void clear_requests();

private:
    void run();
    void serve(class QTcpSocket &socket);

    mutable QMutex _mutex;
    Handler _handler;
    QList<Request> _requests;
    std::atomic<bool> _stop{false};
    std::atomic<int> _port_ready{0};
    QString _address;
    quint16 _port = 0;
    std::thread _thread;
};

Q_DECLARE_METATYPE(HttpTestServer::Reply)

// A port on 127.0.0.1 where nothing listens, so a connection is refused.
quint16 closed_port();
