#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QLockFile;
class QObject;
class QThread;

// Crash recovery: while a level has unsaved changes, the editor keeps a copy of
// it in a folder of its own, one file per running editor, each guarded by a lock
// file that names the owning process. A later start finds the files whose owner
// is gone and offers them back.

// What a recovery file holds: enough to put an unsaved level back as it was.
struct RecoverySnapshot {
    QString level_text;   // as the level text writer made it
    QString current_file; // the file the level belongs to; empty when untitled
    QDateTime changed;    // when the level was last changed
};

// The format: one line of JSON naming the format, the level's file, the time and
// the length of the level text, then the level text itself as UTF-8, so a person
// can still copy the level out with any text editor.
QByteArray encode_recovery(const RecoverySnapshot &snapshot);

struct RecoveryRead {
    bool ok = false;
    RecoverySnapshot snapshot;
    QString error; // why the bytes were refused
};
// Strict: anything but what encode_recovery writes is refused, level text
// that the writer would not write this way included, so a damaged file is never
// loaded in part.
RecoveryRead decode_recovery(const QByteArray &bytes);

namespace recovery {

// Recovery files end in this; their locks are the same name with ".lock".
inline const QString SUFFIX = QStringLiteral(".pwkrecovery");

// The application's data folder's "recovery" subfolder.
QString default_folder();

// A recovery file whose owner is no longer running, locked by the caller while
// it is offered. Dropping it releases the lock and keeps the file.
struct Orphan {
    QString path;
    RecoverySnapshot snapshot;
    std::unique_ptr<QLockFile> lock;

    Orphan();
    Orphan(Orphan &&) noexcept;
    Orphan &operator=(Orphan &&) noexcept;
    ~Orphan();
    // Deletes the file, then its lock.
    bool remove();
};

// The orphans in `folder`, newest change first. Files of running editors are
// left alone; a lock left behind by a dead process is taken over. A file that
// cannot be read or is not valid is reported on standard output and moved aside.
std::vector<Orphan> take_orphans(const QString &folder);

} // namespace recovery

// One running editor's own recovery file. The lock is taken with the first
// write and given up by discard(), so an editor without unsaved changes leaves
// nothing in the folder.
class RecoveryFile {
public:
    // A file name of its own in `folder`, unique to this editor.
    explicit RecoveryFile(const QString &folder);
    ~RecoveryFile();
    RecoveryFile(const RecoveryFile &) = delete;
    RecoveryFile &operator=(const RecoveryFile &) = delete;

    // Replaces the file as a whole, so a crash in the middle leaves the
    // previous copy; false and `error` on failure.
    bool write(const RecoverySnapshot &snapshot, QString *error);
    // Deletes the file and then its lock.
    void discard();
    QString path() const { return _path; }

private:
    QString _folder;
    QString _path;
    std::unique_ptr<QLockFile> _lock;
};

// A RecoveryFile written on a thread of its own, so a slow disk never holds up
// painting. Requests run in the order they were made: a discard after a write
// is never overtaken by it. A failed write is one diagnostic line; further
// failures stay quiet until a write succeeds again.
class RecoveryWriter {
public:
    explicit RecoveryWriter(const QString &folder);
    // Discards the file and waits for the thread.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter &) = delete;
    RecoveryWriter &operator=(const RecoveryWriter &) = delete;

    void write(const RecoverySnapshot &snapshot);
    void discard();
    // Returns once every request made so far has run.
    void wait();

    QString path() const { return _file.path(); }
    // Writes that reached the disk so far.
    int writes() const { return _writes.load(); }

private:
    void post(std::function<void()> job);

    RecoveryFile _file; // touched on the thread only
    std::unique_ptr<QThread> _thread;
    QObject *_context = nullptr; // lives on the thread; requests are queued to it
    std::atomic<int> _writes{0};
    bool _failing = false; // on the thread only
};
