// Crash recovery: the recovery file's format, finding the copies of editors that
// did not end normally, and the editor keeping, dropping and offering its copy,
// down to editors killed for real with SIGKILL.
#include "canvas_geometry.h"
#include "editor_fixture.h"
#include "level_server.h"
#include "level_widget.h"
#include "program_run.h"
#include "raw_client.h"
#include "recovery_file.h"
#include "stdout_capture.h"
#include "temp_home.h"
#include "virtual_display.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMouseEvent>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

// Each test function runs between the fixture's start and stop, which Qt Test calls as init and
// cleanup around it; the tests reach the editor, its scripted dialogs and a temporary folder
// through the fixture's editor, dialogs and tmp members.
class TestCrashRecovery : public QObject, public EditorFixture {
    Q_OBJECT
private slots:
    void init() { start(); }
    void cleanup() { stop(); }

    void encoded_bytes_are_stable();
    // Qt Test runs round_trip once for each row that round_trip_data adds, fetching the row's
    // values by column name; decode_refuses, offer_names_the_newest_and_keeps_the_rest and
    // killed_editor_is_offered_back pair with their _data functions the same way.
    void round_trip_data();
    void round_trip();
    void decode_refuses_data();
    void decode_refuses();
    void orphans_newest_first_live_skipped_invalid_moved_aside();

    // These drive the fixture's editor in this process, with the recovery folder inside the
    // temporary folder.
    void unsaved_level_is_kept_until_save_or_close();
    void drag_writes_once_after_it_ends();
    void unwritable_folder_is_one_line();
    void offer_names_the_newest_and_keeps_the_rest_data();
    void offer_names_the_newest_and_keeps_the_rest();

    // These start editors in child processes of this same test binary, kill them, and let the
    // fixture's editor find what they left behind.
    void killed_editor_is_offered_back_data();
    void killed_editor_is_offered_back();
    void editor_killed_after_saving_leaves_nothing_to_offer();
    void live_editors_are_never_offered();
    void real_program_killed_on_a_display();

public:
    // The editor as the program runs it, in a child process the tests kill.
    static int run_editing_child(int argc, char *argv[]);
};

namespace {

// The fresh level's rows with some cells set.
QString level_rows(const QList<std::tuple<int, int, char>> &cells)
{
    // Builds 18 rows of 30 characters each, 29 blanks then an X at the right edge; row 10 gets a D
    // at column 10 and a P at column 14, and each (col, row, code) then overwrites one cell, so
    // {5, 5, 'G'} puts G at index 5 of row 5. The text ends with a line break, so a trailer can be
    // appended as is.
    QStringList rows;
    for (int row = 0; row < 18; ++row)
        rows << QString(29, u' ') + u'X';
    rows[10][10] = u'D';
    rows[10][14] = u'P';
    for (const auto &[col, row, code] : cells)
        rows[row][col] = QLatin1Char(code);
    return rows.join(u'\n') + u'\n';
}

// The user's level: the fresh one with a candy and trailer numbers of its own.
const QString USER_TRAILER = QStringLiteral("bonusTimer=95\nsurvivalBonus=300\n");
// 18 rows of 30 characters plus a line break are 558 bytes; the trailer adds 14 for the timer line
// and 18 for the bonus line, so USER_LEVEL is 590 bytes, the figure decode_refuses_data checks and
// writes into its headers.
const QString USER_LEVEL = level_rows({{5, 5, 'G'}}) + USER_TRAILER;

// An HTTP/1.0 GET with no header fields; the empty line after the request line ends the request.
QByteArray level_request() { return "GET /pklevel.txt HTTP/1.0\r\n\r\n"; }

// What the editor serves to the device, from a loopback port of its own.
QByteArray served_level(PWKEditor &editor)
{
    QString error;
    const quint16 port = serve_on_loopback(editor, &error);
    // On a failed start the error text comes back in place of a body, so the caller's comparison
    // with level text fails and shows the reason.
    if (port == 0)
        return "server: " + error.toUtf8();
    return parse_answer(exchange(port, level_request())).body;
}

QStringList recovery_files(const QString &folder)
{
    // Only names ending in .pwkrecovery, sorted by name; the .lock and .invalid files beside them
    // are not matched, so counts taken here are of copies alone.
    return QDir(folder).entryList({QStringLiteral("*.pwkrecovery")}, QDir::Files, QDir::Name);
}

QStringList all_files(const QString &folder)
{
    // Hidden files are included, so lock files and any other leftovers count; an empty list means
    // the folder holds no files at all, or does not exist.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void click_cell(PWKEditor &editor, int col, int row)
{
    // Clicks the centre of the rectangle that cell_rect computes for the cell at the editor's
    // current cell size, on the canvas widget.
    QTest::mouseClick(editor.canvas(), Qt::LeftButton, Qt::NoModifier,
                      cell_rect(col, row, editor.cell_size()).center());
}

// Runs what is queued now, the deferred fresh level among it.
void settle()
{
    // Delivers the events already posted, then lets processEvents handle whatever those posted in
    // turn along with pending window events.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

RecoverySnapshot snapshot(const QString &file, const QString &utc_time, const QString &text)
{
    // The fields go in the order text, file, time; the trailing Z in the time makes fromString
    // give a UTC QDateTime, milliseconds kept.
    return {text, file, QDateTime::fromString(utc_time, Qt::ISODateWithMs)};
}

// --- The editor in a process of its own, killed for real. -----------------------------

// A home of its own, where an editing child can be started.
struct Home : TempHome {
    // Runs this test binary again with --editing-child, which main hands to run_editing_child; the
    // arguments are the level file, or "-" for none, then cells as "col,row" or the word save.
    std::unique_ptr<QProcess> start_editor(const QString &level_file, const QStringList &cells)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = environment();
        // The offscreen platform lets the child show its window with no display at all.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(env);
        // The child's errors appear among the test's own, while its standard output stays readable
        // through the QProcess, as editor_killed_after_saving_leaves_nothing_to_offer needs.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(),
                       QStringList{QStringLiteral("--editing-child"), level_file} + cells);
        return process;
    }
};

// Waits until the editors' copies are on disk: the edits were unsaved for the delay.
bool wait_for_copies(const QString &folder, int count)
{
    // Polls for up to 20 seconds until the count is exactly equal; copies appear only after the
    // editor's recovery delay following an edit.
    return QTest::qWaitFor([&] { return recovery_files(folder).size() == count; }, 20000);
}

void kill_editor(QProcess &process)
{
    // On Unix QProcess::kill sends SIGKILL, so the editor can neither remove its copy nor release
    // its lock file.
    process.kill();
    // Reaped, so the lock's process id is seen as gone.
    process.waitForFinished(10000);
}

QStringList recover_questions(const ScriptedDialogs &dialogs)
{
    // Only questions with this title count, so other questions, such as the one asked on close,
    // are left out.
    QStringList texts;
    for (const auto &asked : dialogs.asked)
        if (asked.title == u"Recover Level")
            texts << asked.text;
    return texts;
}

} // namespace

void TestCrashRecovery::encoded_bytes_are_stable()
{
    // One JSON line with its keys in sorted order, a line break, then the level text as is; length
    // counts the text's bytes, here 1 for X, 1 for its line break and 13 for the timer line,
    // making 15. The non-ASCII path character is written as its raw UTF-8 bytes, not escaped.
    const QByteArray bytes = encode_recovery(
        snapshot(QStringLiteral("/levels/caf\u00e9.txt"), QStringLiteral("2026-12-14T09:03:08.123Z"),
                 QStringLiteral("X\nbonusTimer=1\n")));
    QCOMPARE(bytes, QByteArray("{\"changed\":\"2026-12-14T09:03:08.123Z\",\"file\":\"/levels/caf\xc3\xa9.txt\","
                               "\"format\":\"Plumwick Level Editor recovery\",\"length\":15,"
                               "\"version\":1}\nX\nbonusTimer=1\n"));
}

void TestCrashRecovery::round_trip_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("untitled fresh level") << QString() << level_rows({}) + "bonusTimer=180\nsurvivalBonus=100\n";
    // JSON escapes the line break and quotes in the path, which keeps the header on its one line.
    QTest::newRow("path with a line break and quotes")
        << QStringLiteral("/home/d/odd \"name\"\nsecond line.txt") << USER_LEVEL;
    // Rows of 58 asterisks, wider than the fresh level's 30, and a negative timer: the decoder
    // still takes them back.
    QTest::newRow("full width, negative timer")
        << QStringLiteral("C:\\Levels\\wide.txt")
        << QString(QString(58, u'*') + u'\n').repeated(18) + "bonusTimer=-125\nsurvivalBonus=1500\n";
}

void TestCrashRecovery::round_trip()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    const RecoverySnapshot written = snapshot(file, QStringLiteral("2025-01-31T23:59:59.999Z"), text);
    // Encoding then decoding must return text, file and time unchanged, milliseconds and UTC
    // included.
    const RecoveryRead read = decode_recovery(encode_recovery(written));
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(read.snapshot.level_text, text);
    QCOMPARE(read.snapshot.current_file, file);
    QCOMPARE(read.snapshot.changed, QDateTime(QDate(2025, 1, 31), QTime(23, 59, 59, 999), Qt::UTC));
}

void TestCrashRecovery::decode_refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray text = USER_LEVEL.toUtf8();
    const QByteArray good = encode_recovery(
        snapshot(QStringLiteral("/l.txt"), QStringLiteral("2026-01-01T00:00:00.000Z"), USER_LEVEL));
    // Everything up to and including the first line break, that is the JSON line.
    const QByteArray header = good.left(good.indexOf('\n') + 1);
    // Only the header differs from a valid file; the level text after it is the 590 bytes of
    // USER_LEVEL.
    auto with_header = [&](const char *json) { return QByteArray(json) + '\n' + text; };
    // The unchanged file decodes, so every row below fails for its own change alone.
    QVERIFY(decode_recovery(good).ok);
    QCOMPARE(text.size(), 590);

    QTest::newRow("empty") << QByteArray();
    // The header without its line break and with no level after it.
    QTest::newRow("header only, no line end") << header.chopped(1);
    // Forty bytes short of the length the header states.
    QTest::newRow("cut in the level") << good.chopped(40);
    // Extra bytes after the stated length are refused as well, not ignored.
    QTest::newRow("bytes after the level") << good + "X\n";
    QTest::newRow("header not JSON") << "changed=now\n" + text;
    QTest::newRow("another format")
        << with_header(R"({"changed":"2026-01-01T00:00:00.000Z","file":"","format":"other","length":590,"version":1})");
    QTest::newRow("newer version")
        << with_header(R"({"changed":"2026-01-01T00:00:00.000Z","file":"","format":"Plumwick Level Editor recovery","length":590,"version":2})");
    QTest::newRow("a key missing")
        << with_header(R"({"changed":"2026-01-01T00:00:00.000Z","format":"Plumwick Level Editor recovery","length":590,"version":1})");
    QTest::newRow("a key too many")
        << with_header(R"({"changed":"2026-01-01T00:00:00.000Z","extra":0,"file":"","format":"Plumwick Level Editor recovery","length":590,"version":1})");
    QTest::newRow("file not text")
        << with_header(R"({"changed":"2026-01-01T00:00:00.000Z","file":7,"format":"Plumwick Level Editor recovery","length":590,"version":1})");
    QTest::newRow("time not a time")
        << with_header(R"({"changed":"yesterday","file":"","format":"Plumwick Level Editor recovery","length":590,"version":1})");
    // One byte short of 590 while the text is 590 bytes long.
    QTest::newRow("length wrong")
        << with_header(R"({"changed":"2026-01-01T00:00:00.000Z","file":"","format":"Plumwick Level Editor recovery","length":589,"version":1})");
    QByteArray bad_utf8 = good;
    // The fourth byte of the level text becomes 0xC3, a UTF-8 lead byte, followed by a blank that
    // cannot continue it; the length still matches, so only the encoding is wrong.
    bad_utf8[header.size() + 3] = char(0xC3);
    QTest::newRow("level not UTF-8") << bad_utf8;
    QByteArray crlf = text;
    crlf.replace("\n", "\r\n");
    // Each of the 20 line breaks, 18 rows and two trailer lines, grows by one byte: 590 becomes
    // 610, matching the header, so the CR LF itself is what gets the file refused.
    QTest::newRow("level with CR LF")
        << QByteArray(R"({"changed":"2026-01-01T00:00:00.000Z","file":"","format":"Plumwick Level Editor recovery","length":610,"version":1})")
               + '\n' + crlf;
    // The 18 rows alone are 558 bytes, matching the header, so the missing trailer is what gets
    // the file refused.
    QByteArray no_trailer = text.left(text.indexOf("bonusTimer"));
    QTest::newRow("level without its trailer")
        << QByteArray(R"({"changed":"2026-01-01T00:00:00.000Z","file":"","format":"Plumwick Level Editor recovery","length":558,"version":1})")
               + '\n' + no_trailer;
}

void TestCrashRecovery::decode_refuses()
{
    QFETCH(QByteArray, bytes);
    const RecoveryRead read = decode_recovery(bytes);
    // Every refusal must also give a reason that is not empty.
    QVERIFY(!read.ok);
    QVERIFY(!read.error.isEmpty());
}

void TestCrashRecovery::orphans_newest_first_live_skipped_invalid_moved_aside()
{
    const QString folder = tmp->filePath(QStringLiteral("recovery"));
    auto orphan_at = [&](const QString &name, const QString &time) {
        write_file(folder + u'/' + name,
                   encode_recovery(snapshot(QStringLiteral("/l/") + name, time, USER_LEVEL)));
    };
    // a is the oldest, c in the middle and b the newest, so newest first reads b, c, a whatever
    // the names' order.
    orphan_at(QStringLiteral("a.pwkrecovery"), QStringLiteral("2026-05-01T10:00:00.000Z"));
    orphan_at(QStringLiteral("b.pwkrecovery"), QStringLiteral("2026-05-03T10:00:00.000Z"));
    orphan_at(QStringLiteral("c.pwkrecovery"), QStringLiteral("2026-05-02T10:00:00.000Z"));
    write_file(folder + QStringLiteral("/broken.pwkrecovery"), "half a file");
    // A running editor's copy, its lock held by this process.
    RecoveryWriter live(folder);
    // Written in the background; wait makes sure the copy is on disk before the scan, and writes
    // confirms it was written once.
    live.write(snapshot(QStringLiteral("/l/live"), QStringLiteral("2026-06-01T10:00:00.000Z"),
                        USER_LEVEL));
    live.wait();
    QCOMPARE(live.writes(), 1);

    // Collects what is printed to standard output while it exists.
    StdoutCapture out;
    {
        // The orphans hold their locks for as long as this vector lives, which is only until the
        // end of the block.
        const std::vector<recovery::Orphan> orphans = recovery::take_orphans(folder);
        QStringList found;
        for (const auto &orphan : orphans) {
            found << orphan.snapshot.current_file;
            // Held while offered, so a second scan meanwhile passes it by.
            QVERIFY(QFileInfo::exists(orphan.path + QStringLiteral(".lock")));
        }
        QCOMPARE(found, (QStringList{"/l/b.pwkrecovery", "/l/c.pwkrecovery", "/l/a.pwkrecovery"}));
        // While they are held a second scan finds none, and the live copy's lock is also still
        // held.
        QVERIFY(recovery::take_orphans(folder).empty());
    }
    const QStringList lines = out.lines();
    // The broken file is reported in one line, and the three good orphans and the live copy print
    // nothing.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Recovery file ") + QDir::toNativeSeparators(folder)
                                 + QStringLiteral("/broken.pwkrecovery is not usable (")),
             qPrintable(lines[0]));
    QVERIFY(lines[0].endsWith(QStringLiteral("moved it to ") + QDir::toNativeSeparators(folder)
                              + QStringLiteral("/broken.pwkrecovery.invalid")));
    QCOMPARE(read_file(folder + QStringLiteral("/broken.pwkrecovery.invalid")), "half a file");
    // Released again: the next start sees them all, the broken one no more.
    QCOMPARE(recovery::take_orphans(folder).size(), size_t(3));
    // a, b, c and the live copy; the renamed broken file no longer matches the pattern.
    QCOMPARE(recovery_files(folder).size(), 4);
}

void TestCrashRecovery::unsaved_level_is_kept_until_save_or_close()
{
    const QString folder = tmp->filePath(QStringLiteral("recovery"));
    const QString level = tmp->filePath(QStringLiteral("levels/one.txt"));
    write_file(level, USER_LEVEL.toUtf8());
    editor->show();
    editor->start_crash_recovery(folder);
    // Lets the deferred fresh level arrive before the file is opened over it.
    settle();
    editor->open_file(level);
    // Opening a file is not an edit, so nothing is written yet, not even a lock.
    QCOMPARE(all_files(folder), QStringList());

    click_cell(*editor, 3, 2);
    QTRY_COMPARE_WITH_TIMEOUT(recovery_files(folder).size(), 1, 5000);
    const QString copy = folder + u'/' + recovery_files(folder)[0];
    const RecoveryRead read = decode_recovery(read_file(copy));
    QVERIFY2(read.ok, qPrintable(read.error));
    // The click turned the blank at column 3, row 2 into '-', on top of the user's G.
    QCOMPARE(read.snapshot.level_text, level_rows({{5, 5, 'G'}, {3, 2, '-'}}) + USER_TRAILER);
    QCOMPARE(read.snapshot.current_file, level);
    // The lock stays beside the copy while the editor runs.
    QVERIFY(QFileInfo::exists(copy + QStringLiteral(".lock")));
    // Nothing beside the user's own file.
    QCOMPARE(all_files(tmp->filePath(QStringLiteral("levels"))), QStringList{"one.txt"});
    QCOMPARE(read_file(level), USER_LEVEL.toUtf8());

    // Save: the level is on disk, the copy and its lock go.
    editor->_action_save();
    QVERIFY(editor->_saved);
    // The copy is removed in the background, so the check waits for the writer first.
    editor->_recovery->writer()->wait();
    QCOMPARE(all_files(folder), QStringList());

    // A refused close keeps it; a close that discards the changes removes it.
    click_cell(*editor, 4, 2);
    QTRY_COMPARE_WITH_TIMEOUT(recovery_files(folder).size(), 1, 5000);
    // The answer to the question asked on close: No keeps the window open, and the copy with it.
    dialogs->button_answers.enqueue(QMessageBox::No);
    QVERIFY(!editor->close());
    QVERIFY(editor->isVisible());
    QCOMPARE(recovery_files(folder).size(), 1);
    // Yes lets the close go ahead without saving, and the copy and its lock are removed.
    dialogs->button_answers.enqueue(QMessageBox::Yes);
    QVERIFY(editor->close());
    QCOMPARE(all_files(folder), QStringList());
    // The folder held nothing when recovery started, so no recovery question was asked.
    QCOMPARE(recover_questions(*dialogs), QStringList());
}

void TestCrashRecovery::drag_writes_once_after_it_ends()
{
    const QString folder = tmp->filePath(QStringLiteral("recovery"));
    editor->show();
    // Waiting until the window is exposed makes the canvas positions map to real screen positions
    // for the mouse events.
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    editor->start_crash_recovery(folder);
    settle();
    QWidget *canvas = editor->_level_widget;
    const int cs = editor->cell_size();
    auto move_to = [&](int col, int row) {
        const QPoint pos = cell_rect(col, row, cs).center();
        // A move with the left button in the buttons state, sent straight to the canvas and
        // handled at once.
        QMouseEvent move(QEvent::MouseMove, pos, canvas->mapToGlobal(pos), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
    };

    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, cell_rect(0, 3, cs).center());
    for (int col = 1; col < 20; ++col)
        move_to(col, 3);
    // Holding still for longer than the delay, the button still down.
    QTest::qWait(editor->RECOVERY_DELAY_MS + 700);
    for (int col = 20; col < 29; ++col)
        move_to(col, 3);
    // Waits for anything the writer may have started, so a write during the drag would show in the
    // count.
    editor->_recovery->writer()->wait();
    QCOMPARE(editor->_recovery->writer()->writes(), 0);
    QCOMPARE(recovery_files(folder).size(), 0);
    // Press at column 0, moves through 1 to 28, release at 28: 29 cells painted.
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, cell_rect(28, 3, cs).center());

    QTRY_COMPARE_WITH_TIMEOUT(editor->_recovery->writer()->writes(), 1, 5000);
    // A second wait past the delay shows the release made exactly one write, not one per cell.
    QTest::qWait(editor->RECOVERY_DELAY_MS + 700);
    editor->_recovery->writer()->wait();
    QCOMPARE(editor->_recovery->writer()->writes(), 1);
    const RecoveryRead read =
        decode_recovery(read_file(folder + u'/' + recovery_files(folder).value(0)));
    QVERIFY2(read.ok, qPrintable(read.error));
    // Row 3 holds '-' in columns 0 to 28, all 29 painted cells, and the X at column 29.
    QCOMPARE(read.snapshot.level_text.section(u'\n', 3, 3), QString(29, u'-') + u'X');
}

void TestCrashRecovery::unwritable_folder_is_one_line()
{
    // A regular file where the folder should be: no folder can be made there, even by root.
    write_file(tmp->filePath(QStringLiteral("data")), "not a folder");
    // The recovery folder would go inside what is a regular file.
    const QString folder = tmp->filePath(QStringLiteral("data/recovery"));
    editor->show();
    editor->start_crash_recovery(folder);
    settle();

    StdoutCapture out;
    click_cell(*editor, 3, 2);
    // The first failed write is reported within five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(out.lines().size(), 1, 5000);
    click_cell(*editor, 4, 2);
    click_cell(*editor, 5, 2);
    // Two more edits and a wait past the delay, yet still one line: the failure is told only once.
    QTest::qWait(editor->RECOVERY_DELAY_MS + 700);
    editor->_recovery->writer()->wait();
    const QStringList lines = out.lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Could not write the recovery file ")
                                 + QDir::toNativeSeparators(folder) + u'/'),
             qPrintable(lines[0]));
    QCOMPARE(editor->_recovery->writer()->writes(), 0);
    // The failure opens no dialog and leaves the edits in place: column 5, row 2 holds BAR and the
    // level stays unsaved.
    QCOMPARE(dialogs->asked.size(), 0);
    QCOMPARE(editor->grid[5][2], BAR);
    QVERIFY(!editor->_saved);
}

void TestCrashRecovery::offer_names_the_newest_and_keeps_the_rest_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Yes") << QMessageBox::Yes;
    QTest::newRow("No") << QMessageBox::No;
}

void TestCrashRecovery::offer_names_the_newest_and_keeps_the_rest()
{
    QFETCH(QMessageBox::StandardButton, answer);
    const QString folder = tmp->filePath(QStringLiteral("recovery"));
    const QString older_text = level_rows({{0, 0, '*'}}) + QStringLiteral("bonusTimer=61\nsurvivalBonus=200\n");
    const QString newer_text = level_rows({{1, 1, '#'}}) + QStringLiteral("bonusTimer=62\nsurvivalBonus=700\n");
    // The older copy names a file, the newer one is untitled and changed later the same day.
    write_file(folder + QStringLiteral("/older.pwkrecovery"),
               encode_recovery(snapshot(QStringLiteral("/levels/older.txt"),
                                        QStringLiteral("2026-03-01T08:00:00.000Z"), older_text)));
    write_file(folder + QStringLiteral("/newer.pwkrecovery"),
               encode_recovery(snapshot(QString(), QStringLiteral("2026-03-01T10:20:30.000Z"),
                                        newer_text)));

    // The answer is queued before recovery starts, since the question comes while settling.
    dialogs->button_answers.enqueue(answer);
    editor->start_crash_recovery(folder);
    settle();
    // Only the newest copy is offered; the older one waits for a later start.
    QCOMPARE(dialogs->asked.size(), 1);
    const auto asked = dialogs->asked[0];
    QCOMPARE(asked.title, QStringLiteral("Recover Level"));
    // The untitled wording, and the time in local time to the minute; with TZ set to UTC in main
    // it matches the stored time, seconds dropped.
    QCOMPARE(asked.text, QStringLiteral("Unsaved changes to an untitled level were left behind when "
                                        "the editor last stopped (last changed 2026-03-01 10:20)."
                                        "\n\nRecover them?"));
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked.default_button, QMessageBox::Yes);
    QCOMPARE(asked.icon, QMessageBox::Question);

    // The offered copy is taken away whatever the answer; the other copy stays.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/newer.pwkrecovery")));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/older.pwkrecovery")));
    if (answer == QMessageBox::Yes) {
        QCOMPARE(editor->_get_level_text(), newer_text);
        QCOMPARE(editor->_current_file, QString());
        QVERIFY(!editor->_saved);
        // The recovered level is this editor's own copy now, as it stood when last changed.
        QCOMPARE(recovery_files(folder).size(), 2);
        const RecoveryRead own = decode_recovery(read_file(editor->_recovery->writer()->path()));
        QVERIFY2(own.ok, qPrintable(own.error));
        QCOMPARE(own.snapshot.level_text, newer_text);
        QCOMPARE(own.snapshot.changed, QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30), Qt::UTC));
    } else {
        // No leaves the fresh level with its default trailer, marked saved, and so with no copy of
        // its own.
        QCOMPARE(editor->_get_level_text(), level_rows({}) + "bonusTimer=180\nsurvivalBonus=100\n");
        QVERIFY(editor->_saved);
        QCOMPARE(recovery_files(folder), QStringList{"older.pwkrecovery"});
    }

    // The next start offers the older one, naming its file.
    PWKEditor next;
    // The second editor gets scripted dialogs of its own, kept apart from the fixture's.
    auto seam = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs &next_dialogs = *seam;
    next.set_dialog_seam(std::move(seam));
    next.start_crash_recovery(folder);
    settle();
    // A named file is quoted in the question and shown with native separators.
    QCOMPARE(recover_questions(next_dialogs),
             QStringList{"Unsaved changes to \"" + QDir::toNativeSeparators("/levels/older.txt")
                         + "\" were left behind when the editor last stopped (last changed "
                           "2026-03-01 08:00).\n\nRecover them?"});
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/older.pwkrecovery")));
}

void TestCrashRecovery::killed_editor_is_offered_back_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Yes brings it back") << QMessageBox::Yes;
    QTest::newRow("No deletes it") << QMessageBox::No;
}

void TestCrashRecovery::killed_editor_is_offered_back()
{
    QFETCH(QMessageBox::StandardButton, answer);
    Home home;
    const QString level = home.path(QStringLiteral("levels/mine.txt"));
    write_file(level, USER_LEVEL.toUtf8());
    // Three clicks on top of the user's level: columns 3 and 4 of row 2, and column 20 of the last
    // row.
    auto killed = home.start_editor(level, {"3,2", "4,2", "20,17"});
    QVERIFY(wait_for_copies(home.recovery(), 1));
    kill_editor(*killed);
    // CrashExit confirms the child was killed and did not stop on its own.
    QCOMPARE(killed->exitStatus(), QProcess::CrashExit);
    // Nothing removed the files when the child died, so the lock stays beside the copy.
    QCOMPARE(all_files(home.recovery()).size(), 2); // the copy and its stale lock

    // The next start, in the same data folder.
    dialogs->button_answers.enqueue(answer);
    editor->show();
    editor->start_crash_recovery(home.recovery());
    // Polled rather than settled, as the offer may come some turns after the start.
    QTRY_COMPARE_WITH_TIMEOUT(recover_questions(*dialogs).size(), 1, 5000);
    QVERIFY(recover_questions(*dialogs)[0].startsWith(
        "Unsaved changes to \"" + QDir::toNativeSeparators(level) + "\" were left behind"));
    // Neither answer touches the user's file.
    QCOMPARE(read_file(level), USER_LEVEL.toUtf8());
    if (answer == QMessageBox::Yes) {
        // The served level has all three clicks over the user's G and keeps the user's trailer.
        QCOMPARE(QString::fromUtf8(served_level(*editor)),
                 level_rows({{5, 5, 'G'}, {3, 2, '-'}, {4, 2, '-'}, {20, 17, '-'}})
                     + USER_TRAILER);
        QCOMPARE(editor->_current_file, level);
        QVERIFY(!editor->_saved);
        // Only this editor's own copy is left.
        QCOMPARE(recovery_files(home.recovery()).size(), 1);
        // The killed editor's copy is gone; the one left is this editor's writer's file.
        QCOMPARE(home.recovery() + u'/' + recovery_files(home.recovery())[0],
                 editor->_recovery->writer()->path());
        // Quitting without saving: the user chose to discard, nothing is left.
        dialogs->button_answers.enqueue(QMessageBox::Yes);
        QVERIFY(editor->close());
        QCOMPARE(all_files(home.recovery()), QStringList());
    } else {
        QCOMPARE(QString::fromUtf8(served_level(*editor)),
                 level_rows({}) + QStringLiteral("bonusTimer=180\nsurvivalBonus=100\n"));
        QCOMPARE(editor->_current_file, QString());
        QVERIFY(editor->_saved);
        QCOMPARE(all_files(home.recovery()), QStringList());
    }
}

// The editor in a process of its own edits, keeps its copy, saves and is killed
// right after: the next start finds nothing to offer and the level is in its file.
void TestCrashRecovery::editor_killed_after_saving_leaves_nothing_to_offer()
{
    Home home;
    const QString level = home.path(QStringLiteral("levels/mine.txt"));
    write_file(level, USER_LEVEL.toUtf8());
    // One click, then a save once the copy is on disk.
    auto killed = home.start_editor(level, {"3,2", "save"});
    QByteArray out;
    // Output is gathered across reads, as one read may hold only part of the line; the child
    // prints it only after its writer has finished removing the copy.
    QVERIFY(QTest::qWaitFor([&] { return (out += killed->readAllStandardOutput()).contains("saved\n"); },
                            30000));
    kill_editor(*killed);
    QCOMPARE(QString::fromUtf8(read_file(level)),
             level_rows({{5, 5, 'G'}, {3, 2, '-'}}) + USER_TRAILER);
    // The save removed the copy and its lock before the kill, so the kill leaves nothing behind.
    QCOMPARE(all_files(home.recovery()), QStringList());

    editor->show();
    editor->start_crash_recovery(home.recovery());
    // Waits and then settles, giving any offer time to come, before checking that none came.
    QTest::qWait(300);
    settle();
    QCOMPARE(recover_questions(*dialogs), QStringList());
}

void TestCrashRecovery::live_editors_are_never_offered()
{
    Home home;
    const QString level = home.path(QStringLiteral("levels/b.txt"));
    write_file(level, USER_LEVEL.toUtf8());
    // a edits the fresh untitled level, b the file; both stay running.
    auto a = home.start_editor(QStringLiteral("-"), {"1,1"});
    auto b = home.start_editor(level, {"2,2"});
    QVERIFY(wait_for_copies(home.recovery(), 2));

    editor->start_crash_recovery(home.recovery());
    settle();
    // Both copies are locked by live processes, so nothing is offered and both stay.
    QCOMPARE(recover_questions(*dialogs), QStringList());
    QCOMPARE(recovery_files(home.recovery()).size(), 2);

    kill_editor(*a);
    // offer scans the folder again; only a's lock is now stale.
    editor->_recovery->offer();
    QCOMPARE(recover_questions(*dialogs).size(), 1);
    QVERIFY(recover_questions(*dialogs)[0].startsWith(u"Unsaved changes to an untitled level "));
    QCOMPARE(recovery_files(home.recovery()).size(), 1);
    // A second scan asks nothing new: a's copy is gone and b is still running.
    editor->_recovery->offer();
    QCOMPARE(recover_questions(*dialogs).size(), 1);

    kill_editor(*b);
    editor->_recovery->offer();
    // Once b is killed its copy is offered, naming its file, and the folder holds no copies.
    QCOMPARE(recover_questions(*dialogs).size(), 2);
    QVERIFY(recover_questions(*dialogs)[1].startsWith(
        "Unsaved changes to \"" + QDir::toNativeSeparators(level) + "\" "));
    QCOMPARE(recovery_files(home.recovery()), QStringList());
}

// The program itself on a virtual display, edited with real clicks of the X
// server's pointer, then killed. Where no X server can be started this is skipped;
// the tests above cover the same with the editor in a child of this program.
void TestCrashRecovery::real_program_killed_on_a_display()
{
    if (const QString missing = VirtualDisplay::missing_tools(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    Home home;
    VirtualDisplay x_server;
    if (!x_server.start())
        QSKIP(qPrintable(x_server.why()));
    // The display's variables layered over the home's environment.
    const QProcessEnvironment env = x_server.environment(home.environment());
    auto xdo = [&](const QStringList &args) { return x_server.xdo(args); };

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The real editor program rather than a child of this test binary.
    program.start(program_path());
    QVERIFY(program.waitForStarted(10000));
    // Waits for the program's main window by its title, giving up if the program ends first.
    const QString window = x_server.wait_for_window(QStringLiteral("Plumwick Level Editor"), program);
    QVERIFY2(!window.isEmpty(), qPrintable(x_server.why()));
    // On the screen and with the focus, as a window manager would give it.
    QVERIFY2(x_server.focus(window), qPrintable(x_server.why()));
    // Cells of 20 pixels below a menu bar of about 22: the middle of (3, 2) and (6, 4).
    for (const auto &[x, y] : {std::pair{70, 72}, std::pair{130, 112}})
        xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
             window, QString::number(x), QString::number(y), QStringLiteral("click"),
             QStringLiteral("1")});
    // Each click is an edit, so a single copy appears once the recovery delay has passed.
    QVERIFY(wait_for_copies(home.recovery(), 1));
    kill_editor(program);

    dialogs->button_answers.enqueue(QMessageBox::Yes);
    editor->show();
    editor->start_crash_recovery(home.recovery());
    QTRY_COMPARE_WITH_TIMEOUT(recover_questions(*dialogs).size(), 1, 5000);
    // The program started with no file: the two clicked cells on the fresh level with its default
    // trailer, untitled and unsaved.
    QCOMPARE(QString::fromUtf8(served_level(*editor)),
             level_rows({{3, 2, '-'}, {6, 4, '-'}}) + QStringLiteral("bonusTimer=180\nsurvivalBonus=100\n"));
    QVERIFY(!editor->_saved);
    QCOMPARE(editor->_current_file, QString());
    dialogs->button_answers.enqueue(QMessageBox::Yes);
    // Yes to the close question discards the level, taking the copy and its lock with it.
    QVERIFY(editor->close());
    QCOMPARE(all_files(home.recovery()), QStringList());
}

// --- The editing child: the editor as the program runs it, then a few clicks. ---------

int TestCrashRecovery::run_editing_child(int argc, char *argv[])
{
    // The child returns from main before the test's QApplication is made, so it builds its own.
    QApplication app(argc, argv);
    // The same names main sets for the tests.
    QApplication::setApplicationName(QStringLiteral("PWKEditor"));
    QApplication::setOrganizationName(QStringLiteral("Harrowmoor"));
    init_pixmaps();
    PWKEditor editor;
    editor.show();
    // Unlike in the tests, no folder is given here.
    editor.start_crash_recovery();
    // Waits for the fresh level to be in place, column 14, row 10 holding BEAR where the level
    // text has its P, before opening or clicking; exit codes 2 and 3 tell the two timeouts apart.
    if (!QTest::qWaitFor([&] { return editor.grid[14][10] == BEAR; }, 10000))
        return 2;
    const QStringList args = app.arguments();
    // "-" keeps the fresh untitled level.
    if (args.value(2) != u"-")
        editor.open_file(args.value(2));
    for (const QString &cell : args.mid(3)) {
        if (cell != u"save") {
            // "col,row" split at the comma.
            click_cell(editor, cell.section(u',', 0, 0).toInt(), cell.section(u',', 1, 1).toInt());
            continue;
        }
        // Saved once the copy is on disk, so there is one to take away; told once it is gone.
        if (!QTest::qWaitFor([&] { return editor._recovery->writer()->writes() > 0; }, 20000))
            return 3;
        // Dialogs go through a scripted seam from here on, in a child no one can answer.
        editor.set_dialog_seam(std::make_unique<ScriptedDialogs>());
        editor._action_save();
        // Waits until the writer has finished removing the copy before telling the parent.
        editor._recovery->writer()->wait();
        std::fputs("saved\n", stdout);
        // Standard output is a pipe here, so without the flush the line could stay in the buffer
        // until the kill.
        std::fflush(stdout);
    }
    // Keeps the editor running, its copy and lock in place, until the parent kills it.
    return app.exec();
}

int main(int argc, char *argv[])
{
    // Times in the question are local: one zone for every run.
    qputenv("TZ", "UTC");
    // The child is routed off before prepare_test_environment, so that function never runs in the
    // child.
    if (argc > 1 && qstrcmp(argv[1], "--editing-child") == 0)
        return TestCrashRecovery::run_editing_child(argc, argv);
    prepare_test_environment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PWKEditor"));
    QApplication::setOrganizationName(QStringLiteral("Harrowmoor"));
    init_pixmaps();
    // qExec receives the command line, so test function names and Qt Test options given there
    // apply.
    TestCrashRecovery tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_crash_recovery.moc"
