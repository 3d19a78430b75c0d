#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QThread;

// What the server reads from the editor. Both run on the server's thread,
// one request at a time; they must take whatever lock keeps the GUI thread's
// changes out while they read.
struct LevelSources {
    std::function<QByteArray()> level_text;    // the current level text, UTF-8
    std::function<QStringList()> recent_files; // existing recent files, newest first
};

// The existing recent files, newest first, read through a settings handle of
// the calling thread's own (opened on first call), under the recent list's lock.
std::function<QStringList()> recent_files_from_settings();

// One answer as it goes on the wire, head and body.
struct Answer {
    int status = 200;
    QByteArray bytes;
};

// Builds the answers: which path gives what. Needs no socket.
class LevelHandler {
public:
    explicit LevelHandler(LevelSources sources) : sources_(std::move(sources)) {}

    // The answer to a GET of `target`.
    Answer do_GET(QByteArrayView target) const;
    // Whether that answer may be large: a recent level, up to 4 MiB. Every
    // other answer is small (the level text is a few KiB, the recent list a
    // line per entry).
    static bool may_be_large(QByteArrayView target);
    // The answer to a request that is not served: 501 for another method,
    // 400/414/431/505 for a malformed request. HEAD gets the head alone.
    static Answer error_answer(int status, bool head_only = false);

    // "Sun, 06 Nov 1994 08:49:37 GMT", whatever the locale.
    static QByteArray http_date(std::chrono::system_clock::time_point when);
    static const char *reason_phrase(int status);

private:
    QByteArray recent_level(QByteArrayView query) const;

    LevelSources sources_;
};

// The HTTP server for the game device: IPv4, one request per connection,
// on a thread of its own (with its own event loop) that answers requests one
// at a time.
class LevelServer {
public:
    static constexpr quint16 PORT = 8000;

    struct Options {
        quint16 port = PORT;      // 0 picks a free port (tests)
        bool loopback_only = false; // 127.0.0.1 instead of every interface
        // A connection must have sent its whole request head within this time.
        std::chrono::milliseconds request_timeout{5000};
        // The client must have taken the whole answer within this time.
        std::chrono::milliseconds answer_timeout{5000};
        // After the answer, unread request bytes are drained this long before
        // closing, so the close does not reset the connection under the answer.
        std::chrono::milliseconds linger_timeout{1000};
        // Open connections at most; beyond it the oldest that has not sent its
        // whole request is closed, so a peer holding many idle connections
        // cannot use up the process's descriptors.
        int max_connections = 256;
        // Answer bytes queued for sending across all connections at most, so
        // peers that ask for large answers and never read them cannot fill
        // the memory. At the bound a large answer is not built until room
        // comes free, while its request deadline runs; small ones never wait.
        qint64 max_queued_bytes = 64 * 1024 * 1024;
    };

    explicit LevelServer(LevelSources sources);
    ~LevelServer();
    LevelServer(const LevelServer &) = delete;
    LevelServer &operator=(const LevelServer &) = delete;

    // Binds, listens and starts the thread. On failure returns false and sets
    // `error` to the system's description, e.g. "Address already in use".
    bool start(const Options &options, QString *error = nullptr);
    bool start(QString *error = nullptr) { return start(Options{}, error); }
    // The bound port, once started.
    quint16 port() const { return port_; }
    bool running() const;
    // Tells the loop to stop and waits for it; open connections are dropped.
    // Safe to call more than once.
    void stop();

private:
    friend class LevelServerLoop;

    LevelHandler handler_;
    Options options_;
    quint16 port_ = 0;
    // Set by stop(); the loop looks at it before every answer, so a queue of
    // requests never delays the stop by more than one answer.
    std::atomic<bool> stopping_{false};
    std::unique_ptr<QThread> thread_;
};
