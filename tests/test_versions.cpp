// Versions and reload on change in the real editor: what Save keeps, File ›
// Versions… and Restore, and what a change of the file on disk does, written
// by another process of this program.
#include "editor_fixture.h"
#include "file_watch.h"
#include "keyboard_reference.h"
#include "level_widget.h"
#include "raw_client.h"
#include "stdout_capture.h"
#include "temp_home.h"
#include "versions_dialog.h"
#include "virtual_display.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>

namespace {

// A 29-wide level whose first row is `row0`, with the fresh level's door and bear.
QString level_text(const QString &row0)
{
    QStringList rows;
    for (int row = 0; row < 18; ++row) {
        QString line = row == 10 ? QStringLiteral("          D   P              ") : QString(29, u' ');
        if (row == 0)
            line.replace(0, row0.size(), row0);
        rows << line + u'X';
    }
    return rows.join(u'\n') + QStringLiteral("\nbonusTimer=180\nsurvivalBonus=100\n");
}

// Another process writes the file: "write" truncates it and writes in place,
// "rename" writes a new file beside it and renames it over.
void write_from_another_process(const QString &how, const QString &path, const QByteArray &bytes)
{
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedChannels);
    writer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--writer"), how, path, QString::fromLatin1(bytes.toHex())});
    QVERIFY(writer.waitForFinished(10000));
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(writer.exitCode(), 0);
}

QList<QByteArray> version_bytes(PWKEditor &editor)
{
    QList<QByteArray> out;
    for (const LevelVersion &version : editor._versions.versions_of(editor._current_file))
        out << read_file(version.path);
    return out;
}

QString status_message(PWKEditor &editor)
{
    return editor.statusBar()->currentMessage();
}

} // namespace

class TestVersions : public QObject, protected EditorFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void three_saves_keep_two_versions();
    void unchanged_save_keeps_none();
    void save_as_over_a_file_keeps_it();
    void failing_store_still_saves_data();
    void failing_store_still_saves();
    void versions_dialog_restores_one_step();
    void versions_without_any_kept();

    void change_on_disk_reloads_a_saved_level_data();
    void change_on_disk_reloads_a_saved_level();
    void change_under_unsaved_changes_asks_data();
    void change_under_unsaved_changes_asks();
    void own_saves_reload_nothing();
    void removed_or_no_level_is_said_not_loaded_data();
    void removed_or_no_level_is_said_not_loaded();

    void keyboard_reference_tells_both();
    void real_window_saves_and_restores_on_a_display();

private:
    // Saves the level under `name` in the scratch folder with Save As.
    void save_as(const QString &name);
    void save();
    // An edit as a click makes it: the level is unsaved after it.
    void paint(int col, int row, CellType tool);
    QString level_path() const { return tmp->filePath(QStringLiteral("cave.txt")); }
};

void TestVersions::init()
{
    start();
}

void TestVersions::cleanup()
{
    stop();
}

void TestVersions::save_as(const QString &name)
{
    dialogs->file_answers.enqueue(tmp->filePath(name));
    if (QFileInfo::exists(tmp->filePath(name)))
        dialogs->button_answers.enqueue(QMessageBox::Save);
    editor->_action_save_as();
    QVERIFY(editor->_saved);
}

void TestVersions::save()
{
    editor->_action_save();
    QVERIFY(editor->_saved);
}

void TestVersions::paint(int col, int row, CellType tool)
{
    QVERIFY(editor->document().press(col, row, tool));
    editor->document().end_stroke();
}

void TestVersions::three_saves_keep_two_versions()
{
    load_rows(*editor, {"G"});
    save_as(QStringLiteral("cave.txt"));
    const QByteArray first = read_file(level_path());
    QCOMPARE(version_bytes(*editor), QList<QByteArray>{});
    paint(1, 0, BRICK);
    save();
    const QByteArray second = read_file(level_path());
    paint(2, 0, BRICK);
    save();
    QList<QByteArray> kept = version_bytes(*editor);
    std::sort(kept.begin(), kept.end());
    QList<QByteArray> expected{first, second};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(kept, expected);
    QVERIFY(first.startsWith("G                            X\n"));
    QVERIFY(second.startsWith("G*                           X\n"));
    // Never beside the level.
    QCOMPARE(QDir(tmp->path()).entryList(QDir::Files), QStringList{"cave.txt"});
}

void TestVersions::unchanged_save_keeps_none()
{
    load_rows(*editor, {"G"});
    save_as(QStringLiteral("cave.txt"));
    save();
    paint(1, 0, BRICK);
    paint(1, 0, BRICK); // and back: the same content as the file
    save();
    QCOMPARE(version_bytes(*editor), QList<QByteArray>{});
}

void TestVersions::save_as_over_a_file_keeps_it()
{
    write_file(level_path(), "someone else's level\n");
    load_rows(*editor, {"G"});
    save_as(QStringLiteral("cave.txt"));
    QCOMPARE(version_bytes(*editor), QList<QByteArray>{"someone else's level\n"});
}

void TestVersions::failing_store_still_saves_data()
{
    QTest::addColumn<bool>("read_only");
    QTest::newRow("a read-only data folder") << true;
    QTest::newRow("a file in the data folder's place") << false;
}

void TestVersions::failing_store_still_saves()
{
    QFETCH(bool, read_only);
    const QString root = tmp->filePath(QStringLiteral("data/versions"));
    if (read_only) {
        QVERIFY(QDir().mkpath(root));
        QVERIFY(QFile::setPermissions(root, QFile::ReadOwner | QFile::ExeOwner));
        // Whoever may write anywhere (root) ignores the bits.
        QFile probe(root + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("this user writes into read-only folders");
        }
    } else {
        write_file(root, "not a folder");
    }
    editor->_versions.set_root(root);
    load_rows(*editor, {"G"});
    save_as(QStringLiteral("cave.txt"));
    paint(1, 0, BRICK);
    StdoutCapture out;
    save();
    QVERIFY(read_file(level_path()).startsWith("G*                           X\n"));
    const QStringList lines = out.lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Could not keep a version of ")
                                 + QDir::toNativeSeparators(level_path()) + QStringLiteral(": ")),
             qPrintable(lines[0]));
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestVersions::versions_dialog_restores_one_step()
{
    load_rows(*editor, {"G"});
    save_as(QStringLiteral("cave.txt"));
    paint(1, 0, BRICK);
    save();
    paint(2, 0, BRICK);
    paint(3, 0, BRICK);
    save();
    const QStringList now_rows = level_rows_of(*editor, 0, 0);
    QCOMPARE(now_rows, QStringList{"G***"});

    // Read inside the dialog, checked once it has closed.
    QString title;
    QStringList labels;
    Grid newest_preview{}, oldest_preview{};
    dialogs->dialog_scripts.enqueue([&](QDialog &dialog) {
        auto &versions = dynamic_cast<VersionsDialog &>(dialog);
        versions.show();
        title = versions.windowTitle();
        QListWidget *list = versions.list();
        for (int row = 0; row < list->count(); ++row)
            labels << list->item(row)->text().section(QStringLiteral(" \u00b7 "), 1);
        if (list->count() != 2)
            return int(QDialog::Rejected);
        list->setCurrentRow(0);
        newest_preview = versions.preview()->preview_grid();
        list->setCurrentRow(1);
        oldest_preview = versions.preview()->preview_grid();
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->text().endsWith(u"3 cells differ"))
                list->setCurrentRow(row);
        QTest::mouseClick(versions.restore_button(), Qt::LeftButton);
        return versions.result();
    });
    const int steps = editor->document().undo_stack().count();
    editor->_action_versions();
    QCOMPARE(title, QStringLiteral("Versions of cave.txt"));
    // Newest first: "G*" differs from "G***" in two cells, "G" in three. The
    // two saves may share a time stamp; then either may come first.
    labels.sort();
    QCOMPARE(labels, (QStringList{"2 cells differ", "3 cells differ"}));
    if (oldest_preview[1][0] == BRICK)
        std::swap(newest_preview, oldest_preview);
    QCOMPARE(newest_preview[0][0], CANDY_RED);
    QCOMPARE(newest_preview[1][0], BRICK);
    QCOMPARE(newest_preview[2][0], EMPTY);
    QCOMPARE(oldest_preview[0][0], CANDY_RED);
    QCOMPARE(oldest_preview[1][0], EMPTY);
    QCOMPARE(level_rows_of(*editor, 0, 0), QStringList{"G"});
    QVERIFY(!editor->_saved);
    QCOMPARE(editor->_current_file, level_path());
    QCOMPARE(editor->document().undo_stack().count(), steps + 1);
    QCOMPARE(editor->_undo_action->text(), QStringLiteral("Undo Restore Version"));
    // The file keeps what was last saved.
    QVERIFY(read_file(level_path()).startsWith("G***                         X\n"));

    editor->document().undo_stack().undo();
    QCOMPARE(level_rows_of(*editor, 0, 0), QStringList{"G***"});
    QVERIFY(editor->_saved);
}

void TestVersions::versions_without_any_kept()
{
    load_rows(*editor, {"G"});
    save_as(QStringLiteral("cave.txt"));
    editor->_action_versions();
    QCOMPARE(dialogs->messages(),
             QStringList{"Versions|No versions of cave.txt are kept yet: each save over it "
                         "keeps the one it replaces."});
}

void TestVersions::change_on_disk_reloads_a_saved_level_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("written in place") << "write";
    QTest::newRow("saved by renaming over it") << "rename";
}

// Within 2 seconds, as one step, saved; a second change is seen as well, the
// watch having followed the file through the first.
void TestVersions::change_on_disk_reloads_a_saved_level()
{
    QFETCH(QString, how);
    load_rows(*editor, {"G"});
    save_as(QStringLiteral("cave.txt"));
    const int steps = editor->document().undo_stack().count();

    write_from_another_process(how, level_path(), level_text(QStringLiteral("G  U")).toUtf8());
    QTRY_COMPARE_WITH_TIMEOUT(level_rows_of(*editor, 0, 0), QStringList{"G  U"}, 2000);
    QVERIFY(editor->_saved);
    QVERIFY(!editor->_changed_bar->isVisible());
    QCOMPARE(editor->document().undo_stack().count(), steps + 1);
    QCOMPARE(editor->_undo_action->text(), QStringLiteral("Undo Reload Level"));
    QCOMPARE(status_message(*editor), QStringLiteral("Reloaded cave.txt: it changed on disk"));

    write_from_another_process(how, level_path(), level_text(QStringLiteral("G  UU")).toUtf8());
    QTRY_COMPARE_WITH_TIMEOUT(level_rows_of(*editor, 0, 0), QStringList{"G  UU"}, 2000);
    QCOMPARE(editor->document().undo_stack().count(), steps + 2);

    // Undone, the level is no longer the file's.
    editor->document().undo_stack().undo();
    QCOMPARE(level_rows_of(*editor, 0, 0), QStringList{"G  U"});
    QVERIFY(!editor->_saved);
}

void TestVersions::change_under_unsaved_changes_asks_data()
{
    QTest::addColumn<bool>("reload");
    QTest::newRow("Keep Mine") << false;
    QTest::newRow("Reload") << true;
}

void TestVersions::change_under_unsaved_changes_asks()
{
    QFETCH(bool, reload);
    show_with_canvas_focus(*editor);
    load_rows(*editor, {"G"});
    save_as(QStringLiteral("cave.txt"));
    paint(5, 0, BRICK);
    const QByteArray mine = level_file_bytes(editor->_get_level_text());
    const int window_height = editor->height();

    write_from_another_process(QStringLiteral("write"), level_path(),
                               level_text(QStringLiteral("G  U")).toUtf8());
    QTRY_VERIFY_WITH_TIMEOUT(editor->_changed_bar->isVisible(), 2000);
    QCOMPARE(editor->_changed_bar->message()->text(), QStringLiteral("The file changed on disk"));
    QCOMPARE(level_rows_of(*editor, 0, 0), QStringList{"G    *"});
    QVERIFY(!editor->_saved);
    // Above the grid, the window grown by it; the canvas keeps the keyboard.
    QVERIFY(editor->_changed_bar->geometry().bottom() < editor->_level_widget->geometry().top());
    QTRY_VERIFY(editor->height() > window_height);
    QVERIFY(editor->_level_widget->hasFocus());
    if (const QString shots = qEnvironmentVariable("PWK_KEEP_SHOTS"); !shots.isEmpty())
        editor->grab().save(shots + QStringLiteral("/changed-on-disk.png"));

    const int steps = editor->document().undo_stack().count();
    QTest::mouseClick(reload ? editor->_changed_bar->reload_button()
                             : editor->_changed_bar->keep_mine_button(),
                      Qt::LeftButton);
    QVERIFY(!editor->_changed_bar->isVisible());
    QTRY_COMPARE(editor->height(), window_height);
    if (reload) {
        QCOMPARE(level_rows_of(*editor, 0, 0), QStringList{"G  U"});
        QVERIFY(editor->_saved);
        QCOMPARE(editor->document().undo_stack().count(), steps + 1);
        QCOMPARE(version_bytes(*editor), QList<QByteArray>{mine});
        editor->document().undo_stack().undo();
        QCOMPARE(level_rows_of(*editor, 0, 0), QStringList{"G    *"});
        QVERIFY(!editor->_saved);
    } else {
        QCOMPARE(level_rows_of(*editor, 0, 0), QStringList{"G    *"});
        QVERIFY(!editor->_saved);
        QCOMPARE(editor->document().undo_stack().count(), steps);
        // The next Save writes the level over the change.
        save();
        QVERIFY(read_file(level_path()).startsWith("G    *                       X\n"));
    }
}

// The editor's saves, in place and by Save As over the same file, are seen by
// the watch and pass as no change.
void TestVersions::own_saves_reload_nothing()
{
    load_rows(*editor, {"G"});
    save_as(QStringLiteral("cave.txt"));
    QSignalSpy looked(editor->_file_watch, &FileWatch::looked);
    paint(1, 0, BRICK);
    save();
    QTRY_VERIFY_WITH_TIMEOUT(looked.count() > 0, 2000);
    looked.clear();
    paint(2, 0, BRICK);
    save_as(QStringLiteral("cave.txt"));
    QTRY_VERIFY_WITH_TIMEOUT(looked.count() > 0, 2000);
    const int steps = editor->document().undo_stack().count();
    QCOMPARE(editor->_undo_action->text(), QStringLiteral("Undo Paint"));
    QVERIFY(editor->_saved);
    QVERIFY(!editor->_changed_bar->isVisible());
    QVERIFY(!status_message(*editor).startsWith(u"Reloaded"));
    editor->_file_watch->check();
    QCOMPARE(editor->document().undo_stack().count(), steps);
}

void TestVersions::removed_or_no_level_is_said_not_loaded_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: the file is removed
    QTest::addColumn<QString>("message");
    QTest::newRow("removed") << QByteArray()
                             << "cave.txt was removed from disk; the level is kept as it is";
    QTest::newRow("not UTF-8") << QByteArray("\xff\xfe\x00\x01level", 9)
                               << "cave.txt changed on disk and is no level now; it was not loaded";
    QTest::newRow("a letter") << QByteArray("Dear designer,\nhello.\n")
                              << "cave.txt changed on disk and is no level now; it was not loaded";
}

void TestVersions::removed_or_no_level_is_said_not_loaded()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    load_rows(*editor, {"G"});
    save_as(QStringLiteral("cave.txt"));
    const int steps = editor->document().undo_stack().count();
    if (bytes.isEmpty())
        QVERIFY(QFile::remove(level_path()));
    else
        write_from_another_process(QStringLiteral("write"), level_path(), bytes);
    QTRY_COMPARE_WITH_TIMEOUT(status_message(*editor), message, 2000);
    QCOMPARE(level_rows_of(*editor, 0, 0), QStringList{"G"});
    QCOMPARE(editor->document().undo_stack().count(), steps);
    QVERIFY(!editor->_changed_bar->isVisible());

    // A level written there afterwards is read as any change.
    write_from_another_process(QStringLiteral("rename"), level_path(),
                               level_text(QStringLiteral("GU")).toUtf8());
    QTRY_COMPARE_WITH_TIMEOUT(level_rows_of(*editor, 0, 0), QStringList{"GU"}, 2000);
}

// Help › Keyboard Shortcuts names the Versions entry and the bar's two
// buttons, each line whole in the dialog as it opens.
void TestVersions::keyboard_reference_tells_both()
{
    QStringList lines;
    bool whole = true;
    dialogs->dialog_scripts.enqueue([&](QDialog &dialog) {
        auto *reference = qobject_cast<KeyboardReferenceDialog *>(&dialog);
        if (!reference)
            return int(QDialog::Rejected);
        reference->show();
        QTreeWidget *tree = reference->file_changes();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = tree->topLevelItem(i);
            lines << item->text(0) + u'|' + item->text(1);
            const QRect shown = tree->visualItemRect(item);
            whole = whole && shown.bottom() < tree->viewport()->height()
                    && tree->fontMetrics().horizontalAdvance(item->text(1)) + 8
                           <= tree->header()->sectionSize(1);
        }
        if (const QString shots = qEnvironmentVariable("PWK_KEEP_SHOTS"); !shots.isEmpty())
            reference->grab().save(shots + QStringLiteral("/keyboard-reference.png"));
        return int(QDialog::Accepted);
    });
    editor->_action_keyboard_shortcuts();
    QCOMPARE(lines, (QStringList{
                        "File \u203a Versions\u2026|What each save replaced, newest first",
                        "Restore in Versions|Makes it the level: one Undo, unsaved",
                        "File changed on disk, all saved|Read again: one Undo",
                        "Reload on the bar above the grid|Read again; yours is kept as a version first",
                        "Keep Mine on the bar above the grid|Keeps yours; Save writes it over the file",
                    }));
    QVERIFY(whole);
}

// The editor in a child of this program on a virtual display, under the X
// server's real pointer and keys: three edits each saved with Ctrl+S, File ›
// Versions… from the menu bar, the older version picked with the arrow key and
// restored with Return, and the level server serving the restored level. The
// child tells what its Versions dialog lists and previews, and photographs the
// screen for each version it previews.
void TestVersions::real_window_saves_and_restores_on_a_display()
{
    if (const QString missing = VirtualDisplay::missing_tools(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    TempHome home;
    VirtualDisplay x_server;
    if (!x_server.start())
        QSKIP(qPrintable(x_server.why()));
    auto xdo = [&](const QStringList &args) { return x_server.xdo(args); };
    const QString level = home.path(QStringLiteral("levels/cave.txt"));
    QVERIFY(QDir().mkpath(home.path(QStringLiteral("levels"))));
    // PWK_KEEP_SHOTS names a folder that keeps the screen photographs for a person to see.
    const QString kept_shots = qEnvironmentVariable("PWK_KEEP_SHOTS");
    const QString shots = kept_shots.isEmpty() ? home.path(QStringLiteral("shots")) : kept_shots;
    QVERIFY(QDir().mkpath(shots));

    QProcess child;
    child.setProcessEnvironment(x_server.environment(home.environment()));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--display-child"), level, shots});
    QStringList said;
    auto wait_for_line = [&](const QString &start) {
        return QTest::qWaitFor([&] {
            while (child.canReadLine())
                said << QString::fromUtf8(child.readLine()).trimmed();
            return std::any_of(said.begin(), said.end(),
                               [&](const QString &line) { return line.startsWith(start); });
        }, 15000);
    };
    auto line_starting = [&](const QString &start) {
        for (const QString &line : std::as_const(said))
            if (line.startsWith(start))
                return line;
        return QString();
    };
    QVERIFY2(wait_for_line(QStringLiteral("ready")), qPrintable(said.join(u'\n')));
    const quint16 port = line_starting(QStringLiteral("port ")).section(u' ', 1).toUShort();
    QVERIFY(port != 0);
    const QString window = x_server.wait_for_window(QStringLiteral("Plumwick"), child);
    QVERIFY2(!window.isEmpty(), qPrintable(x_server.why()));
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});

    // The child's tool is the bar ("-"); cells of 20 pixels below a menu bar of
    // about 22: the middle of (col, 0) is at (col * 20 + 10, 32).
    const QStringList rows{"G-", "G--", "G---"};
    for (int col = 1; col <= 3; ++col) {
        xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
             QString::number(col * 20 + 10), QStringLiteral("32"), QStringLiteral("click"),
             QStringLiteral("1")});
        xdo({QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("ctrl+s")});
        const QByteArray row0 = (rows[col - 1] + QString(29 - col - 1, u' ') + u'X').toUtf8();
        QTRY_VERIFY_WITH_TIMEOUT(read_file(level).startsWith(row0), 10000);
    }
    QCOMPARE(QDir(home.path(QStringLiteral("levels"))).entryList(QDir::Files),
             QStringList{"cave.txt"});

    // File is the menu bar's first title; Up from no entry reaches its last.
    xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("18"),
         QStringLiteral("10"), QStringLiteral("click"), QStringLiteral("1")});
    xdo({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")});
    const QString versions = x_server.wait_for_window(QStringLiteral("Versions of cave.txt"), child);
    QVERIFY2(!versions.isEmpty(), qPrintable(x_server.why()));
    QVERIFY2(wait_for_line(QStringLiteral("shot 0")), qPrintable(said.join(u'\n')));
    xdo({QStringLiteral("key"), QStringLiteral("--window"), versions, QStringLiteral("Down")});
    QVERIFY2(wait_for_line(QStringLiteral("shot 1")), qPrintable(said.join(u'\n')));
    QCOMPARE(line_starting(QStringLiteral("listed ")),
             QStringLiteral("listed 2: 1 cell differs | 2 cells differ"));
    QCOMPARE(line_starting(QStringLiteral("preview 0 ")), QStringLiteral("preview 0 G--"));
    QCOMPARE(line_starting(QStringLiteral("preview 1 ")), QStringLiteral("preview 1 G-"));
    QVERIFY(QFileInfo::exists(shots + QStringLiteral("/versions-1.png")));
    xdo({QStringLiteral("key"), QStringLiteral("--window"), versions, QStringLiteral("Return")});

    // The device fetches the restored level; the file keeps the last save.
    QTRY_COMPARE_WITH_TIMEOUT(parse_answer(exchange(port, "GET /pklevel.txt HTTP/1.0\r\n\r\n")).body,
                              level_text(QStringLiteral("G-")).toUtf8(), 10000);
    QVERIFY(read_file(level).startsWith("G---"));
    child.kill();
    child.waitForFinished(5000);
}

// --- The other process: writes the file as another program would. --------------------

int run_writer(const QString &how, const QString &path, const QByteArray &bytes)
{
    if (how == u"rename") {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return 1;
        return 0;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return 1;
    return 0;
}

// --- The editor on a display, for the test above. -------------------------------------

// Answers every message box with its default, names `save_path` for Save As,
// and reports what the Versions dialog lists and previews.
class DisplayChildSeam : public DialogSeam {
public:
    QString save_path;
    QString shots;

    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &,
                                        const QString &, QMessageBox::StandardButtons,
                                        QMessageBox::StandardButton default_button) override
    {
        return default_button == QMessageBox::NoButton ? QMessageBox::Ok : default_button;
    }
    QString get_save_file_name(QWidget *, const QString &, const QString &) override
    {
        return save_path;
    }
    int exec(QDialog &dialog) override
    {
        if (auto *versions = qobject_cast<VersionsDialog *>(&dialog)) {
            QStringList labels;
            for (int row = 0; row < versions->list()->count(); ++row)
                labels << versions->list()->item(row)->text().section(QStringLiteral(" \u00b7 "), 1);
            say(QStringLiteral("listed %1: %2").arg(labels.size()).arg(labels.join(" | ")));
            auto report = [this, versions] {
                const int row = versions->list()->currentRow();
                QString cells;
                for (int col = 0; col < 29; ++col)
                    cells += QLatin1Char(cell_char(versions->preview()->preview_grid()[col][0]));
                say(QStringLiteral("preview %1 %2").arg(row).arg(cells.trimmed()));
                // Once the X server has had the time to show it.
                QTimer::singleShot(300, versions, [this, row] {
                    QGuiApplication::primaryScreen()->grabWindow(0).save(
                        shots + QStringLiteral("/versions-%1.png").arg(row));
                    say(QStringLiteral("shot %1").arg(row));
                });
            };
            QObject::connect(versions->list(), &QListWidget::currentRowChanged, versions, report);
            QTimer::singleShot(0, versions, report);
        }
        return dialog.exec();
    }
    static void say(const QString &line)
    {
        std::fputs(qPrintable(line + u'\n'), stdout);
        std::fflush(stdout);
    }
};

int run_display_child(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PWKEditor"));
    QApplication::setOrganizationName(QStringLiteral("Harrowmoor"));
    init_pixmaps();
    PWKEditor editor;
    auto seam = std::make_unique<DisplayChildSeam>();
    seam->save_path = app.arguments().value(2);
    seam->shots = app.arguments().value(3);
    editor.set_dialog_seam(std::move(seam));
    QString error;
    const quint16 port = serve_on_loopback(editor, &error);
    if (port == 0) {
        DisplayChildSeam::say(QStringLiteral("no server: ") + error);
        return 2;
    }
    editor.show();
    if (!QTest::qWaitFor([&] { return editor.grid[14][10] == BEAR; }, 10000))
        return 3;
    // An untitled level with a candy, so Save checks pass and asks for a name.
    editor._load_level_data(level_text(QStringLiteral("G")));
    DisplayChildSeam::say(QStringLiteral("port %1").arg(port));
    DisplayChildSeam::say(QStringLiteral("ready"));
    return app.exec();
}

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--display-child") == 0)
        return run_display_child(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--writer") == 0)
        return run_writer(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                          QByteArray::fromHex(argv[4]));
    prepare_test_environment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PWKEditor"));
    QApplication::setOrganizationName(QStringLiteral("Harrowmoor"));
    init_pixmaps();
    TestVersions tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_versions.moc"
