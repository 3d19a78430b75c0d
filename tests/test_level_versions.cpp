// The version store and its thinning with Qt Core alone: which versions
// thinning keeps on a fake clock, the size bound, and the store's files.
#include "level_versions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <memory>

namespace {

// setTimeZone makes the parsed wall time count as UTC, so the tests do not depend on the machine's
// local zone.
QDateTime utc(const QString &iso)
{
    QDateTime time = QDateTime::fromString(iso, Qt::ISODate);
    time.setTimeZone(QTimeZone::utc());
    return time;
}

// The list is taken by value and returned sorted, so kept sets can be compared whatever order the
// code returns them in.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// QVERIFY2 and QCOMPARE return from this helper on failure, so a failed write is reported in the
// calling test.
void write_bytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened yields an empty array, which no content in these tests equals.
QByteArray bytes_of(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QByteArray> contents(const QList<LevelVersion> &versions)
{
    QList<QByteArray> out;
    for (const LevelVersion &version : versions)
        out << bytes_of(version.path);
    return out;
}

} // namespace

class TestLevelVersions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void thinning_data();
    void thinning();
    void over_budget_data();
    void over_budget();
    void a_save_keeps_what_it_replaces();
    void one_folder_per_level_file();
    void store_thins_on_the_clock();
    void store_holds_all_levels_to_20_mb();
    void unwritable_root_is_said();

private:
    // init replaces this before each test slot. The old QTemporaryDir is destroyed then, and with
    // it the files of the earlier test.
    std::unique_ptr<QTemporaryDir> _dir;
    QString path(const QString &name) const { return _dir->filePath(name); }
};

void TestLevelVersions::init()
{
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
}

// The clock stands at 2026-06-15 12:00 UTC: 24 hours back is 06-14 12:00,
// 31 days back 05-15 12:00.
void TestLevelVersions::thinning_data()
{
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QStringList>("kept");
    // Anything newer than 24 hours before the clock is kept, down to one second inside the
    // boundary.
    QTest::newRow("the last 24 hours all stay")
        << QStringList{"2026-06-15T11:59:59", "2026-06-15T00:00:00", "2026-06-14T12:00:01",
                       "2026-06-14T12:00:02"}
        << QStringList{"2026-06-15T11:59:59", "2026-06-15T00:00:00", "2026-06-14T12:00:01",
                       "2026-06-14T12:00:02"};
    // Exactly 24 hours old already counts as old, so it shares its day with 11:00 and only the
    // newer of the two stays.
    QTest::newRow("24 hours old goes by the day")
        << QStringList{"2026-06-14T12:00:00", "2026-06-14T11:00:00"}
        << QStringList{"2026-06-14T12:00:00"};
    QTest::newRow("each day keeps its newest")
        << QStringList{"2026-06-10T08:00:00", "2026-06-10T20:00:00", "2026-06-11T09:00:00",
                       "2026-06-10T19:59:59"}
        << QStringList{"2026-06-10T20:00:00", "2026-06-11T09:00:00"};
    // 13:00 is inside 24 hours. 11:00 and 02:00 are older and share a day, so only 11:00 stays.
    QTest::newRow("a day partly within 24 hours")
        << QStringList{"2026-06-14T13:00:00", "2026-06-14T11:00:00", "2026-06-14T02:00:00"}
        << QStringList{"2026-06-14T13:00:00", "2026-06-14T11:00:00"};
    // 31 days back splits the 15th: 13:00 and 12:30 fall in the daily range, where 13:00 is
    // newest, while 11:00 falls in the monthly range and beats May 3rd.
    QTest::newRow("one day each for 30 days after the first")
        << QStringList{"2026-05-16T00:00:00", "2026-05-15T13:00:00", "2026-05-15T12:30:00",
                       "2026-05-15T11:00:00", "2026-05-03T10:00:00"}
        << QStringList{"2026-05-16T00:00:00", "2026-05-15T13:00:00", "2026-05-15T11:00:00"};
    // Months are told apart by year as well: March 2026 and March 2025 each keep their newest
    // version.
    QTest::newRow("then each month keeps its newest")
        << QStringList{"2026-03-31T23:00:00", "2026-03-01T00:00:00", "2026-02-15T10:00:00",
                       "2025-03-10T10:00:00", "2025-03-02T10:00:00"}
        << QStringList{"2026-03-31T23:00:00", "2026-02-15T10:00:00", "2025-03-10T10:00:00"};
    QTest::newRow("a time ahead of the clock stays")
        << QStringList{"2026-06-16T12:00:00", "2026-06-17T12:00:00"}
        << QStringList{"2026-06-16T12:00:00", "2026-06-17T12:00:00"};
    QTest::newRow("nothing") << QStringList{} << QStringList{};
}

void TestLevelVersions::thinning()
{
    QFETCH(QStringList, times);
    QFETCH(QStringList, kept);
    QList<QDateTime> stamps;
    for (const QString &time : times)
        stamps << utc(time);
    // versions_to_thin returns indices into stamps for the versions to drop. The test turns them
    // into the times left over.
    const QList<qsizetype> thinned = versions_to_thin(stamps, utc("2026-06-15T12:00:00"));
    QStringList left;
    for (qsizetype i = 0; i < times.size(); ++i)
        if (!thinned.contains(i))
            left << times[i];
    QCOMPARE(sorted(left), sorted(kept));
    // Each index once.
    QCOMPARE(QSet<qsizetype>(thinned.begin(), thinned.end()).size(), thinned.size());
}

void TestLevelVersions::over_budget_data()
{
    QTest::addColumn<QList<qint64>>("sizes"); // one version a minute, in this order of time
    QTest::addColumn<QList<int>>("order");    // the order the versions are handed over in
    QTest::addColumn<qint64>("budget");
    QTest::addColumn<QList<int>>("dropped");  // by time: 0 is the oldest
    // 1000 bytes equal the budget exactly and nothing goes.
    QTest::newRow("within") << QList<qint64>{400, 300, 300} << QList<int>{0, 1, 2} << qint64(1000)
                            << QList<int>{};
    QTest::newRow("one byte over") << QList<qint64>{400, 300, 301} << QList<int>{0, 1, 2}
                                   << qint64(1000) << QList<int>{0};
    // The total of 1150 exceeds the budget. Dropping the oldest 100 leaves 1050, still over, and
    // dropping the next 100 leaves 950.
    QTest::newRow("oldest first, however handed over")
        << QList<qint64>{100, 100, 900, 50} << QList<int>{2, 3, 0, 1} << qint64(1000)
        << QList<int>{0, 1};
    // 1025 total: dropping 10 three times gives 1015, 1005, then 995, which fits.
    QTest::newRow("until it fits") << QList<qint64>{10, 10, 10, 995} << QList<int>{3, 2, 1, 0}
                                   << qint64(1000) << QList<int>{0, 1, 2};
}

void TestLevelVersions::over_budget()
{
    QFETCH(QList<qint64>, sizes);
    QFETCH(QList<int>, order);
    QFETCH(qint64, budget);
    QFETCH(QList<int>, dropped);
    const QDateTime first = utc("2026-06-15T12:00:00");
    QList<LevelVersion> versions;
    for (const int age_rank : order) {
        LevelVersion version;
        // The age rank fixes the time, one minute apart, whatever position the version has in the
        // list.
        version.time = first.addSecs(60 * age_rank);
        version.size = sizes[age_rank];
        versions << version;
    }
    QList<int> went;
    // Returned indices are turned back into age ranks. The result is compared in returned order,
    // so the oldest must come first.
    for (const qsizetype i : versions_over_budget(versions, budget))
        went << int(first.secsTo(versions[i].time) / 60);
    QCOMPARE(went, dropped);
}

// Three saves of different contents over one file keep the two it held before,
// byte for byte; a save of what the file holds keeps nothing, and a content
// kept already is not kept twice.
void TestLevelVersions::a_save_keeps_what_it_replaces()
{
    LevelVersions store(path("versions"));
    const QString level = path("levels/cave.txt");
    QVERIFY(QDir().mkpath(path("levels")));

    // An empty string means the step succeeded. A failure gives a non-empty message, as
    // unwritable_root_is_said shows.
    QCOMPARE(store.keep_before_save(level, "first\n"), QString()); // nothing there yet
    QCOMPARE(store.versions_of(level).size(), 0);
    write_bytes(level, "first\n");
    QCOMPARE(store.keep_before_save(level, "second\r\n"), QString());
    write_bytes(level, "second\r\n");
    QCOMPARE(store.keep_before_save(level, "third\n"), QString());
    write_bytes(level, "third\n");
    // Versions are listed newest first. "third" is not kept because it was never replaced.
    QCOMPARE(contents(store.versions_of(level)), (QList<QByteArray>{"second\r\n", "first\n"}));

    // The content being saved equals the file's content, so no version is added.
    QCOMPARE(store.keep_before_save(level, "third\n"), QString());
    QCOMPARE(store.versions_of(level).size(), 2);

    // Back to the first content, then away from it: it is kept once only.
    write_bytes(level, "first\n");
    QCOMPARE(store.keep_before_save(level, "fourth\n"), QString());
    QCOMPARE(contents(store.versions_of(level)).count("first\n"), 1);
    // Nothing of it lands beside the level.
    QCOMPARE(QDir(path("levels")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"cave.txt"});
}

void TestLevelVersions::one_folder_per_level_file()
{
    LevelVersions store(path("versions"));
    QVERIFY(QDir().mkpath(path("a")));
    QVERIFY(QDir().mkpath(path("b")));
    // The folder depends on the level's path, not just its file name: two level.txt files in
    // different folders get different folders.
    const QString in_a = store.folder_for(path("a/level.txt"));
    const QString in_b = store.folder_for(path("b/level.txt"));
    QVERIFY(in_a != in_b);
    // The path is normalised first, so b/../a/level.txt maps to the same folder as a/level.txt.
    QCOMPARE(store.folder_for(path("b/../a/level.txt")), in_a);
    QVERIFY(QFileInfo(in_a).fileName().startsWith(QStringLiteral("level.txt-")));
    QCOMPARE(QFileInfo(in_a).path(), path("versions"));

    const QDateTime now = QDateTime::currentDateTimeUtc();
    // keep stores the given bytes with the given time, without reading the level file.
    QCOMPARE(store.keep(path("a/level.txt"), "a's", now), QString());
    QCOMPARE(store.keep(path("b/level.txt"), "b's", now), QString());
    QCOMPARE(contents(store.versions_of(path("a/level.txt"))), QList<QByteArray>{"a's"});
    QCOMPARE(contents(store.versions_of(path("b/level.txt"))), QList<QByteArray>{"b's"});
}

// Thinning runs with each version kept, by the store's clock, and lists stay
// newest first.
void TestLevelVersions::store_thins_on_the_clock()
{
    QDateTime now = utc("2026-06-15T12:00:00");
    // The lambda captures now by reference, so assigning now later moves the store's clock.
    LevelVersions store(path("versions"), [&now] { return now; });
    const QString level = path("level.txt");
    const QStringList times{"2026-06-10T08:00:00", "2026-06-10T20:00:00", "2026-06-15T09:00:00",
                            "2026-06-15T10:00:00"};
    // June 10 08:00 and 20:00 are over 24 hours old and share a day, so 08:00 is thinned away.
    // Both times of the 15th lie within 24 hours.
    for (const QString &time : times)
        QCOMPARE(store.keep(level, time.toUtf8(), utc(time)), QString());
    QList<QDateTime> listed;
    for (const LevelVersion &version : store.versions_of(level))
        listed << version.time;
    QCOMPARE(listed, (QList<QDateTime>{utc("2026-06-15T10:00:00"), utc("2026-06-15T09:00:00"),
                                       utc("2026-06-10T20:00:00")}));

    // Two days on, the two of the 15th share a day.
    now = utc("2026-06-17T12:00:00");
    // At 06-17 12:00 both versions of the 15th are over 24 hours old, so only 10:00 of that day
    // stays beside "new".
    QCOMPARE(store.keep(level, "new", now), QString());
    QCOMPARE(contents(store.versions_of(level)),
             (QList<QByteArray>{"new", "2026-06-15T10:00:00", "2026-06-10T20:00:00"}));
}

// 21 versions of 1,000,000 bytes over two levels: 20 MB hold 20 of them, and
// the oldest goes, whichever level it belongs to.
void TestLevelVersions::store_holds_all_levels_to_20_mb()
{
    const QDateTime now = utc("2026-06-15T12:00:00");
    LevelVersions store(path("versions"), [&now] { return now; });
    // Each version is filled with its own letter, 'a' + i, so a survivor's content shows which
    // save it came from.
    for (int i = 0; i < 21; ++i) {
        QByteArray bytes(1'000'000, 'a' + char(i));
        const QString level = path(i % 2 ? "odd.txt" : "even.txt");
        // All times lie within the last hour, so thinning by age drops nothing and only the size
        // bound removes versions.
        QCOMPARE(store.keep(level, bytes, now.addSecs(-3600 + 60 * i)), QString());
    }
    const QList<LevelVersion> even = store.versions_of(path("even.txt"));
    const QList<LevelVersion> odd = store.versions_of(path("odd.txt"));
    QCOMPARE(even.size() + odd.size(), 20);
    // Even i runs 0, 2, ... 20, eleven versions, and losing i = 0 leaves ten.
    QCOMPARE(even.size(), 10);
    QCOMPARE(even.last().time, now.addSecs(-3600 + 60 * 2)); // the first one, at i = 0, went
    // The oldest even version left is i = 2, filled with 'a' + 2, which is 'c'.
    QCOMPARE(bytes_of(even.last().path), QByteArray(1'000'000, 'c'));
    QCOMPARE(odd.last().time, now.addSecs(-3600 + 60 * 1));
}

void TestLevelVersions::unwritable_root_is_said()
{
    // A file where the data folder would be: no folder can be made there.
    write_bytes(path("versions"), "not a folder");
    // The store is made without error. The failure shows only when something is kept.
    LevelVersions store(path("versions"));
    write_bytes(path("level.txt"), "old");
    QVERIFY(!store.keep_before_save(path("level.txt"), "new").isEmpty());
    // The failed keep must leave the level file's own bytes as they were.
    QCOMPARE(bytes_of(path("level.txt")), QByteArray("old"));
    QCOMPARE(store.versions_of(path("level.txt")).size(), 0);
}

QTEST_GUILESS_MAIN(TestLevelVersions)

#include "test_level_versions.moc"
