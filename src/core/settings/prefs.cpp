/*
 * Keeps the editor's preferences in a QSettings store reached through one global handle that init
 * opens and shutdown drops; while the handle is absent, reads return their defaults and writes do
 * nothing. Values are written as text, and get_int also accepts integers the store hands back as
 * numbers. The recent-files list is a set of keys made of RECENT_PREFIX plus a decimal index, the
 * highest being newest. add_to_recent removes any entry with the same normalised path and writes
 * the next index, renumbering first when the cap is reached. Changes to that list hold
 * recent_lock, as do reads through another thread's handle.
 */
#include "prefs.h"

#include "integer_text.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <limits>
#include <optional>

namespace prefs {

namespace {

// The GUI thread's handle: null before init and after shutdown, which is what every accessor
// checks.
std::unique_ptr<QSettings> g_store;

const QString CHOOSER_DIR_KEY = QStringLiteral("ChooserDir");
const QString USER_ID_KEY = QStringLiteral("UserId");
const QString CELL_SIZE_KEY = QStringLiteral("editor-size");
const QString FIT_TO_SCREEN_KEY = QStringLiteral("editor-size-fit");
const QString STAMP_SKIPS_EMPTY_KEY = QStringLiteral("StampSkipsEmptyCells");
const QString PROBLEMS_SHOWN_KEY = QStringLiteral("ProblemsShown");

// Indices this large cannot be followed by another; treating them as bad keeps
// "highest + 1" from overflowing.
constexpr qint64 MAX_RECENT_INDEX = std::numeric_limits<qint64>::max() / 2;

// Parses the text after the prefix, so "RecentFile27" gives 7; a suffix parse_integer rejects, or
// one above the cap, gives none.
std::optional<qint64> recent_index(const QString &key)
{
    const auto v = parse_integer(QStringView(key).mid(RECENT_PREFIX.size()));
    if (!v || *v > MAX_RECENT_INDEX)
        return std::nullopt;
    return v;
}

// The length of the root part of an absolute, cleaned path: "/", "C:/" or
// "//server/share/".
qsizetype root_length(const QString &clean)
{
    // For a share path, the root runs through the slash after the share name: "//srv/share/a"
    // finds 5 and 11, giving 12. With no slash after the share, the whole string is root.
    if (clean.startsWith(u"//")) {
        const qsizetype share = clean.indexOf(u'/', 2);
        const qsizetype end = share < 0 ? -1 : clean.indexOf(u'/', share + 1);
        return end < 0 ? clean.size() : end + 1;
    }
    // A drive root such as "C:/" is three characters; a path with neither a drive nor a leading
    // slash has no root.
    if (clean.size() >= 3 && clean[1] == u':' && clean[2] == u'/')
        return 3;
    return clean.startsWith(u'/') ? 1 : 0;
}

bool path_exists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString value_text(const QSettings &store, const QString &key)
{
    const QVariant v = store.value(key);
    return v.isNull() ? QString() : v.toString();
}

// Drops entries whose value is empty, whose file no longer exists or whose index is bad, then
// lists the rest newest first. With short_names, only file names are given, so two paths can give
// the same name.
QStringList recent_files(QSettings &store, bool short_names)
{
    struct Entry {
        qint64 index;
        QString path;
    };
    std::vector<Entry> entries;
    for (const QString &key : store.allKeys()) {
        if (!key.startsWith(RECENT_PREFIX))
            continue;
        const QString path = value_text(store, key);
        if (path.isEmpty() || !path_exists(path))
            continue;
        const auto index = recent_index(key);
        if (!index)
            continue;
        entries.push_back({*index, path});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.index > b.index; });
    QStringList out;
    out.reserve(qsizetype(entries.size()));
    for (const Entry &e : entries)
        out << (short_names ? QFileInfo(e.path).fileName() : e.path);
    return out;
}

// On only when the store holds what the editor writes for on, "1": anything
// else, hand-edited or from another program, reads as off, every switch's default.
bool get_switch(const QString &key)
{
    return g_store && value_text(*g_store, key) == u"1";
}

// Gives the entries the indices 1..n in their order, so numbering can go on
// once the highest index has reached the cap. Returns n. Keys with a bad
// index are no entries and stay as they are.
qint64 renumber_recent()
{
    struct Entry {
        qint64 index;
        QString key;
        QString path;
    };
    std::vector<Entry> entries;
    for (const QString &key : g_store->allKeys()) {
        if (!key.startsWith(RECENT_PREFIX))
            continue;
        if (const auto index = recent_index(key))
            entries.push_back({*index, key, value_text(*g_store, key)});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.index < b.index; });
    // All old keys go before any new one is written, because a new key such as "RecentFile21" may
    // still be the old key of a later entry.
    for (const Entry &e : entries)
        g_store->remove(e.key);
    qint64 next = 0;
    for (const Entry &e : entries)
        g_store->setValue(RECENT_PREFIX + QString::number(++next), e.path);
    return next;
}

} // namespace

void init()
{
    g_store = open_store();
}

void shutdown()
{
    g_store.reset();
}

std::unique_ptr<QSettings> open_store()
{
    auto store = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Harrowmoor"),
                                             QStringLiteral("PWKEditor"));
    // Only the editor's own store: entries from another Harrowmoor program's
    // store or a system-wide one would be listed but could never be cleared.
    store->setFallbacksEnabled(false);
    return store;
}

int get_int(const QString &key, int default_value)
{
    if (!g_store)
        return default_value;
    const QVariant v = g_store->value(key);
    // Depending on the platform's backend, a value can come back as a number or as text. An
    // integer outside int's range fails toInt and gives the default; text goes through parse_int;
    // any other type gives the default.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const int n = v.toInt(&ok);
        return ok ? n : default_value;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const auto n = parse_int(v.toString());
        return n ? *n : default_value;
    }
    default:
        return default_value;
    }
}

QString get_string(const QString &key, const QString &default_value)
{
    if (!g_store)
        return default_value;
    const QVariant v = g_store->value(key);
    // Only an absent key gives the default; a stored empty string comes back empty.
    return v.isNull() ? default_value : v.toString();
}

void set_int(const QString &key, int value)
{
    set_string(key, QString::number(value));
}

void set_string(const QString &key, const QString &value)
{
    if (g_store)
        g_store->setValue(key, value);
}

void remove(const QString &key)
{
    if (g_store)
        g_store->remove(key);
}

QStringList get_keys()
{
    return g_store ? g_store->allKeys() : QStringList();
}

QString get_chooser_dir() { return get_string(CHOOSER_DIR_KEY, QStringLiteral("./")); }
void set_chooser_dir(const QString &dir) { set_string(CHOOSER_DIR_KEY, dir); }
QString get_user_id() { return get_string(USER_ID_KEY); }
void set_user_id(const QString &user_id) { set_string(USER_ID_KEY, user_id); }
int get_cell_size() { return get_int(CELL_SIZE_KEY, 20); }
void set_cell_size(int cell_size) { set_int(CELL_SIZE_KEY, cell_size); }
bool get_fit_to_screen() { return get_switch(FIT_TO_SCREEN_KEY); }

void set_fit_to_screen(bool fit)
{
    // Absent unless chosen, so a store that never used it stays as it was.
    if (fit)
        set_int(FIT_TO_SCREEN_KEY, 1);
    else
        remove(FIT_TO_SCREEN_KEY);
}
bool get_stamp_skips_empty() { return get_switch(STAMP_SKIPS_EMPTY_KEY); }
// Unlike Fit to Screen, these switches write "0" for off, which get_switch also reads as off.
void set_stamp_skips_empty(bool skips) { set_int(STAMP_SKIPS_EMPTY_KEY, skips ? 1 : 0); }
bool get_problems_shown() { return get_switch(PROBLEMS_SHOWN_KEY); }
void set_problems_shown(bool shown) { set_int(PROBLEMS_SHOWN_KEY, shown ? 1 : 0); }

QString normalised_path(const QString &path)
{
    // A relative path is resolved against the process's current directory.
    QString clean = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // cleanPath keeps a ".." that climbs above the root; there is nothing above it.
    const qsizetype root = root_length(clean);
    // Strips ".." steps that sit directly on the root: "/../a" becomes "/a", and "C:/.." becomes
    // "C:/".
    for (;;) {
        const QStringView rest = QStringView(clean).mid(root);
        if (rest == u"..")
            clean.truncate(root);
        else if (rest.startsWith(u"../"))
            clean.remove(root, 3);
        else
            break;
    }
    // Entries are compared in this form, so the same file given with either separator is listed
    // once.
    return QDir::toNativeSeparators(clean);
}

QMutex &recent_lock()
{
    // A function-local static is initialised exactly once, even on first use from two threads at
    // once.
    static QMutex lock;
    return lock;
}

void add_to_recent(const QString &filepath)
{
    if (!g_store)
        return;
    const QString path = normalised_path(filepath);
    QMutexLocker locker(&recent_lock());
    qint64 highest = 0;
    // Every key is checked, so all entries holding the path are removed. The highest index also
    // counts a removed entry's index, so with entries 3 and 5, re-adding the path at 3 removes it
    // and writes 6.
    for (const QString &key : get_keys()) {
        if (!key.startsWith(RECENT_PREFIX))
            continue;
        if (get_string(key) == path)
            remove(key);
        if (const auto index = recent_index(key); index && *index > highest)
            highest = *index;
    }
    // Renumbering compacts the remaining entries to 1..n, so the new one gets n+1.
    if (highest >= MAX_RECENT_INDEX)
        highest = renumber_recent();
    set_string(RECENT_PREFIX + QString::number(highest + 1), path);
}

QStringList get_recent_files(bool short_names)
{
    return g_store ? recent_files(*g_store, short_names) : QStringList();
}

QStringList get_non_empty_recent_files()
{
    return get_recent_files(false);
}

// Locks because this store is not the GUI thread's, so a list change must not be read halfway.
QStringList get_non_empty_recent_files(QSettings &store)
{
    QMutexLocker locker(&recent_lock());
    return recent_files(store, false);
}

// Includes keys with an empty value, since path_exists rejects the empty path. The result is meant
// to be passed to clear_missing_recent.
QStringList get_missing_recent_keys()
{
    QStringList missing;
    for (const QString &key : get_keys())
        if (key.startsWith(RECENT_PREFIX) && !path_exists(get_string(key)))
            missing << key;
    return missing;
}

void clear_recent()
{
    QMutexLocker locker(&recent_lock());
    // Removes every key with the prefix, including keys whose index is bad.
    for (const QString &key : get_keys())
        if (key.startsWith(RECENT_PREFIX))
            remove(key);
}

void clear_missing_recent(const QStringList &missing_keys)
{
    QMutexLocker locker(&recent_lock());
    for (const QString &key : missing_keys)
        remove(key);
}

} // namespace prefs
