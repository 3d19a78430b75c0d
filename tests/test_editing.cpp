// Painting the level with real mouse events on the editor's canvas, choosing
// the tool with presses below the grid and with key releases.
#include "editor_fixture.h"
#include "canvas_geometry.h"
#include "grid_counts.h"
#include "level_widget.h"
#include "paint_spy.h"
#include "palette.h"
#include "prefs.h"
#include "pwkeditor.h"
#include "scripted_dialogs.h"
#include "test_support.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <memory>

namespace {

// 1 bunnies, 2 crates, 3 moving cells, 0 none.
int counted_class(int cell)
{
    // The bunny test comes first, then the crate test, then the moving one; placement_limits uses
    // the result to see whether the pressed cell already counts in the fill's class.
    return is_bunny(cell) ? 1 : is_crate(cell) ? 2 : is_moving(cell) ? 3 : 0;
}

} // namespace

// The fixture supplies editor and input and rebuilds the editor for start, restart and stop.
class TestEditing : public QObject, private EditorFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void press_applies_the_tool_data();
    void press_applies_the_tool();
    void press_that_edits_nothing_data();
    void press_that_edits_nothing();
    void press_below_grid_picks_a_tool_data();
    void press_below_grid_picks_a_tool();
    void press_on_the_grid_line_under_the_last_row_edits_it();
    void press_below_grid_ends_the_drag();
    void press_with_another_button_keeps_the_drag();

    void drag_paints_the_press_result_cell_by_cell();
    void drag_after_take_away_erases_but_spares_bear_and_door();
    void drag_needs_the_left_button();
    void drag_clamps_to_the_grid_edges_data();
    void drag_clamps_to_the_grid_edges();
    void tool_change_during_drag_keeps_painting_the_drag_kind();

    void bear_and_door_move_with_the_drag_data();
    void bear_and_door_move_with_the_drag();

    void placement_limits_data();
    void placement_limits();
    void refused_drag_replaces_one_for_one();
    void refusals_are_reported_data();
    void refusals_are_reported();

    void key_release_picks_the_tool_data();
    void key_release_picks_the_tool();
    void every_release_counts_even_auto_repeat();
    void tab_cycles_and_keeps_the_focus_on_the_canvas();

    void drag_step_repaints_one_cell();
    void drag_step_on_the_last_cell_does_nothing();
    void moving_the_bear_repaints_both_cells();
    void tool_change_repaints_the_key_area();

    void random_sequences_keep_the_invariants();

private:
    QWidget *canvas() const { return editor->_level_widget; }
    int cs() const { return editor->cell_size(); }
    // At the default cell size of 20, which the pixel positions in these tests assume, cell (3, 2)
    // centres at (70, 50).
    QPoint centre(int col, int row) const
    {
        return {col * cs() + cs() / 2, row * cs() + cs() / 2};
    }
    // The pointer through the window system, the buttons held kept between calls.
    void press_at(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Buttons accumulate in held_, so each event carries every button still down, the pressed
        // one included, as a window system reports them.
        held_ |= button;
        pointer_ = at;
        input->send(canvas(), QEvent::MouseButtonPress, at, held_, button);
    }
    void press(int col, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        press_at(centre(col, row), button);
    }
    void move_to(QPoint at)
    {
        pointer_ = at;
        input->move(canvas(), at, held_);
    }
    void move(int col, int row) { move_to(centre(col, row)); }
    void release_at(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // The released button leaves held_ before sending, so the release event's buttons no
        // longer include it.
        held_ &= ~Qt::MouseButtons(button);
        pointer_ = at;
        input->send(canvas(), QEvent::MouseButtonRelease, at, held_, button);
    }
    // Releases where the pointer last went, so a drag ends on its last cell.
    void release(Qt::MouseButton button = Qt::LeftButton) { release_at(pointer_, button); }
    void pick_tool(CellType tool, Qt::MouseButton button = Qt::LeftButton)
    {
        // A press and a release on the centre of the tool's palette tile, at the current cell
        // size.
        const QPoint at = palette_tile_rect(tool, cs()).center();
        press_at(at, button);
        release_at(at, button);
    }
    // Replaces the level, as a load does.
    void set_level(const Grid &grid, int width = MIN_WIDTH) { load_grid(*editor, grid, width); }
    QString level_row(int row) const
    {
        // One row of the level text; value gives an empty string for a row past the end.
        return editor->_get_level_text().split(u'\n').value(row);
    }
    void verify_counters(const QString &where = {});
    void make_editor(int cs = DEFAULT_CELL_SIZE);

    // Reset in init and make_editor; cleanup releases whatever is still held.
    Qt::MouseButtons held_;
    QPoint pointer_;
};

void TestEditing::initTestCase()
{
    init_pixmaps();
}

void TestEditing::make_editor(int size)
{
    // Showing, activation and focus repaint the whole canvas once; all done here.
    restart({.cell_size = size, .shown = true});
    // The fixture's starting level has the door at (10, 10) and begins saved, which many tests
    // take as given.
    QCOMPARE(editor->grid[10][10], DOOR);
    QVERIFY(editor->_saved);
    held_ = {};
}

void TestEditing::init()
{
    start({.cell_size = DEFAULT_CELL_SIZE, .shown = true});
    held_ = {};
}

void TestEditing::cleanup()
{
    // Whatever a failed test left held must not leak into the next.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (held_ & button)
            release(button);
    stop();
}

void TestEditing::verify_counters(const QString &where)
{
    // The editor's cached counters must equal a recount of its grid and stay within the limits;
    // where labels a failure.
    const Counts c = count(editor->grid);
    QVERIFY2(editor->_bunny_count == c.bunnies, qPrintable(where));
    QVERIFY2(editor->_crate_count == c.crates, qPrintable(where));
    QVERIFY2(editor->_moving_count == c.moving, qPrintable(where));
    QVERIFY2(c.bunnies <= MAX_BUNNIES, qPrintable(where));
    QVERIFY2(c.crates <= MAX_CRATES, qPrintable(where));
    QVERIFY2(c.moving <= MAX_MOVING_BRICKS, qPrintable(where));
}

// ---------------------------------------------------------------------------------

void TestEditing::press_applies_the_tool_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // The same kind on the same kind takes away, any other content is replaced.
    QTest::newRow("brick on empty places") << int(BRICK) << int(EMPTY) << int(BRICK);
    QTest::newRow("brick on brick takes away") << int(BRICK) << int(BRICK) << int(EMPTY);
    QTest::newRow("brick over ladder replaces") << int(BRICK) << int(LADDER) << int(BRICK);
    QTest::newRow("eraser on brick") << int(ERASER) << int(BRICK) << int(EMPTY);
    QTest::newRow("eraser on empty") << int(ERASER) << int(EMPTY) << int(EMPTY);
    QTest::newRow("eraser on a bunny uncounts it") << int(ERASER) << int(GOLD_BUNNY) << int(EMPTY);
    QTest::newRow("bunny over crate moves the count") << int(BUNNY) << int(CRATE) << int(BUNNY);
    QTest::newRow("multiplier over moving candy") << int(MULTIPLIER4X_UP) << int(MOVE_CANDY_UP)
                                                  << int(MULTIPLIER4X_UP);
    QTest::newRow("crate on crate takes away") << int(CRATE) << int(CRATE) << int(EMPTY);
}

void TestEditing::press_applies_the_tool()
{
    QFETCH(int, tool);
    QFETCH(int, before);
    QFETCH(int, after);
    Grid grid = editor->grid;
    // The cell is set through a load, so the counters start from the grid that holds it.
    grid[3][2] = CellType(before);
    set_level(grid);
    editor->current_cell_type = CellType(tool);

    // The press alone applies the tool: the cell, the drag kind (the press result), the drag
    // state, the last cell and the unsaved flag are all set before any move.
    press(3, 2);
    QCOMPARE(int(editor->grid[3][2]), after);
    QCOMPARE(int(editor->_drag_type), after);
    QVERIFY(editor->_drag_enabled);
    QCOMPARE(editor->_last_x, 3);
    QCOMPARE(editor->_last_y, 2);
    QVERIFY(!editor->_saved);
    verify_counters();
    // Column 3 of row 2 holds the result after three spaces, padded to the width of 29 and
    // followed by an X.
    const QString expected = QStringLiteral("   %1").arg(QLatin1Char(cell_char(after))).leftJustified(29)
                             + u'X';
    QCOMPARE(level_row(2), expected);
    // The release ends the drag but leaves the level unsaved.
    release();
    QVERIFY(!editor->_drag_enabled);
    QVERIFY(!editor->_saved);
}

void TestEditing::press_that_edits_nothing_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("width");
    // Columns at or past the width, the bear's and door's own cells, and the right and middle
    // buttons.
    QTest::newRow("beyond the width") << 29 << 3 << int(Qt::LeftButton) << 29;
    QTest::newRow("far beyond the width") << 57 << 17 << int(Qt::LeftButton) << 29;
    QTest::newRow("just beyond a wider width") << 40 << 0 << int(Qt::LeftButton) << 40;
    QTest::newRow("on the bear") << 14 << 10 << int(Qt::LeftButton) << 29;
    QTest::newRow("on the door") << 10 << 10 << int(Qt::LeftButton) << 29;
    QTest::newRow("right button") << 3 << 3 << int(Qt::RightButton) << 29;
    QTest::newRow("middle button") << 3 << 3 << int(Qt::MiddleButton) << 29;
}

void TestEditing::press_that_edits_nothing()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, button);
    QFETCH(int, width);
    editor->set_property(QStringLiteral("width"), width);
    editor->current_cell_type = BEAR; // would move the bear if it acted
    const QString before = editor->_get_level_text();
    // The level text, the drag state, the saved flag and the tool must all stay as they were, and
    // a following move must paint nothing.
    press(col, row, Qt::MouseButton(button));
    QCOMPARE(editor->_get_level_text(), before);
    QVERIFY(!editor->_drag_enabled);
    QVERIFY(editor->_saved);
    QCOMPARE(editor->current_cell_type, BEAR);
    move(5, 5);
    QCOMPARE(editor->_get_level_text(), before);
    release(Qt::MouseButton(button));
}

void TestEditing::press_below_grid_picks_a_tool_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("tool");
    // The starting tool is BAR, so each row expecting BAR is a press that picks nothing: the strip
    // between the grid and the tiles, the space right of the first tile row, or past the eraser.
    QTest::newRow("bear") << int(Qt::LeftButton) << QPoint(11, 390) << int(BEAR);
    QTest::newRow("second row") << int(Qt::LeftButton) << QPoint(11, 410) << int(FLIPPER_GATE_LEFT);
    QTest::newRow("top of second-row tile") << int(Qt::LeftButton) << QPoint(11, 401)
                                            << int(FLIPPER_GATE_LEFT);
    QTest::newRow("past eraser") << int(Qt::LeftButton) << QPoint(400, 410) << int(BAR);
    QTest::newRow("label strip") << int(Qt::LeftButton) << QPoint(11, 370) << int(BAR);
    QTest::newRow("top pixel row of key area") << int(Qt::LeftButton) << QPoint(11, 380)
                                               << int(BAR);
    QTest::newRow("first pixel row under the grid") << int(Qt::LeftButton) << QPoint(11, 361)
                                                    << int(BAR);
    QTest::newRow("right of the first row") << int(Qt::LeftButton) << QPoint(1156, 390) << int(BAR);
    // The right and middle buttons pick tools as the left does.
    QTest::newRow("right button") << int(Qt::RightButton) << QPoint(11, 390) << int(BEAR);
    QTest::newRow("middle button") << int(Qt::MiddleButton) << QPoint(400, 390) << int(MINE_LEFT);
}

void TestEditing::press_below_grid_picks_a_tool()
{
    QFETCH(int, button);
    QFETCH(QPoint, pos);
    QFETCH(int, tool);
    const QString before = editor->_get_level_text();
    // The tool is chosen on the press, before the release, and the canvas takes focus.
    press_at(pos, Qt::MouseButton(button));
    QCOMPARE(int(editor->current_cell_type), tool);
    QVERIFY(canvas()->hasFocus());
    release_at(pos, Qt::MouseButton(button));
    QCOMPARE(editor->_get_level_text(), before);
    QVERIFY(editor->_saved);
    // What the palette does to a press depends on the cell size.
    make_editor(40);
    // A new editor at cell size 40, whose palette lies elsewhere; its press here picks
    // CRUMBLE_GRASS.
    press_at(QPoint(20, 803), Qt::MouseButton(button));
    QCOMPARE(editor->current_cell_type, CRUMBLE_GRASS);
    release_at(QPoint(20, 803), Qt::MouseButton(button));
}

void TestEditing::press_on_the_grid_line_under_the_last_row_edits_it()
{
    // y = 18·cs lies on the grid's bottom line, which belongs to row 17; only a
    // position past it goes to the palette, the fraction counting.
    QMouseEvent on_line(QEvent::MouseButtonPress, QPointF(50.0, 360.0), canvas()->mapToGlobal(QPointF(50, 360)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &on_line);
    // At cell size 20, x = 50 is column 2; the starting tool BAR paints there and begins a drag.
    QCOMPARE(editor->grid[2][17], BAR);
    QVERIFY(editor->_drag_enabled);
    QVERIFY(!editor->_saved);

    editor->current_cell_type = LADDER;
    // Half a pixel further the press lands in the palette area: it ends the drag, picks no tool
    // and leaves the cell.
    QMouseEvent past_line(QEvent::MouseButtonPress, QPointF(50.0, 360.5),
                          canvas()->mapToGlobal(QPointF(50, 360.5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &past_line);
    QVERIFY(!editor->_drag_enabled);
    QCOMPARE(editor->current_cell_type, LADDER);
    QCOMPARE(editor->grid[2][17], BAR);
}

void TestEditing::press_below_grid_ends_the_drag()
{
    editor->current_cell_type = BRICK;
    press(2, 2);
    QVERIFY(editor->_drag_enabled);
    // A right-button press below the grid ends the left-button drag, so the next move paints
    // nothing.
    press_at(QPoint(11, 370), Qt::RightButton); // label strip: no tool
    QVERIFY(!editor->_drag_enabled);
    release_at(QPoint(11, 370), Qt::RightButton);
    move(3, 2);
    QCOMPARE(editor->grid[3][2], EMPTY);
    release();
}

void TestEditing::press_with_another_button_keeps_the_drag()
{
    editor->current_cell_type = BRICK;
    press(2, 2);
    // Where the pointer is: a window system moves it there first, which drags.
    press(2, 2, Qt::RightButton);
    QVERIFY(editor->_drag_enabled);
    QCOMPARE(editor->grid[2][2], BRICK); // not taken away again
    QCOMPARE(editor->_last_x, 2);
    move(3, 2);
    QCOMPARE(editor->grid[3][2], BRICK);
    // Releasing any button ends the drag.
    release(Qt::RightButton);
    QVERIFY(!editor->_drag_enabled);
    move(4, 2);
    QCOMPARE(editor->grid[4][2], EMPTY);
    release();
}

void TestEditing::drag_paints_the_press_result_cell_by_cell()
{
    editor->current_cell_type = BRICK;
    Grid grid = editor->grid;
    grid[4][2] = LADDER;
    grid[5][2] = BRICK;
    set_level(grid);
    // Brick on empty places a brick, so every step paints bricks: columns 2 to 5 in row 2, then 5
    // to 9 in row 3, the jump from 5 to 9 filling 6, 7 and 8.
    press(2, 2);
    QVERIFY(!editor->_saved);
    // Drag steps leave the flag to their press.
    QSignalSpy saved_changes(&editor->document(), &LevelDocument::saved_changed);
    move(3, 2);
    move(4, 2); // over a ladder: set, not toggled
    move(5, 2); // over a brick: stays a brick
    move(5, 3);
    // A jump paints the cells between as well.
    move(9, 3);
    release();
    QCOMPARE(level_row(2), QStringLiteral("  ****").leftJustified(29) + u'X');
    QCOMPARE(level_row(3), QStringLiteral("     *****").leftJustified(29) + u'X');
    QCOMPARE(editor->_last_x, 9);
    QCOMPARE(editor->_last_y, 3);
    QVERIFY(!editor->_saved);
    QCOMPARE(saved_changes.count(), 0);
    // After the release a move paints nothing.
    move(12, 3);
    QCOMPARE(editor->grid[12][3], EMPTY);
}

void TestEditing::drag_after_take_away_erases_but_spares_bear_and_door()
{
    Grid grid = editor->grid;
    // Empty cells of columns 8 to 16 in row 10 get a crate in odd columns and a bunny in even
    // ones, while the door at column 10 and the bear at column 14 stay.
    for (int col = 8; col <= 16; ++col)
        grid[col][10] = grid[col][10] == EMPTY ? CellType(col % 2 ? CRATE : BUNNY) : grid[col][10];
    grid[7][10] = LADDER;
    set_level(grid);
    editor->current_cell_type = LADDER;
    press(7, 10); // takes the ladder away
    QCOMPARE(editor->_drag_type, EMPTY);
    for (int col = 8; col <= 16; ++col)
        move(col, 10);
    release();
    // The erasing sweep leaves only the door at column 10 and the bear's P at column 14.
    QCOMPARE(level_row(10), QStringLiteral("          D   P").leftJustified(29) + u'X');
    verify_counters();
    QCOMPARE(editor->_bunny_count, 0);
    QCOMPARE(editor->_crate_count, 0);
}

void TestEditing::drag_needs_the_left_button()
{
    editor->current_cell_type = BRICK;
    press(2, 2);
    // A move event whose buttons no longer include the left one paints nothing.
    const QPoint at = centre(3, 2);
    // Buttons hold only the right one: no paint, but the drag stays enabled; the next move through
    // the helper carries the left button and paints.
    QMouseEvent no_left(QEvent::MouseMove, at, canvas()->mapToGlobal(at), Qt::NoButton,
                        Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &no_left);
    QCOMPARE(editor->grid[3][2], EMPTY);
    QVERIFY(editor->_drag_enabled);
    move(3, 2);
    QCOMPARE(editor->grid[3][2], BRICK);
    release();
}

void TestEditing::drag_clamps_to_the_grid_edges_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QPoint>("painted"); // the far end of the line from the press cell (5, 12)
    QTest::addColumn<int>("bricks");     // the press cell and the line
    // From the press cell (5, 12) at cell size 20: (50, 420) falls to column 2, clamped to row 17,
    // a line of 6 cells, the longer leg 5 plus one.
    QTest::newRow("below the grid paints the bottom row") << 29 << QPoint(50, 420) << QPoint(2, 17)
                                                         << 6;
    // Clamped to row 0: 12 rows up plus the press cell makes 13.
    QTest::newRow("above the canvas paints the top row") << 29 << QPoint(50, -40) << QPoint(2, 0)
                                                        << 13;
    QTest::newRow("left of the canvas paints column 0") << 29 << QPoint(-30, 250) << QPoint(0, 12)
                                                       << 6;
    // At width 58 the line runs from column 5 to 57, 53 cells; at width 29 it stops at column 28,
    // 24 cells.
    QTest::newRow("past the right edge at full width") << 58 << QPoint(1300, 250) << QPoint(57, 12)
                                                      << 53;
    QTest::newRow("past the right edge at width 29") << 29 << QPoint(1300, 250) << QPoint(28, 12)
                                                    << 24;
}

void TestEditing::drag_clamps_to_the_grid_edges()
{
    QFETCH(int, width);
    QFETCH(QPoint, to);
    QFETCH(QPoint, painted);
    QFETCH(int, bricks);
    editor->set_property(QStringLiteral("width"), width);
    editor->current_cell_type = BRICK;
    press(5, 12);
    move_to(to);
    // Read before the release, so the count is what the drag painted.
    const QString text = editor->_get_level_text();
    release_at(to);
    QCOMPARE(int(text.count(u'*')), bricks);
    QCOMPARE(editor->grid[painted.x()][painted.y()], BRICK);
}

void TestEditing::tool_change_during_drag_keeps_painting_the_drag_kind()
{
    editor->current_cell_type = BRICK;
    press(2, 2);
    // The key changes the tool in the middle of the drag; the drag keeps the kind its press chose.
    QTest::keyClick(canvas(), 'l');
    QCOMPARE(editor->current_cell_type, LADDER);
    QVERIFY(editor->_drag_enabled);
    move(3, 2);
    QCOMPARE(editor->grid[3][2], BRICK);
    release();
}

void TestEditing::bear_and_door_move_with_the_drag_data()
{
    QTest::addColumn<int>("piece");
    QTest::addColumn<QPoint>("home");
    QTest::addColumn<QPoint>("other");
    QTest::addColumn<QStringList>("rows"); // rows 5 to 10 at the end
    // Bear home (14, 10) and door (10, 10); at the end row 5 keeps its brick and its bunny (E),
    // the bear (P) stands at (7, 6), and row 10 keeps only the door.
    QTest::newRow("bear") << int(BEAR) << QPoint(14, 10) << QPoint(10, 10)
                          << QStringList{"     *E", "       P", "", "", "", "          D"};
}

void TestEditing::bear_and_door_move_with_the_drag()
{
    QFETCH(int, piece);
    QFETCH(QPoint, home);
    QFETCH(QPoint, other);
    QFETCH(QStringList, rows);
    Grid grid = editor->grid;
    grid[5][5] = BRICK;
    grid[6][5] = BUNNY;
    set_level(grid);
    // The key picks the piece: r for the bear, d for the door.
    QTest::keyClick(canvas(), piece == BEAR ? 'r' : 'd');
    QCOMPARE(int(editor->current_cell_type), piece);

    press(5, 5);
    // Placing the piece takes it off its home cell, leaving one of it in the grid.
    QCOMPARE(int(editor->grid[5][5]), piece);
    QCOMPARE(editor->grid[home.x()][home.y()], EMPTY);
    QVERIFY(!editor->_saved);
    move(6, 5); // onto the bunny, which comes back when the piece moves on
    QCOMPARE(int(editor->grid[6][5]), piece);
    QCOMPARE(editor->grid[5][5], BRICK);
    // The bunny under the piece is out of the count while covered.
    QCOMPARE(editor->_bunny_count, 0);
    // Onto the other piece: the drag stops short of it.
    move(other.x(), other.y());
    QCOMPARE(int(editor->grid[other.x()][other.y()]), piece == BEAR ? int(DOOR) : int(BEAR));
    QCOMPARE(editor->grid[6][5], BUNNY);
    move(7, 6);
    release();
    for (int row = 5; row <= 10; ++row)
        QCOMPARE(level_row(row), rows[row - 5].leftJustified(29) + u'X');
    const Counts c = count(editor->grid);
    QCOMPARE(c.bears, 1);
    QCOMPARE(c.doors, 1);
    QCOMPARE(editor->_bunny_count, 1);
    verify_counters();
}

void TestEditing::placement_limits_data()
{
    QTest::addColumn<int>("fill");      // what fills the class to its limit
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("target");    // content of the pressed cell, not counted in the fill
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("count_after");

    // The cases of the rule are the level model's; this shows the press obeys it.
    QTest::newRow("crate refused at the limit") << int(CRATE) << 50 << int(CRATE) << int(LADDER)
                                                << int(LADDER) << 50;
}

void TestEditing::placement_limits()
{
    QFETCH(int, fill);
    QFETCH(int, limit);
    QFETCH(int, tool);
    QFETCH(int, target);
    QFETCH(int, after);
    QFETCH(int, count_after);
    // The full width first, so the fill, which runs from column 20 to 49, lies inside the level.
    editor->set_property(QStringLiteral("width"), GRID_WIDTH);
    Grid grid = editor->grid;
    for (int i = 0; i < limit; ++i)
        grid[20 + i % 30][i / 30] = CellType(fill);
    grid[2][8] = CellType(target);
    set_level(grid, GRID_WIDTH);
    editor->current_cell_type = CellType(tool);
    auto class_count = [&] {
        return is_bunny(fill) ? editor->_bunny_count
                              : is_crate(fill) ? editor->_crate_count : editor->_moving_count;
    };
    // The target counts with the fill when of the same class, one above the limit.
    QCOMPARE(class_count(), limit + (counted_class(target) == counted_class(fill) ? 1 : 0));

    press(2, 8);
    release();
    QCOMPARE(int(editor->grid[2][8]), after);
    QCOMPARE(class_count(), count_after);
    QVERIFY(!editor->_saved); // refused or not, the press was an edit
    verify_counters();
}

void TestEditing::refused_drag_replaces_one_for_one()
{
    Grid grid = editor->grid;
    // Crates fill rows from the top, 20 to a row, leaving rows 8 and 12 free.
    for (int i = 0; i < MAX_CRATES; ++i)
        grid[i % 20][i / 20] = CRATE;
    grid[3][12] = BUNNY;
    set_level(grid);
    pick_tool(CRATE);
    press(2, 12);
    // At the limit the press places nothing, yet the drag still paints crates.
    QCOMPARE(editor->grid[2][12], EMPTY);
    QCOMPARE(editor->_drag_type, CRATE);
    move(3, 12); // a bunny: no crate may be added
    QCOMPARE(editor->grid[3][12], BUNNY);
    move(0, 0); // a crate: replaced one for one
    QCOMPARE(editor->grid[0][0], CRATE);
    // The drag's last cell moves to the cell where the crate was replaced.
    QCOMPARE(editor->_last_x, 0);
    release();
    QCOMPARE(editor->_crate_count, MAX_CRATES);
    verify_counters();
}

// What a press or a drag step could not place at a limit is told once per step,
// for the status bar to say; what fits says nothing.
void TestEditing::refusals_are_reported_data()
{
    QTest::addColumn<int>("crates");         // in the level before the press
    QTest::addColumn<QList<QPoint>>("path"); // press, then moves
    QTest::addColumn<QList<QList<int>>>("reports"); // placed, wanted per report

    QTest::newRow("a press that fits") << 10 << QList<QPoint>{{2, 12}} << QList<QList<int>>{};
    QTest::newRow("a press at the limit") << 50 << QList<QPoint>{{2, 12}}
                                          << QList<QList<int>>{{0, 1}};
    // 48 crates from the loop plus (2, 9) make 49: the press silently places the 50th, and the
    // jump to (6, 12) wants columns 3 to 6, four cells, and places none.
    QTest::newRow("the last crate, then a jump of four")
        << 49 << QList<QPoint>{{2, 12}, {6, 12}} << QList<QList<int>>{{0, 4}};
    // At 50 the press is refused (0 of 1); the jump up to (2, 8) wants rows 11 to 8, four cells,
    // and replaces only the crate at (2, 9), 1 of 4.
    QTest::newRow("a jump over a crate at the limit replaces it")
        << 50 << QList<QPoint>{{2, 12}, {2, 8}} << QList<QList<int>>{{0, 1}, {1, 4}};
}

void TestEditing::refusals_are_reported()
{
    QFETCH(int, crates);
    QFETCH(QList<QPoint>, path);
    QFETCH(QList<QList<int>>, reports);
    Grid grid = editor->grid;
    // crates - 1 from the loop and (2, 9) bring the level to the given count; the loop never
    // reaches rows 8 to 12 of column 2.
    for (int i = 0; i < crates - 1; ++i)
        grid[i % 20][i / 20] = CRATE;
    grid[2][9] = CRATE; // on the way up column 2
    set_level(grid);
    pick_tool(CRATE);
    QSignalSpy refused(&editor->document(), &LevelDocument::placement_refused);
    press(path.first().x(), path.first().y());
    for (qsizetype i = 1; i < path.size(); ++i)
        move(path[i].x(), path[i].y());
    release();
    QCOMPARE(refused.size(), reports.size());
    for (qsizetype i = 0; i < reports.size(); ++i) {
        // Each report carries the cell type, the number placed and the number wanted.
        QCOMPARE(refused[i].value(0).value<CellType>(), CRATE);
        QCOMPARE(refused[i].value(1).toInt(), reports[i][0]);
        QCOMPARE(refused[i].value(2).toInt(), reports[i][1]);
    }
    verify_counters();
}

void TestEditing::key_release_picks_the_tool_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("next");
    // Space moves to the next tool and wraps from ERASER to BEAR; m and shift m step through the
    // mines.
    QTest::newRow("space") << int(BEAR) << int(Qt::Key_Space) << 0 << int(DOOR);
    QTest::newRow("space wraps") << int(ERASER) << int(Qt::Key_Space) << 0 << int(BEAR);
    QTest::newRow("m") << int(MINE_RIGHT) << int(Qt::Key_M) << 0 << int(MINE_UP);
    QTest::newRow("shift m") << int(MINE_UP) << int(Qt::Key_M) << int(Qt::ShiftModifier)
                             << int(MINE_DOWN);
    QTest::newRow("e") << int(BAR) << int(Qt::Key_E) << 0 << int(ERASER);
    // With Ctrl, Alt or Meta the key is left to the menus and the tool stays.
    QTest::newRow("ctrl b belongs to the menus") << int(BRICK) << int(Qt::Key_B)
                                                 << int(Qt::ControlModifier) << int(BRICK);
    QTest::newRow("alt b belongs to the menus") << int(BRICK) << int(Qt::Key_B)
                                                << int(Qt::AltModifier) << int(BRICK);
    QTest::newRow("meta b belongs to the menus") << int(BRICK) << int(Qt::Key_B)
                                                 << int(Qt::MetaModifier) << int(BRICK);
    QTest::newRow("q does nothing") << int(BRICK) << int(Qt::Key_Q) << 0 << int(BRICK);
    QTest::newRow("digit does nothing") << int(BRICK) << int(Qt::Key_5) << 0 << int(BRICK);
}

void TestEditing::key_release_picks_the_tool()
{
    QFETCH(int, current);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, next);
    editor->current_cell_type = CellType(current);
    // The tool changes on the release, not the press.
    QTest::keyPress(canvas(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(int(editor->current_cell_type), current);
    QTest::keyRelease(canvas(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(int(editor->current_cell_type), next);
    // A tool change is no edit, so the level stays saved.
    QVERIFY(editor->_saved);
}

void TestEditing::every_release_counts_even_auto_repeat()
{
    editor->current_cell_type = KEY;
    for (int i = 0; i < 3; ++i) {
        // Marked as auto-repeat; each of the three releases still steps the tool, from KEY to
        // KEY2.
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"), true);
        QApplication::sendEvent(canvas(), &repeat);
    }
    QCOMPARE(editor->current_cell_type, KEY2);
}

void TestEditing::tab_cycles_and_keeps_the_focus_on_the_canvas()
{
    QWindow *window = editor->windowHandle();
    QVERIFY(window);
    // A press and a release in the label strip give the canvas focus without picking a tool.
    press_at(QPoint(11, 370));
    release_at(QPoint(11, 370));
    QTRY_VERIFY(canvas()->hasFocus());
    editor->current_cell_type = CRUMBLE_GRASS;
    // Through the window system, as a real keyboard delivers it.
    QTest::keyClick(window, Qt::Key_Tab);
    QCOMPARE(editor->current_cell_type, CRUMBLE_METAL);
    QVERIFY(canvas()->hasFocus());
    QTest::keyClick(window, Qt::Key_Tab);
    QCOMPARE(editor->current_cell_type, FLIPPER_GATE_LEFT);
    QVERIFY(canvas()->hasFocus());
    // Backtab keeps the focus on the canvas; the d that follows shows the keys still arrive there.
    QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(canvas()->hasFocus());
    QTest::keyClick(window, Qt::Key_D);
    QCOMPARE(editor->current_cell_type, DOOR);
    // Straight to the widget as well.
    QTest::keyClick(canvas(), Qt::Key_Tab);
    // Sent straight to the canvas, Tab still cycles, from DOOR to BAR.
    QCOMPARE(editor->current_cell_type, BAR);
    QVERIFY(canvas()->hasFocus());
}

void TestEditing::drag_step_repaints_one_cell()
{
    PaintSpy spy(canvas());
    editor->current_cell_type = BRICK;
    press(2, 2);
    // settle lets the press's own paints pass, so only the move's repaint is counted.
    spy.settle();
    move(3, 2);
    QTRY_COMPARE(spy.paints().size(), 1);
    QCOMPARE(spy.paints().first(), QRegion(cell_rect(3, 2, cs())));
    QCOMPARE(static_cast<LevelWidget *>(canvas())->tiles_drawn_last_paint(), 1);
    // The wait shows no late second paint arrives.
    QTest::qWait(40);
    QCOMPARE(spy.paints().size(), 1);
    release();

    // The same at cell size 40, where the key area lies nearest the grid.
    make_editor(40);
    // make_editor builds a new canvas, which the spy must watch instead.
    spy.watch(canvas());
    editor->current_cell_type = BRICK;
    press(5, 17);
    spy.settle();
    move(6, 17);
    QTRY_COMPARE(spy.paints().size(), 1);
    QCOMPARE(spy.paints().first(), QRegion(cell_rect(6, 17, 40)));
    QCOMPARE(static_cast<LevelWidget *>(canvas())->tiles_drawn_last_paint(), 1);
    QTest::qWait(40);
    QCOMPARE(spy.paints().size(), 1);
    release();
}

void TestEditing::drag_step_on_the_last_cell_does_nothing()
{
    PaintSpy spy(canvas());
    editor->current_cell_type = BRICK;
    press(2, 2);
    spy.settle();
    // Both moves stay inside cell (2, 2): no repaint and no toggle.
    move_to(centre(2, 2) + QPoint(3, 4));
    move_to(centre(2, 2) - QPoint(5, 5));
    QTest::qWait(40);
    QVERIFY(spy.paints().isEmpty());
    QCOMPARE(editor->grid[2][2], BRICK); // painted once, never toggled back
    release();
}

void TestEditing::moving_the_bear_repaints_both_cells()
{
    PaintSpy spy(canvas());
    editor->current_cell_type = BEAR;
    spy.settle();
    press(4, 4);
    QTRY_COMPARE(spy.paints().size(), 1);
    // Placing the bear repaints its new cell and its old home (14, 10) in one paint.
    QCOMPARE(spy.paints().first(),
             QRegion(cell_rect(4, 4, cs())) + QRegion(cell_rect(14, 10, cs())));
    spy.settle();
    move(5, 4);
    QTRY_COMPARE(spy.paints().size(), 1);
    QCOMPARE(spy.paints().first(), QRegion(cell_rect(4, 4, cs())) + QRegion(cell_rect(5, 4, cs())));
    release();
}

void TestEditing::tool_change_repaints_the_key_area()
{
    PaintSpy spy(canvas());
    spy.settle();
    QTest::keyClick(canvas(), Qt::Key_Space);
    QTRY_COMPARE(spy.paints().size(), 1);
    const int kp = key_padding(cs());
    // The key area begins 10 pixels above key_offset, spans the grid's width and covers two tile
    // rows with padding plus 20 pixels; clipped to the canvas, it is what one tool change
    // repaints.
    const QRect key_rect(0, key_offset(cs()) - 10, GRID_WIDTH * cs(), 20 + 2 * (cs() + kp));
    QCOMPARE(spy.paints().first(), QRegion(key_rect & canvas()->rect()));
    // A tool change draws each palette tile once.
    QCOMPARE(static_cast<LevelWidget *>(canvas())->tiles_drawn_last_paint(), PALETTE_SIZE);

    // A key that picks nothing repaints nothing.
    spy.settle();
    QTest::keyClick(canvas(), Qt::Key_Q);
    QTest::qWait(40);
    QVERIFY(spy.paints().isEmpty());
}

// Random presses, drags, releases and tool changes over every tool, inside and
// outside the width, on the bear and the door: the counters always equal the
// grid's counts, no limit is passed, one bear and one door remain.
void TestEditing::random_sequences_keep_the_invariants()
{
    // sizeof keys - 1 leaves out the terminator, so the space at the end is the last key chosen.
    const char keys[] = "dairtemskgpbcuonzhxlqjvwy1 ";
    for (quint32 seed = 1; seed <= 40; ++seed) {
        QRandomGenerator rng(seed);
        editor->_action_clear();
        // Half the seeds take a width from MIN_WIDTH to GRID_WIDTH, bounded adds the 1 to include
        // GRID_WIDTH; the others take GRID_WIDTH itself.
        const int width = rng.bounded(2) ? MIN_WIDTH + rng.bounded(GRID_WIDTH - MIN_WIDTH + 1)
                                         : GRID_WIDTH;
        editor->set_property(QStringLiteral("width"), width);
        // Follows whether the left button is down, so presses and releases stay paired as held_
        // tracks them.
        bool left_held = false;
        for (int step = 0; step < 400; ++step) {
            const QString where = QStringLiteral("seed %1 step %2").arg(seed).arg(step);
            // 20 in 100 presses, 40 sweeps, 10 releases, 15 palette picks, 15 keys.
            const int op = rng.bounded(100);
            auto random_cell = [&]() -> QPoint {
                // 0 aims at the bear and 1 at the door, found column by column; if not found, a
                // random cell as for the other eight values.
                const int pick = rng.bounded(10);
                // Now and then straight at the bear or the door.
                if (pick < 2) {
                    for (int c = 0; c < GRID_WIDTH; ++c)
                        for (int r = 0; r < GRID_HEIGHT; ++r)
                            if (editor->grid[c][r] == (pick == 0 ? BEAR : DOOR))
                                return {c, r};
                }
                return {int(rng.bounded(GRID_WIDTH)), int(rng.bounded(GRID_HEIGHT))};
            };
            if (op < 20) {
                // A press anywhere in the grid, mostly with the left button.
                const QPoint cell = random_cell();
                const Qt::MouseButton button = rng.bounded(5) ? Qt::LeftButton : Qt::RightButton;
                // A held left button is released before a new left press, so no press arrives
                // while it is already down.
                if (button == Qt::LeftButton && left_held)
                    release();
                press(cell.x(), cell.y(), button);
                if (button == Qt::LeftButton)
                    left_held = true;
                else
                    release(Qt::RightButton);
            } else if (op < 60) {
                if (!left_held)
                    continue;
                // A sweep along a row or a column, or one jump.
                const QPoint from = random_cell();
                const bool along_row = rng.bounded(2);
                const int n = rng.bounded(1, 30);
                for (int i = 0; i < n; ++i) {
                    // Clamped to the last column or row, so a sweep near an edge repeats the edge
                    // cell.
                    const int col = along_row ? std::min(GRID_WIDTH - 1, from.x() + i) : from.x();
                    const int row = along_row ? from.y() : std::min(GRID_HEIGHT - 1, from.y() + i);
                    move(col, row);
                }
            } else if (op < 70) {
                if (left_held)
                    release();
                left_held = false;
            } else if (op < 85) {
                // A palette press, biased toward the counted classes.
                static const CellType counted[] = {BUNNY, SCARED_BUNNY, SMART_BUNNY, FAST_BUNNY,
                                                   GOLD_BUNNY, CHOCOLATE_BUNNY, CRATE,
                                                   MOVING_BRICK_UP, MOVE_CANDY_DOWN,
                                                   MULTIPLIER4X_RIGHT, BEAR, DOOR, ERASER};
                const CellType tool = rng.bounded(2)
                                          ? counted[rng.bounded(int(std::size(counted)))]
                                          : CellType(rng.bounded(PALETTE_SIZE));
                const QPoint at = palette_tile_rect(tool, cs()).center();
                // A right-button press below the grid, which also ends a left drag, as the next
                // check requires.
                press_at(at, Qt::RightButton);
                release_at(at, Qt::RightButton);
                QVERIFY2(editor->current_cell_type == tool, qPrintable(where));
                QVERIFY2(!editor->_drag_enabled, qPrintable(where));
            } else {
                QTest::keyClick(canvas(), keys[rng.bounded(int(sizeof keys) - 1)]);
            }
            verify_counters(where);
            // Stops at the first failure, so where names the step that broke the rules.
            if (QTest::currentTestFailed())
                return;
            const Counts c = count(editor->grid);
            QVERIFY2(c.bears == 1 && c.doors == 1, qPrintable(where));
            // Past MIN_WIDTH, a cell is BLANK exactly when its column is at or beyond the width.
            for (int col = MIN_WIDTH; col < GRID_WIDTH; ++col)
                for (int row = 0; row < GRID_HEIGHT; ++row)
                    QVERIFY2((editor->grid[col][row] == BLANK) == (col >= width), qPrintable(where));
        }
        if (left_held)
            release();
    }
}

PWK_TEST_MAIN(TestEditing)
#include "test_editing.moc"
