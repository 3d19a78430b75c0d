// Painting the level with real mouse events on the editor's canvas, choosing
// the tool with presses below the grid and with key releases.
#include "editor_fixture.h"
#include "canvas_geometry.h"
#include "grid_counts.h"
#include "level_widget.h"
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

// Records the region of every paint of the canvas.
class PaintSpy : public QObject {
public:
    QList<QRegion> regions;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent *>(event)->region());
        return false;
    }
};

// 1 bunnies, 2 crates, 3 moving cells, 0 none.
int counted_class(int cell)
{
    return is_bunny(cell) ? 1 : is_crate(cell) ? 2 : is_moving(cell) ? 3 : 0;
}

} // namespace

class TestEditing : public QObject {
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
    void uniqueness_scan_takes_the_topmost_copy_of_each_column();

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
    QWidget *canvas() const { return editor_->_level_widget; }
    int cs() const { return editor_->cell_size(); }
    QPoint centre(int col, int row) const
    {
        return {col * cs() + cs() / 2, row * cs() + cs() / 2};
    }
    void press(int col, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(canvas(), button, {}, centre(col, row));
    }
    void move(int col, int row) { QTest::mouseMove(canvas(), centre(col, row)); }
    void release(Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(canvas(), button, {}, QCursor::pos());
    }
    void release_at(QPoint pos, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(canvas(), button, {}, pos);
    }
    void pick_tool(CellType tool, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint at = palette_tile_rect(tool, cs()).center();
        QTest::mousePress(canvas(), button, {}, at);
        QTest::mouseRelease(canvas(), button, {}, at);
    }
    // Replaces the level, as a load does.
    void set_level(const Grid &grid, int width = MIN_WIDTH) { load_grid(*editor_, grid, width); }
    QString level_row(int row) const
    {
        return editor_->_get_level_text().split(u'\n').value(row);
    }
    void verify_counters(const QString &where = {});
    void flush_paints(PaintSpy &spy);
    void make_editor(int cs = DEFAULT_CELL_SIZE);

    std::unique_ptr<TempSettingsStore> store_;
    std::unique_ptr<PWKEditor> editor_;
};

void TestEditing::initTestCase()
{
    init_pixmaps();
}

void TestEditing::make_editor(int size)
{
    editor_.reset();
    prefs::set_cell_size(size);
    editor_ = std::make_unique<PWKEditor>();
    editor_->set_dialog_seam(std::make_unique<ScriptedDialogs>());
    editor_->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
    QTRY_COMPARE(editor_->grid[14][10], BEAR);
    QCOMPARE(editor_->grid[10][10], DOOR);
    QVERIFY(editor_->_saved);
    // Focus and activation repaint the whole canvas once; get them done first.
    editor_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor_.get()));
    canvas()->setFocus();
    QTRY_VERIFY(canvas()->hasFocus());
}

void TestEditing::init()
{
    store_ = std::make_unique<TempSettingsStore>();
    make_editor();
}

void TestEditing::cleanup()
{
    // Whatever a failed test left held must not leak into the next.
    QTest::mouseRelease(canvas(), Qt::LeftButton);
    QTest::mouseRelease(canvas(), Qt::RightButton);
    QTest::mouseRelease(canvas(), Qt::MiddleButton);
    editor_.reset();
    store_.reset();
}

void TestEditing::verify_counters(const QString &where)
{
    const Counts c = count(editor_->grid);
    QVERIFY2(editor_->_bunny_count == c.bunnies, qPrintable(where));
    QVERIFY2(editor_->_crate_count == c.crates, qPrintable(where));
    QVERIFY2(editor_->_moving_count == c.moving, qPrintable(where));
    QVERIFY2(c.bunnies <= MAX_BUNNIES, qPrintable(where));
    QVERIFY2(c.crates <= MAX_CRATES, qPrintable(where));
    QVERIFY2(c.moving <= MAX_MOVING_BRICKS, qPrintable(where));
}

// Lets every paint asked for so far happen (the platform may hold an update
// back for a frame), then forgets them.
void TestEditing::flush_paints(PaintSpy &spy)
{
    QTest::qWait(40);
    spy.regions.clear();
}

// ---------------------------------------------------------------------------------

void TestEditing::press_applies_the_tool_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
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
    Grid grid = editor_->grid;
    grid[3][2] = CellType(before);
    set_level(grid);
    editor_->current_cell_type = CellType(tool);

    press(3, 2);
    QCOMPARE(int(editor_->grid[3][2]), after);
    QCOMPARE(int(editor_->_drag_type), after);
    QVERIFY(editor_->_drag_enabled);
    QCOMPARE(editor_->_last_x, 3);
    QCOMPARE(editor_->_last_y, 2);
    QVERIFY(!editor_->_saved);
    verify_counters();
    const QString expected = QStringLiteral("   %1").arg(QLatin1Char(cell_char(after))).leftJustified(29)
                             + u'X';
    QCOMPARE(level_row(2), expected);
    release();
    QVERIFY(!editor_->_drag_enabled);
    QVERIFY(!editor_->_saved);
}

void TestEditing::press_that_edits_nothing_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("width");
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
    editor_->set_property(QStringLiteral("width"), width);
    editor_->current_cell_type = BEAR; // would move the bear if it acted
    const QString before = editor_->_get_level_text();
    press(col, row, Qt::MouseButton(button));
    QCOMPARE(editor_->_get_level_text(), before);
    QVERIFY(!editor_->_drag_enabled);
    QVERIFY(editor_->_saved);
    QCOMPARE(editor_->current_cell_type, BEAR);
    move(5, 5);
    QCOMPARE(editor_->_get_level_text(), before);
    release(Qt::MouseButton(button));
}

void TestEditing::press_below_grid_picks_a_tool_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("tool");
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
    QTest::newRow("right button") << int(Qt::RightButton) << QPoint(11, 390) << int(BEAR);
    QTest::newRow("middle button") << int(Qt::MiddleButton) << QPoint(400, 390) << int(MINE_LEFT);
}

void TestEditing::press_below_grid_picks_a_tool()
{
    QFETCH(int, button);
    QFETCH(QPoint, pos);
    QFETCH(int, tool);
    const QString before = editor_->_get_level_text();
    QTest::mousePress(canvas(), Qt::MouseButton(button), {}, pos);
    QCOMPARE(int(editor_->current_cell_type), tool);
    QVERIFY(canvas()->hasFocus());
    QTest::mouseRelease(canvas(), Qt::MouseButton(button), {}, pos);
    QCOMPARE(editor_->_get_level_text(), before);
    QVERIFY(editor_->_saved);
    // What the palette does to a press depends on the cell size.
    make_editor(40);
    QTest::mousePress(canvas(), Qt::MouseButton(button), {}, QPoint(20, 803));
    QCOMPARE(editor_->current_cell_type, CRUMBLE_GRASS);
    QTest::mouseRelease(canvas(), Qt::MouseButton(button), {}, QPoint(20, 803));
}

void TestEditing::press_on_the_grid_line_under_the_last_row_edits_it()
{
    // y = 18·cs lies on the grid's bottom line, which belongs to row 17; only a
    // position past it goes to the palette, the fraction counting.
    QMouseEvent on_line(QEvent::MouseButtonPress, QPointF(50.0, 360.0), canvas()->mapToGlobal(QPointF(50, 360)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &on_line);
    QCOMPARE(editor_->grid[2][17], BAR);
    QVERIFY(editor_->_drag_enabled);
    QVERIFY(!editor_->_saved);

    editor_->current_cell_type = LADDER;
    QMouseEvent past_line(QEvent::MouseButtonPress, QPointF(50.0, 360.5),
                          canvas()->mapToGlobal(QPointF(50, 360.5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &past_line);
    QVERIFY(!editor_->_drag_enabled);
    QCOMPARE(editor_->current_cell_type, LADDER);
    QCOMPARE(editor_->grid[2][17], BAR);
}

void TestEditing::press_below_grid_ends_the_drag()
{
    editor_->current_cell_type = BRICK;
    press(2, 2);
    QVERIFY(editor_->_drag_enabled);
    QTest::mousePress(canvas(), Qt::RightButton, {}, QPoint(11, 370)); // label strip: no tool
    QVERIFY(!editor_->_drag_enabled);
    QTest::mouseRelease(canvas(), Qt::RightButton, {}, QPoint(11, 370));
    move(3, 2);
    QCOMPARE(editor_->grid[3][2], EMPTY);
    release();
}

void TestEditing::press_with_another_button_keeps_the_drag()
{
    editor_->current_cell_type = BRICK;
    press(2, 2);
    press(6, 6, Qt::RightButton);
    QVERIFY(editor_->_drag_enabled);
    QCOMPARE(editor_->grid[6][6], EMPTY);
    QCOMPARE(editor_->_last_x, 2);
    move(3, 2);
    QCOMPARE(editor_->grid[3][2], BRICK);
    // Releasing any button ends the drag.
    release(Qt::RightButton);
    QVERIFY(!editor_->_drag_enabled);
    move(4, 2);
    QCOMPARE(editor_->grid[4][2], EMPTY);
    release();
}

void TestEditing::drag_paints_the_press_result_cell_by_cell()
{
    editor_->current_cell_type = BRICK;
    Grid grid = editor_->grid;
    grid[4][2] = LADDER;
    grid[5][2] = BRICK;
    set_level(grid);
    press(2, 2);
    QVERIFY(!editor_->_saved);
    // Drag steps leave the flag to their press.
    QSignalSpy saved_changes(&editor_->document(), &LevelDocument::saved_changed);
    move(3, 2);
    move(4, 2); // over a ladder: set, not toggled
    move(5, 2); // over a brick: stays a brick
    move(5, 3);
    // A jump paints the cells between as well.
    move(9, 3);
    release();
    QCOMPARE(level_row(2), QStringLiteral("  ****").leftJustified(29) + u'X');
    QCOMPARE(level_row(3), QStringLiteral("     *****").leftJustified(29) + u'X');
    QCOMPARE(editor_->_last_x, 9);
    QCOMPARE(editor_->_last_y, 3);
    QVERIFY(!editor_->_saved);
    QCOMPARE(saved_changes.count(), 0);
    // After the release a move paints nothing.
    move(12, 3);
    QCOMPARE(editor_->grid[12][3], EMPTY);
}

void TestEditing::drag_after_take_away_erases_but_spares_bear_and_door()
{
    Grid grid = editor_->grid;
    for (int col = 8; col <= 16; ++col)
        grid[col][10] = grid[col][10] == EMPTY ? CellType(col % 2 ? CRATE : BUNNY) : grid[col][10];
    grid[7][10] = LADDER;
    set_level(grid);
    editor_->current_cell_type = LADDER;
    press(7, 10); // takes the ladder away
    QCOMPARE(editor_->_drag_type, EMPTY);
    for (int col = 8; col <= 16; ++col)
        move(col, 10);
    release();
    QCOMPARE(level_row(10), QStringLiteral("          D   P").leftJustified(29) + u'X');
    verify_counters();
    QCOMPARE(editor_->_bunny_count, 0);
    QCOMPARE(editor_->_crate_count, 0);
}

void TestEditing::drag_needs_the_left_button()
{
    editor_->current_cell_type = BRICK;
    press(2, 2);
    // A move event whose buttons no longer include the left one paints nothing.
    const QPoint at = centre(3, 2);
    QMouseEvent no_left(QEvent::MouseMove, at, canvas()->mapToGlobal(at), Qt::NoButton,
                        Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &no_left);
    QCOMPARE(editor_->grid[3][2], EMPTY);
    QVERIFY(editor_->_drag_enabled);
    move(3, 2);
    QCOMPARE(editor_->grid[3][2], BRICK);
    release();
}

void TestEditing::drag_clamps_to_the_grid_edges_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QPoint>("painted"); // the far end of the line from the press cell (5, 12)
    QTest::addColumn<int>("bricks");     // the press cell and the line
    QTest::newRow("below the grid paints the bottom row") << 29 << QPoint(50, 420) << QPoint(2, 17)
                                                         << 6;
    QTest::newRow("above the canvas paints the top row") << 29 << QPoint(50, -40) << QPoint(2, 0)
                                                        << 13;
    QTest::newRow("left of the canvas paints column 0") << 29 << QPoint(-30, 250) << QPoint(0, 12)
                                                       << 6;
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
    editor_->set_property(QStringLiteral("width"), width);
    editor_->current_cell_type = BRICK;
    press(5, 12);
    QTest::mouseMove(canvas(), to);
    const QString text = editor_->_get_level_text();
    release_at(to);
    QCOMPARE(int(text.count(u'*')), bricks);
    QCOMPARE(editor_->grid[painted.x()][painted.y()], BRICK);
}

void TestEditing::tool_change_during_drag_keeps_painting_the_drag_kind()
{
    editor_->current_cell_type = BRICK;
    press(2, 2);
    QTest::keyClick(canvas(), 'l');
    QCOMPARE(editor_->current_cell_type, LADDER);
    QVERIFY(editor_->_drag_enabled);
    move(3, 2);
    QCOMPARE(editor_->grid[3][2], BRICK);
    release();
}

void TestEditing::bear_and_door_move_with_the_drag_data()
{
    QTest::addColumn<int>("piece");
    QTest::addColumn<QPoint>("home");
    QTest::addColumn<QPoint>("other");
    QTest::addColumn<QStringList>("rows"); // rows 5 to 10 at the end
    QTest::newRow("bear") << int(BEAR) << QPoint(14, 10) << QPoint(10, 10)
                          << QStringList{"     *E", "       P", "", "", "", "          D"};
    QTest::newRow("door") << int(DOOR) << QPoint(10, 10) << QPoint(14, 10)
                          << QStringList{"     *E", "       D", "", "", "", "              P"};
}

void TestEditing::bear_and_door_move_with_the_drag()
{
    QFETCH(int, piece);
    QFETCH(QPoint, home);
    QFETCH(QPoint, other);
    QFETCH(QStringList, rows);
    Grid grid = editor_->grid;
    grid[5][5] = BRICK;
    grid[6][5] = BUNNY;
    set_level(grid);
    QTest::keyClick(canvas(), piece == BEAR ? 'r' : 'd');
    QCOMPARE(int(editor_->current_cell_type), piece);

    press(5, 5);
    QCOMPARE(int(editor_->grid[5][5]), piece);
    QCOMPARE(editor_->grid[home.x()][home.y()], EMPTY);
    QVERIFY(!editor_->_saved);
    move(6, 5); // onto the bunny, which comes back when the piece moves on
    QCOMPARE(int(editor_->grid[6][5]), piece);
    QCOMPARE(editor_->grid[5][5], BRICK);
    QCOMPARE(editor_->_bunny_count, 0);
    // Onto the other piece: the drag stops short of it.
    move(other.x(), other.y());
    QCOMPARE(int(editor_->grid[other.x()][other.y()]), piece == BEAR ? int(DOOR) : int(BEAR));
    QCOMPARE(editor_->grid[6][5], BUNNY);
    move(7, 6);
    release();
    for (int row = 5; row <= 10; ++row)
        QCOMPARE(level_row(row), rows[row - 5].leftJustified(29) + u'X');
    const Counts c = count(editor_->grid);
    QCOMPARE(c.bears, 1);
    QCOMPARE(c.doors, 1);
    QCOMPARE(editor_->_bunny_count, 1);
    verify_counters();
}

void TestEditing::uniqueness_scan_takes_the_topmost_copy_of_each_column()
{
    // A loaded level may hold several bears; a scan takes one per column.
    Grid grid = editor_->grid;
    grid[3][1] = BEAR;
    grid[3][5] = BEAR;
    grid[20][2] = BEAR;
    set_level(grid);
    QTest::keyClick(canvas(), 'r');
    press(7, 7);
    release();
    QCOMPARE(editor_->grid[7][7], BEAR);
    QCOMPARE(editor_->grid[3][1], EMPTY);
    QCOMPARE(editor_->grid[3][5], BEAR);
    QCOMPARE(editor_->grid[14][10], EMPTY);
    QCOMPARE(editor_->grid[20][2], EMPTY);
}

void TestEditing::placement_limits_data()
{
    QTest::addColumn<int>("fill");      // what fills the class to its limit
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("target");    // content of the pressed cell, not counted in the fill
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("count_after");

    QTest::newRow("bunny on empty refused") << int(SMART_BUNNY) << 50 << int(BUNNY) << int(EMPTY)
                                            << int(EMPTY) << 50;
    QTest::newRow("bunny on crate refused") << int(SMART_BUNNY) << 50 << int(BUNNY) << int(CRATE)
                                            << int(CRATE) << 50;
    QTest::newRow("bunny on other bunny replaces") << int(SMART_BUNNY) << 49 << int(BUNNY)
                                                   << int(SCARED_BUNNY) << int(BUNNY) << 50;
    QTest::newRow("bunny on own kind takes away") << int(SMART_BUNNY) << 49 << int(BUNNY)
                                                  << int(BUNNY) << int(EMPTY) << 49;
    QTest::newRow("49 bunnies take one more") << int(GOLD_BUNNY) << 49 << int(CHOCOLATE_BUNNY)
                                              << int(EMPTY) << int(CHOCOLATE_BUNNY) << 50;
    QTest::newRow("crate refused") << int(CRATE) << 50 << int(CRATE) << int(LADDER) << int(LADDER)
                                   << 50;
    QTest::newRow("crate on crate takes away") << int(CRATE) << 49 << int(CRATE) << int(CRATE)
                                               << int(EMPTY) << 49;
    QTest::newRow("4x multiplier is moving") << int(MOVING_BRICK_UP) << 100
                                             << int(MULTIPLIER4X_LEFT) << int(EMPTY) << int(EMPTY)
                                             << 100;
    QTest::newRow("moving candy is moving") << int(MULTIPLIER4X_DOWN) << 100 << int(MOVE_CANDY_UP)
                                            << int(BRICK) << int(BRICK) << 100;
    QTest::newRow("moving replaces moving") << int(MOVE_CANDY_LEFT) << 99
                                            << int(MOVING_BRICK_RIGHT) << int(MULTIPLIER4X_UP)
                                            << int(MOVING_BRICK_RIGHT) << 100;
    QTest::newRow("eraser is never refused") << int(CRATE) << 49 << int(ERASER) << int(CRATE)
                                             << int(EMPTY) << 49;
}

void TestEditing::placement_limits()
{
    QFETCH(int, fill);
    QFETCH(int, limit);
    QFETCH(int, tool);
    QFETCH(int, target);
    QFETCH(int, after);
    QFETCH(int, count_after);
    editor_->set_property(QStringLiteral("width"), GRID_WIDTH);
    Grid grid = editor_->grid;
    for (int i = 0; i < limit; ++i)
        grid[20 + i % 30][i / 30] = CellType(fill);
    grid[2][8] = CellType(target);
    set_level(grid, GRID_WIDTH);
    editor_->current_cell_type = CellType(tool);
    auto class_count = [&] {
        return is_bunny(fill) ? editor_->_bunny_count
                              : is_crate(fill) ? editor_->_crate_count : editor_->_moving_count;
    };
    QCOMPARE(class_count(), limit + (counted_class(target) == counted_class(fill) ? 1 : 0));

    press(2, 8);
    release();
    QCOMPARE(int(editor_->grid[2][8]), after);
    QCOMPARE(class_count(), count_after);
    QVERIFY(!editor_->_saved); // refused or not, the press was an edit
    verify_counters();
}

void TestEditing::refused_drag_replaces_one_for_one()
{
    Grid grid = editor_->grid;
    for (int i = 0; i < MAX_CRATES; ++i)
        grid[i % 20][i / 20] = CRATE;
    grid[3][12] = BUNNY;
    set_level(grid);
    pick_tool(CRATE);
    press(2, 12);
    QCOMPARE(editor_->grid[2][12], EMPTY);
    QCOMPARE(editor_->_drag_type, CRATE);
    move(3, 12); // a bunny: no crate may be added
    QCOMPARE(editor_->grid[3][12], BUNNY);
    move(0, 0); // a crate: replaced one for one
    QCOMPARE(editor_->grid[0][0], CRATE);
    QCOMPARE(editor_->_last_x, 0);
    release();
    QCOMPARE(editor_->_crate_count, MAX_CRATES);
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
    QTest::newRow("the last crate, then a jump of four")
        << 49 << QList<QPoint>{{2, 12}, {6, 12}} << QList<QList<int>>{{0, 4}};
    QTest::newRow("a jump over a crate at the limit replaces it")
        << 50 << QList<QPoint>{{2, 12}, {2, 8}} << QList<QList<int>>{{0, 1}, {1, 4}};
}

void TestEditing::refusals_are_reported()
{
    QFETCH(int, crates);
    QFETCH(QList<QPoint>, path);
    QFETCH(QList<QList<int>>, reports);
    Grid grid = editor_->grid;
    for (int i = 0; i < crates - 1; ++i)
        grid[i % 20][i / 20] = CRATE;
    grid[2][9] = CRATE; // on the way up column 2
    set_level(grid);
    pick_tool(CRATE);
    QSignalSpy refused(&editor_->document(), &LevelDocument::placement_refused);
    press(path.first().x(), path.first().y());
    for (qsizetype i = 1; i < path.size(); ++i)
        move(path[i].x(), path[i].y());
    release();
    QCOMPARE(refused.size(), reports.size());
    for (qsizetype i = 0; i < reports.size(); ++i) {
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
    QTest::newRow("space") << int(BEAR) << int(Qt::Key_Space) << 0 << int(DOOR);
    QTest::newRow("space wraps") << int(ERASER) << int(Qt::Key_Space) << 0 << int(BEAR);
    QTest::newRow("m") << int(MINE_RIGHT) << int(Qt::Key_M) << 0 << int(MINE_UP);
    QTest::newRow("shift m") << int(MINE_UP) << int(Qt::Key_M) << int(Qt::ShiftModifier)
                             << int(MINE_DOWN);
    QTest::newRow("e") << int(BAR) << int(Qt::Key_E) << 0 << int(ERASER);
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
    editor_->current_cell_type = CellType(current);
    // The tool changes on the release, not the press.
    QTest::keyPress(canvas(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(int(editor_->current_cell_type), current);
    QTest::keyRelease(canvas(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(int(editor_->current_cell_type), next);
    QVERIFY(editor_->_saved);
}

void TestEditing::every_release_counts_even_auto_repeat()
{
    editor_->current_cell_type = KEY;
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"), true);
        QApplication::sendEvent(canvas(), &repeat);
    }
    QCOMPARE(editor_->current_cell_type, KEY2);
}

void TestEditing::tab_cycles_and_keeps_the_focus_on_the_canvas()
{
    QWindow *window = editor_->windowHandle();
    QVERIFY(window);
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(11, 370));
    QTRY_VERIFY(canvas()->hasFocus());
    editor_->current_cell_type = CRUMBLE_GRASS;
    // Through the window system, as a real keyboard delivers it.
    QTest::keyClick(window, Qt::Key_Tab);
    QCOMPARE(editor_->current_cell_type, CRUMBLE_METAL);
    QVERIFY(canvas()->hasFocus());
    QTest::keyClick(window, Qt::Key_Tab);
    QCOMPARE(editor_->current_cell_type, FLIPPER_GATE_LEFT);
    QVERIFY(canvas()->hasFocus());
    QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(canvas()->hasFocus());
    QTest::keyClick(window, Qt::Key_D);
    QCOMPARE(editor_->current_cell_type, DOOR);
    // Straight to the widget as well.
    QTest::keyClick(canvas(), Qt::Key_Tab);
    QCOMPARE(editor_->current_cell_type, BAR);
    QVERIFY(canvas()->hasFocus());
}

void TestEditing::drag_step_repaints_one_cell()
{
    PaintSpy spy;
    canvas()->installEventFilter(&spy);
    editor_->current_cell_type = BRICK;
    press(2, 2);
    flush_paints(spy);
    move(3, 2);
    QTRY_COMPARE(spy.regions.size(), 1);
    QCOMPARE(spy.regions.first(), QRegion(cell_rect(3, 2, cs())));
    QCOMPARE(static_cast<LevelWidget *>(canvas())->tiles_drawn_last_paint(), 1);
    QTest::qWait(40);
    QCOMPARE(spy.regions.size(), 1);
    release();

    // The same at cell size 40, where the key area lies nearest the grid.
    make_editor(40);
    canvas()->installEventFilter(&spy);
    editor_->current_cell_type = BRICK;
    press(5, 17);
    flush_paints(spy);
    move(6, 17);
    QTRY_COMPARE(spy.regions.size(), 1);
    QCOMPARE(spy.regions.first(), QRegion(cell_rect(6, 17, 40)));
    QCOMPARE(static_cast<LevelWidget *>(canvas())->tiles_drawn_last_paint(), 1);
    QTest::qWait(40);
    QCOMPARE(spy.regions.size(), 1);
    release();
}

void TestEditing::drag_step_on_the_last_cell_does_nothing()
{
    PaintSpy spy;
    canvas()->installEventFilter(&spy);
    editor_->current_cell_type = BRICK;
    press(2, 2);
    flush_paints(spy);
    QTest::mouseMove(canvas(), centre(2, 2) + QPoint(3, 4));
    QTest::mouseMove(canvas(), centre(2, 2) - QPoint(5, 5));
    QTest::qWait(40);
    QVERIFY(spy.regions.isEmpty());
    QCOMPARE(editor_->grid[2][2], BRICK); // painted once, never toggled back
    release();
}

void TestEditing::moving_the_bear_repaints_both_cells()
{
    PaintSpy spy;
    canvas()->installEventFilter(&spy);
    editor_->current_cell_type = BEAR;
    flush_paints(spy);
    press(4, 4);
    QTRY_COMPARE(spy.regions.size(), 1);
    QCOMPARE(spy.regions.first(),
             QRegion(cell_rect(4, 4, cs())) + QRegion(cell_rect(14, 10, cs())));
    flush_paints(spy);
    move(5, 4);
    QTRY_COMPARE(spy.regions.size(), 1);
    QCOMPARE(spy.regions.first(), QRegion(cell_rect(4, 4, cs())) + QRegion(cell_rect(5, 4, cs())));
    release();
}

void TestEditing::tool_change_repaints_the_key_area()
{
    PaintSpy spy;
    canvas()->installEventFilter(&spy);
    flush_paints(spy);
    QTest::keyClick(canvas(), Qt::Key_Space);
    QTRY_COMPARE(spy.regions.size(), 1);
    const int kp = key_padding(cs());
    const QRect key_rect(0, key_offset(cs()) - 10, GRID_WIDTH * cs(), 20 + 2 * (cs() + kp));
    QCOMPARE(spy.regions.first(), QRegion(key_rect & canvas()->rect()));
    QCOMPARE(static_cast<LevelWidget *>(canvas())->tiles_drawn_last_paint(), PALETTE_SIZE);

    // A key that picks nothing repaints nothing.
    flush_paints(spy);
    QTest::keyClick(canvas(), Qt::Key_Q);
    QTest::qWait(40);
    QVERIFY(spy.regions.isEmpty());
}

// Random presses, drags, releases and tool changes over every tool, inside and
// outside the width, on the bear and the door: the counters always equal the
// grid's counts, no limit is passed, one bear and one door remain.
void TestEditing::random_sequences_keep_the_invariants()
{
    const char keys[] = "dairtemskgpbcuonzhxlqjvwy1 ";
    for (quint32 seed = 1; seed <= 40; ++seed) {
        QRandomGenerator rng(seed);
        editor_->_action_clear();
        const int width = rng.bounded(2) ? MIN_WIDTH + rng.bounded(GRID_WIDTH - MIN_WIDTH + 1)
                                         : GRID_WIDTH;
        editor_->set_property(QStringLiteral("width"), width);
        bool left_held = false;
        for (int step = 0; step < 400; ++step) {
            const QString where = QStringLiteral("seed %1 step %2").arg(seed).arg(step);
            const int op = rng.bounded(100);
            auto random_cell = [&]() -> QPoint {
                const int pick = rng.bounded(10);
                // Now and then straight at the bear or the door.
                if (pick < 2) {
                    for (int c = 0; c < GRID_WIDTH; ++c)
                        for (int r = 0; r < GRID_HEIGHT; ++r)
                            if (editor_->grid[c][r] == (pick == 0 ? BEAR : DOOR))
                                return {c, r};
                }
                return {int(rng.bounded(GRID_WIDTH)), int(rng.bounded(GRID_HEIGHT))};
            };
            if (op < 20) {
                // A press anywhere in the grid, mostly with the left button.
                const QPoint cell = random_cell();
                const Qt::MouseButton button = rng.bounded(5) ? Qt::LeftButton : Qt::RightButton;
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
                QTest::mousePress(canvas(), Qt::RightButton, {}, at);
                QTest::mouseRelease(canvas(), Qt::RightButton, {}, at);
                QVERIFY2(editor_->current_cell_type == tool, qPrintable(where));
                QVERIFY2(!editor_->_drag_enabled, qPrintable(where));
            } else {
                QTest::keyClick(canvas(), keys[rng.bounded(int(sizeof keys) - 1)]);
            }
            verify_counters(where);
            if (QTest::currentTestFailed())
                return;
            const Counts c = count(editor_->grid);
            QVERIFY2(c.bears == 1 && c.doors == 1, qPrintable(where));
            for (int col = MIN_WIDTH; col < GRID_WIDTH; ++col)
                for (int row = 0; row < GRID_HEIGHT; ++row)
                    QVERIFY2((editor_->grid[col][row] == BLANK) == (col >= width), qPrintable(where));
        }
        if (left_held)
            release();
    }
}

PWK_TEST_MAIN(TestEditing)
#include "test_editing.moc"
