// Versions and reload on change in the real editor: what Save keeps, File ›
// Versions… and Restore, and what a change of the file on disk does, written
// by another process of this program. The same on a real display is in
// test_versions_display.
#include "canvas_geometry.h"
#include "editor_fixture.h"
#include "file_watch.h"
#include "keyboard_reference.h"
#include "level_pictures.h"
#include "level_widget.h"
#include "stdout_capture.h"
#include "versions_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalSpy>
#include <QStatusBar>
#include <QHeaderView>
#include <QTreeWidget>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>

namespace {

// Another process writes the file: "write" truncates it and writes in place,
// "rename" writes a new file beside it and renames it over.
void write_from_another_process(const QString &how, const QString &path, const QByteArray &bytes)
{
    // Runs this same test binary in writer mode. The bytes travel as hex, so NUL and high bytes
    // survive the command line.
    QProcess writer;
    // The child's output goes straight to this process's stdout and stderr.
    writer.setProcessChannelMode(QProcess::ForwardedChannels);
    // `main` recognizes exactly these four arguments after the program path and hands them to
    // `run_writer`.
    writer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--writer"), how, path, QString::fromLatin1(bytes.toHex())});
    // Waits at most 10 seconds. The child must exit normally with code 0, which `run_writer`
    // returns only when every byte was written.
    QVERIFY(writer.waitForFinished(10000));
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(writer.exitCode(), 0);
}

QString status_message(PWKEditor &editor)
{
    // The message currently shown in the editor's status bar, or an empty string when none is
    // shown.
    return editor.statusBar()->currentMessage();
}

} // namespace

// `start` and `stop` from the fixture set up and tear down the editor, the scripted `dialogs` and
// the scratch folder `tmp` for each test.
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
    void change_waits_for_the_stroke();
    void opening_the_file_again_settles_the_bar();
    void own_saves_reload_nothing();
    void removed_or_no_level_is_said_not_loaded_data();
    void removed_or_no_level_is_said_not_loaded();

    void keyboard_reference_tells_both();

private:
    // Saves the level under `name` in the scratch folder with Save As.
    void save_as(const QString &name);
    void save();
    // An edit as a click makes it: the level is unsaved after it.
    void paint(int col, int row, CellType tool);
    // The one level file that most tests save, change and watch.
    QString level_path() const { return tmp->filePath(QStringLiteral("cave.txt")); }

private:
    // Reads every version kept for the current file, in the order `versions_of` lists them. Tests
    // that don't depend on that order sort the result.
    static QList<QByteArray> version_bytes(PWKEditor &editor);
};

QList<QByteArray> TestVersions::version_bytes(PWKEditor &editor)
{
    QList<QByteArray> out;
    for (const LevelVersion &version : editor._versions.versions_of(editor._current_file))
        out << read_file(version.path);
    return out;
}

// Runs before every test, so each starts with a new editor and an empty scratch folder.
void TestVersions::init()
{
    start();
}

void TestVersions::cleanup()
{
    stop();
}

// When the file already exists, a Save answer is queued as well, for the overwrite question that
// then comes.
void TestVersions::save_as(const QString &name)
{
    dialogs->file_answers.enqueue(tmp->filePath(name));
    if (QFileInfo::exists(tmp->filePath(name)))
        dialogs->button_answers.enqueue(QMessageBox::Save);
    // After the dialog answers are used up, the level must count as saved.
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
    // `press` must return true. `end_stroke` then closes the stroke, as the button's release
    // would.
    QVERIFY(editor->document().press(col, row, tool));
    editor->document().end_stroke();
}

void TestVersions::three_saves_keep_two_versions()
{
    load_rows(*editor, {"G"});
    // The first save creates the file and replaces nothing, so it keeps no version.
    save_as(QStringLiteral("cave.txt"));
    const QByteArray first = read_file(level_path());
    QCOMPARE(version_bytes(*editor), QList<QByteArray>{});
    paint(1, 0, BRICK);
    save();
    const QByteArray second = read_file(level_path());
    paint(2, 0, BRICK);
    save();
    // Each later save keeps what it replaced: the second keeps the first file and the third keeps
    // the second.
    QList<QByteArray> kept = version_bytes(*editor);
    // Both lists are sorted, because the order that `versions_of` returns isn't relied on.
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
    // A save with no change, and a save after an edit and its reversal, write the same bytes as
    // the file already holds. Neither keeps a version.
    save();
    paint(1, 0, BRICK);
    paint(1, 0, BRICK); // and back: the same content as the file
    save();
    QCOMPARE(version_bytes(*editor), QList<QByteArray>{});
}

void TestVersions::save_as_over_a_file_keeps_it()
{
    // A file that the editor never wrote is there before Save As goes over it.
    write_file(level_path(), "someone else's level\n");
    load_rows(*editor, {"G"});
    save_as(QStringLiteral("cave.txt"));
    // Saving over that file keeps its bytes as the first version.
    QCOMPARE(version_bytes(*editor), QList<QByteArray>{"someone else's level\n"});
}

void TestVersions::failing_store_still_saves_data()
{
    // `read_only` true makes the versions folder unwritable. False puts a plain file where the
    // folder should be.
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
        // Owner read and search only, so creating a version inside it fails.
        QVERIFY(QFile::setPermissions(root, QFile::ReadOwner | QFile::ExeOwner));
        // Whoever may write anywhere (root) ignores the bits.
        QFile probe(root + QStringLiteral("/probe"));
        // When the probe can be written anyway, the permission bits don't stop this user and the
        // row can't test anything, so it is skipped.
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
    // Captures stdout only around the one save, so exactly one line must be printed.
    StdoutCapture out;
    save();
    // The level still reaches the file even though keeping the version failed.
    QVERIFY(read_file(level_path()).startsWith("G*                           X\n"));
    const QStringList lines = out.lines();
    QCOMPARE(lines.size(), 1);
    // The path in the message uses the platform's native separators.
    QVERIFY2(lines[0].startsWith(QStringLiteral("Could not keep a version of ")
                                 + QDir::toNativeSeparators(level_path()) + QStringLiteral(": ")),
             qPrintable(lines[0]));
    // Gives back write permission, so the scratch folder can be removed at cleanup.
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
    // Three saves write "G", "G*" and "G***", so the two kept versions are "G" and "G*".
    const QStringList now_rows = level_rows_of(*editor, 0, 0);
    QCOMPARE(now_rows, QStringList{"G***"});

    // Read inside the dialog, checked once it has closed.
    QString title;
    QStringList labels;
    Grid newest_preview{}, oldest_preview{};
    // Runs when the editor shows the dialog. It records the title, the labels and both previews,
    // selects the "3 cells differ" entry and clicks Restore.
    dialogs->dialog_scripts.enqueue([&](QDialog &dialog) {
        auto &versions = dynamic_cast<VersionsDialog &>(dialog);
        versions.show();
        title = versions.windowTitle();
        QListWidget *list = versions.list();
        for (int row = 0; row < list->count(); ++row)
            labels << list->item(row)->text().section(QStringLiteral(" \u00b7 "), 1);
        // With anything other than two entries, the dialog is rejected, and the checks after it
        // then fail.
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
    // When the second entry turns out to be "G*", the list came in the other order, so the
    // previews are swapped back.
    if (oldest_preview[1][0] == BRICK)
        std::swap(newest_preview, oldest_preview);
    QCOMPARE(newest_preview[0][0], CANDY_RED);
    QCOMPARE(newest_preview[1][0], BRICK);
    QCOMPARE(newest_preview[2][0], EMPTY);
    QCOMPARE(oldest_preview[0][0], CANDY_RED);
    QCOMPARE(oldest_preview[1][0], EMPTY);
    // Restore makes the "G" version the level as one step, and leaves it unsaved against the same
    // file.
    QCOMPARE(level_rows_of(*editor, 0, 0), QStringList{"G"});
    QVERIFY(!editor->_saved);
    QCOMPARE(editor->_current_file, level_path());
    QCOMPARE(editor->document().undo_stack().count(), steps + 1);
    QCOMPARE(editor->_undo_action->text(), QStringLiteral("Undo Restore Version"));
    // The file keeps what was last saved.
    QVERIFY(read_file(level_path()).startsWith("G***                         X\n"));

    // Undoing the restore gives back "G***", which matches the file, so the level counts as saved
    // again.
    editor->document().undo_stack().undo();
    QCOMPARE(level_rows_of(*editor, 0, 0), QStringList{"G***"});
    QVERIFY(editor->_saved);
}

void TestVersions::versions_without_any_kept()
{
    load_rows(*editor, {"G"});
    save_as(QStringLiteral("cave.txt"));
    editor->_action_versions();
    // With nothing kept, the editor shows a message and no dialog.
    QCOMPARE(dialogs->messages(),
             QStringList{"Versions|No versions of cave.txt are kept yet: each save over it "
                         "keeps the one it replaces."});
}

void TestVersions::change_on_disk_reloads_a_saved_level_data()
{
    // "write" truncates the file in place. "rename" replaces it with a new file under the same
    // name.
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

    write_from_another_process(how, level_path(), level_text_with_first_row(QStringLiteral("G  U")).toUtf8());
    // The level must follow the file within 2000 ms, as one Reload step, with no bar and the level
    // saved.
    QTRY_COMPARE_WITH_TIMEOUT(level_rows_of(*editor, 0, 0), QStringList{"G  U"}, 2000);
    QVERIFY(editor->_saved);
    QVERIFY(!editor->_changed_bar->isVisible());
    QCOMPARE(editor->document().undo_stack().count(), steps + 1);
    QCOMPARE(editor->_undo_action->text(), QStringLiteral("Undo Reload Level"));
    QCOMPARE(status_message(*editor), QStringLiteral("Reloaded cave.txt: it changed on disk"));

    // A second change, after the first "rename" replaced the file, must be seen as well.
    write_from_another_process(how, level_path(), level_text_with_first_row(QStringLiteral("G  UU")).toUtf8());
    QTRY_COMPARE_WITH_TIMEOUT(level_rows_of(*editor, 0, 0), QStringList{"G  UU"}, 2000);
    QCOMPARE(editor->document().undo_stack().count(), steps + 2);

    // Undone, the level is no longer the file's.
    editor->document().undo_stack().undo();
    // Undoing the reload gives back "G  U", which no longer matches the file, so the level becomes
    // unsaved.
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
    // The bytes that the editor would write for the edited level, kept to compare with the version
    // that Reload keeps.
    const QByteArray mine = level_file_bytes(editor->_get_level_text());
    const int window_height = editor->height();

    write_from_another_process(QStringLiteral("write"), level_path(),
                               level_text_with_first_row(QStringLiteral("G  U")).toUtf8());
    // An external change under unsaved edits shows the bar and leaves the level and its edit
    // alone.
    QTRY_VERIFY_WITH_TIMEOUT(editor->_changed_bar->isVisible(), 2000);
    QCOMPARE(editor->_changed_bar->message()->text(), QStringLiteral("The file changed on disk"));
    QCOMPARE(level_rows_of(*editor, 0, 0), QStringList{"G    *"});
    QVERIFY(!editor->_saved);
    // Above the grid, the window grown by it; the canvas keeps the keyboard.
    QVERIFY(editor->_changed_bar->geometry().bottom() < editor->_level_widget->geometry().top());
    QTRY_VERIFY(editor->height() > window_height);
    QVERIFY(editor->_level_widget->hasFocus());
    // Only when the environment variable names a folder, a picture of the window is saved into it.
    if (const QString shots = qEnvironmentVariable("PWK_KEEP_SHOTS"); !shots.isEmpty())
        editor->grab().save(shots + QStringLiteral("/changed-on-disk.png"));

    const int steps = editor->document().undo_stack().count();
    // Clicks Reload or Keep Mine as the row says. The bar hides and the window returns to its old
    // height.
    QTest::mouseClick(reload ? editor->_changed_bar->reload_button()
                             : editor->_changed_bar->keep_mine_button(),
                      Qt::LeftButton);
    QVERIFY(!editor->_changed_bar->isVisible());
    QTRY_COMPARE(editor->height(), window_height);
    if (reload) {
        // Reload reads the file as one step and keeps the unsaved level as a version first.
        // Undoing that step brings back the edit, unsaved.
        QCOMPARE(level_rows_of(*editor, 0, 0), QStringList{"G  U"});
        QVERIFY(editor->_saved);
        QCOMPARE(editor->document().undo_stack().count(), steps + 1);
        QCOMPARE(version_bytes(*editor), QList<QByteArray>{mine});
        editor->document().undo_stack().undo();
        QCOMPARE(level_rows_of(*editor, 0, 0), QStringList{"G    *"});
        QVERIFY(!editor->_saved);
    } else {
        // Keep Mine pushes no step and changes nothing in the level.
        QCOMPARE(level_rows_of(*editor, 0, 0), QStringList{"G    *"});
        QVERIFY(!editor->_saved);
        QCOMPARE(editor->document().undo_stack().count(), steps);
        // The next Save writes the level over the change.
        save();
        QVERIFY(read_file(level_path()).startsWith("G    *                       X\n"));
    }
}

// A change seen while the button is held waits for the release: the bar
// growing the window would move the grid under the pointer mid-stroke.
void TestVersions::change_waits_for_the_stroke()
{
    show_with_canvas_focus(*editor);
    load_rows(*editor, {"G"});
    save_as(QStringLiteral("cave.txt"));
    // `looked` fires each time the watch has checked the file.
    QSignalSpy looked(editor->_file_watch, &FileWatch::looked);
    QWidget *canvas = editor->_level_widget;
    const int cs = editor->cell_size();
    // The button goes down at cell (5, 3) and stays down while the other process writes.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, cell_rect(5, 3, cs).center());
    write_from_another_process(QStringLiteral("write"), level_path(),
                               level_text_with_first_row(QStringLiteral("G  U")).toUtf8());
    // The watch has looked at the file, but with the button still down the bar must not appear.
    QTRY_VERIFY_WITH_TIMEOUT(looked.count() > 0, 2000);
    QVERIFY(!editor->_changed_bar->isVisible());
    QTest::mouseMove(canvas, cell_rect(7, 3, cs).center());
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, cell_rect(7, 3, cs).center());
    // The stroke from column 5 to 7 on row 3 lands where it was drawn: the grid did not move under
    // it.
    QCOMPARE(level_rows_of(*editor, 3, 3), QStringList{"     ---"});
    // After the release, the bar comes up.
    QTRY_VERIFY_WITH_TIMEOUT(editor->_changed_bar->isVisible(), 2000);
}

// Open… of the file the bar asks about reads what it holds now: nothing is
// left to ask.
void TestVersions::opening_the_file_again_settles_the_bar()
{
    load_rows(*editor, {"G"});
    save_as(QStringLiteral("cave.txt"));
    paint(5, 0, BRICK);
    write_from_another_process(QStringLiteral("write"), level_path(),
                               level_text_with_first_row(QStringLiteral("G  U")).toUtf8());
    // `asking()` is true once the watch waits on the user about the change.
    QTRY_VERIFY_WITH_TIMEOUT(editor->_file_watch->asking(), 2000);
    // Opening the same path reads the new contents, ends the question and makes the level saved.
    editor->open_file(level_path());
    QCOMPARE(level_rows_of(*editor, 0, 0), QStringList{"G  U"});
    QVERIFY(!editor->_file_watch->asking());
    QVERIFY(editor->_saved);
    // And the next change is measured against what was opened.
    write_from_another_process(QStringLiteral("write"), level_path(),
                               level_text_with_first_row(QStringLiteral("G  UU")).toUtf8());
    QTRY_COMPARE_WITH_TIMEOUT(level_rows_of(*editor, 0, 0), QStringList{"G  UU"}, 2000);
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
    // The watch does look after the editor's own save, yet sees no change. The spy is cleared so
    // the Save As below gets its own wait.
    QTRY_VERIFY_WITH_TIMEOUT(looked.count() > 0, 2000);
    looked.clear();
    paint(2, 0, BRICK);
    save_as(QStringLiteral("cave.txt"));
    QTRY_VERIFY_WITH_TIMEOUT(looked.count() > 0, 2000);
    const int steps = editor->document().undo_stack().count();
    // The newest step is still the paint: no Reload step was pushed by either save.
    QCOMPARE(editor->_undo_action->text(), QStringLiteral("Undo Paint"));
    QVERIFY(editor->_saved);
    QVERIFY(!editor->_changed_bar->isVisible());
    QVERIFY(!status_message(*editor).startsWith(u"Reloaded"));
    // An explicit check right after the saves must also push no step.
    editor->_file_watch->check();
    QCOMPARE(editor->document().undo_stack().count(), steps);
}

void TestVersions::removed_or_no_level_is_said_not_loaded_data()
{
    // Each row's message is what the status bar must show for that kind of change.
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
    // An empty row removes the file. Any other row has the other process write its bytes.
    if (bytes.isEmpty())
        QVERIFY(QFile::remove(level_path()));
    else
        write_from_another_process(QStringLiteral("write"), level_path(), bytes);
    QTRY_COMPARE_WITH_TIMEOUT(status_message(*editor), message, 2000);
    // Neither a removed file nor a file that isn't a level changes the level, adds a step or shows
    // the bar.
    QCOMPARE(level_rows_of(*editor, 0, 0), QStringList{"G"});
    QCOMPARE(editor->document().undo_stack().count(), steps);
    QVERIFY(!editor->_changed_bar->isVisible());

    // A level written there afterwards is read as any change.
    write_from_another_process(QStringLiteral("rename"), level_path(),
                               level_text_with_first_row(QStringLiteral("GU")).toUtf8());
    QTRY_COMPARE_WITH_TIMEOUT(level_rows_of(*editor, 0, 0), QStringList{"GU"}, 2000);
}

// Help › Keyboard Shortcuts names the Versions entry and the bar's two
// buttons, each line whole in the dialog as it opens.
void TestVersions::keyboard_reference_tells_both()
{
    QStringList lines;
    bool whole = true;
    // Any other dialog is rejected. For the reference dialog, each row of the file-changes tree is
    // read as both columns joined by "|".
    dialogs->dialog_scripts.enqueue([&](QDialog &dialog) {
        auto *reference = qobject_cast<KeyboardReferenceDialog *>(&dialog);
        if (!reference)
            return int(QDialog::Rejected);
        reference->show();
        QTreeWidget *tree = reference->file_changes();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = tree->topLevelItem(i);
            lines << item->text(0) + u'|' + item->text(1);
            // A row counts as whole when it ends above the bottom of the viewport and its second
            // column's text plus 8 pixels fits that column's width.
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
    // The five rows in the order the tree shows them.
    QCOMPARE(lines, (QStringList{
                        "File \u203a Versions\u2026|What each save replaced, newest first",
                        "Restore in Versions|Makes it the level: one Undo, unsaved",
                        "File changed on disk, all saved|Read again: one Undo",
                        "Reload on the bar above the grid|Read again; yours is kept as a version first",
                        "Keep Mine on the bar above the grid|Keeps yours; Save writes it over the file",
                    }));
    QVERIFY(whole);
}

// --- The other process: writes the file as another program would. --------------------

int run_writer(const QString &how, const QString &path, const QByteArray &bytes)
{
    // "rename" writes through QSaveFile, which writes a separate file and renames it over the path
    // on commit. Any short write or failed step returns 1.
    if (how == u"rename") {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return 1;
        return 0;
    }
    // Any other `how` truncates the file and writes in place, returning 1 when the file won't open
    // or not every byte was written.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return 1;
    return 0;
}

int main(int argc, char *argv[])
{
    // Writer mode takes exactly four arguments after the program path. It returns before any
    // application object exists, so the child writes and exits at once.
    if (argc == 5 && qstrcmp(argv[1], "--writer") == 0)
        return run_writer(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                          QByteArray::fromHex(argv[4]));
    // Prepared before the QApplication is built.
    prepare_test_environment();
    QApplication app(argc, argv);
    // Application and organization names decide where QSettings and QStandardPaths put their files
    // for the editor.
    QApplication::setApplicationName(QStringLiteral("PWKEditor"));
    QApplication::setOrganizationName(QStringLiteral("Harrowmoor"));
    init_pixmaps();
    TestVersions tc;
    // Lets QFINDTESTDATA look for files relative to this source file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_versions.moc"
