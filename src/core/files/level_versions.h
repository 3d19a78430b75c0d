#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// Earlier contents of level files, kept in the editor's data folder (never
// beside the level): one folder per level file, one file per version, named
// after its time and a hash of its bytes, so listing, thinning and the check
// for a content already kept read no version's bytes.

// All versions of all levels together are kept within this many bytes.
inline constexpr qint64 MAX_VERSION_BYTES = 20'000'000;

// One kept version as its name tells it.
struct LevelVersion {
    QString path;      // the version's own file
    QDateTime time;    // when the level held this content, UTC
    QString hash;      // of the bytes, as in the name
    qint64 size = 0;
};

// --- The thinning policy: pure, on times and sizes alone. ----------------------------------

// Which of `times` thinning drops at `now`: every version of the last 24 hours
// stays; of the older ones up to 31 days old, the newest of each calendar day
// (UTC); of the older still, the newest of each calendar month. Indexes into
// `times`, in any order.
QList<qsizetype> versions_to_thin(const QList<QDateTime> &times, const QDateTime &now);

// Which of `versions` go, oldest first, so that the rest take at most
// `budget` bytes. Indexes into `versions`, oldest first.
QList<qsizetype> versions_over_budget(const QList<LevelVersion> &versions, qint64 budget);

// --- The store. ------------------------------------------------------------------------------

class LevelVersions {
public:
    using Clock = std::function<QDateTime()>;

    // `root` holds a folder per level file; by default the data folder's
    // "versions". `now` is the clock thinning goes by.
    explicit LevelVersions(const QString &root = default_root(), Clock now = {},
                           qint64 budget = MAX_VERSION_BYTES);

    static QString default_root();
    const QString &root() const { return _root; }
    void set_root(const QString &root) { _root = root; }

    // The folder of the level file at `level_path`, readable by a person:
    // the file's name and a hash of its full path.
    QString folder_for(const QString &level_path) const;

    // What the level file holds now is kept before `new_bytes` replace it;
    // nothing when no regular file is there, it already holds them, or its
    // content is kept already. The version's time is the file's last change. Empty when
    // all went well, else why no version could be kept.
    QString keep_before_save(const QString &level_path, const QByteArray &new_bytes);
    // Keeps `bytes` as a version of the level file at `level_path`, made at
    // `time`, then thins its folder and holds the store to its budget.
    QString keep(const QString &level_path, const QByteArray &bytes, const QDateTime &time);

    // The versions of the level file at `level_path`, newest first.
    QList<LevelVersion> versions_of(const QString &level_path) const;

private:
    QDateTime now() const;
    void thin(const QString &folder) const;
    void hold_to_budget() const;

    QString _root;
    Clock _now;
    qint64 _budget;
};

// The hash a version's name carries for `bytes`.
QString version_hash(const QByteArray &bytes);
