/*
 * Checks the prefs functions against a settings store that each test function gets new in init.
 * Plain values are read and written as text, and the cell size and the two switches are parsed
 * from that text. Recent files live under keys that carry an index after "RecentFile2", starting
 * at 1. Adding a path gives it the highest index plus one and drops its older keys, and the list
 * reads back by index, highest first. Further tests cover path normalisation, missing entries,
 * index overflow, a second thread's store, and stores that must never be read.
 */
#include "prefs.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <thread>

namespace {

// Only keys with the recent prefix are kept. The sort is by text, so "RecentFile210" comes before
// "RecentFile22", and the expected lists are written in that order.
QStringList recent_keys()
{
    QStringList keys;
    for (const QString &key : prefs::get_keys())
        if (key.startsWith(prefs::RECENT_PREFIX))
            keys << key;
    keys.sort();
    return keys;
}

} // namespace

// Each test slot gets a new store, a temporary folder for level files and a record of the working
// directory, through init and cleanup.
class TestPrefs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void before_init_reads_defaults_and_writes_nothing();
    void cell_size_data();
    void cell_size();
    void cell_size_from_a_hand_edited_store();
    void cell_size_is_stored_as_text_and_read_at_next_start();
    void named_preferences_round_trip();
    void get_int_and_get_string_defaults();
    void switches_read_only_what_the_editor_writes_data();
    void switches_read_only_what_the_editor_writes();

    void first_key_is_21_and_tenth_is_210();
    void re_adding_the_newest_file_moves_its_key_up();
    void re_adding_an_older_file_puts_it_first();
    void clear_restarts_numbering_and_spares_lookalikes();
    void relative_paths_are_made_absolute_and_normalised();
    void links_are_not_resolved();
    void same_base_names_both_listed();
    void bad_index_entry();
    void negative_index_is_listed_last();
    void equal_indices_keep_store_order();
    void missing_entries();
    void another_threads_handle_reads_the_same_list();

    void dot_dot_above_the_root_is_dropped_data();
    void dot_dot_above_the_root_is_dropped();
    void numbering_at_the_index_cap_restarts_compactly();
    void other_stores_are_never_read();

private:
    // Creates a file holding "level" under the temporary folder and returns its full path.
    // Subfolders in `relative` are allowed, as "one/castle.txt" shows.
    QString make_file(const QString &relative);

    std::unique_ptr<TempSettingsStore> _store;
    std::unique_ptr<QTemporaryDir> _files;
    // relative_paths_are_made_absolute_and_normalised changes the working directory into the
    // temporary folder, and cleanup restores it from here.
    QString _old_cwd;
};

void TestPrefs::init()
{
    _store = std::make_unique<TempSettingsStore>();
    _files = std::make_unique<QTemporaryDir>();
    _old_cwd = QDir::currentPath();
}

void TestPrefs::cleanup()
{
    // The working directory is restored before the temporary folder is dropped, because a test may
    // still be inside it.
    QDir::setCurrent(_old_cwd);
    _store.reset();
    _files.reset();
}

QString TestPrefs::make_file(const QString &relative)
{
    const QString path = QDir(_files->path()).filePath(relative);
    write_file(path, "level");
    return path;
}

// After shutdown, reads return the defaults and writes are dropped. Values written before shutdown
// come back after init.
void TestPrefs::before_init_reads_defaults_and_writes_nothing()
{
    prefs::set_cell_size(30);
    prefs::add_to_recent(make_file(QStringLiteral("a.txt")));
    prefs::shutdown();

    QCOMPARE(prefs::get_cell_size(), 20);
    QCOMPARE(prefs::get_user_id(), QString());
    QCOMPARE(prefs::get_chooser_dir(), QStringLiteral("./"));
    QCOMPARE(prefs::get_int(QStringLiteral("editor-size"), 7), 7);
    QCOMPARE(prefs::get_string(QStringLiteral("UserId"), QStringLiteral("d")), QStringLiteral("d"));
    QVERIFY(prefs::get_keys().isEmpty());
    QVERIFY(prefs::get_recent_files().isEmpty());
    QVERIFY(prefs::get_missing_recent_keys().isEmpty());

    prefs::set_cell_size(40);
    prefs::set_user_id(QStringLiteral("u"));
    prefs::add_to_recent(make_file(QStringLiteral("b.txt")));
    prefs::remove(QStringLiteral("editor-size"));
    prefs::clear_recent();

    prefs::init();
    // The 30 set before shutdown survives, and the 40 set afterwards does not.
    QCOMPARE(prefs::get_cell_size(), 30);
    QCOMPARE(prefs::get_user_id(), QString());
    // Only a.txt remains listed: b.txt was never added, and clear_recent did nothing while shut
    // down.
    QCOMPARE(recent_keys(), QStringList{QStringLiteral("RecentFile21")});
}

// The cell size is 20 unless the text is a whole int, with surrounding spaces and a plus sign
// allowed. Any int that does parse is returned unchanged, even 0 or a negative value.
void TestPrefs::cell_size_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("20") << "20" << 20;
    QTest::newRow("40") << "40" << 40;
    QTest::newRow("spaces around") << " 30 " << 30;
    QTest::newRow("sign") << "+30" << 30;
    QTest::newRow("letters") << "abc" << 20;
    QTest::newRow("empty") << "" << 20;
    QTest::newRow("space inside") << "3 0" << 20;
    QTest::newRow("fraction") << "30.5" << 20;
    QTest::newRow("beyond int") << "99999999999" << 20;
    QTest::newRow("other sizes unchanged") << "25" << 25;
    QTest::newRow("zero unchanged") << "0" << 0;
    QTest::newRow("negative unchanged") << "-5" << -5;
}

// The missing key reads as 20 before and after, so remove restores the default.
void TestPrefs::cell_size()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);
    QCOMPARE(prefs::get_cell_size(), 20); // missing
    prefs::set_string(QStringLiteral("editor-size"), stored);
    QCOMPARE(prefs::get_cell_size(), expected);
    prefs::remove(QStringLiteral("editor-size"));
    QCOMPARE(prefs::get_cell_size(), 20);
}

// The store is written by hand between shutdown and init, so init reads text that prefs never
// wrote.
void TestPrefs::cell_size_from_a_hand_edited_store()
{
    prefs::shutdown();
    write_file(_store->file_path(), "[General]\neditor-size= 30 \nChooserDir=/levels\n");
    prefs::init();
    QCOMPARE(prefs::get_cell_size(), 30);
    QCOMPARE(prefs::get_chooser_dir(), QStringLiteral("/levels"));

    prefs::shutdown();
    // The INI format reads "30, 40" as a string list, which does not parse as an int.
    write_file(_store->file_path(), "[General]\neditor-size=30, 40\n");
    prefs::init();
    QCOMPARE(prefs::get_cell_size(), 20); // a list is no integer
}

// The value is written as the string "40", not as an int, and shutdown flushes it to the file.
void TestPrefs::cell_size_is_stored_as_text_and_read_at_next_start()
{
    prefs::set_cell_size(40);
    {
        // What another reader of the store sees is the text "40".
        auto other = prefs::open_store();
        QCOMPARE(other->value(QStringLiteral("editor-size")).typeId(), int(QMetaType::QString));
        QCOMPARE(other->value(QStringLiteral("editor-size")).toString(), QStringLiteral("40"));
    }
    prefs::shutdown(); // the program ends; Qt writes the store back
    QVERIFY(read_file(_store->file_path()).contains("editor-size=40"));
    prefs::init();
    QCOMPARE(prefs::get_cell_size(), 40);
}

void TestPrefs::named_preferences_round_trip()
{
    prefs::set_chooser_dir(QStringLiteral("/home/me/levels"));
    prefs::set_user_id(QStringLiteral("user 17"));
    QCOMPARE(prefs::get_chooser_dir(), QStringLiteral("/home/me/levels"));
    QCOMPARE(prefs::get_user_id(), QStringLiteral("user 17"));
    // An int is stored as text, so get_string sees "-12".
    prefs::set_int(QStringLiteral("n"), -12);
    QCOMPARE(prefs::get_string(QStringLiteral("n")), QStringLiteral("-12"));
    QCOMPARE(prefs::get_int(QStringLiteral("n")), -12);
    prefs::remove(QStringLiteral("n"));
    QVERIFY(!prefs::get_keys().contains(QStringLiteral("n")));
}

// The default is used only when the key is absent. A stored empty string comes back empty, not as
// the default.
void TestPrefs::get_int_and_get_string_defaults()
{
    QCOMPARE(prefs::get_int(QStringLiteral("missing")), 0);
    QCOMPARE(prefs::get_int(QStringLiteral("missing"), 5), 5);
    QCOMPARE(prefs::get_string(QStringLiteral("missing")), QString());
    QCOMPARE(prefs::get_string(QStringLiteral("missing"), QStringLiteral("x")), QStringLiteral("x"));
    prefs::set_string(QStringLiteral("blank"), QString());
    QCOMPARE(prefs::get_string(QStringLiteral("blank"), QStringLiteral("x")), QString());
}

// A switch reads as on or off only from the very text the editor writes for
// it; anything else, however close, reads as the switch's default.
void TestPrefs::switches_read_only_what_the_editor_writes_data()
{
    // A null string marks a row whose value is never written, so the switch reads from an absent
    // key.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored"); // null: absent
    QTest::addColumn<bool>("on");

    // Two switches times ten values give twenty rows, named like "fit 1" or "skip empty true".
    const struct {
        const char *name;
        const char *key;
    } switches[] = {{"fit", "editor-size-fit"}, {"skip empty", "StampSkipsEmptyCells"}};
    const struct {
        const char *name;
        QString stored;
        bool on;
    } values[] = {
        {"absent", QString(), false},
        {"1", QStringLiteral("1"), true},
        {"0", QStringLiteral("0"), false},
        {"-1", QStringLiteral("-1"), false},
        {"2", QStringLiteral("2"), false},
        {"+1", QStringLiteral("+1"), false},
        {"01", QStringLiteral("01"), false},
        {"spaces around 1", QStringLiteral(" 1 "), false},
        {"true", QStringLiteral("true"), false},
        {"empty", QStringLiteral(""), false},
    };
    for (const auto &s : switches)
        for (const auto &v : values)
            QTest::addRow("%s %s", s.name, v.name)
                << QString::fromLatin1(s.key) << v.stored << v.on;
}

void TestPrefs::switches_read_only_what_the_editor_writes()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(bool, on);
    if (!stored.isNull())
        prefs::set_string(key, stored);
    // The key picks which switch reader to call.
    const bool read = key == u"editor-size-fit" ? prefs::get_fit_to_screen()
                                                : prefs::get_stamp_skips_empty();
    QCOMPARE(read, on);
}

// Ten adds give indices 1 to 10, so the tenth key is "RecentFile210". Passing true returns base
// names, newest first.
void TestPrefs::first_key_is_21_and_tenth_is_210()
{
    prefs::add_to_recent(make_file(QStringLiteral("f1")));
    QCOMPARE(recent_keys(), QStringList{QStringLiteral("RecentFile21")});
    for (int n = 2; n <= 10; ++n)
        prefs::add_to_recent(make_file(QStringLiteral("f%1").arg(n)));
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile210")),
             QDir(_files->path()).filePath(QStringLiteral("f10")));
    QCOMPARE(recent_keys().size(), 10);
    const QStringList names = prefs::get_recent_files(true);
    QCOMPARE(names.first(), QStringLiteral("f10"));
    QCOMPARE(names.last(), QStringLiteral("f1"));
    // Every entry points at a written file, so get_non_empty_recent_files lists the same paths as
    // get_recent_files.
    QCOMPARE(prefs::get_non_empty_recent_files(), prefs::get_recent_files());
}

// Re-adding b, which was already newest at index 2, gives it index 3 and removes key 2. The order
// of the list does not change.
void TestPrefs::re_adding_the_newest_file_moves_its_key_up()
{
    const QString a = make_file(QStringLiteral("a"));
    const QString b = make_file(QStringLiteral("b"));
    prefs::add_to_recent(a);
    prefs::add_to_recent(b);
    const QStringList before = prefs::get_recent_files();
    QCOMPARE(before, (QStringList{b, a}));
    prefs::add_to_recent(b);
    QCOMPARE(prefs::get_recent_files(), before);
    QCOMPARE(recent_keys(), (QStringList{QStringLiteral("RecentFile21"), QStringLiteral("RecentFile23")}));
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile23")), b);
}

// a moves from index 1 to 4, above c at 3, so the list becomes a, c, b.
void TestPrefs::re_adding_an_older_file_puts_it_first()
{
    const QString a = make_file(QStringLiteral("a"));
    const QString b = make_file(QStringLiteral("b"));
    const QString c = make_file(QStringLiteral("c"));
    for (const QString &p : {a, b, c})
        prefs::add_to_recent(p);
    prefs::add_to_recent(a);
    QCOMPARE(prefs::get_recent_files(), (QStringList{a, c, b}));
    QCOMPARE(recent_keys(), (QStringList{QStringLiteral("RecentFile22"), QStringLiteral("RecentFile23"),
                                         QStringLiteral("RecentFile24")}));
}

// RecentFile1 and RecentFile3 lack the prefix and are left alone. "RecentFile299" is index 99, so
// the next add gets 100, written "RecentFile2100". After clear, numbering starts again at 1.
void TestPrefs::clear_restarts_numbering_and_spares_lookalikes()
{
    const QString a = make_file(QStringLiteral("a"));
    prefs::set_string(QStringLiteral("RecentFile1"), a);
    prefs::set_string(QStringLiteral("RecentFile3"), a);
    prefs::set_string(QStringLiteral("RecentFile299"), a);
    prefs::add_to_recent(make_file(QStringLiteral("b")));
    QCOMPARE(recent_keys(),
             (QStringList{QStringLiteral("RecentFile2100"), QStringLiteral("RecentFile299")}));
    prefs::clear_recent();
    QVERIFY(recent_keys().isEmpty());
    QVERIFY(prefs::get_recent_files().isEmpty());
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile1")), a);
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile3")), a);
    prefs::add_to_recent(a);
    QCOMPARE(recent_keys(), QStringList{QStringLiteral("RecentFile21")});
}

// Relative paths are resolved against the working directory. "./sub//other/../level.txt" collapses
// to the same path, so it takes index 2 and drops key 1. The trailing slash of "sub/" is removed.
void TestPrefs::relative_paths_are_made_absolute_and_normalised()
{
    const QString f = QDir(_files->path()).filePath(QStringLiteral("sub/level.txt"));
    write_file(f, "x");
    QVERIFY(QDir::setCurrent(_files->path()));
    prefs::add_to_recent(QStringLiteral("sub/level.txt"));
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile21")), f);
    prefs::add_to_recent(QStringLiteral("./sub//other/../level.txt"));
    QCOMPARE(recent_keys(), QStringList{QStringLiteral("RecentFile22")});
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile22")), f);
    prefs::add_to_recent(QStringLiteral("sub/"));
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile23")),
             QDir(_files->path()).filePath(QStringLiteral("sub")));
}

// The link and its target are stored as two entries, so symbolic links are kept as given.
void TestPrefs::links_are_not_resolved()
{
    const QString target = make_file(QStringLiteral("real.txt"));
    const QString link = QDir(_files->path()).filePath(QStringLiteral("link.txt"));
    QVERIFY(QFile::link(target, link));
    prefs::add_to_recent(target);
    prefs::add_to_recent(link);
    QCOMPARE(prefs::get_recent_files(), (QStringList{link, target}));
}

// Equal base names are not merged; the full paths tell the two entries apart.
void TestPrefs::same_base_names_both_listed()
{
    const QString one = make_file(QStringLiteral("one/castle.txt"));
    const QString two = make_file(QStringLiteral("two/castle.txt"));
    prefs::add_to_recent(one);
    prefs::add_to_recent(two);
    QCOMPARE(prefs::get_recent_files(true),
             (QStringList{QStringLiteral("castle.txt"), QStringLiteral("castle.txt")}));
    QCOMPARE(prefs::get_recent_files(), (QStringList{two, one}));
}

// "2x", an empty index and an index too large to parse are neither listed nor reported missing,
// and they do not raise the next index. Adding a path that such keys hold removes them, and
// clear_recent removes them too.
void TestPrefs::bad_index_entry()
{
    const QString a = make_file(QStringLiteral("a"));
    const QString b = make_file(QStringLiteral("b"));
    prefs::set_string(QStringLiteral("RecentFile2x"), a);
    prefs::set_string(QStringLiteral("RecentFile2"), a);
    prefs::set_string(QStringLiteral("RecentFile2999999999999999999999"), a);
    QVERIFY(prefs::get_recent_files().isEmpty());
    QVERIFY(prefs::get_missing_recent_keys().isEmpty());
    prefs::add_to_recent(b);
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile21")), b); // no lift
    prefs::add_to_recent(a); // the same path: the bad keys go
    QCOMPARE(recent_keys(), (QStringList{QStringLiteral("RecentFile21"), QStringLiteral("RecentFile22")}));
    QCOMPARE(prefs::get_recent_files(), (QStringList{a, b}));

    prefs::set_string(QStringLiteral("RecentFile2x"), a);
    prefs::clear_recent();
    QVERIFY(recent_keys().isEmpty());
}

// An index of -4 sorts below 0, so the list reads 1, 0, -4, and neither index raises the next one
// above 1.
void TestPrefs::negative_index_is_listed_last()
{
    const QString neg = make_file(QStringLiteral("neg"));
    const QString a = make_file(QStringLiteral("a"));
    prefs::set_string(QStringLiteral("RecentFile2-4"), neg);
    prefs::set_string(QStringLiteral("RecentFile20"), make_file(QStringLiteral("zero")));
    prefs::add_to_recent(a); // negative and zero indices lift nothing
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile21")), a);
    const QStringList list = prefs::get_recent_files(true);
    QCOMPARE(list, (QStringList{QStringLiteral("a"), QStringLiteral("zero"), QStringLiteral("neg")}));
}

// "1", "01" and "+1" all parse to index 1, and entries with equal indices keep the order in which
// get_keys returns them.
void TestPrefs::equal_indices_keep_store_order()
{
    const QString a = make_file(QStringLiteral("a"));
    const QString b = make_file(QStringLiteral("b"));
    const QString c = make_file(QStringLiteral("c"));
    prefs::set_string(QStringLiteral("RecentFile21"), a);
    prefs::set_string(QStringLiteral("RecentFile201"), b);
    prefs::set_string(QStringLiteral("RecentFile2+1"), c);
    prefs::set_string(QStringLiteral("RecentFile22"), make_file(QStringLiteral("top")));
    QStringList expected{QDir(_files->path()).filePath(QStringLiteral("top"))};
    for (const QString &key : prefs::get_keys()) {
        if (key == QStringLiteral("RecentFile21"))
            expected << a;
        else if (key == QStringLiteral("RecentFile201"))
            expected << b;
        else if (key == QStringLiteral("RecentFile2+1"))
            expected << c;
    }
    QCOMPARE(prefs::get_recent_files(), expected);
    // Adding lifts above the highest index, 2.
    prefs::add_to_recent(make_file(QStringLiteral("d")));
    QVERIFY(prefs::get_keys().contains(QStringLiteral("RecentFile23")));
}

// A folder counts as present. A vanished path, an empty value and a broken link count as missing,
// and so does a bad-index key whose path is gone, though it is never listed.
void TestPrefs::missing_entries()
{
    const QString present = make_file(QStringLiteral("present"));
    const QString folder = QDir(_files->path()).filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkpath(folder));
    const QString gone = QDir(_files->path()).filePath(QStringLiteral("gone"));
    const QString broken = QDir(_files->path()).filePath(QStringLiteral("broken-link"));
    QVERIFY(QFile::link(gone, broken));

    prefs::set_string(QStringLiteral("RecentFile21"), present);
    prefs::set_string(QStringLiteral("RecentFile22"), folder);
    prefs::set_string(QStringLiteral("RecentFile23"), gone);
    prefs::set_string(QStringLiteral("RecentFile24"), QString());
    prefs::set_string(QStringLiteral("RecentFile25"), broken);
    prefs::set_string(QStringLiteral("RecentFile2y"), gone); // bad index, missing path
    prefs::set_string(QStringLiteral("RecentFile1"), gone);  // no recent entry at all

    QCOMPARE(prefs::get_recent_files(), (QStringList{folder, present}));
    QStringList missing = prefs::get_missing_recent_keys();
    missing.sort();
    QCOMPARE(missing, (QStringList{QStringLiteral("RecentFile23"), QStringLiteral("RecentFile24"),
                                   QStringLiteral("RecentFile25"), QStringLiteral("RecentFile2y")}));
    prefs::clear_missing_recent(missing);
    QCOMPARE(recent_keys(), (QStringList{QStringLiteral("RecentFile21"), QStringLiteral("RecentFile22")}));
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile1")), gone);
    // A missing entry's number still counts for the next one.
    prefs::set_string(QStringLiteral("RecentFile27"), gone);
    prefs::add_to_recent(present);
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile28")), present);
}

// A QSettings object must not be shared between threads, so the reader opens its own store with
// open_store and reads through it.
void TestPrefs::another_threads_handle_reads_the_same_list()
{
    for (const char *name : {"a", "b", "c"})
        prefs::add_to_recent(make_file(QString::fromLatin1(name)));
    QStringList seen;
    std::thread reader([&seen] {
        auto store = prefs::open_store();
        seen = prefs::get_non_empty_recent_files(*store);
    });
    reader.join();
    QCOMPARE(seen, prefs::get_non_empty_recent_files());
    QCOMPARE(seen.size(), 3);
}

// A ".." at the root stays at the root. Names that only begin with dots, such as "..x" and "..b",
// are treated as ordinary names.
void TestPrefs::dot_dot_above_the_root_is_dropped_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");
    QTest::newRow("three up from two deep") << "/a/b/../../.." << "/";
    QTest::newRow("root's parent") << "/.." << "/";
    QTest::newRow("root's parent's parent") << "/../.." << "/";
    QTest::newRow("down again") << "/../x/./y//" << "/x/y";
    QTest::newRow("climbs then descends") << "/a/../../b/../c" << "/c";
    QTest::newRow("a name that begins with dots") << "/..x" << "/..x";
    QTest::newRow("dots inside") << "/a/..b/../c" << "/a/c";
}

// The paths are rooted at "/", so the test runs only on Unix.
void TestPrefs::dot_dot_above_the_root_is_dropped()
{
#ifndef Q_OS_UNIX
    QSKIP("paths from a Unix root");
#else
    QFETCH(QString, given);
    QFETCH(QString, stored);
    prefs::add_to_recent(given);
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile21")), stored);
#endif
}

// The highest index a key can carry is 2^62 - 1; past it, new entries would all
// land on one hidden key.
void TestPrefs::numbering_at_the_index_cap_restarts_compactly()
{
    // The cap key holds index 2^62 - 1, so adding b cannot go higher. Instead the entries are
    // renumbered from 1 in index order: gone at -3 becomes 1, a becomes 2 and b becomes 3. The
    // bad-index key "2x" is left as it was.
    const QString a = make_file(QStringLiteral("a"));
    const QString b = make_file(QStringLiteral("b"));
    const QString c = make_file(QStringLiteral("c"));
    const QString gone = QDir(_files->path()).filePath(QStringLiteral("gone"));
    const QString odd = make_file(QStringLiteral("odd"));
    prefs::set_string(QStringLiteral("RecentFile24611686018427387903"), a);
    prefs::set_string(QStringLiteral("RecentFile2-3"), gone);
    prefs::set_string(QStringLiteral("RecentFile2x"), odd);

    prefs::add_to_recent(b);
    // gone is missing, so it is renumbered but not listed.
    QCOMPARE(prefs::get_recent_files(), (QStringList{b, a}));
    QCOMPARE(recent_keys(), (QStringList{QStringLiteral("RecentFile21"), QStringLiteral("RecentFile22"),
                                         QStringLiteral("RecentFile23"), QStringLiteral("RecentFile2x")}));
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile21")), gone);
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile22")), a);
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile23")), b);
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile2x")), odd);

    // After the renumbering, c gets 4 and a moves to 5, so the list reads a, c, b.
    prefs::add_to_recent(c);
    prefs::add_to_recent(a);
    QCOMPARE(prefs::get_recent_files(), (QStringList{a, c, b}));
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile25")), a);
}

// Qt would otherwise also read the organisation's file and the system-wide
// ones; their entries could be listed but never cleared.
void TestPrefs::other_stores_are_never_read()
{
    // The system-scope paths are pointed at a temporary folder, so the system files can be written
    // without touching the real ones.
    QTemporaryDir system_dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, system_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, system_dir.path());
    const QString listed = make_file(QStringLiteral("listed"));
    const QString ini = QStringLiteral("[General]\nRecentFile291=%1\neditor-size=40\nUserId=other\n")
                            .arg(listed);
    // An organisation-wide file in the user folder and two system-scope files all hold a recent
    // entry, a cell size and a user id that must stay unseen.
    write_file(QDir(_store->folder()).filePath(QStringLiteral("Harrowmoor.conf")), ini.toUtf8());
    write_file(QDir(system_dir.path()).filePath(QStringLiteral("Harrowmoor/PWKEditor.conf")),
               ini.toUtf8());
    write_file(QDir(system_dir.path()).filePath(QStringLiteral("Harrowmoor.conf")), ini.toUtf8());
    // After init, only the test's own store is read, so the cell size is 20, the user id is empty
    // and no keys are listed.
    prefs::init();

    QCOMPARE(prefs::get_recent_files(), QStringList());
    QCOMPARE(prefs::get_cell_size(), 20);
    QCOMPARE(prefs::get_user_id(), QString());
    QCOMPARE(prefs::get_keys(), QStringList());
    // A store from open_store, as another thread would use, ignores the other files as well.
    auto server_store = prefs::open_store();
    QCOMPARE(prefs::get_non_empty_recent_files(*server_store), QStringList());

    const QString mine = make_file(QStringLiteral("mine"));
    prefs::add_to_recent(mine);
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile21")), mine);
    prefs::clear_recent();
    QCOMPARE(prefs::get_recent_files(), QStringList());

    // No system folder is left pointing into a removed directory.
    QTemporaryDir empty;
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, empty.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, empty.path());
}

PWK_TEST_MAIN(TestPrefs)
#include "test_prefs.moc"
