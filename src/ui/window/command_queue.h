#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class CloudClient;

// Commands triggered while a cloud request waits run afterwards, in order,
// once the command that made the request has ended.
//
// A request waits in a local event loop where queued calls still arrive (a
// menu shortcut, a close); run there, a command would act under the one that
// made the request, in the middle of its work.
class CommandQueue : public QObject {
    Q_OBJECT
public:
    explicit CommandQueue(CloudClient &cloud, QObject *parent = nullptr);

    // Runs `command` now, or keeps it for later while a request waits or older
    // commands are still kept, so commands keep the order they came in.
    void run(const std::function<void()> &command);

    // For a close asked for while a request waits: true when it must be refused
    // now. `close_again` then runs in its turn, once, however often asked.
    bool hold_close(std::function<void()> close_again);

    // Deletes `object` once no command runs any more: a menu entry removed while
    // the command it started still runs must outlive that command.
    void dispose(QObject *object);

private:
    void run_now(const std::function<void()> &command);
    void keep(std::function<void()> command);
    void run_kept();
    // Runs `job` at a later turn of the event loop: after the waiting request
    // (so after the caller that asked for it) has returned, or at the next turn
    // when none waits.
    void after_request(std::function<void()> job);
    void request_ended();

    CloudClient &_cloud;
    QList<std::function<void()>> _kept;
    QList<std::function<void()>> _after_request;
    QList<QPointer<QObject>> _disposed;
    int _depth = 0;
    bool _close_kept = false;
};
