#pragma once

#include "canvas_geometry.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QThread;

// The current level as the server hands it over: its text, UTF-8, and the
// revision of the level it was written from.
struct ServedLevel {
    // A text alone is revision 0, for sources that count no revisions.
    ServedLevel(QByteArray text = {}, quint64 revision = 0)
        : text(std::move(text)), revision(revision)
    {
    }
    QByteArray text;
    quint64 revision = 0;
    // The cell the bear was put in for the device (Play from Here); none
    // while the text is the level as it is.
    std::optional<CellPos> play_start;
};

// An answer that handed a level to a peer: the current level or a recent one.
struct Receipt {
    enum Kind { Level, RecentLevel };
    Kind kind = Level;
    QHostAddress peer;
    std::chrono::steady_clock::time_point at; // when the answer was all handed to the system
    quint64 revision = 0; // of the current level, for Level
    QByteArray text;      // the current level as handed over, for Level
    std::optional<CellPos> play_start; // where that level put the bear, if moved
    QString name;         // the recent level's base name, for RecentLevel
};

// What the server reads from the editor, and what it tells it. All run on the
// server's thread, one request at a time; the readers must take whatever lock
// keeps the GUI thread's changes out while they read.
struct LevelSources {
    std::function<ServedLevel()> level_text;   // the current level text and its revision
    std::function<QStringList()> recent_files; // existing recent files, newest first
    // The latest receipt, at most once per Options::receipt_interval: the
    // first of a burst at once, the last once the interval is over. Must
    // return at once (post it, do not handle it): answers wait meanwhile.
    std::function<void(const Receipt &)> receipt = {};
};

// The existing recent files, newest first, read under the recent list's lock
// through a settings handle of their own, opened at once on the calling
// thread: call it before the thread that reads through it starts.
std::function<QStringList()> recent_files_from_settings();

// One answer as it goes on the wire, head and body.
struct Answer {
    int status = 200;
    QByteArray bytes;
    // Set when the answer hands a level over: its kind, revision or name.
    std::optional<Receipt> receipt;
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

    const LevelSources &sources() const { return sources_; }

private:
    // `served` gets the name of the file served, when one was.
    QByteArray recent_level(QByteArrayView query, QString *served) const;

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
        // whole request is closed, else the one whose answer has been stalled
        // longest, so a peer holding many idle or unread connections can
        // neither use up the process's descriptors nor keep the device out.
        int max_connections = 256;
        // Answer bytes queued for sending across all connections at most, so
        // peers that ask for large answers and never read them cannot fill
        // the memory. At the bound a large answer is not built until room
        // comes free, while its request deadline runs; small ones never wait.
        qint64 max_queued_bytes = 64 * 1024 * 1024;
        // Receipts are passed on at most this often, so a device fetching in
        // a loop costs the GUI thread a few updates a second at most.
        std::chrono::milliseconds receipt_interval{250};
    };

    // Why the last start failed.
    enum class Failure { None, PortInUse, PortNotPermitted, Other };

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
    Failure failure() const { return failure_; }
    bool running() const;
    // Tells the loop to stop and waits for it; open connections are dropped.
    // Safe to call more than once.
    void stop();

private:
    friend class LevelServerLoop;

    LevelHandler handler_;
    Options options_;
    quint16 port_ = 0;
    Failure failure_ = Failure::None;
    // Set by stop(); the loop looks at it before every answer, so a queue of
    // requests never delays the stop by more than one answer.
    std::atomic<bool> stopping_{false};
    std::unique_ptr<QThread> thread_;
};
