// Stamps in the real window: captured with a right drag, put down with a click,
// moved by a drag from inside the outline, copied, cut, pasted and deleted
// through the system clipboard and the Edit menu's keys, and mirrored. Input
// goes through the window system's path (WindowInput), where the menus'
// shortcuts are matched as for a person's hand.
#include "canvas_gestures.h"
#include "editor_fixture.h"
#include "keyboard_reference.h"
#include "level_text.h"
#include "level_widget.h"
#include "paint_spy.h"
#include "status_lines.h"
#include "palette.h"
#include "prefs.h"
#include "pwkeditor.h"
#include "scripted_dialogs.h"
#include "test_support.h"
#include "window_input.h"

#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QWindow>

#include <memory>

namespace {

// Cell size in pixels, handed to the editor in init and used by every cell-to-pixel conversion
// here. With 20, cell (c, r) spans x 20c to 20c+19 and y 20r to 20r+19.
constexpr int CS = 20;

QPoint centre(int col, int row)
{
    // Middle pixel of a cell, so that an event lands well inside it. For example, (2, 3) gives
    // (50, 70).
    return {col * CS + CS / 2, row * CS + CS / 2};
}

QPoint palette_tile_centre(CellType tool)
{
    // Press point on a palette tile, taken from the same rectangle the palette uses at this cell
    // size, so it follows the palette's layout.
    return palette_tile_rect(tool, CS).center();
}

// Status line expected while a 3-wide, 2-high stamp is held. Several tests share it, including the
// paste into a second window.
const QString HELD_3_BY_2 = QStringLiteral("Stamp 3 \u00d7 2: click to place, Esc to drop");

} // namespace

// Lets CellType serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(CellType)

class TestStamps : public QObject, private EditorFixture {
    Q_OBJECT
private slots:
    // QtTest calls initTestCase once, then init before and cleanup after each test function and
    // each of its data rows.
    void initTestCase();
    void init();
    void cleanup();

    // Each _data slot fills the rows of the table that the test slot of the same name runs once
    // per row.
    void capture_with_a_right_drag_data();
    void capture_with_a_right_drag();
    void a_right_click_that_slips_still_picks_data();
    void a_right_click_that_slips_still_picks();
    void stamp_follows_the_pointer();
    void click_places_where_the_stamp_was_grabbed_data();
    void click_places_where_the_stamp_was_grabbed();
    void quick_second_click_places_nothing_more();
    void limit_reached_is_told();
    void escape_or_a_tool_drops_the_stamp_data();
    void escape_or_a_tool_drops_the_stamp();
    void move_inside_the_outline_with_undo_and_redo_data();
    void move_inside_the_outline_with_undo_and_redo();
    void move_taken_back_data();
    void move_taken_back();
    void clipboard_round_trip();
    void paste_refuses_foreign_text_data();
    void paste_refuses_foreign_text();
    void cut_and_delete_data();
    void cut_and_delete();
    void cut_and_copy_take_the_cells_as_they_are_now_data();
    void cut_and_copy_take_the_cells_as_they_are_now();
    void two_editors_copy_between_each_other();
    void mirror_commands();
    void skip_empty_cells_is_remembered();
    void stamp_keys_pick_no_tool_data();
    void stamp_keys_pick_no_tool();
    void stamp_keys_are_listed_in_the_reference();

private:
    // canvas and level_canvas return the same widget. The first is typed for input, focus and
    // paint spying, the second for the stamp's outline, footprint and preview.
    QWidget *canvas() const { return editor->_level_widget; }
    LevelWidget *level_canvas() const { return editor->_level_widget; }
    // Tests read the count before and after an action, to prove it pushed exactly one undo step or
    // none.
    QUndoStack &stack() { return editor->document().undo_stack(); }
    // One event of the window system at canvas position `at`, `ms` after the one before.
    void send(QEvent::Type type, QPoint at, Qt::MouseButtons held, Qt::MouseButton button,
              int ms = 40, PWKEditor *to = nullptr);
    // press, move and release take cell coordinates and aim at the cell's centre. The held buttons
    // follow what the mouse would report at that moment.
    void press(QPoint cell, Qt::MouseButton button = Qt::LeftButton);
    void move(QPoint cell, Qt::MouseButtons held = Qt::LeftButton);
    void release(QPoint cell, Qt::MouseButton button = Qt::LeftButton);
    // The move comes 200 ms after the previous event, far longer than the 30 ms second press in
    // quick_second_click_places_nothing_more. The press and release then follow 40 ms apart at the
    // same point.
    void click(QPoint cell, PWKEditor *in = nullptr);
    void right_drag(QPoint from, QPoint to);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, PWKEditor *in = nullptr);
    // Looks up an entry of the Edit menu by its exact text. Gives nullptr if there is none, yet
    // most callers trigger the result directly.
    QAction *edit_entry(const QString &label, PWKEditor *in = nullptr) const;
    // The fresh level (door at 10, 10, bear at 14, 10) with `rows` (codes) over its first rows.
    void set_level(const QStringList &rows, PWKEditor *in = nullptr);
    // Rows of the level within its width, without trailing empty cells.
    QStringList rows(int first, int last, PWKEditor *in = nullptr) const;
    QString status(PWKEditor *in = nullptr) const
    {
        // Text of the gesture status label, of `in` when given or else of the fixture's editor.
        return (in ? in : editor.get())->_status_gesture->text();
    }
};

void TestStamps::initTestCase()
{
    // Tile pixmaps are loaded once for the whole run, before any editor is built.
    init_pixmaps();
}

void TestStamps::init()
{
    // Each test gets a fresh, shown editor at cell size CS.
    start({.cell_size = CS, .shown = true});
    // The clipboard is process-wide, so it is emptied here to keep one test's copy out of another
    // test's paste.
    QGuiApplication::clipboard()->clear();
}

void TestStamps::cleanup()
{
    // Tears down the editor started in init, so the next row starts clean.
    stop();
}

void TestStamps::send(QEvent::Type type, QPoint at, Qt::MouseButtons held, Qt::MouseButton button,
                      int ms, PWKEditor *to)
{
    // Passes no keyboard modifiers. With `to` null, the event goes to the fixture editor's canvas.
    input->send((to ? to : editor.get())->_level_widget, type, at, held, button, {}, ms);
}

void TestStamps::press(QPoint cell, Qt::MouseButton button)
{
    // For a press, the held set is just the pressed button.
    send(QEvent::MouseButtonPress, centre(cell.x(), cell.y()), button, button);
}

void TestStamps::move(QPoint cell, Qt::MouseButtons held)
{
    send(QEvent::MouseMove, centre(cell.x(), cell.y()), held, Qt::NoButton);
}

void TestStamps::release(QPoint cell, Qt::MouseButton button)
{
    // For a release, the held set is empty because the button has just been let go.
    send(QEvent::MouseButtonRelease, centre(cell.x(), cell.y()), {}, button);
}

void TestStamps::click(QPoint cell, PWKEditor *in)
{
    const QPoint at = centre(cell.x(), cell.y());
    send(QEvent::MouseMove, at, {}, Qt::NoButton, 200, in);
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, 40, in);
    send(QEvent::MouseButtonRelease, at, {}, Qt::LeftButton, 40, in);
}

void TestStamps::right_drag(QPoint from, QPoint to)
{
    // Goes straight from one end to the other with a single move. capture_with_a_right_drag adds a
    // corner step to check the status mid-drag.
    press(from, Qt::RightButton);
    move(to, Qt::RightButton);
    release(to, Qt::RightButton);
}

void TestStamps::key(Qt::Key code, Qt::KeyboardModifiers modifiers, PWKEditor *in)
{
    // With no editor given, keys go through the fixture's input. Otherwise a WindowInput is built
    // for that editor, so its own window and menus see the key.
    if (!in) {
        input->tap(code, modifiers);
        return;
    }
    WindowInput(in).tap(code, modifiers);
}

QAction *TestStamps::edit_entry(const QString &label, PWKEditor *in) const
{
    // Walks the menu bar's top-level entries and compares the text exactly, so a title written
    // with an accelerator ampersand would not match. The first matching action is returned.
    for (QAction *menu : (in ? in : editor.get())->menuBar()->actions())
        if (menu->text() == QStringLiteral("Edit"))
            for (QAction *action : menu->menu()->actions())
                if (action->text() == label)
                    return action;
    return nullptr;
}

void TestStamps::set_level(const QStringList &level_rows, PWKEditor *in)
{
    // Dereferences `in` or the fixture's editor. Both must exist.
    load_rows(in ? *in : *editor, level_rows);
}

QStringList TestStamps::rows(int first, int last, PWKEditor *in) const
{
    // Reads rows first to last inclusive from the same editor that set_level chooses.
    return level_rows_of(in ? *in : *editor, first, last);
}

// ---------------------------------------------------------------------------------

void TestStamps::capture_with_a_right_drag_data()
{
    // from and to are the cells of the right drag. during is the status before release, outline
    // the rectangle shown, and after the status once released.
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("during");
    QTest::addColumn<QRect>("outline");
    QTest::addColumn<QString>("after");

    const QString held = QStringLiteral("Stamp 7 \u00d7 3: click to place, Esc to drop");
    // Width 8-2+1 = 7 and height 5-3+1 = 3, so the outline is QRect(2, 3, 7, 3) and the stamp is 7
    // × 3.
    QTest::newRow("down and right") << QPoint(2, 3) << QPoint(8, 5) << "Capture 7 \u00d7 3"
                                    << QRect(2, 3, 7, 3) << held;
    // Same corners in the other order give the same rectangle: the outline does not depend on the
    // drag's direction.
    QTest::newRow("up and left") << QPoint(8, 5) << QPoint(2, 3) << "Capture 7 \u00d7 3"
                                 << QRect(2, 3, 7, 3) << held;
    // Columns 25 to 35 are asked for, but only 25 to 28 are kept. The outline and stamp are
    // therefore 4 wide.
    QTest::newRow("across the width's edge: the level's part")
        << QPoint(25, 0) << QPoint(35, 1) << "Capture 4 \u00d7 2" << QRect(25, 0, 4, 2)
        << "Stamp 4 \u00d7 2: click to place, Esc to drop";
    // Starting at column 30, no cell of the level is covered. The outline is empty and nothing is
    // held.
    QTest::newRow("wholly beyond the width: nothing")
        << QPoint(30, 0) << QPoint(35, 1) << "Capture: beyond the level's width" << QRect()
        << "Nothing to capture: the cells beyond the level's width are not part of it";
}

void TestStamps::capture_with_a_right_drag()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, during);
    QFETCH(QRect, outline);
    QFETCH(QString, after);

    // Row 3 gives the drag real cells to capture. SPRING is set as the tool so the test can show
    // capture leaves the tool alone.
    set_level({"", "", "", "*|#@E^-"});
    editor->current_cell_type = SPRING;
    const QString level_before = editor->_get_level_text();
    const int steps = stack().count();

    // The corner step through (from.x, to.y) makes the drag pass through more than one cell before
    // the status is read.
    press(from, Qt::RightButton);
    move(QPoint(from.x(), to.y()), Qt::RightButton);
    move(to, Qt::RightButton);
    // Status and outline are checked while the button is still down, then again after release.
    QCOMPARE(status(), during);
    QCOMPARE(level_canvas()->captured_outline(), outline);
    release(to, Qt::RightButton);

    QCOMPARE(status(), after);
    QCOMPARE(level_canvas()->captured_outline(), outline);
    // A stamp is held exactly when the outline is non-empty. The row beyond the width holds
    // nothing.
    QCOMPARE(editor->_gestures->stamps().holding(), !outline.isEmpty());
    // Capturing changes neither the level, nor its history, nor the tool.
    QCOMPARE(editor->_get_level_text(), level_before);
    QCOMPARE(stack().count(), steps);
    // _saved stays true: capture does not count as a change to the level.
    QVERIFY(editor->_saved);
    QCOMPARE(editor->current_cell_type, SPRING);
}

// A hand's right click moves the pointer a little, now and then over a cell's
// edge: that is still the eyedropper on the cell pressed. It takes a move of a
// few pixels and into another cell to capture.
void TestStamps::a_right_click_that_slips_still_picks_data()
{
    QTest::addColumn<QPoint>("pressed");  // canvas pixels; cell (2, 2) spans x 41..60
    QTest::addColumn<QPoint>("let_go");
    QTest::addColumn<CellType>("tool");
    QTest::addColumn<QString>("said");
    // Pixel 59 to 62 crosses from cell 2 into cell 3 by 3 pixels, yet the cell pressed is still
    // picked and nothing is captured.
    QTest::newRow("3 px over the cell's right edge")
        << QPoint(59, 50) << QPoint(62, 50) << BRICK << QString();
    // y 42 to 39 crosses the row boundary at 40 by 3 pixels, which is still too little to capture.
    QTest::newRow("3 px over its top edge, into a row above")
        << QPoint(50, 42) << QPoint(50, 39) << BRICK << QString();
    // A 9-pixel move that stays inside the cell is also a pick.
    QTest::newRow("9 px within the cell") << QPoint(42, 45) << QPoint(51, 45) << BRICK << QString();
    // From x 50 to 70 the pointer is well into the next cell. Cells 2 and 3 of the row are
    // captured as a 2 × 1 stamp, and the status says so.
    QTest::newRow("on into the next cell")
        << QPoint(50, 50) << QPoint(70, 50) << BAR
        << QStringLiteral("Stamp 2 \u00d7 1: click to place, Esc to drop");
}

void TestStamps::a_right_click_that_slips_still_picks()
{
    QFETCH(QPoint, pressed);
    QFETCH(QPoint, let_go);
    QFETCH(CellType, tool);
    QFETCH(QString, said);
    set_level({"", "", "  *#"});
    // input's own calls take canvas pixels, not cells, so the slip can be a few pixels. The
    // pointer arrives before the press, as a hand's would.
    input->move(canvas(), pressed);
    input->press(canvas(), pressed, Qt::RightButton);
    input->move(canvas(), let_go, Qt::RightButton);
    input->release(canvas(), let_go, Qt::RightButton);
    QCOMPARE(editor->current_cell_type, tool);
    QCOMPARE(status(), said);
    // Picking or capturing leaves the row's cells as they were.
    QCOMPARE(rows(2, 2), QStringList{"  *#"});
}

void TestStamps::stamp_follows_the_pointer()
{
    set_level({"", "", "", "*|#"});
    right_drag({0, 3}, {2, 3}); // held by its right end
    // At first it lies on the cells it came from, which it would not change.
    QCOMPARE(level_canvas()->stamp_footprint(), QRect(0, 3, 3, 1));
    QVERIFY(level_canvas()->shape_preview_cells().empty());

    move({10, 6}, {});
    // Pointer at (10, 6), held by the right end: left 10 - 2 = 8. The preview lists cells 8 to 10
    // of row 6.
    QCOMPARE(level_canvas()->stamp_footprint(), QRect(8, 6, 3, 1));
    QCOMPARE(level_canvas()->shape_preview_cells(),
             (std::vector<CellPos>{{8, 6}, {9, 6}, {10, 6}}));
    // Over the bear, which keeps its cell: not in the preview.
    move({16, 10}, {});
    // Pointer at (16, 10) gives a footprint over columns 14 to 16. Column 14 is the bear, so only
    // 15 and 16 are previewed.
    QCOMPARE(level_canvas()->stamp_footprint(), QRect(14, 10, 3, 1));
    QCOMPARE(level_canvas()->shape_preview_cells(), (std::vector<CellPos>{{15, 10}, {16, 10}}));

    // One cell on: what is repainted lies within the two places.
    PaintSpy spy(canvas());
    move({10, 6}, {});
    // The wait lets paints pending from the move back to (10, 6) arrive before clear, so only the
    // next move's paints are measured.
    QTest::qWait(40);
    spy.clear();
    move({11, 6}, {});
    QTRY_VERIFY(!spy.paints().isEmpty());
    // Union of the footprints at left 8 and left 9: columns 8 to 11, row 6, i.e. x 160, y 120, 80
    // by 20 pixels, with one pixel to spare right and below.
    const QRect both(8 * CS, 6 * CS, 4 * CS + 1, CS + 1);
    // On failure, the message prints the bounding rectangle actually painted.
    QVERIFY2(both.contains(spy.painted().boundingRect()),
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(spy.painted().boundingRect().x())
                            .arg(spy.painted().boundingRect().y())
                            .arg(spy.painted().boundingRect().width())
                            .arg(spy.painted().boundingRect().height())));

    // Over the palette and off the canvas it is gone; back on the grid it returns.
    send(QEvent::MouseMove, QPoint(100, 390), {}, Qt::NoButton);
    QCOMPARE(level_canvas()->stamp_footprint(), QRect());
    QVERIFY(level_canvas()->shape_preview_cells().empty());
    move({4, 4}, {});
    // Back on the grid at (4, 4), the stamp is drawn again with left 4 - 2 = 2.
    QCOMPARE(level_canvas()->stamp_footprint(), QRect(2, 4, 3, 1));
    // A Leave event is sent straight to the widget, as when the pointer exits the window, and the
    // footprint is cleared.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas(), &leave);
    QCOMPARE(level_canvas()->stamp_footprint(), QRect());
    // Row 6 of the level text is still blank: none of the moves placed a cell.
    QCOMPARE(editor->_get_level_text().split(u'\n').value(6), QString(29, u' ') + "X");
}

void TestStamps::click_places_where_the_stamp_was_grabbed_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");    // where the right drag let go: the cell held
    QTest::addColumn<QPoint>("click"); // puts the top left cell at (8, 6)
    // Held by cell offset (2, 1) of the 3 × 2 stamp, a click at (10, 7) puts the top left at 10-2
    // = 8, 7-1 = 6.
    QTest::newRow("let go at the bottom right") << QPoint(0, 3) << QPoint(2, 4) << QPoint(10, 7);
    // Held by the top left, the click at (8, 6) is itself the top left.
    QTest::newRow("let go at the top left") << QPoint(2, 4) << QPoint(0, 3) << QPoint(8, 6);
}

void TestStamps::click_places_where_the_stamp_was_grabbed()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QPoint, click);

    // Rows 3 and 4 form the 3 × 2 block both rows capture.
    set_level({"", "", "", "*|#", "@E^"});
    right_drag(from, to);
    const int steps = stack().count();
    // The spy proves the placement emits level_changed once, not once per cell.
    QSignalSpy changes(&editor->document(), &LevelDocument::level_changed);
    this->click(click);
    QCOMPARE(rows(5, 8), (QStringList{"", "        *|#", "        @E^", ""}));
    // The source cells stay: placing copies, it does not move.
    QCOMPARE(rows(3, 4), (QStringList{"*|#", "@E^"}));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(stack().count(), steps + 1);
    QCOMPARE(editor->_undo_action->text(), QStringLiteral("Undo Place Stamp"));
    QVERIFY(!editor->_saved);
    // In limit_reached_is_told, 50 E cells make 50 bunnies. Here the original's E and the copy's
    // make 2.
    QCOMPARE(editor->_bunny_count, 2);
    QCOMPARE(editor->_moving_count, 2);
    // Still held: another click, another copy.
    QCOMPARE(status(), HELD_3_BY_2);
    // Adding (10, 6) to either row's click puts the second copy's top left at (18, 12), whichever
    // cell the stamp is held by.
    this->click(click + QPoint(10, 6));
    QCOMPARE(rows(12, 13), (QStringList{QString(18, u' ') + "*|#", QString(18, u' ') + "@E^"}));
    // Two undos take off both placements, leaving rows 6 to 13 with only the door and bear of row
    // 10.
    editor->_undo_action->trigger();
    editor->_undo_action->trigger();
    QCOMPARE(rows(6, 13), (QStringList{"", "", "", "", "          D   P", "", "", ""}));
    // Undoing back to the state last saved makes _saved true again.
    QVERIFY(editor->_saved);
}

// A quick second click arrives as a double-click; in the same cell it puts the
// stamp where it already is, which changes nothing, and the stamp stays held.
void TestStamps::quick_second_click_places_nothing_more()
{
    set_level({"", "", "", "*|#"});
    right_drag({0, 3}, {2, 3});
    const int steps = stack().count();
    click({10, 6});
    // The second press comes 30 ms after the first release and one pixel to the right, still
    // inside cell (10, 6).
    send(QEvent::MouseButtonPress, centre(10, 6) + QPoint(1, 0), Qt::LeftButton, Qt::LeftButton,
         30);
    send(QEvent::MouseButtonRelease, centre(10, 6) + QPoint(1, 0), {}, Qt::LeftButton);
    QCOMPARE(rows(6, 6), QStringList{"        *|#"});
    // Only one step was pushed: the second click put nothing new.
    QCOMPARE(stack().count(), steps + 1);
    QCOMPARE(status(), QStringLiteral("Stamp 3 \u00d7 1: click to place, Esc to drop"));
}

void TestStamps::limit_reached_is_told()
{
    // Rows 0 and 1 hold 29 + 19 = 48 bunnies and row 2 two more, making 50 before the capture.
    set_level({QString(29, u'E'), QString(19, u'E'), "E@E"});
    QCOMPARE(editor->_bunny_count, 50);
    right_drag({0, 2}, {2, 2});
    // Held by its right end, a click at (2, 5) puts "E@E" at columns 0 to 2. Both E cells would
    // pass the limit, so only the @ lands, giving " @".
    click({2, 5});
    QCOMPARE(rows(5, 5), QStringList{" @"});
    QCOMPARE(status(), QStringLiteral("Bunny limit 50 reached: 0 of 2 cells placed"));
    // The partial placement is still one undo step, because a cell did change.
    QCOMPARE(editor->_undo_action->text(), QStringLiteral("Undo Place Stamp"));
    // Once the message has gone, the stamp's own line is back.
    QTRY_COMPARE_WITH_TIMEOUT(status(),
                              QStringLiteral("Stamp 3 \u00d7 1: click to place, Esc to drop"),
                              CanvasGestures::REPORT_MS + 2000);
}

void TestStamps::escape_or_a_tool_drops_the_stamp_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<CellType>("tool"); // what a click paints afterwards
    // The first two rows' tools: Escape keeps the tool BAR, and the B key picks CRUMBLE_BRICK.
    QTest::newRow("Escape") << "escape" << BAR;
    QTest::newRow("a tool key") << "key" << CRUMBLE_BRICK;
    // The other two: the tile press picks LADDER, and the eyedropper on (2, 3), which holds '#',
    // picks SOLID_BRICK.
    QTest::newRow("a palette tile") << "palette" << LADDER;
    QTest::newRow("the eyedropper") << "eyedropper" << SOLID_BRICK;
}

void TestStamps::escape_or_a_tool_drops_the_stamp()
{
    QFETCH(QString, how);
    QFETCH(CellType, tool);
    set_level({"", "", "", "*|#"});
    right_drag({0, 3}, {2, 3});
    // Moving onto the grid first makes the footprint show, so the drop is seen to clear it.
    move({8, 8}, {});
    QVERIFY(!level_canvas()->stamp_footprint().isEmpty());

    if (how == QStringLiteral("escape"))
        key(Qt::Key_Escape);
    else if (how == QStringLiteral("key"))
        key(Qt::Key_B);
    else if (how == QStringLiteral("palette"))
        send(QEvent::MouseButtonPress, palette_tile_centre(LADDER), Qt::LeftButton, Qt::LeftButton);
    else {
        // A right press and release in one cell is the eyedropper, not a capture, and it lets the
        // stamp go.
        press({2, 3}, Qt::RightButton);
        release({2, 3}, Qt::RightButton);
    }
    // The palette's release is sent after the shared branch, completing the press made above.
    if (how == QStringLiteral("palette"))
        send(QEvent::MouseButtonRelease, palette_tile_centre(LADDER), {}, Qt::LeftButton);

    QVERIFY(!editor->_gestures->stamps().holding());
    QCOMPARE(level_canvas()->captured_outline(), QRect());
    QCOMPARE(level_canvas()->stamp_footprint(), QRect());
    QVERIFY(level_canvas()->shape_preview_cells().empty());
    QVERIFY(!status().startsWith(QStringLiteral("Stamp")));
    QCOMPARE(editor->current_cell_type, tool);
    // The plain tool again: a click puts the tool, not the stamp.
    click({20, 8});
    // grid is indexed [column][row]. Only (20, 8) gets the tool, and (21, 8) stays empty, so no
    // 3-wide stamp was put.
    QCOMPARE(editor->grid[20][8], tool);
    QCOMPARE(editor->grid[21][8], EMPTY);
}

void TestStamps::move_inside_the_outline_with_undo_and_redo_data()
{
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<QPoint>("other");
    QTest::addColumn<QList<QPoint>>("drag"); // press inside, moves, release at the last
    QTest::addColumn<QStringList>("after");  // rows 0 to 10
    QTest::addColumn<QRect>("outline");
    QTest::addColumn<QString>("during");

    // Corners (0, 1) and (2, 2) capture 3 × 2. The drag from (1, 1) to (4, 3) shifts it by (3, 2)
    // to top left (3, 3), overlapping its own old cells.
    QTest::newRow("cells down and right, over themselves")
        << QPoint(0, 1) << QPoint(2, 2) << QList<QPoint>{{1, 1}, {2, 2}, {4, 3}}
        << QStringList{"", "", "", "   *|#", "   @E^", "", "", "", "", "", "          D   P"}
        << QRect(3, 3, 3, 2) << "Move 3 \u00d7 2";
    // Corners (11, 9) and (15, 10) take in the bear at (14, 10) but not the door at column 10.
    // Shifting by (0, -3) puts the bear at (14, 7).
    QTest::newRow("the bear along, the door left where it was")
        << QPoint(11, 9) << QPoint(15, 10) << QList<QPoint>{{14, 10}, {14, 7}}
        << QStringList{"", "*|#", "@E^", "", "", "", "", "              P", "", "", "          D"}
        << QRect(11, 6, 5, 2) << "Move 5 \u00d7 2";
}

void TestStamps::move_inside_the_outline_with_undo_and_redo()
{
    QFETCH(QPoint, corner);
    QFETCH(QPoint, other);
    QFETCH(QList<QPoint>, drag);
    QFETCH(QStringList, after);
    QFETCH(QRect, outline);
    QFETCH(QString, during);

    // Rows 1 and 2 give the first row something to move. Row 10 keeps the door and bear.
    set_level({"", "*|#", "@E^"});
    const QStringList before = rows(0, 10);
    right_drag(corner, other);
    const int steps = stack().count();
    QSignalSpy changes(&editor->document(), &LevelDocument::level_changed);

    // The press lands inside the outline, so it moves the capture. The moves carry the left
    // button, and the release is held back to inspect the state in between.
    press(drag.first());
    for (qsizetype i = 1; i < drag.size(); ++i)
        move(drag[i]);
    // Shown, not made.
    QCOMPARE(status(), during);
    QVERIFY(!level_canvas()->shape_preview_cells().empty());
    QCOMPARE(rows(0, 10), before);
    QCOMPARE(changes.count(), 0);
    release(drag.last());

    QCOMPARE(rows(0, 10), after);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(stack().count(), steps + 1);
    QCOMPARE(editor->_undo_action->text(), QStringLiteral("Undo Move"));
    // The move ends with nothing held: no outline, no stamp under the pointer.
    QCOMPARE(level_canvas()->captured_outline(), QRect());
    QCOMPARE(level_canvas()->stamp_footprint(), QRect());
    QVERIFY(level_canvas()->shape_preview_cells().empty());
    // The status reports the size from the moved outline, e.g. "Moved 5 × 2".
    QCOMPARE(status(), QStringLiteral("Moved %1 \u00d7 %2").arg(outline.width()).arg(outline.height()));
    // The next click on an empty cell puts the tool, not a copy of the cells.
    click({20, 12});
    QCOMPARE(editor->grid[20][12], editor->current_cell_type);
    QCOMPARE(rows(0, 10), after);
    // The first undo takes off the click's cell. The second takes back the move.
    editor->_undo_action->trigger();

    editor->_undo_action->trigger();
    QCOMPARE(rows(0, 10), before);
    QVERIFY(editor->_saved);
    editor->_redo_action->trigger();
    QCOMPARE(rows(0, 10), after);
    QVERIFY(!editor->_saved);
    // After redo, the level again has its one E.
    QCOMPARE(editor->_bunny_count, 1);
}

void TestStamps::move_taken_back_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    // A right press while the left is held, or a move reported with no button held, as when
    // another window took the release.
    QTest::newRow("right button") << "right";
    QTest::newRow("the release lost to another window") << "lost";
}

void TestStamps::move_taken_back()
{
    QFETCH(QString, how);
    set_level({"", "*|#"});
    right_drag({0, 1}, {2, 1});
    const QString level_before = editor->_get_level_text();
    const int steps = stack().count();

    // (1, 1) lies inside the outline (0, 1, 3, 1), so this press starts a move to (5, 4).
    press({1, 1});
    move({5, 4});
    QVERIFY(!level_canvas()->shape_preview_cells().empty());
    if (how == QStringLiteral("escape")) {
        key(Qt::Key_Escape);
    } else if (how == QStringLiteral("right")) {
        // Held buttons include Left, since the move's left button is still down during the right
        // click.
        send(QEvent::MouseButtonPress, centre(5, 4), Qt::LeftButton | Qt::RightButton,
             Qt::RightButton);
        send(QEvent::MouseButtonRelease, centre(5, 4), Qt::LeftButton, Qt::RightButton);
    } else {
        send(QEvent::MouseMove, centre(6, 4), {}, Qt::NoButton);
    }
    // Back to the stamp following the pointer, still held, with the outline where it was.
    QVERIFY(editor->_gestures->stamps().holding());
    QCOMPARE(level_canvas()->captured_outline(), QRect(0, 1, 3, 1));
    QCOMPARE(status(), QStringLiteral("Stamp 3 \u00d7 1: click to place, Esc to drop"));
    // This release, after the move was taken back, changes nothing and pushes no step.
    release({7, 6});
    QCOMPARE(editor->_get_level_text(), level_before);
    QCOMPARE(stack().count(), steps);
    QVERIFY(editor->_saved);
}

void TestStamps::clipboard_round_trip()
{
    // Row 1 holds an empty middle cell, to show blanks survive the clipboard.
    set_level({"", "* @", " |#"});
    right_drag({0, 1}, {2, 2});
    key(Qt::Key_C, Qt::ControlModifier);
    // Each stamp row is written with an X after its cells and a newline. The blank cell stays a
    // space.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("* @X\n |#X\n"));
    QCOMPARE(status(), QStringLiteral("Copied 3 \u00d7 2 to the clipboard"));
    QCOMPARE(editor->current_cell_type, BAR);
    key(Qt::Key_Escape);
    QVERIFY(!editor->_gestures->stamps().holding());

    // Back from a chat on Windows: CR LF, no last line end.
    QGuiApplication::clipboard()->setText(QStringLiteral("* @X\r\n |#X"));
    // The pointer is put at (10, 5) first, so the pasted stamp shows there, held by its top left.
    move({10, 5}, {});
    key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(status(), HELD_3_BY_2);
    // A pasted stamp stands for no cells of this level: nothing outlined, held by its top left.
    QCOMPARE(level_canvas()->captured_outline(), QRect());
    // Held by the top left, the footprint starts at the pointer's cell: (10, 5, 3, 2).
    QCOMPARE(level_canvas()->stamp_footprint(), QRect(10, 5, 3, 2));
    click({10, 5});
    QCOMPARE(rows(5, 6), (QStringList{"          * @", "           |#"}));
    QCOMPARE(editor->current_cell_type, BAR);
    // Delete needs captured cells.
    key(Qt::Key_Delete);
    QCOMPARE(status(), QStringLiteral("Nothing to delete: right-drag over the grid to capture a "
                                      "part of the level"));
    QCOMPARE(rows(5, 6), (QStringList{"          * @", "           |#"}));
}

void TestStamps::paste_refuses_foreign_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("said");
    QTest::newRow("a sentence") << "Where is the door?"
                                << "Cannot paste: line 1 holds \"?\", which is no tile code";
    QTest::newRow("an empty clipboard") << ""
                                        << "Cannot paste: the clipboard holds no level cells";
    // The first line has 3 cells before its X and the second 2, so the rows are no rectangle.
    QTest::newRow("rows of two lengths") << "***X\n**X"
                                         << "Cannot paste: the rows are not a rectangle: line 2 "
                                            "has 2 cells, line 1 has 3";
    QTest::newRow("too wide") << QString(60, u'*')
                              << "Cannot paste: line 1 is more than 58 cells long, and a level has "
                                 "58 columns";
}

void TestStamps::paste_refuses_foreign_text()
{
    QFETCH(QString, text);
    QFETCH(QString, said);
    set_level({"", "*|#"});
    right_drag({0, 1}, {2, 1});
    const QString level_before = editor->_get_level_text();
    const int steps = stack().count();
    QGuiApplication::clipboard()->setText(text);
    key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(status(), said);
    // Nothing changes: the stamp held and its outline stay, and the level.
    QCOMPARE(editor->_gestures->stamps().stamp().width, 3);
    QCOMPARE(level_canvas()->captured_outline(), QRect(0, 1, 3, 1));
    QCOMPARE(editor->_get_level_text(), level_before);
    QCOMPARE(stack().count(), steps);
    // A refused paste leaves the clipboard text as it was.
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

void TestStamps::cut_and_delete_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("undo");
    QTest::addColumn<QString>("clipboard");
    // The clipboard is set to this text before the key. Delete and Backspace must leave it
    // unchanged.
    const QString untouched = QStringLiteral("untouched");
    // Cut writes the captured block, rows 9 and 10 of columns 12 to 15, including the bear's cell
    // as P.
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << int(Qt::ControlModifier) << "Undo Cut"
                            << "*@E*X\n  P X\n";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << "Undo Delete" << untouched;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << "Undo Delete" << untouched;
}

void TestStamps::cut_and_delete()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, undo);
    QFETCH(QString, clipboard);
    // Nine empty rows, then row 9 with "*@E*" at columns 12 to 15.
    QStringList level(9);
    level << QString(12, u' ') + "*@E*";
    set_level(level);
    const QStringList before = rows(9, 10);
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    right_drag({12, 9}, {15, 10});
    const int steps = stack().count();
    QSignalSpy changes(&editor->document(), &LevelDocument::level_changed);

    this->key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The bear stays: a level keeps its one bear.
    QCOMPARE(rows(9, 10), (QStringList{"", "          D   P"}));
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(stack().count(), steps + 1);
    QCOMPARE(editor->_undo_action->text(), undo);
    // The only E was in the captured cells, so no bunny is left.
    QCOMPARE(editor->_bunny_count, 0);
    QCOMPARE(editor->current_cell_type, BAR);
    // Still held: the cut cells can be put down elsewhere, bear and all.
    QVERIFY(editor->_gestures->stamps().holding());
    editor->_undo_action->trigger();
    QCOMPARE(rows(9, 10), before);
}

// The outline stands for the cells under it: an undo or redo since the
// capture changes what Cut and Copy take.
void TestStamps::cut_and_copy_take_the_cells_as_they_are_now_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("grass_at_capture");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("after");
    const QStringList grass{"", "ggg"};
    const QStringList none{"", ""};
    // Grass captured and then undone: Cut and Copy take three empty cells, and no grass remains.
    QTest::newRow("Ctrl+X, grass undone") << int(Qt::Key_X) << true << "   X\n" << none;
    QTest::newRow("Ctrl+C, grass undone") << int(Qt::Key_C) << true << "   X\n" << none;
    // Grass undone before the capture and then redone: both take "ggg". Cut removes it, Copy
    // leaves it.
    QTest::newRow("Ctrl+X, grass redone") << int(Qt::Key_X) << false << "gggX\n" << none;
    QTest::newRow("Ctrl+C, grass redone") << int(Qt::Key_C) << false << "gggX\n" << grass;
}

void TestStamps::cut_and_copy_take_the_cells_as_they_are_now()
{
    QFETCH(int, key);
    QFETCH(bool, grass_at_capture);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, after);
    set_level({});
    // Drawing through the document pushes an undo step, which undo and redo then flip.
    editor->document().draw_shape(Shape::Line, {0, 1}, {2, 1}, GRASS);
    if (!grass_at_capture)
        editor->_undo_action->trigger();
    right_drag({0, 1}, {2, 1});
    QVERIFY(editor->_gestures->stamps().holding());
    (grass_at_capture ? editor->_undo_action : editor->_redo_action)->trigger();

    this->key(Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(rows(0, 1), after);
}

// Two windows share the one system clipboard, as two editors on one desktop do.
void TestStamps::two_editors_copy_between_each_other()
{
    set_level({"", "<*>", "^E^"});
    // A second window beside the fixture's.
    auto other = std::make_unique<PWKEditor>();
    // The second window gets scripted dialogs and is shown with its canvas focused, like the
    // fixture's.
    other->set_dialog_seam(std::make_unique<ScriptedDialogs>());
    show_with_canvas_focus(*other);
    // Row 6 of the second level holds five '#' cells that the pasted stamp will partly cover.
    set_level({"", "", "", "", "", "", "#####"}, other.get());

    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    right_drag({0, 1}, {2, 2});
    key(Qt::Key_C, Qt::ControlModifier);

    other->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(other.get()));
    // The key goes to the second window through its own WindowInput. A paste is held by its top
    // left, so the click at (1, 5) puts it at columns 1 to 3.
    key(Qt::Key_V, Qt::ControlModifier, other.get());
    QCOMPARE(status(other.get()), HELD_3_BY_2);
    click({1, 5}, other.get());
    // Row 6's '#' at columns 0 and 4 stay on either side of "^E^".
    QCOMPARE(rows(5, 6, other.get()), (QStringList{" <*>", "#^E^#"}));
    QCOMPARE(other->_bunny_count, 1);
    // The counts are the second editor's, after its one placement.
    QCOMPARE(other->_moving_count, 4);
    QCOMPARE(other->_undo_action->text(), QStringLiteral("Undo Place Stamp"));
    // The first editor's level is as it was.
    QCOMPARE(rows(1, 2), (QStringList{"<*>", "^E^"}));
}

void TestStamps::mirror_commands()
{
    // Without a stamp the stamp's mirrors say how to get one.
    edit_entry(QStringLiteral("Mirror Stamp Top\u2013Bottom"))->trigger();
    QCOMPARE(status(), QStringLiteral("No stamp to mirror: right-drag over the grid to capture "
                                      "one, or paste one with Ctrl+V"));

    // "<*n" over "k" gives the mirrors cells whose codes change when flipped.
    set_level({"", "<*n", "k  "});
    right_drag({0, 1}, {2, 2});
    QCOMPARE(level_canvas()->stamp_footprint(), QRect(0, 1, 3, 2));
    edit_entry(QStringLiteral("Mirror Stamp Left\u2013Right"))->trigger();
    // Flipped where it lies: the cell under the pointer is still the one it holds by.
    QCOMPARE(level_canvas()->stamp_footprint(), QRect(0, 1, 3, 2));
    edit_entry(QStringLiteral("Mirror Stamp Top\u2013Bottom"))->trigger();
    QCOMPARE(level_canvas()->stamp_footprint(), QRect(0, 1, 3, 2));
    // Held by its bottom right cell, as captured: a click at (9, 6) puts it at (7, 5).
    click({9, 6});
    // After both mirrors, the rows are swapped and reversed. '<' comes out as '>', 'n' as 'N' and
    // 'k' as 'K'.
    QCOMPARE(rows(5, 6), (QStringList{QString(9, u' ') + "K", QString(7, u' ') + "N*>"}));
    QCOMPARE(rows(1, 2), (QStringList{"<*n", "k"})); // the level's cells stay

    const int steps = stack().count();
    QSignalSpy changes(&editor->document(), &LevelDocument::level_changed);
    // Mirroring the level maps column c to 28 - c: "<*n" at 0 to 2 becomes "N*>" at 26 to 28, the
    // door at 10 goes to 18, and the bear at 14 stays.
    edit_entry(QStringLiteral("Mirror Level Left\u2013Right"))->trigger();
    QCOMPARE(rows(1, 2), (QStringList{QString(26, u' ') + "N*>", QString(28, u' ') + "k"}));
    QCOMPARE(rows(10, 10), QStringList{"              P   D"});
    QCOMPARE(changes.count(), 1);
    QCOMPARE(stack().count(), steps + 1);
    QCOMPARE(editor->_undo_action->text(), QStringLiteral("Undo Mirror Level Left\u2013Right"));
    // The outline follows the cells it stands for.
    QCOMPARE(level_canvas()->captured_outline(), QRect(26, 1, 3, 2));
    editor->_undo_action->trigger();
    // One undo restores the rows the level mirror changed.
    QCOMPARE(rows(1, 2), (QStringList{"<*n", "k"}));
}

void TestStamps::skip_empty_cells_is_remembered()
{
    // The entry is checkable and starts unchecked.
    QAction *toggle = edit_entry(QStringLiteral("Stamp Skips Empty Cells"));
    QVERIFY(toggle && toggle->isCheckable());
    QVERIFY(!toggle->isChecked());
    set_level({"", "* *", "", "###"});
    right_drag({0, 1}, {2, 1});
    // Held by its right end, a click at (2, 3) puts the stamp at columns 0 to 2. The empty middle
    // replaces the '#', leaving "* *".
    click({2, 3});
    QCOMPARE(rows(3, 3), QStringList{"* *"});

    toggle->trigger();
    QVERIFY(toggle->isChecked());
    // Checking the entry also stores the choice in the preferences.
    QVERIFY(prefs::get_stamp_skips_empty());
    set_level({"", "* *", "", "###"});
    right_drag({0, 1}, {2, 1});
    click({2, 3});
    // Now the empty middle is skipped and the '#' under it stays.
    QCOMPARE(rows(3, 3), QStringList{"*#*"});

    // The next editor starts with it.
    restart({.cell_size = CS, .shown = true});
    QVERIFY(edit_entry(QStringLiteral("Stamp Skips Empty Cells"))->isChecked());
    set_level({"", "* *", "", "###"});
    right_drag({0, 1}, {2, 1});
    click({2, 3});
    QCOMPARE(rows(3, 3), QStringList{"*#*"});
}

void TestStamps::stamp_keys_pick_no_tool_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("held_after");
    QTest::addColumn<CellType>("tool");
    const int ctrl = int(Qt::ControlModifier);
    // The Ctrl and Delete keys act on the stamp and leave the tool BAR, with the stamp still held.
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << true << BAR;
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << ctrl << true << BAR;
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << ctrl << true << BAR;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << true << BAR;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << true << BAR;
    // Plain C is a tool key: it picks MOVE_CANDY_DOWN and lets the stamp go.
    QTest::newRow("C alone picks a candy") << int(Qt::Key_C) << 0 << false << MOVE_CANDY_DOWN;
}

void TestStamps::stamp_keys_pick_no_tool()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, held_after);
    QFETCH(CellType, tool);
    set_level({"", "*|#"});
    right_drag({0, 1}, {2, 1});
    this->key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(editor->current_cell_type, tool);
    QCOMPARE(editor->_gestures->stamps().holding(), held_after);
    // Focus stays on the canvas, so later keys still reach it.
    QVERIFY(canvas()->hasFocus());
}

void TestStamps::stamp_keys_are_listed_in_the_reference()
{
    // Built from the editor's menu bar. Each top-level row pairs a key in column 0 with its menu
    // path in column 1, and the two are joined with '|' to compare.
    KeyboardReferenceDialog reference(editor->menuBar());
    QStringList lines;
    QTreeWidget *menus = reference.menu_keys();
    for (int i = 0; i < menus->topLevelItemCount(); ++i)
        lines << menus->topLevelItem(i)->text(0) + QLatin1Char('|')
                     + menus->topLevelItem(i)->text(1);
    // Delete has two keys, and each must be listed for Edit › Delete.
    for (const char *line : {"Ctrl+X|Edit \u203a Cut", "Ctrl+C|Edit \u203a Copy",
                             "Ctrl+V|Edit \u203a Paste", "Del|Edit \u203a Delete",
                             "Backspace|Edit \u203a Delete"})
        QVERIFY2(lines.contains(QString::fromUtf8(line)), qPrintable(lines.join(u'\n')));
}

PWK_TEST_MAIN(TestStamps)
#include "test_stamps.moc"
