// The Recent menu's commands and the About and Tips boxes, against a real settings store.
#include "dialogs.h"
#include "prefs.h"
#include "pwkeditor.h"
#include "editor_fixture.h"
#include "scripted_dialogs.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

class TestRecentCommands : public QObject, protected EditorFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void add_to_recent_puts_last_chosen_first();
    void add_to_recent_cancelled_adds_nothing();
    // QTest pairs each _data slot with the test of the same name and runs that test once per row
    // it adds, fetching the columns with QFETCH.
    void clear_missing_recent_data();
    void clear_missing_recent();
    void clear_all_recent_data();
    void clear_all_recent();
    void browse_recent_runs_the_local_browser();
    void about_names_version_build_and_qt();
    void tips_text();

private:
    // path gives a file inside the fixture's temporary folder; native turns it into the separator
    // form the checks below expect the recent list to hold.
    QString path(const QString &name) const { return QDir(tmp->path()).filePath(name); }
    QString native(const QString &name) const { return QDir::toNativeSeparators(path(name)); }
    // Existing files first, then missing ones, each added in order.
    void add_files(int existing, int missing);

};

void TestRecentCommands::init()
{
    start();
}

void TestRecentCommands::cleanup()
{
    stop();
}

// add_files(1, 2) writes here0.txt, then adds it, gone0.txt and gone1.txt, giving three entries of
// which two are missing: the "Clear 2 missing file(s), leaving 1?" case.
void TestRecentCommands::add_files(int existing, int missing)
{
    for (int i = 0; i < existing; ++i) {
        // The file is written before it is added, so it exists on disk and counts as present; the
        // gone files never exist.
        write_file(path(QStringLiteral("here%1.txt").arg(i)), "X\n");
        prefs::add_to_recent(path(QStringLiteral("here%1.txt").arg(i)));
    }
    for (int i = 0; i < missing; ++i)
        prefs::add_to_recent(path(QStringLiteral("gone%1.txt").arg(i)));
}

void TestRecentCommands::add_to_recent_puts_last_chosen_first()
{
    for (const char *name : {"a.txt", "b.txt", "c.txt", "old.txt"})
        write_file(path(name), "X\n");
    prefs::add_to_recent(path("old.txt"));
    prefs::add_to_recent(path("b.txt"));
    prefs::set_chooser_dir(tmp->path());
    // An unsaved edit and a current file are set up so the checks at the end show that adding to
    // Recent neither opens, saves nor changes the level.
    put_cells(*editor, {{3, 3, BRICK}});
    editor->_set_saved(false);
    editor->_set_current_file(path("current.txt"));
    const Grid grid_before = editor->grid;

    // The scripted chooser answers with a, b, c in that order, which the list must hold as c, b,
    // a.
    dialogs->files_answers << QStringList{path("a.txt"), path("b.txt"), path("c.txt")};
    editor->_action_add_to_recent();

    QCOMPARE(dialogs->asked.size(), 1);
    QCOMPARE(dialogs->asked[0].kind, QStringLiteral("open-many"));
    QCOMPARE(dialogs->asked[0].title, QStringLiteral("Add to Recent\u2026"));
    // The chooser starts in the folder stored by set_chooser_dir.
    QCOMPARE(dialogs->asked[0].dir, tmp->path());
    // b.txt moved up rather than being listed twice.
    QCOMPARE(prefs::get_recent_files(),
             (QStringList{native("c.txt"), native("b.txt"), native("a.txt"), native("old.txt")}));
    // Nothing else moved.
    QVERIFY(editor->grid == grid_before);
    QVERIFY(!editor->_saved);
    QCOMPARE(editor->_current_file, path("current.txt"));
    QCOMPARE(prefs::get_chooser_dir(), tmp->path());
}

void TestRecentCommands::add_to_recent_cancelled_adds_nothing()
{
    // No answer is queued for the chooser, so the command must add no key with the recent prefix.
    editor->_action_add_to_recent();
    QCOMPARE(prefs::get_keys().filter(prefs::RECENT_PREFIX), QStringList());
}

void TestRecentCommands::clear_missing_recent_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("missing");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("entries_after");

    // NoButton means no answer is queued: with nothing missing only an information box is shown,
    // and in "box closed" the question gets no answer and clears nothing, so all three entries
    // stay.
    QTest::newRow("nothing missing, three present")
        << 3 << 0 << int(QMessageBox::NoButton)
        << "No missing files to clear. 3 file(s) present." << 3;
    QTest::newRow("empty list") << 0 << 0 << int(QMessageBox::NoButton)
                                << "No missing files to clear. 0 file(s) present." << 0;
    QTest::newRow("two missing, Cancel") << 1 << 2 << int(QMessageBox::Cancel)
                                         << "Clear 2 missing file(s), leaving 1?" << 3;
    QTest::newRow("two missing, OK") << 1 << 2 << int(QMessageBox::Ok)
                                     << "Clear 2 missing file(s), leaving 1?" << 1;
    QTest::newRow("one missing, none present, OK")
        << 0 << 1 << int(QMessageBox::Ok) << "Clear 1 missing file(s), leaving 0?" << 0;
    QTest::newRow("box closed") << 2 << 1 << int(QMessageBox::NoButton)
                                << "Clear 1 missing file(s), leaving 2?" << 3;
}

void TestRecentCommands::clear_missing_recent()
{
    QFETCH(int, existing);
    QFETCH(int, missing);
    QFETCH(int, answer);
    QFETCH(QString, text);
    QFETCH(int, entries_after);
    add_files(existing, missing);
    // A key outside the scheme is never touched.
    prefs::set_string(QStringLiteral("RecentFile1"), path("gone-too.txt"));
    const QStringList present = prefs::get_recent_files();
    // Only a real button is queued; NoButton rows leave the box unanswered.
    if (answer != QMessageBox::NoButton)
        dialogs->button_answers << QMessageBox::StandardButton(answer);

    editor->_action_clear_missing_recent();

    QCOMPARE(dialogs->asked.size(), 1);
    const auto &box = dialogs->asked[0];
    QCOMPARE(box.title, QStringLiteral("Clear Missing Recent"));
    QCOMPARE(box.text, text);
    // The box depends on whether anything is missing: an information box when nothing is,
    // otherwise a question with OK and Cancel that defaults to Cancel.
    if (missing == 0) {
        QCOMPARE(box.icon, QMessageBox::Information);
    } else {
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.default_button, QMessageBox::Cancel);
    }
    // Counts only keys starting with RecentFile2, so the RecentFile1 key is left out; "two
    // missing, OK" goes from 3 to 1, Cancel keeps 3.
    QCOMPARE(prefs::get_keys().filter(QRegularExpression("^RecentFile2")).size(), entries_after);
    // The list read before the action must read the same afterwards, whichever button was pressed;
    // what was removed shows only in the key count above.
    QCOMPARE(prefs::get_recent_files(), present);
    QCOMPARE(prefs::get_string(QStringLiteral("RecentFile1")), path("gone-too.txt"));
}

void TestRecentCommands::clear_all_recent_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("OK") << int(QMessageBox::Ok) << true;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
}

void TestRecentCommands::clear_all_recent()
{
    QFETCH(int, answer);
    QFETCH(bool, cleared);
    // Two present files and one missing give three recent keys, all removed on OK and all kept on
    // Cancel.
    add_files(2, 1);
    dialogs->button_answers << QMessageBox::StandardButton(answer);
    editor->_action_clear_all_recent();

    QCOMPARE(dialogs->asked.size(), 1);
    const auto &box = dialogs->asked[0];
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.title, QStringLiteral("Clear All Recent"));
    QCOMPARE(box.text, QStringLiteral("Clear the entire recent files list?"));
    QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.default_button, QMessageBox::Cancel);
    QCOMPARE(prefs::get_keys().filter(prefs::RECENT_PREFIX).size(), cleared ? 0 : 3);
    // The files themselves are never touched.
    QVERIFY(QFile::exists(path("here0.txt")));
    QVERIFY(QFile::exists(path("here1.txt")));

    // The earlier box is dropped so index 0 is Open Recent's box, whose "No recent files." text
    // must appear only when the list was cleared.
    dialogs->asked.clear();
    editor->_action_open_recent();
    QCOMPARE(dialogs->asked[0].text == QLatin1String("No recent files."), cleared);
}

void TestRecentCommands::browse_recent_runs_the_local_browser()
{
    write_file(path("one.txt"), "  G X\n");
    prefs::add_to_recent(path("one.txt"));
    QString title;
    // cloud starts true and parent null, so the checks below fail unless the script actually ran
    // and read the dialog.
    bool cloud = true;
    QWidget *parent = nullptr;
    QStringList items;
    // The script runs in place of the dialog's own loop: it records what the browser shows,
    // presses its Open and returns the result that Open left.
    dialogs->dialog_scripts << [&](QDialog &d) {
        auto &browser = dynamic_cast<BrowseRecentDialog &>(d);
        title = browser.windowTitle();
        cloud = browser._cloud_files;
        parent = browser.parentWidget();
        for (int i = 0; i < browser._list_widget->count(); ++i)
            items << browser._list_widget->item(i)->text();
        browser._on_open();
        return browser.result();
    };
    editor->_action_browse_recent();
    QCOMPARE(title, QStringLiteral("Plumwick Recent Levels"));
    QVERIFY(!cloud);
    QCOMPARE(parent, editor.get());
    QCOMPARE(items, QStringList{"one.txt"});
    // Open in the browser opened the file in the editor.
    QCOMPARE(editor->_current_file, QDir::toNativeSeparators(path("one.txt")));
    // The cell comes from the line written to one.txt above, which shows the file really loaded
    // into the editor.
    QCOMPARE(int(editor->grid[2][0]), int(CANDY_RED));
}

void TestRecentCommands::about_names_version_build_and_qt()
{
    editor->_action_about();
    QCOMPARE(dialogs->asked.size(), 1);
    const auto &box = dialogs->asked[0];
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.title, QStringLiteral("About"));
    // A trailing newline would make the split below yield a fifth, empty line.
    QVERIFY(!box.text.endsWith(QLatin1Char('\n')));
    const QStringList lines = box.text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("Plumwick Level Editor version 1.5.4"));
    // The build line carries a revision and a date like "14 December 2026".
    QVERIFY2(QRegularExpression(QStringLiteral("^Build: .+, built [1-9][0-9]? [A-Z][a-z]+ [0-9]{4}$"))
                 .match(lines[1]).hasMatch(),
             qPrintable(lines[1]));
    QCOMPARE(lines[2], QStringLiteral("Release Date: 27 December 2025"));
    // The Qt line must name the Qt library the program runs with, read through qVersion.
    QCOMPARE(lines[3], QStringLiteral("Qt version: ") + QString::fromLatin1(qVersion()));
}

void TestRecentCommands::tips_text()
{
    // The tips box must hold exactly the seven lines below, compared as one string.
    editor->_action_tips();
    QCOMPARE(dialogs->asked.size(), 1);
    QCOMPARE(dialogs->asked[0].icon, QMessageBox::Information);
    QCOMPARE(dialogs->asked[0].title, QStringLiteral("Tips"));
    // Seven plain lines; the tips start with two spaces and a bullet.
    const QString expected = QStringLiteral(
        "Tips for creating levels:\n"
        "  \u2022 There must be exactly one bear and one door.\n"
        "  \u2022 There must be at least one candy.\n"
        "  \u2022 Performance may degrade with many bunnies and moving platforms.\n"
        "  \u2022 Moving platforms can be no more than 6 blocks wide.\n"
        "  \u2022 Scaredy bunnies have red feet.\n"
        "  \u2022 Smart bunnies have blue feet.");
    QCOMPARE(dialogs->asked[0].text, expected);
    // The message box takes it as plain text, spaces and all.
    QVERIFY(!Qt::mightBeRichText(dialogs->asked[0].text));
}

PWK_TEST_MAIN(TestRecentCommands)
#include "test_recent_commands.moc"
