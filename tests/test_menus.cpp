// The menu bar as the user sees it, and that each entry reaches its command.
#include "dialogs.h"
#include "prefs.h"
#include "pwkeditor.h"
#include "editor_fixture.h"
#include "scripted_dialogs.h"
#include "test_support.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// One row per entry: menu title, entry label ("---" for a separator), shortcut
// in portable text.
struct Row {
    // Each field ends up in one "menu|label|shortcut" string in entries_match_the_table, so an
    // empty shortcut means the entry has no key at all.
    QString menu;
    QString label;
    QString shortcut;
};

// Every entry of every menu but Cloud, in menu-bar order and in menu order, separators included;
// the rows are compared by position, so moving an entry is a failure even if its text and key are
// right.
QList<Row> expected_rows()
{
    // The same marker entries_match_the_table writes for a separator, so separators compare as
    // ordinary rows.
    const QString sep = QStringLiteral("---");
    // The keys of Redo, Cut, Copy, Paste and Delete are read from Qt's standard keys when the test
    // runs, so the table holds on any platform; the fixed ones are written out.
    return {
        {"File", "Open\u2026", "Ctrl+O"},
        {"File", "Open Recent\u2026", ""},
        {"File", "Save", "Ctrl+S"},
        {"File", "Save As\u2026", "Ctrl+Shift+S"},
        {"File", sep, ""},
        {"File", "Quit", "Ctrl+Q"},
        {"File", sep, ""},
        {"File", "Versions\u2026", ""},
        {"File", "New", "Ctrl+N"},
        {"Edit", "Edit Level Width/Bonus Timer", ""},
        {"Edit", sep, ""},
        {"Edit", "Clear All", ""},
        {"Edit", "Clear with blocks", ""},
        {"Edit", "Clear with solid blocks", ""},
        {"Edit", "Clear with ladders", ""},
        {"Edit", "Clear with bars", ""},
        {"Edit", sep, ""},
        {"Edit", "Undo", "Ctrl+Z"},
        // Qt's own redo keys for the platform come first: Ctrl+Shift+Z here.
        {"Edit", "Redo", QKeySequence(QKeySequence::Redo).toString(QKeySequence::PortableText)},
        {"Edit", sep, ""},
        {"Edit", "Replace All\u2026", ""},
        {"Edit", "Show Problems", ""},
        {"Edit", sep, ""},
        // The platform's own keys come first (Ctrl+X here), as the menu shows them.
        {"Edit", "Cut", QKeySequence(QKeySequence::Cut).toString(QKeySequence::PortableText)},
        {"Edit", "Copy", QKeySequence(QKeySequence::Copy).toString(QKeySequence::PortableText)},
        {"Edit", "Paste", QKeySequence(QKeySequence::Paste).toString(QKeySequence::PortableText)},
        {"Edit", "Delete", QKeySequence(QKeySequence::Delete).toString(QKeySequence::PortableText)},
        {"Edit", sep, ""},
        {"Edit", "Mirror Stamp Left\u2013Right", ""},
        {"Edit", "Mirror Stamp Top\u2013Bottom", ""},
        {"Edit", "Mirror Level Left\u2013Right", ""},
        {"Edit", sep, ""},
        {"Edit", "Stamp Skips Empty Cells", ""},
        {"Edit", sep, ""},
        {"Edit", "Play from Here", "Ctrl+T"},
        {"Edit", "Play from the Start", "Ctrl+Shift+T"},
        {"Size", "Use Small Window Size", ""},
        {"Size", "Use Normal Window Size", ""},
        {"Size", "Use Large Window Size", ""},
        {"Size", "Fit to Screen", ""},
        {"Recent", "Add to Recent\u2026", ""},
        {"Recent", "Browse Recent\u2026", ""},
        {"Recent", "Clear Missing Recent\u2026", ""},
        {"Recent", "Clear All Recent\u2026", ""},
        {"Help", "About", ""},
        {"Help", "Testing Help", ""},
        {"Help", "Tips", ""},
        {"Help", "Keyboard Shortcuts", ""},
    };
}

// The first menu in the bar whose title matches exactly; bar actions without a menu are passed
// over, and nullptr comes back when none matches.
QMenu *menu_titled(PWKEditor &editor, const QString &title)
{
    for (QAction *a : editor.menuBar()->actions())
        if (a->menu() && a->menu()->title() == title)
            return a->menu();
    return nullptr;
}

// Matches the label exactly, with the one-character ellipsis, and returns the first hit; nullptr
// when the menu or the entry is not there, which the callers turn into a failure with QVERIFY.
QAction *entry(PWKEditor &editor, const QString &menu, const QString &label)
{
    if (QMenu *m = menu_titled(editor, menu))
        for (QAction *a : m->actions())
            if (a->text() == label)
                return a;
    return nullptr;
}

} // namespace

// init builds a fresh editor through the fixture and cleanup takes it down, so each test function
// starts from a new window and a new dialog script.
class TestMenus : public QObject, protected EditorFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menus_in_order();
    void entries_match_the_table();
    void only_the_size_entries_and_the_stamp_toggle_are_checkable();
    void cloud_menu_is_the_stored_one();
    void entry_runs_its_command_data();
    void entry_runs_its_command();
    void clear_entries_fill_with_their_kind_data();
    void clear_entries_fill_with_their_kind();
    void size_entries_store_and_resize_data();
    void size_entries_store_and_resize();
    void add_action_without_shortcut_has_none();

private:
};

void TestMenus::init()
{
    start();
}

void TestMenus::cleanup()
{
    stop();
}

// Every action in the bar must open a menu; QVERIFY2 names the text of one that does not, before
// its title is read.
void TestMenus::menus_in_order()
{
    QStringList titles;
    for (QAction *a : editor->menuBar()->actions()) {
        QVERIFY2(a->menu(), qPrintable(a->text()));
        titles << a->menu()->title();
    }
    QCOMPARE(titles, (QStringList{"File", "Edit", "Size", "Recent", "Cloud", "Help"}));
}

void TestMenus::entries_match_the_table()
{
    QList<Row> actual;
    // Walks the bar in its own order, which is the order of expected_rows.
    for (QAction *bar_action : editor->menuBar()->actions()) {
        QMenu *menu = bar_action->menu();
        if (menu == editor->_cloud_menu)
            continue; // filled by the cloud commands for the link state
        for (QAction *a : menu->actions()) {
            actual.append({menu->title(), a->isSeparator() ? QStringLiteral("---") : a->text(),
                           a->shortcut().toString(QKeySequence::PortableText)});
        }
    }
    const QList<Row> expected = expected_rows();
    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const Row a = i < actual.size() ? actual[i] : Row{"<none>", "", ""};
        const Row e = i < expected.size() ? expected[i] : Row{"<none>", "", ""};
        const QString where = QStringLiteral("row %1").arg(i);
        QCOMPARE(a.menu + "|" + a.label + "|" + a.shortcut + " " + where,
                 e.menu + "|" + e.label + "|" + e.shortcut + " " + where);
    }
    // The ellipsis is the one character, never three full stops.
    for (const Row &r : std::as_const(actual))
        QVERIFY2(!r.label.contains(QLatin1String("...")), qPrintable(r.label));
}

// The Size entries show the size in use; the one other toggle is the stamp's.
void TestMenus::only_the_size_entries_and_the_stamp_toggle_are_checkable()
{
    // The Cloud menu is not skipped here, so none of its entries may be checkable either; the
    // expected list also fixes the order, Edit before Size.
    QStringList checkable;
    for (QAction *bar_action : editor->menuBar()->actions())
        for (QAction *a : bar_action->menu()->actions())
            if (a->isCheckable())
                checkable << bar_action->text() + u'|' + a->text();
    QCOMPARE(checkable, (QStringList{"Edit|Stamp Skips Empty Cells", "Size|Use Small Window Size",
                                     "Size|Use Normal Window Size", "Size|Use Large Window Size",
                                     "Size|Fit to Screen"}));
}

void TestMenus::cloud_menu_is_the_stored_one()
{
    // The stored pointer must be the very menu the bar shows, not just one with the same title.
    QVERIFY(editor->_cloud_menu);
    QCOMPARE(editor->_cloud_menu->title(), QStringLiteral("Cloud"));
    QCOMPARE(menu_titled(*editor, "Cloud"), editor->_cloud_menu);
    // Entries belong to the window, so they outlive any rebuild of a menu.
    for (QAction *a : editor->_cloud_menu->actions())
        QCOMPARE(a->parent(), editor.get());
}

// Triggering an entry asks the first question of its command.
void TestMenus::entry_runs_its_command_data()
{
    // kind is the sort of question the scripted dialogs record first (open, open-many, message or
    // exec) and title is its window title.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");

    QTest::newRow("Open") << "File" << "Open\u2026" << "open" << "Open level\u2026";
    QTest::newRow("Open Recent, nothing recent")
        << "File" << "Open Recent\u2026" << "message" << "Open Recent";
    // The fresh level has no candy, so the checks stop Save and Save As first.
    QTest::newRow("Save without a file") << "File" << "Save" << "message" << "Invalid Level";
    QTest::newRow("Save As") << "File" << "Save As\u2026" << "message" << "Invalid Level";
    QTest::newRow("Versions without a file") << "File" << "Versions\u2026" << "message" << "Versions";
    QTest::newRow("Edit width") << "Edit" << "Edit Level Width/Bonus Timer" << "exec"
                                << "Plumwick Level Limits";
    QTest::newRow("Replace All") << "Edit" << "Replace All\u2026" << "exec" << "Replace All";
    QTest::newRow("Add to Recent") << "Recent" << "Add to Recent\u2026" << "open-many"
                                   << "Add to Recent\u2026";
    QTest::newRow("Browse Recent") << "Recent" << "Browse Recent\u2026" << "exec"
                                   << "Plumwick Recent Levels";
    QTest::newRow("Clear Missing Recent") << "Recent" << "Clear Missing Recent\u2026"
                                          << "message" << "Clear Missing Recent";
    QTest::newRow("Clear All Recent") << "Recent" << "Clear All Recent\u2026" << "message"
                                      << "Clear All Recent";
    QTest::newRow("About") << "Help" << "About" << "message" << "About";
    QTest::newRow("Tips") << "Help" << "Tips" << "message" << "Tips";
    QTest::newRow("Keyboard Shortcuts") << "Help" << "Keyboard Shortcuts" << "exec"
                                        << "Keyboard Shortcuts";
}

void TestMenus::entry_runs_its_command()
{
    QFETCH(QString, menu);
    QFETCH(QString, label);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QAction *a = entry(*editor, menu, label);
    QVERIFY(a);
    a->trigger();
    // Checked before first(), which must not be called on an empty list.
    QVERIFY(!dialogs->asked.isEmpty());
    QCOMPARE(dialogs->asked.first().kind, kind);
    QCOMPARE(dialogs->asked.first().title, title);
}

void TestMenus::clear_entries_fill_with_their_kind_data()
{
    QTest::addColumn<QString>("label");
    // Stored as int because the cell kinds go through the data table as plain numbers and are
    // compared as such.
    QTest::addColumn<int>("fill");
    QTest::addColumn<bool>("keeps_file");
    QTest::newRow("blocks") << "Clear with blocks" << int(BRICK) << false;
    QTest::newRow("solid blocks") << "Clear with solid blocks" << int(SOLID_BRICK) << false;
    QTest::newRow("ladders") << "Clear with ladders" << int(LADDER) << false;
    QTest::newRow("bars") << "Clear with bars" << int(BAR) << false;
    // File › New is the way to a level without a file; Clear All keeps it.
    QTest::newRow("all") << "Clear All" << int(EMPTY) << true;
}

void TestMenus::clear_entries_fill_with_their_kind()
{
    QFETCH(QString, label);
    QFETCH(int, fill);
    QFETCH(bool, keeps_file);
    // A candy at (3, 3) is the cell that must change to the fill; the file name is set so the test
    // can see whether the entry drops it.
    put_cells(*editor, {{3, 3, CANDY_RED}});
    editor->_set_current_file(QStringLiteral("/somewhere/level.txt"));
    QAction *a = entry(*editor, "Edit", label);
    QVERIFY(a);
    a->trigger();
    // The door at (10, 10) is still there after any fill, and the cell at column 40 stays BLANK,
    // not EMPTY and not the fill, so the fill stops short of that column.
    QCOMPARE(int(editor->grid[3][3]), fill);
    QCOMPARE(int(editor->grid[10][10]), int(DOOR));
    QCOMPARE(int(editor->grid[40][5]), int(BLANK));
    QCOMPARE(editor->_current_file,
             keeps_file ? QStringLiteral("/somewhere/level.txt") : QString());
    QVERIFY(!editor->_saved);
    // No question at all: a clear asks nothing first, and only leaves the level unsaved.
    QVERIFY(dialogs->asked.isEmpty());
}

void TestMenus::size_entries_store_and_resize_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("cell_size");
    QTest::newRow("large") << "Use Large Window Size" << 40;
    QTest::newRow("normal") << "Use Normal Window Size" << 30;
    QTest::newRow("small") << "Use Small Window Size" << 20;
}

void TestMenus::size_entries_store_and_resize()
{
    QFETCH(QString, label);
    QFETCH(int, cell_size);
    // Start from a size that none of the rows uses, so each must change it.
    prefs::set_cell_size(cell_size == 40 ? 20 : 40);
    editor->_update_window_size();
    QAction *a = entry(*editor, "Size", label);
    QVERIFY(a);
    a->trigger();
    QCOMPARE(prefs::get_cell_size(), cell_size);
    // Width is 58 cells plus 2, and height adds one cell and two bands of a cell plus a
    // twelfth-ish margin; for 20 that is 1162 by 360 + 20 + 2 × 21 + 2 = 424, for 40 it is 2322 by
    // 720 + 40 + 2 × 43 + 2 = 848.
    QCOMPARE(editor->centralWidget()->width(), 58 * cell_size + 2);
    QCOMPARE(editor->centralWidget()->height(), 18 * cell_size + cell_size + 2 * (cell_size + std::max(1, cell_size / 11)) + 2);

    // The next start reads the same size from the store.
    editor.reset();
    prefs::shutdown();
    prefs::init();
    QCOMPARE(prefs::get_cell_size(), cell_size);
}

void TestMenus::add_action_without_shortcut_has_none()
{
    // Counts calls of all three lambdas; only the keyed entry is triggered, so the count must come
    // to exactly 1.
    int runs = 0;
    QMenu menu;
    // With no shortcut argument and with an empty one alike, the action gets no key; the actions
    // are added to the menu in call order but are owned by the window.
    QAction *plain = editor->_add_action(&menu, QStringLiteral("Plain"), [&] { ++runs; });
    QAction *empty = editor->_add_action(&menu, QStringLiteral("Empty"), [&] { ++runs; }, QString());
    QAction *keyed = editor->_add_action(&menu, QStringLiteral("Keyed"), [&] { ++runs; },
                                         QStringLiteral("Ctrl+K"));
    QVERIFY(plain->shortcut().isEmpty());
    QVERIFY(empty->shortcut().isEmpty());
    QCOMPARE(keyed->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    QCOMPARE(menu.actions(), (QList<QAction *>{plain, empty, keyed}));
    QCOMPARE(plain->parent(), editor.get());
    keyed->trigger();
    QCOMPARE(runs, 1);
}

PWK_TEST_MAIN(TestMenus)
#include "test_menus.moc"
