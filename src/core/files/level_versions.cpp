/*
 * Keeps earlier contents of level files as separate files under a root folder, one subfolder per
 * level, each version named by its UTC time and a 16-hex-digit SHA-256 prefix of its bytes.
 * keep_before_save reads the current file and passes it to keep, which skips a content whose hash
 * is already in the folder, writes the version atomically, then thins that folder by age and trims
 * the whole store to its byte budget. Thinning and trimming go by names and file sizes only, which
 * parse_version reads back.
 */
#include "level_versions.h"

#include "platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimeZone>

#include <algorithm>
#include <numeric>

namespace {

constexpr qint64 DAY_MS = 24 * 60 * 60 * 1000;
// Versions this old keep one a day; older ones one a month.
constexpr qint64 DAILY_UNTIL_MS = 31 * DAY_MS;
// Names stay short enough for every file system once the hash is added.
constexpr qsizetype MAX_NAME_PART = 64;

// Always nineteen characters: eight date digits, T, nine digits of hours through milliseconds,
// then Z. parse_version relies on this fixed width.
const QString TIME_FORMAT = QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'");
const QString SUFFIX = QStringLiteral(".txt");

QString hash_hex(QByteArrayView bytes)
{
    // Only the first 16 hex digits (64 bits) are kept, both for version names and for a level's
    // folder.
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16));
}

QString version_name(const QDateTime &time, const QString &hash)
{
    return time.toUTC().toString(TIME_FORMAT) + u'-' + hash + SUFFIX;
}

// Only names this store made: anything else in the folder is left alone.
bool parse_version(const QFileInfo &file, LevelVersion *version)
{
    const QString name = file.fileName();
    if (!name.endsWith(SUFFIX))
        return false;
    const QString stem = name.chopped(SUFFIX.size());
    // The time format has no dash, so the first dash ends the stamp and the rest of the stem is
    // the hash.
    const qsizetype dash = stem.indexOf(u'-');
    if (dash < 0)
        return false;
    // Read as UTC from the start: as local time, an hour that a change to
    // summer time skips would not parse.
    const QString stamp = stem.left(dash);
    if (stamp.size() != 19 || stamp[8] != u'T' || !stamp.endsWith(u'Z'))
        return false;
    // mid(9, 9) takes the nine digits after the T and stops before the Z. An impossible date or
    // time leaves the QDateTime invalid, and the name is refused.
    const QDateTime time(QDate::fromString(stamp.left(8), QStringLiteral("yyyyMMdd")),
                         QTime::fromString(stamp.mid(9, 9), QStringLiteral("HHmmsszzz")),
                         QTimeZone::utc());
    if (!time.isValid())
        return false;
    version->path = file.filePath();
    version->time = time;
    version->hash = stem.mid(dash + 1);
    version->size = file.size();
    return true;
}

QList<LevelVersion> versions_in(const QString &folder)
{
    QList<LevelVersion> versions;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files) {
        LevelVersion version;
        if (parse_version(file, &version))
            versions.append(version);
    }
    return versions;
}

} // namespace

QString version_hash(const QByteArray &bytes)
{
    return hash_hex(bytes);
}

QList<qsizetype> versions_to_thin(const QList<QDateTime> &times, const QDateTime &now)
{
    // Each period keeps its newest version.
    QHash<QString, qsizetype> newest;
    QList<qsizetype> thinned;
    for (qsizetype i = 0; i < times.size(); ++i) {
        // A version dated after now has a negative age and, like anything under a day old, is
        // never thinned.
        const qint64 age = times[i].msecsTo(now);
        if (age < DAY_MS)
            continue;
        const QDate day = times[i].toUTC().date();
        // The key is the UTC day under 31 days of age, else the UTC month. So versions 40 and 45
        // days old in one month compete, and only the newer stays.
        const QString period = age < DAILY_UNTIL_MS ? day.toString(Qt::ISODate)
                                                    : day.toString(QStringLiteral("yyyy-MM"));
        const auto kept = newest.constFind(period);
        if (kept == newest.cend()) {
            newest.insert(period, i);
        } else if (times[i] > times[*kept]) {
            // A newer version takes the period over and the one it replaces is dropped. On equal
            // times the first one seen stays.
            thinned.append(*kept);
            newest[period] = i;
        } else {
            thinned.append(i);
        }
    }
    return thinned;
}

QList<qsizetype> versions_over_budget(const QList<LevelVersion> &versions, qint64 budget)
{
    // Indexes are sorted rather than the list, so the result points back into versions. Stability
    // keeps equal times in input order.
    QList<qsizetype> order(versions.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return versions[a].time < versions[b].time;
    });
    qint64 total = 0;
    for (const LevelVersion &version : versions)
        total += version.size;
    QList<qsizetype> dropped;
    // Drops oldest first until the rest fit. Sizes 5, 3 and 4 (oldest first) against a budget of 8
    // start at 12; dropping the 5 leaves 7, and the loop stops.
    for (const qsizetype i : order) {
        if (total <= budget)
            break;
        dropped.append(i);
        total -= versions[i].size;
    }
    return dropped;
}

LevelVersions::LevelVersions(const QString &root, Clock now, qint64 budget)
    : _root(root), _now(std::move(now)), _budget(budget)
{
}

QString LevelVersions::default_root()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/versions");
}

QDateTime LevelVersions::now() const
{
    return _now ? _now() : QDateTime::currentDateTimeUtc();
}

QString LevelVersions::folder_for(const QString &level_path) const
{
    const QFileInfo info(level_path);
    // However the path is spelt, one file has one folder.
    QString identity = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist yet, so the cleaned absolute path
    // stands in as its identity.
    if (identity.isEmpty())
        identity = QDir::cleanPath(info.absoluteFilePath());
    // The name is cut to MAX_NAME_PART characters. The hash of the full identity keeps apart two
    // files that share a name.
    const QString name = info.fileName().left(MAX_NAME_PART);
    return _root + u'/' + name + u'-' + hash_hex(identity.toUtf8());
}

QString LevelVersions::keep_before_save(const QString &level_path, const QByteArray &new_bytes)
{
    // Only a level file has a version; the writer refuses anything else in its place.
    const QFileInfo info(level_path);
    if (!info.isFile())
        return {};
    QByteArray old;
    QString error;
    // Links are followed, and the read is capped at MAX_WHOLE_FILE_BYTES. A failed read returns
    // its message, and no version is kept.
    if (!read_regular_file(level_path, FileLinks::Follow, MAX_WHOLE_FILE_BYTES, &old, &error))
        return error;
    if (old == new_bytes)
        return {};
    // Dated by the file's last change, so the version records when the level held this content. An
    // invalid time falls back to now.
    QDateTime time = info.lastModified().toUTC();
    if (!time.isValid())
        time = now();
    return keep(level_path, old, time);
}

QString LevelVersions::keep(const QString &level_path, const QByteArray &bytes,
                            const QDateTime &time)
{
    const QString folder = folder_for(level_path);
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot make the folder %1").arg(QDir::toNativeSeparators(folder));
    const QString hash = hash_hex(bytes);
    const QList<LevelVersion> kept = versions_in(folder);
    // Only hashes in names are compared: a content kept once, at any time, is not kept again.
    if (std::any_of(kept.begin(), kept.end(),
                    [&](const LevelVersion &v) { return v.hash == hash; }))
        return {};
    // As safely as the level itself: the version appears whole or not at all.
    QSaveFile file(folder + u'/' + version_name(time, hash));
    // Unbuffered, as the level's own writer: Qt 6.4 does not report a
    // buffered flush that fails inside commit().
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    qint64 done = 0;
    // A write may take fewer bytes than asked, so this loops. A write of zero or less cancels, and
    // no partial version appears.
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            const QString why = file.errorString();
            file.cancelWriting();
            return why;
        }
        done += n;
    }
    if (!file.commit())
        return file.errorString();
    thin(folder);
    hold_to_budget();
    return {};
}

QList<LevelVersion> LevelVersions::versions_of(const QString &level_path) const
{
    QList<LevelVersion> versions = versions_in(folder_for(level_path));
    std::stable_sort(versions.begin(), versions.end(),
                     [](const LevelVersion &a, const LevelVersion &b) { return a.time > b.time; });
    return versions;
}

void LevelVersions::thin(const QString &folder) const
{
    const QList<LevelVersion> versions = versions_in(folder);
    QList<QDateTime> times;
    for (const LevelVersion &version : versions)
        times.append(version.time);
    for (const qsizetype i : versions_to_thin(times, now()))
        QFile::remove(versions[i].path);
}

void LevelVersions::hold_to_budget() const
{
    QList<LevelVersion> all;
    // The budget covers the folders of every level under the root, not only the folder just
    // written.
    const QFileInfoList folders = QDir(_root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &folder : folders)
        all += versions_in(folder.filePath());
    for (const qsizetype i : versions_over_budget(all, _budget)) {
        QFile::remove(all[i].path);
        // A level whose last version went leaves no empty folder behind.
        QDir().rmdir(QFileInfo(all[i].path).path());
    }
}
