#include "level_server.h"

#include "level_server_loop.h"
#include "platform.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <future>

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
