// Open, Open Recent, Save, Save As and Quit against real files in a temporary folder.
#include "level_text.h"
#include "recovery_file.h"
#include "prefs.h"
#include "pwkeditor.h"
#include "editor_fixture.h"
#include "scripted_dialogs.h"
#include "test_support.h"
#include "text_file_writer.h"
#include "window_input.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWindow>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// While alive, the process may not write any file beyond `bytes` (the kernel
// fails the write with EFBIG), which interrupts a save part way even for root.
class FileSizeLimit {
public:
    // Lowers only the soft file-size limit and keeps the hard one, so the destructor can raise it
    // back without privileges; the caller checks ok() before relying on the limit.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Ignores SIGXFSZ before the limit is lowered. Otherwise a write past the soft limit would
        // raise that signal, whose default action ends the process. With it ignored, the write
        // fails with EFBIG and the save under test sees an ordinary error.
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        // ok_ stays false when setrlimit refuses, for example when bytes lies above the hard
        // limit. A test that checks ok() then fails instead of passing a save that was never
        // limited.
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        // Puts the limit back before the handler, so no write can meet the small limit while
        // SIGXFSZ has its default action again.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    bool ok() const { return ok_; }

private:
    // The limit and handler in force before construction; the destructor restores both.
    rlimit previous_{};
    void (*previous_handler_)(int) = nullptr;
    bool ok_ = false;
};

// The bytes a save writes: LF line ends, CR LF on Windows.
QByteArray native(const QByteArray &lf_text)
{
#ifdef Q_OS_WIN
    // Copies first because replace works in place and lf_text is const. For example, "a\nb\n"
    // becomes "a\r\nb\r\n".
    return QByteArray(lf_text).replace("\n", "\r\n");
#else
    return lf_text;
#endif
}

// A level that passes the checks, with something in every kind of place.
void make_saveable(PWKEditor &editor)
{
    editor._init_grid();
    put_cells(editor, {{1, 1, CANDY_RED}, {2, 17, BRICK}});
    // The width is set between the two put_cells calls, so the ladder at column 32 is the last
    // column of a 33-wide level.
    editor.set_property(QStringLiteral("width"), 33);
    put_cells(editor, {{32, 4, LADDER}});
    // Non-default timer and bonus values, so a round trip that dropped any of them would show in a
    // Snapshot comparison.
    editor.set_property(QStringLiteral("bonusTimerMinutes"), 4);
    editor.set_property(QStringLiteral("bonusTimerSeconds"), 5);
    editor.set_property(QStringLiteral("survivalBonus"), 250);
}

// Everything a save or an open may change. The defaulted operator== compares member by member, so
// one QVERIFY covers all of them.
struct Snapshot {
    Grid grid;
    int width, minutes, seconds, bonus;
    QString current_file;
    bool saved;
    bool operator==(const Snapshot &) const = default;
};

// Level values come from the document's LevelModel; the file name and saved flag come from the
// document itself.
Snapshot snapshot(const PWKEditor &e)
{
    const LevelModel &level = e.document().level();
    return {level.grid(),          level.width(),          level.bonus_timer_minutes(),
            level.bonus_timer_seconds(), level.survival_bonus(), e.document().current_file(),
            e.document().saved()};
}

// Hidden entries are included so that a dot-named leftover would be counted. The dot entries are
// left out, and sorting by name makes the list comparable to a fixed QStringList.
QStringList entries_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

// editor, dialogs and tmp used throughout come from EditorFixture. Each slot ending in _data gives
// the rows with which Qt Test runs its partner slot once per row.
class TestFileCommands : public QObject, protected EditorFixture {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after every test function and every data row, so each
    // test starts from a fresh fixture and an empty temporary folder.
    void init();
    void cleanup();

    void save_as_then_open_round_trip();
    void save_writes_native_line_ends();
    void open_accepts_every_line_end_data();
    void open_accepts_every_line_end();
    void open_failure_changes_nothing_but_chooser_dir_data();
    void open_failure_changes_nothing_but_chooser_dir();
    void open_cancelled_changes_nothing();
    void open_does_not_ask_about_unsaved_changes();
    void save_as_failure_changes_nothing_data();
    void save_as_failure_changes_nothing();
    void interrupted_save_keeps_old_file_byte_for_byte();
    void interrupted_write_leaves_no_temporary_file();
    void save_without_file_is_save_as();
    void save_reports_the_file_name();
    void save_follows_a_symbolic_link();
    void save_keeps_the_file_permissions();
    void save_as_over_existing_file_asks_data();
    void save_as_over_existing_file_asks();
    void failed_checks_stop_before_any_dialog();
    void write_falls_back_to_in_place_where_folder_is_closed();
    void failed_in_place_save_keeps_old_file_data();
    void failed_in_place_save_keeps_old_file();
    void open_recent_without_files();
    void open_recent_same_names_open_the_newer();
    void open_recent_cancelled();
    void open_cloud_level_has_no_file();
    void save_after_undoing_an_open_writes_the_file_before();
    void undo_and_redo_keep_the_file_save_writes();
    void quit_asks_only_with_unsaved_changes();
    void new_asks_as_quit_does_data();
    void new_asks_as_quit_does();
    void file_from_outside_opens_as_open_does_data();
    void file_from_outside_opens_as_open_does();
    void file_from_outside_whose_name_is_no_text();
    void file_from_outside_opens_after_the_recovery_offer_data();
    void file_from_outside_opens_after_the_recovery_offer();

private:
    // Joins name onto the temporary folder. The name may hold slashes, as in "deep/er/mine.lvl".
    QString path(const QString &name) const { return QDir(tmp->path()).filePath(name); }

};

void TestFileCommands::init()
{
    start();
}

void TestFileCommands::cleanup()
{
    stop();
}

void TestFileCommands::save_as_then_open_round_trip()
{
    make_saveable(*editor);
    Snapshot before = snapshot(*editor);
    const QString file = path("round.txt");
    // Queues the path that the scripted save chooser will return.
    dialogs->file_answers << file;

    editor->_action_save_as();

    QCOMPARE(dialogs->messages(), QStringList()); // Save As confirms nothing
    QCOMPARE(dialogs->asked.size(), 1);
    QCOMPARE(dialogs->asked[0].kind, QStringLiteral("save"));
    QCOMPARE(dialogs->asked[0].title, QStringLiteral("Save level\u2026"));
    // "./" is the chooser folder before anything has set it.
    QCOMPARE(dialogs->asked[0].dir, QStringLiteral("./"));
    QCOMPARE(editor->_current_file, file);
    QVERIFY(editor->_saved);
    // Save As moves the chooser to the folder of the chosen file.
    QCOMPARE(prefs::get_chooser_dir(), tmp->path());
    // Recent entries are stored with native separators, and the newest comes first.
    QCOMPARE(prefs::get_recent_files().value(0), QDir::toNativeSeparators(file));

    // Any edit clears the saved flag. Reopening must then bring back the saved content rather than
    // keep the edit.
    editor->_action_clear_fill(LADDER);
    QVERIFY(!editor->_saved);
    editor->open_file(file);
    QCOMPARE(dialogs->messages(), QStringList());
    Snapshot after = snapshot(*editor);
    QCOMPARE(after.width, 33);
    // The snapshot taken before the save had no file and any saved state, so these two fields are
    // made equal on both sides and only the level values decide.
    after.current_file = before.current_file = file;
    after.saved = before.saved = true;
    QVERIFY(after == before);
}

void TestFileCommands::save_writes_native_line_ends()
{
    make_saveable(*editor);
    const QString file = path("native.txt");
    // With a current file set, Save writes straight to it and shows no chooser.
    editor->_set_current_file(file);
    editor->_action_save();
    const QByteArray bytes = read_file(file);
    const QByteArray lf = editor->_get_level_text().toUtf8();
#ifdef Q_OS_WIN
    QVERIFY(bytes.contains("\r\n"));
    QCOMPARE(bytes, QByteArray(lf).replace("\n", "\r\n"));
#else
    QVERIFY(!bytes.contains('\r'));
    QCOMPARE(bytes, lf);
#endif
    // Cross-checks the explicit per-platform expectation against the shared native() helper.
    QCOMPARE(bytes, native(lf));
    // No UTF-8 byte order mark may start the file.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
}

void TestFileCommands::open_accepts_every_line_end_data()
{
    // Each row gives one line-end convention: Unix LF, Windows CR LF, and a bare CR.
    QTest::addColumn<QByteArray>("line_end");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("CR") << QByteArray("\r");
}

void TestFileCommands::open_accepts_every_line_end()
{
    QFETCH(QByteArray, line_end);
    make_saveable(*editor);
    const Snapshot expected = snapshot(*editor);
    // The editor's own text is rewritten with the row's line end. For the CR row, "X\n" becomes
    // "X\r".
    const QByteArray text = editor->_get_level_text().toUtf8().replace("\n", line_end);
    const QString file = path("ends.txt");
    write_file(file, text);

    // Clears the level first, so a match proves the grid came from the file and not from what was
    // already loaded.
    editor->_action_clear();
    editor->open_file(file);

    QCOMPARE(dialogs->messages(), QStringList());
    Snapshot got = snapshot(*editor);
    QCOMPARE(got.current_file, file);
    // The opened file name was checked above; expected never had one, so the name is aligned
    // before the whole comparison.
    got.current_file = expected.current_file;
    QVERIFY(got == expected);
}

void TestFileCommands::open_failure_changes_nothing_but_chooser_dir_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty: nothing written there
    QTest::addColumn<bool>("make_dir");
    // The first four rows are files the UTF-8 decoder must reject. An empty byte row writes
    // nothing, which leaves the path missing.
    QTest::newRow("invalid byte") << "bad.txt" << QByteArray("  X\n\xff\xfe X\n") << false;
    QTest::newRow("truncated sequence") << "cut.txt" << QByteArray("DP X\n\xe2\x82") << false;
    QTest::newRow("overlong encoding") << "long.txt" << QByteArray("\xc0\xaf") << false;
    QTest::newRow("surrogate half") << "half.txt" << QByteArray("\xed\xa0\x80") << false;
    QTest::newRow("missing file") << "gone.txt" << QByteArray() << false;
    QTest::newRow("a directory") << "folder" << QByteArray() << true;
}

void TestFileCommands::open_failure_changes_nothing_but_chooser_dir()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, make_dir);
    // Files sit in a subfolder, so a change of the chooser folder can be told apart from the
    // temporary folder itself.
    const QString sub = path("sub");
    const QString file = QDir(sub).filePath(name);
    QVERIFY(QDir().mkpath(sub));
    // The directory row puts a folder where the file would be; opening it must fail just as
    // opening a missing file does.
    if (make_dir)
        QVERIFY(QDir().mkpath(file));
    else if (!bytes.isEmpty())
        write_file(file, bytes);

    make_saveable(*editor);
    // A made-up earlier file with unsaved changes, so any reset done by the failed open would show
    // in the snapshot.
    editor->_set_current_file(QStringLiteral("/earlier/file.txt"));
    editor->_set_saved(false);
    const Snapshot before = snapshot(*editor);
    // One existing recent entry, so the test can see that the failed open neither adds to nor
    // prunes the list.
    prefs::add_to_recent(path("kept.txt"));
    write_file(path("kept.txt"), "X\n");
    const QStringList recent_before = prefs::get_recent_files();

    dialogs->file_answers << file;
    editor->_action_open();

    // Exactly two dialogs: the file chooser, then the warning box.
    QCOMPARE(dialogs->asked.size(), 2);
    QCOMPARE(dialogs->asked[0].title, QStringLiteral("Open level\u2026"));
    const auto &box = dialogs->asked[1];
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, QStringLiteral("Error"));
    QVERIFY2(box.text.startsWith(QStringLiteral("Could not open file: ")), qPrintable(box.text));
    // The text must go on past the prefix, which means the reason for the failure is given.
    QVERIFY2(box.text.size() > QStringLiteral("Could not open file: ").size(), "no description");
    QVERIFY(snapshot(*editor) == before);
    QCOMPARE(prefs::get_recent_files(), recent_before);
    // The chooser moved before the read, so the next dialog starts at the bad file.
    QCOMPARE(prefs::get_chooser_dir(), sub);
}

void TestFileCommands::open_cancelled_changes_nothing()
{
    // No file answer is queued, so the chooser returns nothing, which counts as a cancel.
    prefs::set_chooser_dir(tmp->path());
    const Snapshot before = snapshot(*editor);
    editor->_action_open();
    QCOMPARE(dialogs->asked.size(), 1);
    // The chooser opens at the stored folder.
    QCOMPARE(dialogs->asked[0].dir, tmp->path());
    QVERIFY(snapshot(*editor) == before);
    QCOMPARE(prefs::get_chooser_dir(), tmp->path());
}

void TestFileCommands::open_does_not_ask_about_unsaved_changes()
{
    const QString file = path("other.txt");
    // Seven-cell rows: the first row's "X" sets the running width.
    write_file(file, "   DP X\n" + QByteArray("       \n").repeated(17) + "bonusTimer=90\n");
    // An unsaved edit before Open. The assertions show that Open replaced it without asking.
    put_cells(*editor, {{2, 2, BRICK}});
    editor->_set_saved(false);
    dialogs->file_answers << file;
    editor->_action_open();
    QCOMPARE(dialogs->messages(), QStringList());
    // bonusTimer=90 in the file is split into 1 minute and 30 seconds.
    QCOMPARE(editor->bonus_timer_minutes, 1);
    QCOMPARE(editor->bonus_timer_seconds, 30);
    // grid is indexed [column][row]. The D at index 3 of the first row lands at grid[3][0].
    QCOMPARE(int(editor->grid[3][0]), int(DOOR));
    QVERIFY(editor->_saved);
    QCOMPARE(editor->_current_file, file);
}

void TestFileCommands::save_as_failure_changes_nothing_data()
{
    QTest::addColumn<QString>("target"); // relative to the temporary folder
    QTest::addColumn<bool>("asks_overwrite");
    QTest::newRow("folder missing") << "no/such/folder/level.txt" << false;
    QTest::newRow("parent is a file") << "plain.txt/level.txt" << false;
    // Only this row asks about overwriting, because something already exists at the target path.
    QTest::newRow("target is a directory") << "adir" << true;
}

void TestFileCommands::save_as_failure_changes_nothing()
{
    QFETCH(QString, target);
    QFETCH(bool, asks_overwrite);
    // plain.txt serves as a parent in the "parent is a file" row, and adir as the target in the
    // directory row; both must survive the failed save.
    write_file(path("plain.txt"), "not a folder");
    QVERIFY(QDir().mkpath(path("adir")));
    make_saveable(*editor);
    editor->_set_current_file(path("before.txt"));
    editor->_set_saved(false);
    prefs::set_chooser_dir(QStringLiteral("/start"));
    const Snapshot before = snapshot(*editor);

    dialogs->file_answers << path(target);
    // Answers the overwrite question with Save where one is asked; rows that ask nothing leave
    // this answer unused.
    dialogs->button_answers << QMessageBox::Save;
    editor->_action_save_as();

    QStringList expected;
    if (asks_overwrite)
        expected << QStringLiteral("Overwrite?|Overwrite existing file?");
    const QStringList got = dialogs->messages();
    // Any expected question comes first, and exactly one error box follows last.
    QCOMPARE(got.size(), expected.size() + 1);
    QCOMPARE(got.mid(0, expected.size()), expected);
    QVERIFY2(got.last().startsWith(QStringLiteral("Error|Could not save: ")), qPrintable(got.last()));
    QCOMPARE(dialogs->asked.last().icon, QMessageBox::Warning);
    QVERIFY(snapshot(*editor) == before);
    // A failed Save As leaves the chooser folder and the recent list alone.
    QCOMPARE(prefs::get_chooser_dir(), QStringLiteral("/start"));
    QCOMPARE(prefs::get_recent_files(), QStringList());
    // The things that stood in the way are neither replaced nor rewritten.
    QVERIFY(QFileInfo(path("adir")).isDir());
    QCOMPARE(read_file(path("plain.txt")), QByteArray("not a folder"));
}

void TestFileCommands::interrupted_save_keeps_old_file_byte_for_byte()
{
#ifndef Q_OS_UNIX
    QSKIP("needs RLIMIT_FSIZE");
#else
    const QString file = path("precious.txt");
    // Old content with CR LF and odd bytes, longer than the limit below.
    const QByteArray old_bytes = QByteArray("old level\r\n").repeated(30) + "\xff tail";
    write_file(file, old_bytes);
    // An unrelated recent entry that exists on disk, to show the failed save leaves the list as it
    // was.
    prefs::add_to_recent(path("other.txt"));
    write_file(path("other.txt"), "X\n");
    const QStringList recent_before = prefs::get_recent_files();

    make_saveable(*editor);
    editor->_set_current_file(file);
    editor->_set_saved(false);
    {
        // The block scope lifts the limit before the checks, so the test's own reads and the later
        // unlimited save are unaffected.
        FileSizeLimit limit(100); // the level text is several hundred bytes
        QVERIFY(limit.ok());
        // The old file is longer than the limit, so any attempt to rewrite it in place would also
        // be cut off.
        editor->_action_save();
    }
    const QStringList got = dialogs->messages();
    QCOMPARE(got.size(), 1);
    QVERIFY2(got[0].startsWith(QStringLiteral("Error|Could not save: ")), qPrintable(got[0]));
    QVERIFY2(got[0].endsWith(QStringLiteral(". The old file was left unchanged.")),
             qPrintable(got[0]));
    // Byte for byte, including the CR LF ends and the 0xFF byte, so the old file was neither
    // truncated nor re-encoded.
    QCOMPARE(read_file(file), old_bytes);
    QVERIFY(!editor->_saved);
    QCOMPARE(editor->_current_file, file);
    QCOMPARE(prefs::get_recent_files(), recent_before);
    // No half-written temporary file is left beside it.
    QCOMPARE(entries_in(tmp->path()), (QStringList{"other.txt", "precious.txt"}));

    // Without the limit the same save goes through.
    editor->_action_save();
    // The success message names only the file name, not its folder.
    QCOMPARE(dialogs->messages().last(), QStringLiteral("Saved|Saved as: precious.txt"));
    QCOMPARE(read_file(file), native(editor->_get_level_text().toUtf8()));
#endif
}

void TestFileCommands::interrupted_write_leaves_no_temporary_file()
{
#ifndef Q_OS_UNIX
    QSKIP("needs RLIMIT_FSIZE");
#else
    // A new file that cannot be finished is not created at all.
    const QString file = path("new.txt");
    // Declared outside the block so the result outlives the size limit.
    WriteResult result;
    {
        FileSizeLimit limit(10);
        QVERIFY(limit.ok());
        // 500 characters against a 10-byte limit, so the write fails early.
        result = write_text_file(file, QString(500, QLatin1Char('B')));
    }
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    // The folder stays empty: neither the target nor any temporary file is left behind.
    QCOMPARE(entries_in(tmp->path()), QStringList());
#endif
}

void TestFileCommands::save_without_file_is_save_as()
{
    make_saveable(*editor);
    // A known chooser folder, so the dialog's starting folder shows that Save without a file goes
    // through Save As.
    prefs::set_chooser_dir(tmp->path());
    const QString file = path("first.txt");
    dialogs->file_answers << file;
    editor->_action_save();
    QCOMPARE(dialogs->asked.size(), 1);
    QCOMPARE(dialogs->asked[0].kind, QStringLiteral("save"));
    QCOMPARE(dialogs->asked[0].dir, tmp->path());
    QCOMPARE(editor->_current_file, file);
    QVERIFY(QFileInfo::exists(file));

    // Cancelled, it changes nothing.
    editor->_set_current_file(QString());
    editor->_set_saved(false);
    // The queued answer was used by the first Save, so this chooser returns nothing and counts as
    // cancelled.
    editor->_action_save();
    QVERIFY(editor->_current_file.isEmpty());
    QVERIFY(!editor->_saved);
}

void TestFileCommands::save_reports_the_file_name()
{
    make_saveable(*editor);
    // The nested folders must exist beforehand; the test does not leave their creation to Save.
    QVERIFY(QDir().mkpath(path("deep/er")));
    const QString file = path("deep/er/mine.lvl");
    editor->_set_current_file(file);
    editor->_set_saved(false);
    editor->_action_save();
    // Only the file name appears, not the deep/er folders.
    QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("Saved|Saved as: mine.lvl")});
    QCOMPARE(dialogs->asked[0].icon, QMessageBox::Information);
    QVERIFY(editor->_saved);
    QCOMPARE(prefs::get_recent_files(), QStringList{QDir::toNativeSeparators(file)});
    // Save leaves the chooser where it was.
    QCOMPARE(prefs::get_chooser_dir(), QStringLiteral("./"));
}

void TestFileCommands::save_follows_a_symbolic_link()
{
#ifndef Q_OS_UNIX
    QSKIP("symbolic links");
#else
    const QString real = path("real.txt");
    const QString link = path("link.txt");
    write_file(real, "old");
    // On Unix QFile::link makes a symbolic link to real.txt.
    QVERIFY(QFile::link(real, link));
    make_saveable(*editor);
    editor->_set_current_file(link);
    editor->_action_save();
    // The link is still a link after the save, so the new text went through to the target rather
    // than replacing the link with a plain file.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(read_file(real), native(editor->_get_level_text().toUtf8()));
#endif
}

void TestFileCommands::save_keeps_the_file_permissions()
{
#ifndef Q_OS_UNIX
    QSKIP("POSIX permissions");
#else
    const QString file = path("private.txt");
    write_file(file, "old");
    // Owner read and write plus group read, an uncommon mask, so keeping it cannot happen by
    // chance through the default umask.
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                       | QFileDevice::WriteUser | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(file, perms));
    make_saveable(*editor);
    editor->_set_current_file(file);
    editor->_action_save();
    QCOMPARE(read_file(file), native(editor->_get_level_text().toUtf8()));
    // The rewritten file carries the same mask it had before.
    QCOMPARE(QFile::permissions(file), perms);
#endif
}

void TestFileCommands::save_as_over_existing_file_asks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("Save") << int(QMessageBox::Save) << true;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
    // NoButton stands for the box being closed without a choice; it must act like Cancel.
    QTest::newRow("closed") << int(QMessageBox::NoButton) << false;
}

void TestFileCommands::save_as_over_existing_file_asks()
{
    QFETCH(int, answer);
    QFETCH(bool, written);
    const QString file = path("exists.txt");
    write_file(file, "old content");
    make_saveable(*editor);
    editor->_set_saved(false);
    dialogs->file_answers << file;
    dialogs->button_answers << QMessageBox::StandardButton(answer);
    editor->_action_save_as();

    // At least two dialogs are checked before asked[1] is indexed; the exact count is checked
    // after the question's fields.
    QVERIFY(dialogs->asked.size() >= 2);
    const auto &q = dialogs->asked[1];
    QCOMPARE(q.icon, QMessageBox::Question);
    QCOMPARE(q.title, QStringLiteral("Overwrite?"));
    QCOMPARE(q.text, QStringLiteral("Overwrite existing file?"));
    QCOMPARE(q.buttons, QMessageBox::Save | QMessageBox::Cancel);
    // Cancel is the default button, so pressing Enter does not overwrite.
    QCOMPARE(q.default_button, QMessageBox::Cancel);
    QCOMPARE(dialogs->asked.size(), 2);
    if (written) {
        QCOMPARE(read_file(file), native(editor->_get_level_text().toUtf8()));
        QCOMPARE(editor->_current_file, file);
        QVERIFY(editor->_saved);
    } else {
        QCOMPARE(read_file(file), QByteArray("old content"));
        QVERIFY(editor->_current_file.isEmpty());
        QVERIFY(!editor->_saved);
        // A declined overwrite also adds nothing to the recent list.
        QCOMPARE(prefs::get_recent_files(), QStringList());
    }
}

void TestFileCommands::failed_checks_stop_before_any_dialog()
{
    make_saveable(*editor);
    put_cells(*editor, {{5, 5, PORTAL_BLUE}}); // one portal of a colour
    editor->_set_current_file(path("x.txt"));
    // Runs both commands through member-function pointers. Each must stop at the Invalid Level
    // message, before any chooser or write.
    for (auto command : {&PWKEditor::_action_save_as, &PWKEditor::_action_save}) {
        dialogs->asked.clear();
        (editor.get()->*command)();
        QCOMPARE(dialogs->asked.size(), 1);
        QCOMPARE(dialogs->asked[0].kind, QStringLiteral("message"));
        QCOMPARE(dialogs->asked[0].title, QStringLiteral("Invalid Level"));
    }
    // Neither command created the file, even though Save had a current file to write to.
    QVERIFY(!QFileInfo::exists(path("x.txt")));
}

void TestFileCommands::write_falls_back_to_in_place_where_folder_is_closed()
{
#ifndef Q_OS_UNIX
    QSKIP("POSIX permissions");
#else
    // A folder that allows no new file, holding a file that may be written.
    const QString folder = path("closed");
    const QString file = QDir(folder).filePath("level.txt");
    write_file(file, "old");
    using P = QFileDevice;
    // Read and enter, but no write bit: the folder can be listed and opened, but no new file can
    // be made in it.
    const auto read_enter = P::ReadOwner | P::ExeOwner | P::ReadGroup | P::ExeGroup
                            | P::ReadOther | P::ExeOther;
    const auto read_write = P::ReadOwner | P::WriteOwner | P::ReadGroup | P::WriteGroup
                            | P::ReadOther | P::WriteOther;
    // The temporary folder keeps owner write, while the closed folder below gets none.
    QFile::setPermissions(tmp->path(), read_enter | P::WriteOwner);
    QFile::setPermissions(file, read_write);
    // Only the file inside stays writable, so a write can happen only in place.
    QFile::setPermissions(folder, read_enter);
    // Root ignores permissions, so act as an ordinary user for the write.
    const bool as_root = geteuid() == 0;
    if (as_root && seteuid(65534) != 0)
        QSKIP("cannot drop to an ordinary user");
    // Probes whether the current user really cannot create a file in the folder. Without that, the
    // fallback would not be exercised.
    const bool folder_closed = !QFile(QDir(folder).filePath("probe")).open(QIODevice::WriteOnly);
    const WriteResult result = write_text_file(file, QStringLiteral("new\n"));
    // Root is regained before permissions are restored. Restoring happens before any check,
    // because a failing QVERIFY returns from the function at once.
    if (as_root)
        QVERIFY(seteuid(0) == 0);
    QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::WriteOwner);
    QVERIFY(folder_closed);
    QVERIFY2(result.ok, qPrintable(result.error));
#ifdef Q_OS_WIN
    QCOMPARE(read_file(file), QByteArray("new\r\n"));
#else
    QCOMPARE(read_file(file), QByteArray("new\n"));
#endif
    // No temporary or probe file is left in the folder.
    QCOMPARE(entries_in(folder), QStringList{"level.txt"});
#endif
}

void TestFileCommands::failed_in_place_save_keeps_old_file_data()
{
    QTest::addColumn<QByteArray>("old_bytes");
    QTest::addColumn<QString>("fate");
    // The level text is several hundred bytes; the limit below is 100.
    QTest::newRow("new text runs past the limit")
        << QByteArray("old\r\nlevel\xff") << QStringLiteral("The old file was left unchanged.");
    // The old file is 11 bytes in the first row and 2205 bytes here. The test expects the
    // message's closing words to differ with that length against the 100-byte limit.
    QTest::newRow("old file longer than the new text")
        << QByteArray("old level\r\n").repeated(200) + "\xfe end"
        << QStringLiteral("The old file was put back as it was.");
}

// A folder that allows no temporary file, so Save writes in place, and a
// file-size limit that interrupts the write.
void TestFileCommands::failed_in_place_save_keeps_old_file()
{
#ifndef Q_OS_UNIX
    QSKIP("needs RLIMIT_FSIZE and POSIX permissions");
#else
    QFETCH(QByteArray, old_bytes);
    QFETCH(QString, fate);
    const QString folder = path("closed");
    const QString file = QDir(folder).filePath("level.txt");
    write_file(file, old_bytes);
    using P = QFileDevice;
    const auto read_enter = P::ReadOwner | P::ExeOwner | P::ReadGroup | P::ExeGroup
                            | P::ReadOther | P::ExeOther;
    const auto read_write = P::ReadOwner | P::WriteOwner | P::ReadGroup | P::WriteGroup
                            | P::ReadOther | P::WriteOther;
    QFile::setPermissions(tmp->path(), read_enter | P::WriteOwner);
    QFile::setPermissions(file, read_write);
    QFile::setPermissions(folder, read_enter);
    make_saveable(*editor);
    editor->_set_current_file(file);
    editor->_set_saved(false);
    // Root ignores permissions, so act as an ordinary user for the save.
    const bool as_root = geteuid() == 0;
    if (as_root && seteuid(65534) != 0)
        QSKIP("cannot drop to an ordinary user");
    // Same probe as above, made while acting as the ordinary user.
    const bool folder_closed = !QFile(QDir(folder).filePath("probe")).open(QIODevice::WriteOnly);
    bool limited = false;
    {
        FileSizeLimit limit(100);
        // The result is recorded here and checked only after root is regained and the folder
        // reopened, so a failure does not leave the folder closed.
        limited = limit.ok();
        editor->_action_save();
    }
    if (as_root)
        QVERIFY(seteuid(0) == 0);
    QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::WriteOwner);
    QVERIFY(folder_closed);
    QVERIFY(limited);

    QCOMPARE(read_file(file), old_bytes);
    const QStringList got = dialogs->messages();
    QCOMPARE(got.size(), 1);
    // The error carries the system's description of EFBIG, then a sentence on what became of the
    // old file.
    QVERIFY2(got[0].startsWith(QStringLiteral("Error|Could not save: File too large. ")),
             qPrintable(got[0]));
    QVERIFY2(got[0].endsWith(fate), qPrintable(got[0]));
    QVERIFY(!editor->_saved);
    QCOMPARE(entries_in(folder), QStringList{"level.txt"});
#endif
}

void TestFileCommands::open_recent_without_files()
{
    prefs::add_to_recent(path("deleted.txt")); // listed but not on disk
    editor->_action_open_recent();
    // Listed entries missing on disk are skipped, so the list counts as empty.
    QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("Open Recent|No recent files.")});
    QCOMPARE(dialogs->asked[0].icon, QMessageBox::Information);
    QCOMPARE(dialogs->asked.size(), 1);
}

void TestFileCommands::open_recent_same_names_open_the_newer()
{
    const QString older = path("a/level.txt");
    const QString other = path("b/other.txt");
    const QString newer = path("c/level.txt");
    const QString gone = path("d/gone.txt");
    // Each file starts with a different cell code, so grid[0][0] tells which file was opened.
    write_file(older, "B X\n");
    write_file(other, "L X\n");
    write_file(newer, "G X\n");
    // Added in this order, the newest entry (newer) heads the list. gone is skipped because it
    // does not exist.
    for (const QString &p : {older, other, gone, newer})
        prefs::add_to_recent(p);

    for (const QString &choice : {QStringLiteral("level.txt"), QStringLiteral("other.txt")}) {
        dialogs->asked.clear();
        dialogs->item_answers << choice;
        editor->_action_open_recent();
        QCOMPARE(dialogs->asked.size(), 1);
        const auto &q = dialogs->asked[0];
        QCOMPARE(q.kind, QStringLiteral("item"));
        QCOMPARE(q.title, QStringLiteral("Open Recent\u2026"));
        QCOMPARE(q.text, QStringLiteral("Select level:"));
        if (choice == QLatin1String("level.txt")) {
            // Items are bare file names, newest first, with the duplicate kept. Choosing
            // "level.txt" opens the first match, the newer one.
            QCOMPARE(q.items, (QStringList{"level.txt", "other.txt", "level.txt"}));
            QCOMPARE(editor->_current_file, QDir::toNativeSeparators(newer));
            QCOMPARE(int(editor->grid[0][0]), int(CANDY_RED));
        } else {
            // Opening moved the newer level.txt to the head already.
            QCOMPARE(q.items, (QStringList{"level.txt", "other.txt", "level.txt"}));
            QCOMPARE(editor->_current_file, QDir::toNativeSeparators(other));
            QCOMPARE(int(editor->grid[0][0]), int(PORTAL_BLUE));
        }
    }
    // Opening other.txt moved it to the head of the recent list.
    QCOMPARE(prefs::get_recent_files().value(0), QDir::toNativeSeparators(other));
}

void TestFileCommands::open_recent_cancelled()
{
    write_file(path("one.txt"), "B X\n");
    prefs::add_to_recent(path("one.txt"));
    const Snapshot before = snapshot(*editor);
    // Opening cancelled leaves the level, the file and the saved flag exactly as they were.
    editor->_action_open_recent(); // no answer scripted: cancel
    QCOMPARE(dialogs->asked.size(), 1);
    QVERIFY(snapshot(*editor) == before);
}

void TestFileCommands::open_cloud_level_has_no_file()
{
    editor->_set_current_file(path("was.txt"));
    editor->_set_saved(false);
    // In "  BX", B sits at column 2 of row 0, which gives grid[2][0] below.
    editor->open_cloud_level(QStringLiteral("  BX\n") + QStringLiteral("   \n").repeated(17)
                             + QStringLiteral("survivalBonus=300\n"));
    QVERIFY(editor->_current_file.isEmpty());
    QVERIFY(editor->_saved);
    QCOMPARE(editor->survival_bonus, 300);
    QCOMPARE(int(editor->grid[2][0]), int(CANDYBAR));
    // A cloud level writes no key at all under the recent-files prefix, not just an empty list.
    QCOMPARE(prefs::get_keys().filter(prefs::RECENT_PREFIX), QStringList());
    QCOMPARE(dialogs->asked.size(), 0);
}

void TestFileCommands::quit_asks_only_with_unsaved_changes()
{
    // Quit hides the window, so it is shown again before each case to make isVisible meaningful.
    editor->show();
    editor->_action_quit();
    QCOMPARE(dialogs->asked.size(), 0);
    QVERIFY(!editor->isVisible());

    editor->show();
    editor->_set_saved(false);
    editor->_action_quit(); // the scripted answer is No
    QCOMPARE(dialogs->messages(),
             QStringList{QStringLiteral("Unsaved changes|You have unsaved changes. Quit anyway?")});
    // Answering No keeps the window open.
    QVERIFY(editor->isVisible());
}

// File › New, by its keys as a hand presses them (Ctrl let go before N): the
// question Quit asks when changes would go, then a fresh level with no file,
// one Undo away; the N of the chord picks no tool.
void TestFileCommands::new_asks_as_quit_does_data()
{
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("renewed");
    // The saved row queues no answer, since no question may be asked.
    QTest::newRow("saved: no question") << false << int(QMessageBox::NoButton) << true;
    QTest::newRow("unsaved, No") << true << int(QMessageBox::No) << false;
    QTest::newRow("unsaved, Yes") << true << int(QMessageBox::Yes) << true;
}

void TestFileCommands::new_asks_as_quit_does()
{
    QFETCH(bool, unsaved);
    QFETCH(int, answer);
    QFETCH(bool, renewed);
    // Key events reach the editor only through a shown window whose canvas has focus.
    show_with_canvas_focus(*editor);
    const QString file = path("kept.txt");
    // A level with non-default timer and bonus values, so a New that took effect is plain to see.
    write_file(file, write_level_text(grid_with({{0, 0, CANDY_RED}, {3, 3, BRICK}}), 1, 30, 500)
                         .toUtf8());
    editor->open_file(file);
    if (unsaved)
        editor->document().toggle_cell(5, 5, GRASS);
    const Snapshot before = snapshot(*editor);
    // An answer is queued only for rows that expect the question.
    if (answer != QMessageBox::NoButton)
        dialogs->button_answers << QMessageBox::StandardButton(answer);

    QWindow *window = editor->windowHandle();
    QTest::keyPress(window, Qt::Key_Control);
    QTest::keyPress(window, Qt::Key_N, Qt::ControlModifier);
    QTest::keyRelease(window, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyRelease(window, Qt::Key_N);

    QCOMPARE(dialogs->messages(),
             unsaved ? QStringList{QStringLiteral(
                           "Unsaved changes|You have unsaved changes. Start a new level anyway?")}
                     : QStringList());
    if (unsaved)
        QCOMPARE(dialogs->asked[0].default_button, QMessageBox::No);
    // The N release arrives after Ctrl is up, yet the tool is still BAR.
    QCOMPARE(editor->current_cell_type, BAR);
    if (!renewed) {
        QVERIFY(snapshot(*editor) == before);
        return;
    }
    QCOMPARE(editor->_current_file, QString());
    QVERIFY(editor->_saved);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Plumwick Level Editor"));
    // The fresh level: DOOR at (10, 10), BEAR at (14, 10), a timer of 3 minutes 0 seconds, and a
    // bonus of 100.
    QCOMPARE(editor->_get_level_text(),
             write_level_text(grid_with({{10, 10, DOOR}, {14, 10, BEAR}}), 3, 0, 100));
    QCOMPARE(editor->_undo_action->text(), QStringLiteral("Undo New Level"));
    editor->document().undo_stack().undo();
    // One undo restores the opened file's level, file name and saved state whole.
    QVERIFY(snapshot(*editor) == before);
}

// Undo takes an Open back whole, its file too: the next Save goes to the file
// the level came from, and the file that was opened is left as it is.
void TestFileCommands::save_after_undoing_an_open_writes_the_file_before()
{
    make_saveable(*editor);
    const QByteArray first = editor->_get_level_text().toUtf8();
    const QString earlier = path("earlier.txt");
    const QString opened = path("opened.txt");
    write_file(earlier, first);
    put_cells(*editor, {{7, 7, LADDER}});
    const QByteArray second = editor->_get_level_text().toUtf8();
    write_file(opened, second);
    // Two opens in a row, so undoing the second returns to earlier.txt as the current file.
    editor->open_file(earlier);
    editor->open_file(opened);
    QCOMPARE(editor->_current_file, opened);

    editor->_undo_action->trigger();
    put_cells(*editor, {{9, 3, BRICK}}); // something new to save
    editor->_set_saved(false);
    editor->_action_save();

    // Save went to the file restored by the undo, not to the file that was undone.
    QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("Saved|Saved as: earlier.txt")});
    QCOMPARE(read_file(opened), second);
    QVERIFY(read_file(earlier) != first);
    QCOMPARE(read_file(earlier), native_line_ends(editor->_get_level_text()).toUtf8());
}

// Only an Open carries its file through the history: after Save As, undo and
// redo leave Save writing to the new file, and the title's asterisk says
// whether the level is what that file holds.
void TestFileCommands::undo_and_redo_keep_the_file_save_writes()
{
    make_saveable(*editor);
    const QString one = path("one.txt");
    const QString two = path("two.txt");
    write_file(one, editor->_get_level_text().toUtf8());
    editor->open_file(one);
    const QByteArray one_bytes = read_file(one);
    // press and end_stroke together make one undoable click.
    QVERIFY(editor->document().press(3, 3, BRICK)); // a click
    editor->document().end_stroke();
    dialogs->file_answers << two;
    editor->_action_save_as();
    QCOMPARE(editor->_current_file, two);
    QVERIFY(editor->_saved);

    // Undo goes back past the edit, but the current file stays two.txt because Save As is not
    // carried through the history.
    editor->_undo_action->trigger();
    QCOMPARE(editor->_current_file, two);
    QVERIFY(!editor->_saved);
    // Qt shows an asterisk in place of [*] while the window is modified.
    QCOMPARE(editor->windowTitle(), QStringLiteral("two.txt[*] \u2013 Plumwick Level Editor"));
    QVERIFY(editor->isWindowModified());
    editor->_redo_action->trigger();
    QCOMPARE(editor->_current_file, two);
    QVERIFY(editor->_saved);
    QVERIFY(!editor->isWindowModified());

    // Back to the level one.txt holds: unsaved all the same, since two.txt is the file now.
    editor->_undo_action->trigger();
    // Saves the undone level into two.txt; one.txt keeps its bytes.
    editor->_action_save();
    QCOMPARE(read_file(one), one_bytes);
    QCOMPARE(read_file(two), native(editor->_get_level_text().toUtf8()));
    QVERIFY(editor->_saved);
}

// --- A level file named on the command line. --------------------------------------------

namespace {

const QString TRAILER = QStringLiteral("bonusTimer=95\nsurvivalBonus=300\n");

// The fresh level's rows with one code at (col, row).
QString rows_with(int col, int row, char code)
{
    // 18 rows of 29 spaces followed by an X, 30 characters each. Rows are indexed [row][column].
    QStringList rows;
    for (int r = 0; r < 18; ++r)
        rows << QString(29, u' ') + u'X';
    rows[10][10] = u'D';
    rows[10][14] = u'P';
    // Written last, so the code may replace D or P. rows_with(14, 10, 'P') gives the fresh rows
    // unchanged.
    rows[row][col] = QLatin1Char(code);
    return rows.join(u'\n') + u'\n';
}

} // namespace

void TestFileCommands::file_from_outside_opens_as_open_does_data()
{
    QTest::addColumn<QString>("given");     // as named on the command line, from tmp
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");

    QTest::newRow("a level") << "levels/given.txt" << true << "";
    // The ".." is resolved away: the stored file is the plain absolute path.
    QTest::newRow("a name relative to the working folder") << "levels/../levels/given.txt" << true
                                                           << "";
    QTest::newRow("missing") << "levels/missing.txt" << false
                             << "Error|Could not open file: No such file or directory";
    // A folder expects an error box whose exact wording is not fixed, so only the prefix is
    // checked.
    QTest::newRow("a folder") << "levels" << false << "";
}

void TestFileCommands::file_from_outside_opens_as_open_does()
{
    QFETCH(QString, given);
    QFETCH(bool, opens);
    QFETCH(QString, message);
    const QString level = rows_with(3, 3, 'G') + TRAILER;
    write_file(path(QStringLiteral("levels/given.txt")), level.toUtf8());
    const QString fresh = editor->_get_level_text();
    const QString absolute = path(QStringLiteral("levels/given.txt"));

    const QString before = QDir::currentPath();
    // The working folder is restored before the deferred open runs, so a relative name must
    // already be resolved when open_file_from_outside is called.
    QDir::setCurrent(tmp->path());
    editor->open_file_from_outside(given);
    QDir::setCurrent(before);
    // Nothing happens before start-up is over.
    QCOMPARE(editor->_get_level_text(), fresh);
    // Spins the event loop until the deferred open has either set a file or shown a box.
    QTRY_VERIFY(!editor->_current_file.isEmpty() || !dialogs->asked.isEmpty());

    if (opens) {
        QCOMPARE(editor->_get_level_text(), level);
        QCOMPARE(editor->_current_file, absolute);
        QVERIFY(editor->_saved);
        QCOMPARE(prefs::get_recent_files(), QStringList{QDir::toNativeSeparators(absolute)});
        // The chooser moves to the folder of the opened file, as it does for Open.
        QCOMPARE(prefs::get_chooser_dir(), path(QStringLiteral("levels")));
        QCOMPARE(dialogs->asked.size(), 0);
        return;
    }
    QCOMPARE(editor->_get_level_text(), fresh);
    QCOMPARE(editor->_current_file, QString());
    QCOMPARE(prefs::get_recent_files(), QStringList());
    // A failure shows exactly one box and changes neither the level nor the recent list.
    QCOMPARE(dialogs->asked.size(), 1);
    if (!message.isEmpty())
        QCOMPARE(dialogs->messages(), QStringList{message});
    else
        QVERIFY2(dialogs->messages().value(0).startsWith(QStringLiteral("Error|Could not open file: ")),
                 qPrintable(dialogs->messages().value(0)));
}

// A name the system handed over in bytes that are no text: the file may well
// be there, but cannot be named, and the box says that rather than "missing".
void TestFileCommands::file_from_outside_whose_name_is_no_text()
{
    const QString fresh = editor->_get_level_text();
    // The FileName::NotText flag marks the name as unreadable; the replacement characters only
    // give it a shape.
    editor->open_file_from_outside(path(QStringLiteral("levels/bad\ufffd\ufffdname.txt")),
                                   FileName::NotText);
    // The box comes later, from the event loop, so the test waits for it.
    QTRY_COMPARE(dialogs->asked.size(), 1);
    QCOMPARE(dialogs->messages(),
             QStringList{"Error|Could not open file: the file name cannot be read as text"});
    QCOMPARE(editor->_get_level_text(), fresh);
    QCOMPARE(editor->_current_file, QString());
}

void TestFileCommands::file_from_outside_opens_after_the_recovery_offer_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("recovered") << QMessageBox::Yes;
    QTest::newRow("declined") << QMessageBox::No;
}

void TestFileCommands::file_from_outside_opens_after_the_recovery_offer()
{
    QFETCH(QMessageBox::StandardButton, answer);
    // Two levels that differ from each other and from the fresh level: G at (3, 3) and * at (6,
    // 6).
    const QString given = rows_with(3, 3, 'G') + TRAILER;
    const QString left = rows_with(6, 6, '*') + TRAILER;
    write_file(path(QStringLiteral("given.txt")), given.toUtf8());
    const QString folder = path(QStringLiteral("recovery"));
    // A recovery file holding the level left behind, in the recovery folder the editor will scan.
    write_file(folder + QStringLiteral("/left.pwkrecovery"),
               encode_recovery({left, QString(), QDateTime::currentDateTimeUtc()}));

    // In the program's order: shown, then recovery (its offer after the first
    // frame), then the file.
    dialogs->button_answers.enqueue(answer);
    // Shown first, then recovery, then the file, matching the order the program itself uses.
    editor->show();
    editor->start_crash_recovery(folder);
    editor->open_file_from_outside(path(QStringLiteral("given.txt")));
    // Waits until the given file is open. Until then, the recovery offer may not yet have run.
    QTRY_COMPARE(editor->_current_file, path(QStringLiteral("given.txt")));
    // The offer came first, and the file was opened after it, whatever the answer.
    QCOMPARE(dialogs->asked.size(), 1);
    QCOMPARE(dialogs->asked[0].title, QStringLiteral("Recover Level"));
    QCOMPARE(editor->_get_level_text(), given);
    QVERIFY(editor->_saved);

    // A recovered level is one Undo away, unsaved again.
    editor->document().undo_stack().undo();
    // After undo, the recovered row shows the left-behind level, unsaved; the declined row shows
    // the fresh level.
    if (answer == QMessageBox::Yes) {
        QCOMPARE(editor->_get_level_text(), left);
        QVERIFY(!editor->_saved);
    } else {
        // The fresh level it replaced.
        QCOMPARE(editor->_get_level_text(),
                 rows_with(14, 10, 'P') + QStringLiteral("bonusTimer=180\nsurvivalBonus=100\n"));
    }
    // Leaves the level marked saved as the test ends; the undo had made it unsaved in the
    // recovered row.
    editor->_set_saved(true);
}

PWK_TEST_MAIN(TestFileCommands)
#include "test_file_commands.moc"
