/*
 * Keeps an editor's unsaved level in a recovery file: a one-line compact JSON header holding
 * format, version, current file, change time and the level's byte length, then the level text as
 * UTF-8. A RecoveryFile locks its uniquely named file with a QLockFile from its first successful
 * write until discard. take_orphans tries each lock without waiting, so it offers only files no
 * running editor holds, and it renames aside any file that cannot be read or decoded.
 * RecoveryWriter queues writes and discards on its own low-priority thread, and wait blocks until
 * the jobs posted before it have run.
 */
#include "recovery_file.h"

#include "diagnostics.h"
#include "level_text.h"
#include "platform.h"
#include "utf8_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>

#include <algorithm>

namespace {

const QString FORMAT_NAME = QStringLiteral("Plumwick Level Editor recovery");
constexpr int FORMAT_VERSION = 1;

QString lock_path_of(const QString &recovery_path)
{
    return recovery_path + QStringLiteral(".lock");
}

// Only a dead owner makes a lock stale: the default also counts an old lock
// file as stale, and a live editor's lock may be hours old.
std::unique_ptr<QLockFile> make_lock(const QString &recovery_path)
{
    auto lock = std::make_unique<QLockFile>(lock_path_of(recovery_path));
    lock->setStaleLockTime(0);
    return lock;
}

RecoveryRead refuse(const QString &why)
{
    RecoveryRead read;
    read.error = why;
    return read;
}

// A free name beside `path` for a file that is moved aside.
QString aside_path(const QString &path)
{
    // Tries .invalid, then .invalid2, .invalid3 and so on until it finds a name that does not
    // exist.
    QString candidate = path + QStringLiteral(".invalid");
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = path + QStringLiteral(".invalid%1").arg(n);
    return candidate;
}

void move_aside(const QString &path, const QString &why)
{
    const QString target = aside_path(path);
    // When the rename fails the file stays in place, and the next take_orphans meets it again.
    if (QFile::rename(path, target)) {
        print_diagnostic(QStringLiteral("Recovery file %1 is not usable (%2); moved it to %3")
                             .arg(QDir::toNativeSeparators(path), why,
                                  QDir::toNativeSeparators(target)));
    } else {
        print_diagnostic(
            QStringLiteral("Recovery file %1 is not usable (%2) and could not be moved aside")
                .arg(QDir::toNativeSeparators(path), why));
    }
}

} // namespace

QByteArray encode_recovery(const RecoverySnapshot &snapshot)
{
    // The length counts the UTF-8 bytes of the level, so decoding can tell a file that was cut
    // short.
    const QByteArray level = snapshot.level_text.toUtf8();
    QJsonObject header;
    header[QStringLiteral("format")] = FORMAT_NAME;
    header[QStringLiteral("version")] = FORMAT_VERSION;
    header[QStringLiteral("file")] = snapshot.current_file;
    header[QStringLiteral("changed")] = snapshot.changed.toUTC().toString(Qt::ISODateWithMs);
    header[QStringLiteral("length")] = qint64(level.size());
    // Compact JSON escapes every line break, so the header is one line.
    return QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n' + level;
}

RecoveryRead decode_recovery(const QByteArray &bytes)
{
    // Compact JSON holds no newline, so the first one ends the header and everything after it is
    // the level.
    const qsizetype end_of_header = bytes.indexOf('\n');
    if (end_of_header < 0)
        return refuse(QStringLiteral("no header"));
    QJsonParseError parse_error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.left(end_of_header), &parse_error);
    if (parse_error.error != QJsonParseError::NoError || !doc.isObject())
        return refuse(QStringLiteral("the header is not valid"));
    const QJsonObject header = doc.object();
    // QJsonObject::keys comes back sorted, so this alphabetical list demands exactly these five
    // keys, no more and no fewer.
    const QStringList keys{QStringLiteral("changed"), QStringLiteral("file"),
                           QStringLiteral("format"), QStringLiteral("length"),
                           QStringLiteral("version")};
    if (header.keys() != keys || header[QStringLiteral("format")] != FORMAT_NAME)
        return refuse(QStringLiteral("the header is not valid"));
    if (header[QStringLiteral("version")] != FORMAT_VERSION)
        return refuse(QStringLiteral("unknown version"));
    const QJsonValue file = header[QStringLiteral("file")];
    const QJsonValue changed = header[QStringLiteral("changed")];
    const QJsonValue length = header[QStringLiteral("length")];
    if (!file.isString() || !changed.isString() || !length.isDouble())
        return refuse(QStringLiteral("the header is not valid"));

    RecoveryRead read;
    read.snapshot.current_file = file.toString();
    read.snapshot.changed = QDateTime::fromString(changed.toString(), Qt::ISODateWithMs);
    if (!read.snapshot.changed.isValid())
        return refuse(QStringLiteral("the time is not valid"));

    const QByteArrayView level = QByteArrayView(bytes).sliced(end_of_header + 1);
    // JSON numbers are doubles, so the length is compared as one. A header claiming 10 bytes
    // followed by 9 is refused.
    if (length.toDouble() != double(level.size()))
        return refuse(QStringLiteral("the level is incomplete"));
    const std::optional<QString> text = decode_utf8_strict(level);
    if (!text)
        return refuse(QStringLiteral("the level is not valid UTF-8"));
    // The reader accepts anything; the writer's own output is what it gives back unchanged.
    const LevelData data = read_level_text(*text);
    if (write_level_text(data.grid, data.bonus_timer_minutes, data.bonus_timer_seconds,
                         data.survival_bonus)
        != *text)
        return refuse(QStringLiteral("the level text is not valid"));
    read.snapshot.level_text = *text;
    read.ok = true;
    return read;
}

namespace recovery {

QString default_folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/recovery");
}

Orphan::Orphan() = default;
Orphan::Orphan(Orphan &&) noexcept = default;
Orphan &Orphan::operator=(Orphan &&) noexcept = default;
Orphan::~Orphan() = default;

bool Orphan::remove()
{
    // A file that is already gone counts as removed. The lock is released whatever the outcome.
    const bool removed = QFile::remove(path) || !QFileInfo::exists(path);
    if (lock)
        lock->unlock();
    lock.reset();
    return removed;
}

std::vector<Orphan> take_orphans(const QString &folder)
{
    std::vector<Orphan> orphans;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral("*") + SUFFIX}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        Orphan orphan;
        orphan.path = dir.filePath(name);
        // The Orphan owns the lock from here on. At each continue the Orphan is destroyed, and its
        // QLockFile releases whatever it holds.
        orphan.lock = make_lock(orphan.path);
        // Held: its editor is running (or another one is offering it right now).
        if (!orphan.lock->tryLock(0))
            continue;
        // The same guarded read as every level file: a copy swapped for a link, a
        // FIFO or something huge is refused, never followed, waited on or loaded.
        QByteArray bytes;
        QString error;
        if (!read_regular_file(orphan.path, FileLinks::Refuse, MAX_WHOLE_FILE_BYTES, &bytes,
                               &error)) {
            move_aside(orphan.path, error);
            continue;
        }
        const RecoveryRead read = decode_recovery(bytes);
        if (!read.ok) {
            move_aside(orphan.path, read.error);
            continue;
        }
        orphan.snapshot = read.snapshot;
        // The Orphan moves out still holding its lock, so no other editor offers it meanwhile;
        // remove or destruction gives the lock up.
        orphans.push_back(std::move(orphan));
    }
    // Newest change first.
    std::stable_sort(orphans.begin(), orphans.end(), [](const Orphan &a, const Orphan &b) {
        return a.snapshot.changed > b.snapshot.changed;
    });
    return orphans;
}

} // namespace recovery

// A fresh UUID names each editor's file, so editors sharing the folder write different paths.
RecoveryFile::RecoveryFile(const QString &folder)
    : _folder(folder),
      _path(QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces)
                                  + recovery::SUFFIX))
{
}

RecoveryFile::~RecoveryFile() = default;

bool RecoveryFile::write(const RecoverySnapshot &snapshot, QString *error)
{
    // Folder and lock are set up on the first write only. A failure leaves _lock empty, so the
    // next write tries again.
    if (!_lock) {
        if (!QDir().mkpath(_folder)) {
            *error = QStringLiteral("could not create the folder %1")
                         .arg(QDir::toNativeSeparators(_folder));
            return false;
        }
        auto lock = make_lock(_path);
        if (!lock->tryLock(0)) {
            *error = lock->error() == QLockFile::PermissionError
                         ? QStringLiteral("permission denied")
                         : QStringLiteral("could not lock the file");
            return false;
        }
        _lock = std::move(lock);
    }
    const QByteArray bytes = encode_recovery(snapshot);
    // Never a rename over a pipe or a device put in the file's place.
    *error = why_not_replaceable(_path);
    if (!error->isEmpty())
        return false;
    QSaveFile file(_path);
    // Unbuffered, so a failure of the last bytes is reported here and not lost in commit().
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    // A short write cancels, and the previous recovery file stays as it was.
    if (file.write(bytes) != bytes.size()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    *error = why_not_replaceable(_path);
    // The path is checked a second time, after the bytes are written and before commit puts the
    // file in its place.
    if (!error->isEmpty()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void RecoveryFile::discard()
{
    // A file is written only after the lock is taken, so an editor that never locked has nothing
    // to remove.
    if (!_lock)
        return;
    // The file goes before the lock is released, so a scan never finds this file unlocked.
    QFile::remove(_path);
    _lock->unlock();
    _lock.reset();
}

RecoveryWriter::RecoveryWriter(const QString &folder)
    : _file(folder), _thread(std::make_unique<QThread>())
{
    _thread->setObjectName(QStringLiteral("recovery writer"));
    // The context has no parent and lives on the writer thread, where posted jobs run one at a
    // time. deleteLater removes it when the thread finishes.
    _context = new QObject;
    _context->moveToThread(_thread.get());
    QObject::connect(_thread.get(), &QThread::finished, _context, &QObject::deleteLater);
    _thread->start(QThread::LowPriority);
}

RecoveryWriter::~RecoveryWriter()
{
    // Order matters: discard is queued, wait returns once it and every earlier write have run, and
    // only then is the thread stopped.
    discard();
    wait();
    _thread->quit();
    _thread->wait();
}

void RecoveryWriter::post(std::function<void()> job)
{
    QMetaObject::invokeMethod(_context, std::move(job), Qt::QueuedConnection);
}

void RecoveryWriter::write(const RecoverySnapshot &snapshot)
{
    // The snapshot is captured by value, so the job does not depend on the caller's copy after
    // posting.
    post([this, snapshot] {
        QString error;
        if (_file.write(snapshot, &error)) {
            _failing = false;
            ++_writes;
            return;
        }
        // Only the first failure in a row is printed, and a success resets the flag. A lasting
        // problem therefore prints one line, not one per write.
        if (!_failing)
            print_diagnostic(QStringLiteral("Could not write the recovery file %1: %2")
                                 .arg(QDir::toNativeSeparators(_file.path()), error));
        _failing = true;
    });
}

void RecoveryWriter::discard()
{
    post([this] { _file.discard(); });
}

void RecoveryWriter::wait()
{
    // An empty job on a blocking queued connection returns once the writer thread reaches it,
    // after every job posted before. It must not be called from the writer thread itself, which
    // would block forever.
    QMetaObject::invokeMethod(_context, [] {}, Qt::BlockingQueuedConnection);
}
