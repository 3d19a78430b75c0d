// Editing with the keyboard alone, through the window system's key path: the
// cell cursor, Space and Enter applying the tool, held Space painting, the
// rectangle of Shift+arrows, stamps, and what a screen reader finds.
#include "canvas_gestures.h"
#include "cell_cursor.h"
#include "editor_fixture.h"
#include "keyboard_reference.h"
#include "level_files.h"
#include "level_widget.h"
#include "program_run.h"
#include "pwkeditor.h"
#include "status_lines.h"
#include "test_support.h"
#include "window_input.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>
#include <QWindow>

#include <memory>

Q_DECLARE_METATYPE(CellType)


class TestKeyboardOnly : public QObject, private EditorFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void a_level_from_keys_alone();
    void space_applies_as_a_click_does_data();
    void space_applies_as_a_click_does();
    void held_space_paints_one_stroke();
    void shift_arrows_rectangle_filled_or_dropped();
    void stamps_from_the_keyboard();
    void tool_keys_stay_and_chords_pick_no_tool();
    void cursor_shows_follows_and_gives_way_to_the_mouse();
    void canvas_is_a_table_of_kinds_and_the_palette_a_list();
    void menus_and_dialogs_have_accessible_names();
    void keyboard_only_is_in_the_reference_and_the_readme();

private:
    LevelWidget *canvas() { return editor->_level_widget; }
    // The cursor shown and brought to `cell` with arrow keys from the top left.
    void go_to(int col, int row);
};

// Each test starts a fresh editor, shown, with the keyboard focus on the canvas, so the taps that
// follow reach the canvas's key handling rather than a menu or another widget.
void TestKeyboardOnly::init()
{
    start();
    show_with_canvas_focus(*editor);
}

void TestKeyboardOnly::cleanup()
{
    stop();
}

// Home and PageUp bring the cursor to column 0 and row 0, and the first key also shows a hidden
// cursor. The two checks fail the test if the taps stopped short, for instance at the level's
// edge.
void TestKeyboardOnly::go_to(int col, int row)
{
    input->tap(Qt::Key_Home);
    input->tap(Qt::Key_PageUp);
    input->taps(Qt::Key_Right, col);
    input->taps(Qt::Key_Down, row);
    QCOMPARE(editor->_cell_cursor->cell().col, col);
    QCOMPARE(editor->_cell_cursor->cell().row, row);
}

void TestKeyboardOnly::a_level_from_keys_alone()
{
    // A hidden cursor starts at (0, 0) and the first arrow already moves it, so 15 Downs and 3
    // Rights reach column 3, row 15. Space puts the bear there, written as P.
    input->type(QStringLiteral("r"));
    input->taps(Qt::Key_Down, 15);
    input->taps(Qt::Key_Right, 3);
    input->tap(Qt::Key_Space);
    input->type(QStringLiteral("d"));
    // End goes to column 28, the last of width 29. Three Lefts give 25, where Return places the
    // door.
    input->tap(Qt::Key_End);
    input->taps(Qt::Key_Left, 3);
    input->tap(Qt::Key_Return);
    // The floor: a rectangle along row 16 drawn with Shift+Right, filled with bricks.
    input->type(QStringLiteral("bbb"));
    QCOMPARE(editor->current_cell_type, BRICK);
    input->tap(Qt::Key_Down);
    input->tap(Qt::Key_Home);
    // From column 0 of row 16, 28 Shift+Rights stretch the rectangle over columns 0 to 28. One
    // Space then fills all 29 cells as a single undo step.
    input->taps(Qt::Key_Right, 28, Qt::ShiftModifier);
    input->tap(Qt::Key_Space);
    input->type(QStringLiteral("ccccc"));
    QCOMPARE(editor->current_cell_type, CANDY_RED);
    // The Shift+Rights left the cursor at column 28, so 4 Ups and 14 Lefts land on (14, 12) for
    // the red candy.
    input->taps(Qt::Key_Up, 4);
    input->taps(Qt::Key_Left, 14);
    input->tap(Qt::Key_Space);

    const QString path = tmp->filePath(QStringLiteral("keys.txt"));
    // The queued path answers the save dialog, so Ctrl+S writes there with no real dialog and the
    // editor takes it as its current file.
    dialogs->file_answers.enqueue(path);
    input->tap(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(editor->_current_file, path);

    // The expected file holds three coded cells plus the brick floor across row 16 at width 29,
    // compared with what was written.
    QList<Coded> cells{{3, 15, 'P'}, {25, 15, 'D'}, {14, 12, 'G'}};
    for (int col = 0; col < 29; ++col)
        cells << Coded{col, 16, '*'};
    QCOMPARE(read_file(path), level_file(29, cells));
    // Four edits, four steps: the bear, the door, the floor, the candy.
    QCOMPARE(editor->document().undo_stack().count(), 4);

    // The program itself, run with --check in the same folder, must accept the saved level and
    // exit with status 0.
    const ProgramRun check = run_program({QStringLiteral("--check"), QStringLiteral("keys.txt")},
                                         tmp->path(), store->folder());
    QCOMPARE(check.out, QByteArray("keys.txt: ok\n"));
    QCOMPARE(check.status, 0);
}

void TestKeyboardOnly::space_applies_as_a_click_does_data()
{
    // Each row places `level`, picks `tool`, presses `key` on cell (5, 3), and then expects that
    // cell's kind and the number of undo steps.
    QTest::addColumn<QList<Placed>>("level");
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("steps");

    QList<Placed> bunnies;
    // Fifty bunnies fill columns 0 to 24 of rows 12 and 13. With them on the level the smart bunny
    // is refused: the cell stays empty and no undo step is made.
    for (int i = 0; i < 50; ++i)
        bunnies << Placed{i % 25, 12 + i / 25, BUNNY};
    QTest::newRow("places") << QList<Placed>{} << int(BRICK) << int(Qt::Key_Space) << int(BRICK)
                            << 1;
    QTest::newRow("Enter places") << QList<Placed>{} << int(LADDER) << int(Qt::Key_Return)
                                  << int(LADDER) << 1;
    // As a click does, a tool pressed on a cell already of its own kind clears that cell.
    QTest::newRow("takes its own kind away") << QList<Placed>{{5, 3, BRICK}} << int(BRICK)
                                             << int(Qt::Key_Space) << int(EMPTY) << 1;
    QTest::newRow("eraser empties") << QList<Placed>{{5, 3, GRASS}} << int(ERASER)
                                    << int(Qt::Key_Space) << int(EMPTY) << 1;
    QTest::newRow("the bear moves here") << QList<Placed>{} << int(BEAR) << int(Qt::Key_Space)
                                         << int(BEAR) << 1;
    QTest::newRow("bunny limit: nothing placed") << bunnies << int(SMART_BUNNY)
                                                 << int(Qt::Key_Space) << int(EMPTY) << 0;
}

void TestKeyboardOnly::space_applies_as_a_click_does()
{
    QFETCH(QList<Placed>, level);
    QFETCH(int, tool);
    QFETCH(int, key);
    QFETCH(int, expected);
    QFETCH(int, steps);
    put_cells(*editor, level);
    editor->current_cell_type = CellType(tool);
    go_to(5, 3);
    input->tap(Qt::Key(key));
    QCOMPARE(editor->grid[5][3], CellType(expected));
    QCOMPARE(editor->document().undo_stack().count(), steps);
    QVERIFY(!editor->_saved); // a press counts as an edit, even a refused one
    if (tool == BEAR)
        QCOMPARE(editor->grid[14][10], EMPTY);
    QCOMPARE(editor->current_cell_type, CellType(tool)); // Space picked no tool
}

void TestKeyboardOnly::held_space_paints_one_stroke()
{
    editor->current_cell_type = BRICK;
    go_to(2, 2);
    // Held: the key repeats before the arrows are tapped; none of that toggles back.
    input->hold(Qt::Key_Space, 3);
    input->taps(Qt::Key_Right, 3);
    input->tap(Qt::Key_Down);
    input->let_go(Qt::Key_Space);
    QCOMPARE(level_rows_of(*editor, 2, 3), (QStringList{"  ****", "     *"}));
    // The whole held stroke is one undo step, so the Ctrl+Z below takes back all five bricks at
    // once.
    QCOMPARE(editor->document().undo_stack().count(), 1);
    // After the release the cursor moves to (4, 3), and row 3 still holds only the brick at column
    // 5.
    input->tap(Qt::Key_Left);
    QCOMPARE(level_rows_of(*editor, 3, 3), QStringList{"     *"}); // moving alone paints nothing
    input->tap(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(level_rows_of(*editor, 2, 3), (QStringList{"", ""}));
    QCOMPARE(editor->current_cell_type, BRICK);
}

void TestKeyboardOnly::shift_arrows_rectangle_filled_or_dropped()
{
    editor->current_cell_type = LADDER;
    go_to(2, 2);
    input->taps(Qt::Key_Right, 3, Qt::ShiftModifier);
    input->tap(Qt::Key_Down, Qt::ShiftModifier);
    // QRect(2, 2, 4, 2) is column 2, row 2, four wide and two high: columns 2 to 5 of rows 2 and
    // 3.
    QCOMPARE(canvas()->cursor_rectangle(), QRect(2, 2, 4, 2));
    QCOMPARE(editor->grid[2][2], EMPTY); // nothing drawn before Space
    // Space fills all eight cells with ladders in one undo step, then drops the rectangle.
    input->tap(Qt::Key_Space);
    QCOMPARE(level_rows_of(*editor, 2, 3), (QStringList{"  ||||", "  ||||"}));
    QCOMPARE(editor->document().undo_stack().count(), 1);
    QVERIFY(canvas()->cursor_rectangle().isEmpty());

    // Escape drops a rectangle; Space then works on the cursor's cell alone.
    editor->current_cell_type = BRICK;
    // The cursor is still at (5, 3), so two Shift+Downs reach (5, 5). After Escape, Space puts a
    // single brick at (5, 5), shown in the fourth string.
    input->taps(Qt::Key_Down, 2, Qt::ShiftModifier);
    input->tap(Qt::Key_Escape);
    QVERIFY(canvas()->cursor_rectangle().isEmpty());
    input->tap(Qt::Key_Space);
    QCOMPARE(level_rows_of(*editor, 2, 5), (QStringList{"  ||||", "  ||||", "", "     *"}));
    // A plain arrow after Shift+arrows drops the rectangle too.
    input->tap(Qt::Key_Left, Qt::ShiftModifier);
    input->tap(Qt::Key_Up);
    QVERIFY(canvas()->cursor_rectangle().isEmpty());
}

void TestKeyboardOnly::stamps_from_the_keyboard()
{
    put_cells(*editor, {{2, 2, BRICK}, {3, 2, LADDER}});
    go_to(2, 2);
    // From (2, 2), Shift+Right takes in the brick and the ladder at columns 2 and 3 and leaves the
    // cursor on column 3. Ctrl+C then copies them to the clipboard and also holds them as a stamp.
    input->tap(Qt::Key_Right, Qt::ShiftModifier);
    input->tap(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("*|X\n"));
    QCOMPARE(editor->current_cell_type, BAR); // the C of Ctrl+C picked no candy
    QVERIFY(editor->_gestures->stamps().holding());
    // Held by the cursor's cell, the right one: it lands one column to its left.
    input->taps(Qt::Key_Right, 5);
    input->tap(Qt::Key_Space);
    QCOMPARE(level_rows_of(*editor, 2, 2), QStringList{"  *|   *|"});
    QCOMPARE(editor->document().undo_stack().count(), 1);

    // Paste: held by its top left cell, put down at the cursor.
    input->tap(Qt::Key_Escape);
    QVERIFY(!editor->_gestures->stamps().holding());
    // Escape keeps the cursor at column 8, and three Downs reach (8, 5). The pasted stamp, held by
    // its top left cell, covers columns 8 and 9 of row 5.
    input->taps(Qt::Key_Down, 3);
    input->tap(Qt::Key_V, Qt::ControlModifier);
    input->tap(Qt::Key_Space);
    QCOMPARE(level_rows_of(*editor, 5, 5), QStringList{"        *|"});

    // Cut takes the rectangle's cells away.
    input->tap(Qt::Key_Escape);
    go_to(2, 2);
    input->tap(Qt::Key_Right, Qt::ShiftModifier);
    // The rectangle again covers columns 2 and 3 of row 2. Ctrl+X empties those cells, and the
    // stamped copy at columns 7 and 8 remains.
    input->tap(Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(level_rows_of(*editor, 2, 2), QStringList{"       *|"});
    QCOMPARE(editor->current_cell_type, BAR); // nor the X a multiplier
}

void TestKeyboardOnly::tool_keys_stay_and_chords_pick_no_tool()
{
    // Before any cursor key, Space still steps through the tools.
    input->tap(Qt::Key_Space);
    // The starting tool is BAR, and Space with no cursor shown steps it to LADDER.
    QCOMPARE(editor->current_cell_type, LADDER);
    QVERIFY(!canvas()->cell_cursor());
    // The first Right shows the cursor and moves it from (0, 0) to (1, 0), where the next Space
    // puts a ladder.
    input->tap(Qt::Key_Right);
    QVERIFY(canvas()->cell_cursor());
    // Now Space applies, and Tab and the letters still pick tools.
    input->tap(Qt::Key_Space);
    QCOMPARE(editor->current_cell_type, LADDER);
    QCOMPARE(editor->grid[1][0], LADDER);
    input->tap(Qt::Key_Tab);
    QCOMPARE(editor->current_cell_type, GRASS);
    input->type(QStringLiteral("m"));
    QCOMPARE(editor->current_cell_type, MINE_UP);
    // Ctrl and Shift with arrows move the cursor and pick nothing.
    input->tap(Qt::Key_Right, Qt::ControlModifier);
    input->tap(Qt::Key_Down, Qt::ShiftModifier);
    input->tap(Qt::Key_Escape);
    QCOMPARE(editor->current_cell_type, MINE_UP);
    // Undo still answers its keys on the canvas.
    input->tap(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->grid[1][0], EMPTY);
    QVERIFY(canvas()->hasFocus());
}

void TestKeyboardOnly::cursor_shows_follows_and_gives_way_to_the_mouse()
{
    QVERIFY(!canvas()->cell_cursor());
    input->taps(Qt::Key_Down, 4);
    input->taps(Qt::Key_Right, 12);
    QCOMPARE(canvas()->cell_cursor()->col, 12);
    // The status line reads column, then row.
    QCOMPARE(editor->_status_cell->text(), QStringLiteral("12, 4"));

    // Drawn as an amber ring inside its cell, the tile's middle left in sight.
    const int cs = canvas()->_cell_size();
    const QImage picture = canvas()->grab().toImage();
    QCOMPARE(picture.pixelColor(12 * cs + 2, 4 * cs + cs / 2), QColor(255, 196, 0));
    QCOMPARE(picture.pixelColor(12 * cs + cs / 2, 4 * cs + cs / 2), QColor(83, 157, 208));

    // A press on the grid: back to the mouse, the cursor goes and starts there next.
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(3 * cs + 5, 7 * cs + 5));
    QVERIFY(!canvas()->cell_cursor());
    input->tap(Qt::Key_Right);
    QCOMPARE(canvas()->cell_cursor()->col, 4);
    QCOMPARE(canvas()->cell_cursor()->row, 7);

    // A narrower width takes the cursor in with it.
    editor->set_property(QStringLiteral("width"), 40);
    input->tap(Qt::Key_End);
    QCOMPARE(canvas()->cell_cursor()->col, 39);
    editor->set_property(QStringLiteral("width"), 29);
    QCOMPARE(canvas()->cell_cursor()->col, 28);
}

void TestKeyboardOnly::canvas_is_a_table_of_kinds_and_the_palette_a_list()
{
    put_cells(*editor, {{0, 0, BRICK}, {28, 17, CANDY_RED}});
    QAccessibleInterface *level = QAccessible::queryAccessibleInterface(canvas());
    QVERIFY(level);
    // The table is indexed row first, the reverse of grid[col][row]: 18 rows and 29 columns at
    // width 29.
    QCOMPARE(level->role(), QAccessible::Table);
    QCOMPARE(level->text(QAccessible::Name), QStringLiteral("Level"));
    QAccessibleTableInterface *table = level->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 18);
    QCOMPARE(table->columnCount(), 29);

    struct Named {
        int row, col;
        const char *name;
    };
    // The door at row 10, column 10 and the bear at row 10, column 14 are not placed here, so they
    // come from the level the fixture starts with.
    for (const Named &cell : {Named{0, 0, "Brick"}, Named{10, 10, "Door"}, Named{10, 14, "Bear"},
                              Named{17, 28, "Red candy"}, Named{5, 5, "Empty"}}) {
        QAccessibleInterface *iface = table->cellAt(cell.row, cell.col);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Cell);
        QCOMPARE(iface->text(QAccessible::Name), QString::fromLatin1(cell.name));
        QCOMPARE(iface->tableCellInterface()->rowIndex(), cell.row);
        QCOMPARE(iface->tableCellInterface()->columnIndex(), cell.col);
        // Each cell's parent is the level, and looking a cell up by its child index returns the
        // same interface.
        QCOMPARE(iface->parent(), level);
        QCOMPARE(level->child(level->indexOfChild(iface)), iface);
    }
    // A cell outside the width gives null. After widening to 40 the column count follows, and the
    // new cells read Empty.
    QVERIFY(!table->cellAt(0, 29)); // beyond the width: no cell of the level
    editor->set_property(QStringLiteral("width"), 40);
    QCOMPARE(table->columnCount(), 40);
    QCOMPARE(table->cellAt(0, 39)->text(QAccessible::Name), QStringLiteral("Empty"));

    // The palette is the level interface's last child, after its cells.
    QAccessibleInterface *palette = level->child(level->childCount() - 1);
    QCOMPARE(palette->role(), QAccessible::List);
    QCOMPARE(palette->text(QAccessible::Name), QStringLiteral("Tools"));
    QCOMPARE(palette->childCount(), 74);
    // Palette items are indexed by CellType value, so child(BRICK) is the brick's item. BAR, the
    // current tool, is selected, and CRUMBLE_GRASS has no key.
    QAccessibleInterface *brick = palette->child(BRICK);
    QCOMPARE(brick->role(), QAccessible::ListItem);
    QCOMPARE(brick->text(QAccessible::Name), QStringLiteral("Brick"));
    QCOMPARE(brick->text(QAccessible::Accelerator), QStringLiteral("B"));
    QVERIFY(palette->child(BAR)->state().selected);
    QVERIFY(!brick->state().selected);
    QCOMPARE(palette->child(CRUMBLE_GRASS)->text(QAccessible::Accelerator), QString());
}

void TestKeyboardOnly::menus_and_dialogs_have_accessible_names()
{
    // Every menu bar entry must open a menu with an accessible name, and every entry in it that is
    // not a separator must have text.
    for (QAction *entry : editor->menuBar()->actions()) {
        QMenu *menu = entry->menu();
        QVERIFY(menu);
        QVERIFY(!QAccessible::queryAccessibleInterface(menu)->text(QAccessible::Name).isEmpty());
        for (QAction *action : menu->actions())
            QVERIFY(action->isSeparator() || !action->text().isEmpty());
    }
    // Each dialog as its command opens it.
    QStringList names;
    // Each scripted dialog records its accessible name and returns Rejected, so it closes having
    // done nothing. Four are queued, one for each command called below, so the names come back in
    // call order.
    const auto name_it = [&names](QDialog &dialog) {
        names << QAccessible::queryAccessibleInterface(&dialog)->text(QAccessible::Name);
        return int(QDialog::Rejected);
    };
    for (int i = 0; i < 4; ++i)
        dialogs->dialog_scripts.enqueue(name_it);
    editor->_action_edit_width();
    editor->_action_replace_all();
    editor->_action_keyboard_shortcuts();
    editor->_action_browse_recent();
    QCOMPARE(names, (QStringList{"Plumwick Level Limits", "Replace All", "Keyboard Shortcuts",
                                 "Plumwick Recent Levels"}));
}

// The README's keyboard-only table, between its marker comments, lists what the
// reference shows, in the same words.
void TestKeyboardOnly::keyboard_only_is_in_the_reference_and_the_readme()
{
    const QString path = QFINDTESTDATA("../README.md");
    // QFINDTESTDATA gives an empty path when no README is found next to the tests.
    QVERIFY(!path.isEmpty());
    const QString text = QString::fromUtf8(read_file(path));
    const qsizetype begin = text.indexOf(QStringLiteral("<!-- keyboard only: begin -->"));
    const qsizetype end = text.indexOf(QStringLiteral("<!-- keyboard only: end -->"));
    QVERIFY(begin >= 0 && end > begin);
    // The section heading must come somewhere before the begin marker.
    QVERIFY(text.lastIndexOf(QStringLiteral("### Keyboard only"), begin) >= 0);
    QStringList readme_rows;
    // Only table rows between the markers count: lines starting "| ", except the header row
    // starting "| Keys", trimmed.
    for (const QString &line : text.mid(begin, end - begin).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("| ")) && !line.startsWith(QStringLiteral("| Keys")))
            readme_rows << line.trimmed();
    QStringList expected;
    // PortableText gives the same key names on every platform, matching the README's fixed text.
    // Each entry becomes a "| gesture | action |" row.
    for (const GestureHelp &help : keyboard_only_reference(QKeySequence::PortableText))
        expected << QStringLiteral("| %1 | %2 |").arg(help.gesture, help.action);
    QCOMPARE(readme_rows, expected);
    QVERIFY(readme_rows.first().startsWith(QStringLiteral("| Left / Right / Up / Down |")));

    KeyboardReferenceDialog reference(editor->menuBar());
    QTreeWidget *tree = reference.keyboard_only();
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Keyboard only"));
    QCOMPARE(tree->topLevelItemCount(), int(expected.size()));
    // The dialog shows NativeText, so its fifth row, Space / Return, uses the platform's own key
    // names. Its row count must still match the README's.
    QCOMPARE(tree->topLevelItem(4)->text(0), QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText)
                                                 + QStringLiteral(" / ")
                                                 + QKeySequence(Qt::Key_Return).toString(QKeySequence::NativeText));
}

PWK_TEST_MAIN(TestKeyboardOnly)
#include "test_keyboard_only.moc"
