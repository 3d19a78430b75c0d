#include "command_queue.h"

#include "cloud_service.h"

#include <utility>

CommandQueue::CommandQueue(CloudClient &cloud, QObject *parent) : QObject(parent), _cloud(cloud)
{
    connect(&_cloud, &CloudClient::request_ended, this, &CommandQueue::request_ended);
}

void CommandQueue::run(const std::function<void()> &command)
{
    // Behind those still kept, too, so commands keep the order they came in.
    if (_cloud.busy() || (_depth == 0 && !_kept.isEmpty())) {
        keep(command);
        return;
    }
    run_now(command);
}

void CommandQueue::run_now(const std::function<void()> &command)
{
    struct Depth {
        int &depth;
        explicit Depth(int &d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    };
    {
        const Depth depth(_depth);
        command();
    }
    if (_depth > 0)
        return;
    // Still inside the signal of a disposed menu entry, maybe: only a deferred
    // delete is safe. It waited until now because a dialog's event loop inside
    // the command would have run it at once.
    for (const QPointer<QObject> &object : std::exchange(_disposed, {}))
        if (object)
            object->deleteLater();
    if (!_kept.isEmpty())
        after_request([this] { run_kept(); });
}

void CommandQueue::keep(std::function<void()> command)
{
    _kept.append(std::move(command));
    after_request([this] { run_kept(); });
}

void CommandQueue::run_kept()
{
    // A command still running (the one that made the request, say, now in a
    // dialog of its own) runs them when it ends; a newer request, when it ends.
    if (_depth > 0 || _kept.isEmpty())
        return;
    if (_cloud.busy()) {
        after_request([this] { run_kept(); });
        return;
    }
    // One at a time: any of them may make a request, and the rest wait for it in turn.
    run_now(_kept.takeFirst());
}

bool CommandQueue::hold_close(std::function<void()> close_again)
{
    if (!_cloud.busy())
        return false;
    if (!_close_kept) {
        _close_kept = true;
        keep([this, close_again = std::move(close_again)] {
            _close_kept = false;
            close_again();
        });
    }
    return true;
}

void CommandQueue::dispose(QObject *object)
{
    if (_depth > 0)
        _disposed.append(object);
    else
        object->deleteLater();
}

void CommandQueue::after_request(std::function<void()> job)
{
    if (_cloud.busy())
        _after_request.append(std::move(job));
    else
        QMetaObject::invokeMethod(this, std::move(job), Qt::QueuedConnection);
}

void CommandQueue::request_ended()
{
    // Queued: they run once the caller of the request has returned.
    for (auto &job : std::exchange(_after_request, {}))
        QMetaObject::invokeMethod(this, std::move(job), Qt::QueuedConnection);
}
