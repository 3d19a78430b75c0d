// Lines, rectangles, fills, the eyedropper and Replace All in the real window.
// Input goes through the window system's path (WindowInput), with the
// modifiers in every mouse event as a window system sends them, so Qt turns a
// quick second press into a double-click as it does for a person's hand.
#include "canvas_gestures.h"
#include "editor_fixture.h"
#include "keyboard_reference.h"
#include "level_text.h"
#include "level_widget.h"
#include "paint_spy.h"
#include "status_lines.h"
#include "prefs.h"
#include "pwkeditor.h"
#include "replace_all_dialog.h"
#include "scripted_dialogs.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QWindow>

#include <memory>

namespace {

// Width and height of one cell in canvas pixels, handed to start() so that the grid coordinates
// used by the tests and the pixels of the events agree.
constexpr int CS = 20;

// Turns a grid cell into the pixel at its middle, for example column 6, row 1 into (130, 30);
// aiming at the middle leaves room for a move of a few pixels that stays in the same cell.
QPoint centre(int col, int row)
{
    return {col * CS + CS / 2, row * CS + CS / 2};
}

} // namespace

// Lets CellType be a column of QTest data and be taken back with QFETCH.
Q_DECLARE_METATYPE(CellType)

class TestShapes : public QObject, private EditorFixture {
    Q_OBJECT
private slots:
    // QtTest calls initTestCase once before the first test and init and cleanup around each one,
    // so every test begins with its own editor.
    void initTestCase();
    void init();
    void cleanup();

    // Each slot ending in _data supplies the rows for the test slot of the same name, which runs
    // once per row.
    void gestures_through_the_window_system_data();
    void gestures_through_the_window_system();
    void preview_then_commit();
    void preview_repaints_only_what_changed();
    void another_button_or_escape_takes_the_shape_back_data();
    void another_button_or_escape_takes_the_shape_back();
    void quick_second_shift_click_draws_again();
    void eyedropper_data();
    void eyedropper();
    void limit_reached_is_told_in_the_status_bar();
    void modifier_hint_over_the_grid_data();
    void modifier_hint_over_the_grid();
    void modifier_hint_follows_the_keys();
    void replace_all_through_the_menu();
    void replace_all_cancelled_changes_nothing();
    void gestures_are_listed_in_the_reference_and_the_readme();

private:
    // The same widget twice: as a plain QWidget to receive events and as the LevelWidget whose
    // shape preview the tests inspect.
    QWidget *canvas() const { return editor->_level_widget; }
    LevelWidget *level_canvas() const { return editor->_level_widget; }
    // The document's history; tests read its count before and after a gesture to check that
    // exactly one step or none was added.
    QUndoStack &stack() { return editor->document().undo_stack(); }
    // One event of the window system at canvas position `at`, `ms` after the one before.
    void send(QEvent::Type type, QPoint at, Qt::MouseButtons held, Qt::MouseButton button,
              Qt::KeyboardModifiers modifiers = {}, int ms = 40);
    // Presses at the middle of a grid cell; the pressed button is in both the held set and the
    // cause, as a window system reports a press.
    void press(QPoint cell, Qt::KeyboardModifiers modifiers = {},
               Qt::MouseButton button = Qt::LeftButton);
    // A move carries no button of its own; `held` decides whether it is a drag, and by default the
    // left button is down.
    void move(QPoint cell, Qt::KeyboardModifiers modifiers = {},
              Qt::MouseButtons held = Qt::LeftButton);
    // After a release the released button is no longer held; `still` lists any other buttons that
    // stay down.
    void release(QPoint cell, Qt::KeyboardModifiers modifiers = {},
                 Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons still = {});
    // The fresh level with `rows` (level-text codes) over its first rows.
    void set_level(const QStringList &rows);
    // Rows of the level within its width, without trailing empty cells.
    QStringList rows(int first, int last) const;
    // The gesture label in the status bar, which shows the modifier hints, the size of a shape
    // being drawn and limit reports.
    QString status() const { return editor->_status_gesture->text(); }
};

void TestShapes::initTestCase()
{
    // Done once for the whole run, before any editor is started.
    init_pixmaps();
}

void TestShapes::init()
{
    // The window is shown so that window-system input reaches it and the canvas actually paints;
    // the cell size must match CS for centre() to hit the intended cells.
    start({.cell_size = CS, .shown = true});
}

void TestShapes::cleanup()
{
    // Tears the editor down after each test, so no state carries over to the next.
    stop();
}

void TestShapes::send(QEvent::Type type, QPoint at, Qt::MouseButtons held, Qt::MouseButton button,
                      Qt::KeyboardModifiers modifiers, int ms)
{
    // `ms` is the gap since the previous event; the tests pass a shorter gap where they want Qt to
    // treat a second press as a double-click.
    input->send(canvas(), type, at, held, button, modifiers, ms);
}

void TestShapes::press(QPoint cell, Qt::KeyboardModifiers modifiers, Qt::MouseButton button)
{
    // Both `held` and `button` receive the pressed button.
    send(QEvent::MouseButtonPress, centre(cell.x(), cell.y()), button, button, modifiers);
}

void TestShapes::move(QPoint cell, Qt::KeyboardModifiers modifiers, Qt::MouseButtons held)
{
    // Qt::NoButton is the cause of a move, and only `held` says which buttons are down.
    send(QEvent::MouseMove, centre(cell.x(), cell.y()), held, Qt::NoButton, modifiers);
}

void TestShapes::release(QPoint cell, Qt::KeyboardModifiers modifiers, Qt::MouseButton button,
                         Qt::MouseButtons still)
{
    // The released button is the cause, and the held set is what remains after it.
    send(QEvent::MouseButtonRelease, centre(cell.x(), cell.y()), still, button, modifiers);
}

void TestShapes::set_level(const QStringList &level_rows)
{
    // Loads a fresh level and writes the given level-text rows over its top rows.
    load_rows(*editor, level_rows);
}

QStringList TestShapes::rows(int first, int last) const
{
    // Both bounds are inclusive: rows(0, 4) gives five strings.
    return level_rows_of(*editor, first, last);
}

// ---------------------------------------------------------------------------------

void TestShapes::gestures_through_the_window_system_data()
{
    // Rows not given count as empty, so an empty list is a level with nothing in the top rows.
    QTest::addColumn<QStringList>("before"); // rows 0 to 4
    QTest::addColumn<CellType>("tool");
    // Modifiers are kept as plain ints in the table and turned back into Qt::KeyboardModifiers
    // when fetched.
    QTest::addColumn<int>("press_modifiers");
    QTest::addColumn<int>("later_modifiers"); // of the moves and the release
    QTest::addColumn<QList<QPoint>>("path");  // press, moves, release at the last
    QTest::addColumn<QStringList>("after");   // rows 0 to 4
    QTest::addColumn<QString>("undo");        // empty: no step at all

    const int shift = int(Qt::ShiftModifier);
    const int ctrl = int(Qt::ControlModifier);
    // The line runs from the press cell (1,1) to the release cell (6,1); the move through (3,3)
    // leaves no trace, giving bricks in columns 1 to 6 of row 1.
    QTest::newRow("Shift and drag: a line to the release cell")
        << QStringList{} << BRICK << shift << shift << QList<QPoint>{{1, 1}, {3, 3}, {6, 1}}
        << QStringList{"", " ******", "", "", ""} << "Undo Line";
    // Only the press carries Shift, yet the result is the same line: the kind of shape is settled
    // when the button goes down.
    QTest::newRow("Shift let go while dragging: still a line")
        << QStringList{} << BRICK << shift << 0 << QList<QPoint>{{1, 1}, {3, 3}, {6, 1}}
        << QStringList{"", " ******", "", "", ""} << "Undo Line";
    // The rectangle spans the press cell (2,0) and the release cell (4,2), three columns by three
    // rows; the move to (5,5) beforehand does not widen it.
    QTest::newRow("Ctrl and drag: a filled rectangle")
        << QStringList{} << LADDER << ctrl << ctrl << QList<QPoint>{{2, 0}, {5, 5}, {4, 2}}
        << QStringList{"  |||", "  |||", "  |||", "", ""} << "Undo Rectangle";
    // The walls of bricks bound the fill, so only the two inner cells of row 1 become ladders.
    QTest::newRow("Ctrl, Shift and click: a fill")
        << QStringList{"****", "*  *", "****"} << LADDER << (ctrl | shift) << (ctrl | shift)
        << QList<QPoint>{{1, 1}} << QStringList{"****", "*||*", "****", "", ""} << "Undo Fill";
    // The bear occupies a single cell: a rectangle puts it only at the release cell (3,3), and its
    // old place in row 10 is emptied, as the check on row 10 shows.
    QTest::newRow("Ctrl and drag with the bear: the bear goes to the release cell")
        << QStringList{} << BEAR << ctrl << ctrl << QList<QPoint>{{0, 0}, {3, 3}}
        << QStringList{"", "", "", "   P", ""} << "Undo Rectangle";
    // Corners given from bottom right to top left still span columns 1 to 3 of rows 0 and 1; the
    // bricks in column 0 are left outside.
    QTest::newRow("the eraser rectangle empties")
        << QStringList{"#@E|", "#@E|"} << ERASER << ctrl << ctrl << QList<QPoint>{{3, 1}, {1, 0}}
        << QStringList{"#", "#", "", "", ""} << "Undo Rectangle";
    // Drawing the kind already in the cell changes nothing, so no undo step is expected, as the
    // empty last column says.
    QTest::newRow("Shift click on the tool's own kind keeps it")
        << QStringList{"", "", "", "", "   *"} << BRICK << shift << shift
        << QList<QPoint>{{3, 4}} << QStringList{"", "", "", "", "   *"} << "";
    // One move jumps from column 0 to column 5, and every cell in between is still painted: six
    // bricks.
    QTest::newRow("no modifier: a stroke without gaps")
        << QStringList{} << BRICK << 0 << 0 << QList<QPoint>{{0, 4}, {5, 4}}
        << QStringList{"", "", "", "", "******"} << "Undo Paint";
}

void TestShapes::gestures_through_the_window_system()
{
    QFETCH(QStringList, before);
    QFETCH(CellType, tool);
    QFETCH(int, press_modifiers);
    QFETCH(int, later_modifiers);
    QFETCH(QList<QPoint>, path);
    QFETCH(QStringList, after);
    QFETCH(QString, undo);

    set_level(before);
    editor->current_cell_type = tool;
    const int steps = stack().count();
    QSignalSpy changes(&editor->document(), &LevelDocument::level_changed);

    const auto later = Qt::KeyboardModifiers(later_modifiers);
    press(path.first(), Qt::KeyboardModifiers(press_modifiers));
    for (qsizetype i = 1; i < path.size(); ++i)
        move(path[i], later);
    release(path.last(), later);

    QCOMPARE(rows(0, 4), after);
    // Row 10 of a fresh level holds D at column 10 and the bear P at column 14; only the bear case
    // moves P away.
    QCOMPARE(rows(10, 10), QStringList{tool == BEAR ? "          D" : "          D   P"});
    // A gesture that changes nothing must leave the history, the saved flag and the change signal
    // untouched.
    if (undo.isEmpty()) {
        QCOMPARE(stack().count(), steps);
        QVERIFY(editor->_saved);
        QCOMPARE(changes.count(), 0);
        return;
    }
    QCOMPARE(stack().count(), steps + 1);
    QCOMPARE(editor->_undo_action->text(), undo);
    QVERIFY(!editor->_saved);
    // A shape is announced once; a stroke once for each step.
    if (undo != QStringLiteral("Undo Paint"))
        QCOMPARE(changes.count(), 1);
    // The preview must be gone once the shape is committed.
    QVERIFY(level_canvas()->shape_preview_cells().empty());

    // One undo brings the whole of it back.
    editor->_undo_action->trigger();
    QStringList restored = before;
    // `before` may have fewer than five rows, and rows() always returns five, so the expected list
    // is padded with empty rows.
    while (restored.size() < 5)
        restored << QString();
    QCOMPARE(rows(0, 4), restored);
    // Undoing the only step brings back the saved state as well as the cells.
    QVERIFY(editor->_saved);
}

void TestShapes::preview_then_commit()
{
    editor->current_cell_type = BRICK;
    const QString level_before = editor->_get_level_text();
    const int steps = stack().count();
    QSignalSpy changes(&editor->document(), &LevelDocument::level_changed);

    press({2, 2}, Qt::ControlModifier);
    // A press alone is already a 1 × 1 rectangle in the status bar.
    QCOMPARE(status(), QStringLiteral("Rectangle 1 \u00d7 1"));
    move({4, 3}, Qt::ControlModifier);
    // Shown, not made: the level, its history and its saved flag are as they were.
    QCOMPARE(level_canvas()->shape_preview_cells().size(), std::size_t(6));
    QCOMPARE(status(), QStringLiteral("Rectangle 3 \u00d7 2"));
    QCOMPARE(editor->_get_level_text(), level_before);
    QCOMPARE(stack().count(), steps);
    QVERIFY(editor->_saved);
    QCOMPARE(changes.count(), 0);
    // A bigger one the other way, across the bear, which is left out of the preview.
    move({15, 12}, Qt::ControlModifier);
    QCOMPARE(status(), QStringLiteral("Rectangle 14 \u00d7 11"));
    // From (2,2) to (15,12) is 14 columns by 11 rows, 154 cells, of which the preview leaves out
    // 2.
    QCOMPARE(level_canvas()->shape_preview_cells().size(), std::size_t(14 * 11 - 2));

    // The release cell, not the last move, fixes the far corner: columns 2 to 6 of rows 2 and 3.
    release({6, 3}, Qt::ControlModifier);
    QCOMPARE(rows(2, 3), (QStringList{"  *****", "  *****"}));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(stack().count(), steps + 1);
    QVERIFY(!editor->_saved);
    QVERIFY(level_canvas()->shape_preview_cells().empty());
    // Ctrl is still held over the grid.
    QCOMPARE(status(), QStringLiteral("Ctrl: rectangle"));
}

void TestShapes::preview_repaints_only_what_changed()
{
    // Records what the canvas repaints.
    PaintSpy spy(canvas());
    editor->current_cell_type = BRICK;

    press({2, 2}, Qt::ShiftModifier);
    move({5, 2}, Qt::ShiftModifier);
    // Settling before each move means that the paints compared afterwards belong to that move
    // alone.
    spy.settle();
    move({6, 2}, Qt::ShiftModifier); // one cell more
    QTRY_VERIFY(!spy.paints().isEmpty());
    // Lengthening the line from column 5 to column 6 repaints only the one new cell.
    QCOMPARE(spy.painted(), QRegion(cell_rect(6, 2, CS)));
    spy.settle();
    move({5, 2}, Qt::ShiftModifier); // one cell less
    QTRY_VERIFY(!spy.paints().isEmpty());
    // Shortening it again repaints that same cell, now cleared.
    QCOMPARE(spy.painted(), QRegion(cell_rect(6, 2, CS)));
    spy.settle();
    // Moving within the cell changes nothing and paints nothing.
    send(QEvent::MouseMove, centre(5, 2) + QPoint(3, 3), Qt::LeftButton, Qt::NoButton,
         Qt::ShiftModifier);
    // Gives a paint that should not happen time to arrive before checking that there was none.
    QTest::qWait(40);
    QVERIFY(spy.paints().isEmpty());
    release({5, 2}, Qt::ShiftModifier);

    // A rectangle one column wider repaints that column.
    press({2, 5}, Qt::ControlModifier);
    move({4, 6}, Qt::ControlModifier);
    spy.settle();
    // Widening the 3 × 2 rectangle from column 4 to column 5 adds the two cells of column 5 in
    // rows 5 and 6, and only these are repainted.
    move({5, 6}, Qt::ControlModifier);
    QTRY_VERIFY(!spy.paints().isEmpty());
    QCOMPARE(spy.painted(), QRegion(cell_rect(5, 5, CS)) + QRegion(cell_rect(5, 6, CS)));
    release({5, 6}, Qt::ControlModifier);
}

void TestShapes::another_button_or_escape_takes_the_shape_back_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("right button") << "right";
    QTest::newRow("middle button") << "middle";
    // "lost" stands for the release going to another window, so the canvas next sees the pointer
    // with no button down.
    QTest::newRow("the release lost to another window") << "lost";
}

void TestShapes::another_button_or_escape_takes_the_shape_back()
{
    QFETCH(QString, how);
    editor->current_cell_type = BRICK;
    const QString level_before = editor->_get_level_text();
    const int steps = stack().count();
    const CellType tool_before = editor->current_cell_type;

    press({1, 1}, Qt::ControlModifier);
    move({5, 4}, Qt::ControlModifier);
    QVERIFY(!level_canvas()->shape_preview_cells().empty());
    if (how == QStringLiteral("escape")) {
        input->tap(Qt::Key_Escape, Qt::ControlModifier);
    } else if (how == QStringLiteral("lost")) {
        // The pointer comes back with no button held.
        send(QEvent::MouseMove, centre(6, 4), {}, Qt::NoButton, Qt::ControlModifier);
    } else {
        const Qt::MouseButton other = how == QStringLiteral("right") ? Qt::RightButton
                                                                     : Qt::MiddleButton;
        // The other button is pressed while the left is still down, then released with the left
        // still held.
        send(QEvent::MouseButtonPress, centre(5, 4), Qt::LeftButton | other, other,
             Qt::ControlModifier);
        send(QEvent::MouseButtonRelease, centre(5, 4), Qt::LeftButton, other, Qt::ControlModifier);
    }
    QVERIFY(level_canvas()->shape_preview_cells().empty());
    QVERIFY2(!status().startsWith(QStringLiteral("Rectangle")), qPrintable(status()));
    // The rest of the gesture does nothing.
    move({7, 6}, Qt::ControlModifier);
    QVERIFY(level_canvas()->shape_preview_cells().empty());
    // The release at (7,6) must not commit anything, since the gesture was already taken back.
    release({7, 6}, Qt::ControlModifier);
    QCOMPARE(editor->_get_level_text(), level_before);
    QCOMPARE(stack().count(), steps);
    QVERIFY(editor->_saved);
    // Taking a shape back is no eyedropper.
    QCOMPARE(editor->current_cell_type, tool_before);
}

void TestShapes::quick_second_shift_click_draws_again()
{
    // The second press of a quick pair comes as a double-click; it draws its own line.
    editor->current_cell_type = LADDER;
    const int steps = stack().count();
    press({3, 3}, Qt::ShiftModifier);
    release({3, 3}, Qt::ShiftModifier);
    // 30 ms after the release, this press reaches the canvas as a double-click.
    send(QEvent::MouseButtonPress, centre(3, 3), Qt::LeftButton, Qt::LeftButton,
         Qt::ShiftModifier, 30);
    move({3, 6}, Qt::ShiftModifier);
    release({3, 6}, Qt::ShiftModifier);
    // Four ladders from (3,3) down to (3,6), and two steps: the single-cell line of the first
    // click and the line of the second.
    QCOMPARE(rows(3, 6), (QStringList{"   |", "   |", "   |", "   |"}));
    QCOMPARE(stack().count(), steps + 2);
}

void TestShapes::eyedropper_data()
{
    QTest::addColumn<QPoint>("pressed");
    QTest::addColumn<QPoint>("released");
    QTest::addColumn<bool>("left_held"); // a stroke under way
    QTest::addColumn<CellType>("tool");
    QTest::addColumn<QString>("caption");

    // The caption is the tool's name and its key, as the status bar shows it.
    QTest::newRow("a brick") << QPoint(3, 3) << QPoint(3, 3) << false << BRICK << "Brick \u2014 b";
    QTest::newRow("an empty cell picks the eraser") << QPoint(4, 4) << QPoint(4, 4) << false
                                                    << ERASER << "Eraser \u2014 e";
    QTest::newRow("the bear") << QPoint(14, 10) << QPoint(14, 10) << false << BEAR
                              << "Bear \u2014 r";
    QTest::newRow("a gold bunny") << QPoint(5, 0) << QPoint(5, 0) << false << GOLD_BUNNY
                                  << "Gold bunny \u2014 u";
    // Column 40 lies beyond the level's width, so the tool stays the spring chosen beforehand.
    QTest::newRow("beyond the width picks nothing") << QPoint(40, 3) << QPoint(40, 3) << false
                                                    << SPRING << "Spring \u2014 i";
    QTest::newRow("released on another cell picks nothing")
        << QPoint(3, 3) << QPoint(4, 3) << false << SPRING << "Spring \u2014 i";
    QTest::newRow("during a stroke picks nothing") << QPoint(3, 3) << QPoint(3, 3) << true
                                                   << SPRING << "Spring \u2014 i";
}

void TestShapes::eyedropper()
{
    QFETCH(QPoint, pressed);
    QFETCH(QPoint, released);
    QFETCH(bool, left_held);
    QFETCH(CellType, tool);
    QFETCH(QString, caption);

    // Puts a gold bunny (code 4) at (5,0) and a brick at (3,3).
    set_level({"     4", "", "", "   *"});
    // Starts every row from the spring tool, so a pick is visible as a change away from it.
    input->tap(Qt::Key_I);
    QCOMPARE(editor->current_cell_type, SPRING);
    const QString level_before = editor->_get_level_text();
    const int steps = stack().count();
    Qt::MouseButtons held = Qt::RightButton;
    // Begins a left stroke elsewhere and drags it onto the pressed cell, so the right press
    // arrives with the left button held.
    if (left_held) {
        press({20, 17});
        move(pressed);
        held |= Qt::LeftButton;
    }
    // The stroke itself may already have changed the level; this is the level the right click must
    // leave alone.
    const QString during = editor->_get_level_text();

    send(QEvent::MouseButtonPress, centre(pressed.x(), pressed.y()), held, Qt::RightButton);
    // The press alone picks nothing: a right drag is a gesture of its own.
    QCOMPARE(editor->current_cell_type, SPRING);
    if (released != pressed)
        send(QEvent::MouseMove, centre(released.x(), released.y()), held, Qt::NoButton);
    // The right button leaves the held set, while a left button of the stroke stays in it.
    send(QEvent::MouseButtonRelease, centre(released.x(), released.y()), held & ~Qt::RightButton,
         Qt::RightButton);
    QCOMPARE(editor->current_cell_type, tool);
    QCOMPARE(editor->_status_tool->text(), caption);
    QCOMPARE(editor->_get_level_text(), during);
    if (left_held) {
        // Finishes the stroke; the checks that follow assume no stroke took place.
        release({20, 17});
        return;
    }
    QCOMPARE(editor->_get_level_text(), level_before);
    QCOMPARE(stack().count(), steps);
    QVERIFY(editor->_saved);
    // A quick second right click arrives as a double-click and picks as well.
    input->tap(Qt::Key_I);
    send(QEvent::MouseButtonPress, centre(pressed.x(), pressed.y()), Qt::RightButton,
         Qt::RightButton, {}, 30);
    send(QEvent::MouseButtonRelease, centre(released.x(), released.y()), {}, Qt::RightButton);
    QCOMPARE(editor->current_cell_type, tool);
}

void TestShapes::limit_reached_is_told_in_the_status_bar()
{
    // 29 plus 18 E cells make 47, three short of the limit of 50.
    set_level({QString(29, u'E'), QString(18, u'E')});
    editor->current_cell_type = SMART_BUNNY;
    // The rectangle from (2,4) to (0,3) has 6 cells, but only 3 fit: 47 + 3 = 50, and they land in
    // row 4.
    press({2, 4}, Qt::ControlModifier);
    move({0, 3}, Qt::ControlModifier);
    release({0, 3}, Qt::ControlModifier);
    QCOMPARE(rows(3, 4), (QStringList{"", "222"}));
    QCOMPARE(editor->_bunny_count, 50);
    QCOMPARE(status(), QStringLiteral("Bunny limit 50 reached: 3 of 6 cells placed"));
    // A line of crates that fits says nothing.
    editor->current_cell_type = CRATE;
    press({0, 6}, Qt::ShiftModifier);
    // Press and release with no move draw the line from (0,4) to (4,4) in row 6.
    release({4, 6}, Qt::ShiftModifier);
    QCOMPARE(rows(6, 6), QStringList{"@@@@@"});
    // A gesture that fits leaves the earlier report in place rather than clearing it.
    QCOMPARE(status(), QStringLiteral("Bunny limit 50 reached: 3 of 6 cells placed"));
    // Shift let go; the message goes after a few seconds.
    send(QEvent::MouseMove, centre(4, 8), {}, Qt::NoButton);
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString(), CanvasGestures::REPORT_MS + 2000);
}

void TestShapes::modifier_hint_over_the_grid_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("hint");
    // (100, 100) is the middle of cell (5,5), inside the grid.
    const QPoint grid(100, 100);
    QTest::newRow("none") << grid << 0 << "";
    QTest::newRow("Shift") << grid << int(Qt::ShiftModifier) << "Shift: line";
    QTest::newRow("Ctrl") << grid << int(Qt::ControlModifier) << "Ctrl: rectangle";
    QTest::newRow("Ctrl and Shift") << grid << int(Qt::ControlModifier | Qt::ShiftModifier)
                                    << "Ctrl+Shift: fill";
    // Alt plays no part in the hints, whether alone or next to Shift.
    QTest::newRow("Alt alone") << grid << int(Qt::AltModifier) << "";
    QTest::newRow("Shift and Alt") << grid << int(Qt::ShiftModifier | Qt::AltModifier)
                                   << "Shift: line";
    // y = 390 lies below the grid, over the palette, where no hint is given.
    QTest::newRow("Shift over the palette") << QPoint(100, 390) << int(Qt::ShiftModifier) << "";
}

void TestShapes::modifier_hint_over_the_grid()
{
    QFETCH(QPoint, at);
    QFETCH(int, modifiers);
    QFETCH(QString, hint);
    // Qt drops a move to where the pointer already is; come from next door.
    send(QEvent::MouseMove, at - QPoint(1, 1), {}, Qt::NoButton);
    send(QEvent::MouseMove, at, {}, Qt::NoButton, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(status(), hint);
}

void TestShapes::modifier_hint_follows_the_keys()
{
    // As X11 reports them: a modifier key's own event carries the state before it.
    auto key = [&](QEvent::Type type, Qt::Key code, Qt::KeyboardModifiers before) {
        // `before` is the modifier state the event carries, which excludes the key being pressed
        // and includes the key being released.
        input->key_event(type, code, before);
    };
    send(QEvent::MouseMove, {101, 101}, {}, Qt::NoButton);
    // Two moves, because Qt drops a move to the point where the pointer already is.
    send(QEvent::MouseMove, {100, 100}, {}, Qt::NoButton);
    QCOMPARE(status(), QString());
    // Held and let go without the pointer moving.
    key(QEvent::KeyPress, Qt::Key_Shift, {});
    QCOMPARE(status(), QStringLiteral("Shift: line"));
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ShiftModifier);
    QCOMPARE(status(), QStringLiteral("Ctrl+Shift: fill"));
    key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(status(), QStringLiteral("Ctrl: rectangle"));
    key(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(status(), QString());
    // The pointer leaving the canvas takes the hint along.
    key(QEvent::KeyPress, Qt::Key_Shift, {});
    QCOMPARE(status(), QStringLiteral("Shift: line"));
    QEvent leave(QEvent::Leave);
    // The Leave event goes straight to the canvas, with no pointer movement at all.
    QApplication::sendEvent(canvas(), &leave);
    QCOMPARE(status(), QString());
    // Lets go of Shift so that no modifier stays down for the next test.
    key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
}

void TestShapes::replace_all_through_the_menu()
{
    // Three ladders in row 0 and one in row 4 are the cells to be replaced.
    set_level({"||**|", "@", "", "", "|"});
    editor->current_cell_type = GRASS;
    QMenu *edit = nullptr;
    // The menu entry is looked up by its visible text, as a user would find it.
    for (QAction *action : editor->menuBar()->actions())
        if (action->text() == QStringLiteral("Edit"))
            edit = action->menu();
    QVERIFY(edit);
    QAction *entry = nullptr;
    for (QAction *action : edit->actions())
        if (action->text() == QStringLiteral("Replace All\u2026"))
            entry = action;
    QVERIFY(entry);

    QStringList seen;
    // Each queued script answers the next dialog the editor opens; its return value is taken as
    // the dialog's result.
    dialogs->dialog_scripts << [&](QDialog &dialog) {
        auto *replace = qobject_cast<ReplaceAllDialog *>(&dialog);
        // Any other dialog is turned down without being recorded.
        if (!replace)
            return int(QDialog::Rejected);
        seen << dialog.windowTitle();
        // One bear and one door: neither is offered.
        seen << QString::number(replace->find_button(BEAR) == nullptr)
             << QString::number(replace->put_button(DOOR) == nullptr);
        // The current tool is what it puts unless another is picked.
        seen << QString::number(replace->put() == GRASS);
        seen << replace->summary();
        // Recorded as 0: before a tile to find is picked, the Replace button is disabled.
        seen << QString::number(replace->replace_button()->isEnabled());
        replace->find_button(LADDER)->click();
        replace->put_button(SOLID_BRICK)->click();
        seen << replace->summary();
        replace->replace_button()->click();
        return dialog.result();
    };
    QSignalSpy changes(&editor->document(), &LevelDocument::level_changed);
    const int steps = stack().count();
    // Triggering the menu entry opens the dialog, whose script picks ladder for solid brick and
    // confirms.
    entry->trigger();
    QCOMPARE(seen, (QStringList{"Replace All", "1", "1", "1",
                                "Pick a tile to find and a tile to put.", "0",
                                "4 cells will change."}));
    // The four ladders become solid bricks (#); the bricks and the crate are untouched.
    QCOMPARE(rows(0, 4), (QStringList{"##**#", "@", "", "", "#"}));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(stack().count(), steps + 1);
    QCOMPARE(editor->_undo_action->text(), QStringLiteral("Undo Replace All"));
    QVERIFY(!editor->_saved);

    // The crate limit, in reading order.
    set_level({QString(29, u'@'), QString(20, u'@') + QStringLiteral(" ||"), "|"});
    dialogs->dialog_scripts << [&](QDialog &dialog) {
        auto *replace = qobject_cast<ReplaceAllDialog *>(&dialog);
        replace->find_button(LADDER)->click();
        replace->put_button(CRATE)->click();
        seen << replace->summary();
        replace->replace_button()->click();
        return dialog.result();
    };
    seen.clear();
    entry->trigger();
    QCOMPARE(seen, QStringList{"1 cell will change. Crate limit 50 reached: 1 of 3 cells can be "
                               "placed."});
    // Cells are taken in reading order, so the first ladder of row 1, at column 21, becomes the
    // crate and the second ladder and the one in row 2 remain.
    QCOMPARE(rows(1, 2), (QStringList{QString(20, u'@') + QStringLiteral(" @|"), "|"}));
    // The status bar repeats the limit report after the replacement.
    QCOMPARE(status(), QStringLiteral("Crate limit 50 reached: 1 of 3 cells placed"));
}

void TestShapes::replace_all_cancelled_changes_nothing()
{
    set_level({"||**|"});
    const QString before = editor->_get_level_text();
    const int steps = stack().count();
    // Set inside the script, since the dialog is gone by the time the checks run.
    bool same_refused = false;
    dialogs->dialog_scripts << [&](QDialog &dialog) {
        auto *replace = qobject_cast<ReplaceAllDialog *>(&dialog);
        replace->find_button(LADDER)->click();
        // The same tile twice replaces nothing.
        replace->put_button(LADDER)->click();
        same_refused = !replace->replace_button()->isEnabled()
                       && replace->summary() == QStringLiteral("The two tiles are the same.");
        replace->put_button(SAND)->click();
        // Picking sand afterwards would be a valid pair, but the dialog is rejected, so nothing
        // may change.
        dialog.reject();
        return dialog.result();
    };
    // Calls the action's handler directly instead of going through the menu.
    editor->_action_replace_all();
    // Exactly one dialog was opened.
    QCOMPARE(dialogs->asked.size(), 1);
    QVERIFY(same_refused);
    QCOMPARE(editor->_get_level_text(), before);
    QCOMPARE(stack().count(), steps);
    QVERIFY(editor->_saved);
}

// The README's mouse table, between its two marker comments, lists the gestures
// in the words the keyboard reference uses; the reference shows them.
void TestShapes::gestures_are_listed_in_the_reference_and_the_readme()
{
    // The README is looked up one directory above the test data; an empty path means it was not
    // found.
    const QString path = QFINDTESTDATA("../README.md");
    QVERIFY(!path.isEmpty());
    const QString text = QString::fromUtf8(read_file(path));
    const qsizetype begin = text.indexOf(QStringLiteral("<!-- mouse gestures: begin -->"));
    const qsizetype end = text.indexOf(QStringLiteral("<!-- mouse gestures: end -->"));
    // Both markers must exist, in this order.
    QVERIFY(begin >= 0 && end > begin);
    const qsizetype making = text.indexOf(QStringLiteral("## Making a level"));
    // Searching from one past the heading finds the next section at the same level, which marks
    // the end of "Making a level".
    const qsizetype next = text.indexOf(QStringLiteral("\n## "), making + 1);
    QVERIFY2(making < begin && end < next, "the table stands in \"Making a level\"");
    QStringList readme_rows;
    for (const QString &line : text.mid(begin, end - begin).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("| ")) && !line.startsWith(QStringLiteral("| Mouse")))
            readme_rows << line.trimmed();
    QStringList expected;
    // PortableText gives key names such as "Ctrl" in the same form on every platform, matching the
    // README.
    for (const GestureHelp &help : gesture_reference(QKeySequence::PortableText))
        expected << QStringLiteral("| %1 | %2 |").arg(help.gesture, help.action);
    QCOMPARE(readme_rows, expected);
    QVERIFY(readme_rows.join(u'\n').contains(QStringLiteral("| Shift + drag | Line")));
    QVERIFY(readme_rows.join(u'\n').contains(QStringLiteral("| Ctrl+Shift + click | Fill")));

    // The reference dialog lists one top-level item per gesture, with the gesture's name in column
    // 0.
    KeyboardReferenceDialog reference(editor->menuBar());
    QStringList shown;
    for (int i = 0; i < reference.mouse_gestures()->topLevelItemCount(); ++i)
        shown << reference.mouse_gestures()->topLevelItem(i)->text(0);
    // Ten gestures, in the order of the reference.
    QCOMPARE(shown, (QStringList{"Click", "Drag", "Shift + drag", "Ctrl + drag",
                                 "Ctrl+Shift + click", "Right click", "Right drag",
                                 "Click, holding a stamp", "Drag inside the captured cells",
                                 "Escape"}));
}

PWK_TEST_MAIN(TestShapes)
#include "test_shapes.moc"
