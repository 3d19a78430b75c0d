#pragma once
// The level server's loop, private to the network library: shared by the
// server's thread (level_server.cpp) and the loop's own code.
#include "level_server.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <chrono>
#include <optional>

namespace level_serving {
class Connection;
}

// The loop: a QTcpServer and its connections on the server's thread. Requests
// are read side by side, so a client that sends slowly holds up nobody; each
// complete request is answered at once, one at a time. Only a large answer
// may wait: while the answers queued for sending hold the bound's worth of
// bytes, it is built once room comes free, in the order asked.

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
    level_serving::Connection *least_useful() const;
    void drop(level_serving::Connection *c);
    void read_in(level_serving::Connection *c);
    void request_complete(level_serving::Connection *c);
    void answer(level_serving::Connection *c);
    void written(level_serving::Connection *c);
    void finish(level_serving::Connection *c);
    void release(level_serving::Connection *c);
    void answer_waiting();
    void arm(level_serving::Connection *c, std::chrono::milliseconds timeout);
    void bury();
    void record(Receipt receipt);
    void send_receipt();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    LevelServer &owner_;
    const LevelServer::Options options_;
    QTcpServer server_;
    QList<level_serving::Connection *> connections_; // in the order they were accepted
    // Dropped, deleted once the loop is about to wait: never inside one of
    // their own signals, and without a posted event (and a wake-up) for each.
    QList<level_serving::Connection *> dropped_;
    // Complete requests whose large answers wait for room, oldest first.
    QList<level_serving::Connection *> waiting_;
    qint64 queued_ = 0; // answer bytes not yet sent, across all connections
    QBasicTimer refill_timer_; // room came free for those that wait
    // The latest receipt waits here while the last one passed on is too recent.
    std::optional<Receipt> unsent_receipt_;
    QBasicTimer receipt_timer_;
    QElapsedTimer since_receipt_sent_;
};
