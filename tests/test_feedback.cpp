// What the window tells the designer: the status bar, the palette's tooltips,
// the title, the outlines of a refused save's problem cells and the keyboard
// reference, on a real editor with real widgets.
#include "editor_fixture.h"
#include "keyboard_reference.h"
#include "level_checks.h"
#include "level_status.h"
#include "level_widget.h"
#include "palette.h"
#include "prefs.h"
#include "tool_names.h"

#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QWindow>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

const QColor OUTLINE_RED(255, 0, 0);

} // namespace

class TestFeedback : public QObject, private EditorFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void status_cell_follows_the_pointer_data();
    void status_cell_follows_the_pointer();
    void hovering_repaints_no_canvas_and_paints_nothing();
    void status_tool_follows_keys_and_palette();
    void status_counts_follow_edits_and_loads();

    void palette_tooltips_data();
    void palette_tooltips();

    void title_through_open_edit_save_and_clear();
    void title_keeps_a_literal_marker_in_a_file_name();

    void unpaired_portal_is_outlined_until_the_next_edit();
    void long_platform_is_outlined_and_candy_names_no_cell();

    void reference_lists_every_key_of_the_tables();
    void readme_keyboard_table_matches_the_tables();
    void sample_levels_load_and_pass_the_checks();

private:
    void make(int cs);
    LevelWidget *canvas() const { return editor->_level_widget; }
    void hover(QPoint pos, Qt::MouseButtons buttons = Qt::NoButton);
    void press(QPoint pos);
    QString displayed_title() const { return editor->windowHandle()->title(); }
};

void TestFeedback::initTestCase()
{
    init_pixmaps();
}

void TestFeedback::init()
{
    start();
}

void TestFeedback::cleanup()
{
    if (editor)
        editor->_set_saved(true);
    stop();
}

void TestFeedback::make(int cs)
{
    // The old editor is destroyed before the cell size preference changes, and the new editor is
    // only constructed after it, so every row of a data-driven test gets an editor built at its
    // own size.
    editor.reset();
    prefs::set_cell_size(cs);
    editor = std::make_unique<PWKEditor>();
    // The editor owns the scripted seam while `dialogs` keeps a raw pointer to it for queuing
    // answers and reading what was asked; that pointer is only valid while this editor lives.
    auto seam = std::make_unique<ScriptedDialogs>();
    dialogs = seam.get();
    editor->set_dialog_seam(std::move(seam));
    editor->_init_grid();
}

// What the window system sends for a pointer moving over the canvas.
void TestFeedback::hover(QPoint pos, Qt::MouseButtons buttons)
{
    // The changed button is always NoButton and `buttons` is the state held during the move, so a
    // move with Qt::LeftButton reads as a drag. sendEvent delivers it synchronously, so the labels
    // can be checked on the next line.
    QMouseEvent move(QEvent::MouseMove, pos, canvas()->mapToGlobal(pos), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas(), &move);
}

void TestFeedback::press(QPoint pos)
{
    // A click is a press and a release at the same point, so each call makes one complete edit on
    // the cell under `pos`.
    QTest::mousePress(canvas(), Qt::LeftButton, {}, pos);
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, pos);
}

void TestFeedback::status_cell_follows_the_pointer_data()
{
    // A pixel p falls in cell (p - 1) / cs, so a grid line belongs to the cell on its left or
    // above. At 20, x 20 gives 19 / 20 = 0, x 21 gives 1, and (1160, 360) gives 57, 17. One more
    // pixel to the right, x 1161, gives column 58, which lies off the grid and shows nothing.
    QTest::addColumn<int>("cs");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QString>("cell");
    QTest::newRow("20 first cell") << 20 << QPoint(5, 5) << "0, 0";
    QTest::newRow("20 on a right grid line") << 20 << QPoint(20, 20) << "0, 0";
    QTest::newRow("20 just past it") << 20 << QPoint(21, 21) << "1, 1";
    QTest::newRow("20 beyond the level width") << 20 << QPoint(1001, 100) << "50, 4";
    QTest::newRow("20 last grid line") << 20 << QPoint(1160, 360) << "57, 17";
    QTest::newRow("20 right of the grid") << 20 << QPoint(1161, 100) << "";
    QTest::newRow("20 label strip") << 20 << QPoint(100, 370) << "";
    QTest::newRow("20 palette") << 20 << QPoint(100, 390) << "";
    QTest::newRow("40 middle") << 40 << QPoint(580, 360) << "14, 8";
    QTest::newRow("40 bottom right cell") << 40 << QPoint(2319, 719) << "57, 17";
    QTest::newRow("40 palette") << 40 << QPoint(100, 780) << "";
}

void TestFeedback::status_cell_follows_the_pointer()
{
    QFETCH(int, cs);
    QFETCH(QPoint, pos);
    QFETCH(QString, cell);
    make(cs);
    // A first move to cell 1, 1 sets the label, so a row expecting an empty label proves the label
    // was cleared rather than never set.
    hover(QPoint(cs + 5, cs + 5));
    QCOMPARE(editor->_status_cell->text(), QStringLiteral("1, 1"));
    hover(pos);
    QCOMPARE(editor->_status_cell->text(), cell);
    // Leaving the canvas empties it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas(), &leave);
    QCOMPARE(editor->_status_cell->text(), QString());
}

void TestFeedback::hovering_repaints_no_canvas_and_paints_nothing()
{
    make(20);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    // Without mouse tracking a widget only gets move events while a button is held, and the sweep
    // below would prove nothing.
    QVERIFY(canvas()->hasMouseTracking());
    // A brick tool is chosen so that any accidental paint during the sweep would change the level
    // text compared below.
    editor->current_cell_type = BRICK;
    // Lets the paints from first showing the window finish before the counter is installed, so
    // they are not counted.
    QTest::qWait(50); // the first paints are over
    PaintCounter counter;
    canvas()->installEventFilter(&counter);
    const QString before = editor->_get_level_text();

    // A sweep across the whole grid with no button held: the label follows,
    // the canvas is not repainted and no cell is painted.
    for (int x = 3; x < 1160; x += 7)
        hover(QPoint(x, x / 4 + 2));
    // Repaints asked for with update() arrive as queued events, so the queue is flushed before the
    // count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(editor->_status_cell->text(), QStringLiteral("57, 14"));
    QCOMPARE(counter.paints, 0);
    QCOMPARE(editor->_get_level_text(), before);
    QVERIFY(editor->_saved);

    // A move with the left button still held after a press paints as before.
    QTest::mousePress(canvas(), Qt::LeftButton, {}, QPoint(25, 25));
    hover(QPoint(45, 25), Qt::LeftButton);
    QCOMPARE(editor->grid[1][1], BRICK);
    QCOMPARE(editor->grid[2][1], BRICK);
    QCOMPARE(editor->_status_cell->text(), QStringLiteral("2, 1"));
    // The same move without the button (a release the canvas never saw) paints nothing.
    hover(QPoint(65, 25));
    QCOMPARE(editor->grid[3][1], EMPTY);
    // Ends the press the canvas still holds, so no drag state is carried into teardown.
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, QPoint(65, 25));
    canvas()->removeEventFilter(&counter);
}

void TestFeedback::status_tool_follows_keys_and_palette()
{
    make(20);
    // The status text is the tool name, an em dash, then the key that reaches it.
    QCOMPARE(editor->_status_tool->text(), QStringLiteral("Bar \u2014 a"));
    QTest::keyClick(canvas(), Qt::Key_B, Qt::NoModifier);
    // Repeated B presses step through B's tools: from Bar to Crumble brick, then two more presses
    // to Brick.
    QCOMPARE(editor->_status_tool->text(), QStringLiteral("Crumble brick \u2014 b"));
    QTest::keyClick(canvas(), Qt::Key_B, Qt::NoModifier);
    QTest::keyClick(canvas(), Qt::Key_B, Qt::NoModifier);
    QCOMPARE(editor->_status_tool->text(), QStringLiteral("Brick \u2014 b"));
    // The Shift modifier is ignored for tool keys, so Shift+E still selects the eraser.
    QTest::keyClick(canvas(), Qt::Key_E, Qt::ShiftModifier);
    QCOMPARE(editor->_status_tool->text(), QStringLiteral("Eraser \u2014 e"));
    // Space moves to the next tool in palette order. The eraser is the last tile and the bear the
    // first, so the order wraps around.
    QTest::keyClick(canvas(), Qt::Key_Space);
    QCOMPARE(editor->_status_tool->text(), QStringLiteral("Bear \u2014 r"));
    // A press on the palette: crumble grass is first-row index 53 at cell size 20.
    press(palette_tile_rect(CRUMBLE_GRASS, 20).center());
    QCOMPARE(editor->current_cell_type, CRUMBLE_GRASS);
    // A tool that no letter selects names the Space/Tab cycle in place of a key.
    QCOMPARE(editor->_status_tool->text(), QStringLiteral("Crumble grass \u2014 Space/Tab cycle"));
    // A key that selects nothing leaves it.
    QTest::keyClick(canvas(), Qt::Key_Q);
    QCOMPARE(editor->_status_tool->text(), QStringLiteral("Crumble grass \u2014 Space/Tab cycle"));
}

void TestFeedback::status_counts_follow_edits_and_loads()
{
    make(20);
    // The counter widget outlives every edit and load below, so a single pointer is read
    // throughout.
    const PlacementCounters *counts = editor->_status_counts;
    QCOMPARE(counts->text(), QStringLiteral("Bunnies 0/50 \u00b7 Crates 0/50 \u00b7 Moving 0/100"));
    editor->current_cell_type = BUNNY;
    press(QPoint(25, 25));
    press(QPoint(45, 25));
    editor->current_cell_type = CRATE;
    press(QPoint(65, 25));
    editor->current_cell_type = MULTIPLIER4X_UP;
    press(QPoint(85, 25));
    QCOMPARE(counts->text(), QStringLiteral("Bunnies 2/50 \u00b7 Crates 1/50 \u00b7 Moving 1/100"));
    // Taking a bunny away counts down.
    editor->current_cell_type = BUNNY;
    // A bunny placed on a cell that already holds one removes it, so the count falls from 2 to 1.
    press(QPoint(25, 25));
    QCOMPARE(counts->text(), QStringLiteral("Bunnies 1/50 \u00b7 Crates 1/50 \u00b7 Moving 1/100"));
    // A drag of crates counts each cell it paints.
    editor->current_cell_type = CRATE;
    // The press at row 3 paints cell 1, 3 and the moves at x 45 to 105 paint cells 2 to 5. Five
    // crates plus the earlier one make the 6.
    QTest::mousePress(canvas(), Qt::LeftButton, {}, QPoint(25, 65));
    for (int x = 45; x <= 105; x += 20)
        hover(QPoint(x, 65), Qt::LeftButton);
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, QPoint(105, 65));
    QCOMPARE(counts->text(), QStringLiteral("Bunnies 1/50 \u00b7 Crates 6/50 \u00b7 Moving 1/100"));

    // A loaded level and Clear All recount.
    QString rows;
    // Each row is 29 characters followed by X. The expected counts take three of row 3's first
    // characters as bunnies, one as a crate and five as moving pieces.
    for (int row = 0; row < GRID_HEIGHT; ++row)
        rows += (row == 3 ? QStringLiteral("EEE@^^^^v") + QString(20, QLatin1Char(' '))
                          : QString(29, QLatin1Char(' ')))
                + QStringLiteral("X\n");
    editor->open_cloud_level(rows);
    QCOMPARE(counts->text(), QStringLiteral("Bunnies 3/50 \u00b7 Crates 1/50 \u00b7 Moving 5/100"));
    editor->_action_clear();
    QCOMPARE(counts->text(), QStringLiteral("Bunnies 0/50 \u00b7 Crates 0/50 \u00b7 Moving 0/100"));
}

void TestFeedback::palette_tooltips_data()
{
    QTest::addColumn<int>("cs");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QString>("tip");
    // An empty string means no tooltip may appear at that point.
    const QString none;
    // At cell size 20 the palette rows sit at y 390 and 410, with tiles 21 pixels apart, so i * 21
    // + 10 is the middle of tile i. At 40 the rows sit at y 780 and 823, with tiles 43 pixels
    // apart.
    QTest::newRow("20 bear") << 20 << QPoint(11, 390) << "Bear \u2014 r";
    QTest::newRow("20 brick, a cycle") << 20 << QPoint(11 * 21 + 10, 390) << "Brick \u2014 b";
    QTest::newRow("20 orange portal") << 20 << QPoint(32 * 21 + 10, 390) << "Orange portal \u2014 p";
    QTest::newRow("20 crumble grass, no key")
        << 20 << QPoint(53 * 21 + 10, 390) << "Crumble grass \u2014 Space/Tab cycle";
    QTest::newRow("20 second row first") << 20 << QPoint(11, 410) << "Flipper gate left \u2014 g";
    QTest::newRow("20 eraser") << 20 << QPoint(18 * 21 + 10, 410) << "Eraser \u2014 e";
    QTest::newRow("20 past eraser") << 20 << QPoint(400, 410) << none;
    QTest::newRow("20 grid") << 20 << QPoint(100, 100) << none;
    QTest::newRow("20 label strip") << 20 << QPoint(11, 370) << none;
    // At 40 the first row ends at index 52, so crumble grass, index 53 at size 20, starts the
    // second row.
    QTest::newRow("40 last of first row") << 40 << QPoint(52 * 43 + 20, 780) << "Crumble brick \u2014 b";
    QTest::newRow("40 crumble grass, second row")
        << 40 << QPoint(20, 823) << "Crumble grass \u2014 Space/Tab cycle";
    // The gap between the rows belongs to the first row, the strip under the second row to it.
    QTest::newRow("40 between the rows") << 40 << QPoint(20, 801) << "Bear \u2014 r";
    QTest::newRow("20 under the second row") << 20 << QPoint(11, 422) << "Flipper gate left \u2014 g";
}

void TestFeedback::palette_tooltips()
{
    QFETCH(int, cs);
    QFETCH(QPoint, pos);
    QFETCH(QString, tip);
    make(cs);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    // QTRY_VERIFY polls until the previous row's tooltip has gone, so visibility below reflects
    // only this row's event.
    QTRY_VERIFY(!QToolTip::isVisible()); // the last row's tip fades out first
    // The help event goes straight to the canvas, which decides from the position whether to show
    // a tip, with no hover delay.
    QHelpEvent help(QEvent::ToolTip, pos, canvas()->mapToGlobal(pos));
    QApplication::sendEvent(canvas(), &help);
    if (tip.isEmpty()) {
        QVERIFY(!QToolTip::isVisible());
    } else {
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tip);
    }
    // Hides the tip so the next row starts from a clean state.
    QToolTip::hideText();
}

void TestFeedback::title_through_open_edit_save_and_clear()
{
    make(20);
    // The title the desktop shows comes from the platform window, which only exists after winId().
    // displayed_title() reads that window, where the [*] placeholder has been resolved.
    editor->winId(); // a platform window, whose title is what the desktop shows
    QCOMPARE(editor->windowTitle(), QStringLiteral("Plumwick Level Editor"));
    QCOMPARE(displayed_title(), QStringLiteral("Plumwick Level Editor"));

    // An edit without a file: the level is named Untitled, so its changes are marked.
    press(QPoint(25, 25));
    QVERIFY(editor->isWindowModified());
    QCOMPARE(displayed_title(), QStringLiteral("Untitled* \u2013 Plumwick Level Editor"));
    // Undone, nothing is left to lose: the plain title again.
    editor->document().undo_stack().undo();
    QCOMPARE(displayed_title(), QStringLiteral("Plumwick Level Editor"));
    editor->document().undo_stack().redo();

    // Save As names the file.
    editor->current_cell_type = CANDY_RED;
    press(QPoint(45, 25));
    const QString caves = QDir(tmp->path()).filePath(QStringLiteral("caves.txt"));
    // The scripted seam answers the next file dialog with this path.
    dialogs->file_answers << caves;
    editor->_action_save_as();
    QVERIFY(QFile::exists(caves));
    // The widget title keeps the [*] placeholder, while the displayed title below shows it as "*"
    // or as nothing.
    QCOMPARE(editor->windowTitle(), QStringLiteral("caves.txt[*] \u2013 Plumwick Level Editor"));
    QVERIFY(!editor->isWindowModified());
    QCOMPARE(displayed_title(), QStringLiteral("caves.txt \u2013 Plumwick Level Editor"));

    // An edit marks it, a save unmarks it.
    press(QPoint(65, 25));
    QVERIFY(editor->isWindowModified());
    QCOMPARE(displayed_title(), QStringLiteral("caves.txt* \u2013 Plumwick Level Editor"));
    editor->_action_save();
    QVERIFY(!editor->isWindowModified());
    QCOMPARE(displayed_title(), QStringLiteral("caves.txt \u2013 Plumwick Level Editor"));

    // Save As under another name while already saved still renames.
    const QString other = QDir(tmp->path()).filePath(QStringLiteral("other level"));
    dialogs->file_answers << other;
    editor->_action_save_as();
    QCOMPARE(displayed_title(), QStringLiteral("other level \u2013 Plumwick Level Editor"));

    // Opening a file shows its name, unmarked.
    editor->current_cell_type = BRICK;
    press(QPoint(85, 25));
    // Opening replaces the level edited just before, and the title shows the opened file with no
    // mark.
    editor->open_file(caves);
    QCOMPARE(displayed_title(), QStringLiteral("caves.txt \u2013 Plumwick Level Editor"));
    QVERIFY(!editor->isWindowModified());

    // Clear All keeps the file, and the level now differs from it.
    editor->_action_clear();
    QCOMPARE(displayed_title(), QStringLiteral("caves.txt* \u2013 Plumwick Level Editor"));
    editor->document().undo_stack().undo();
    QCOMPARE(displayed_title(), QStringLiteral("caves.txt \u2013 Plumwick Level Editor"));

    // "Clear with" leaves no file and unsaved changes: an untitled level, marked.
    editor->_action_clear_fill(BRICK);
    QCOMPARE(displayed_title(), QStringLiteral("Untitled* \u2013 Plumwick Level Editor"));
    QVERIFY(editor->isWindowModified());

    // A cloud level has no file either.
    editor->open_file(caves);
    // The same text loaded as a cloud level leaves no file, so even the file name just opened goes
    // from the title.
    editor->open_cloud_level(editor->_get_level_text());
    QCOMPARE(editor->windowTitle(), QStringLiteral("Plumwick Level Editor"));
}

void TestFeedback::title_keeps_a_literal_marker_in_a_file_name()
{
    make(20);
    editor->winId();
    // A file name containing the placeholder text itself. The displayed title keeps "[*]" verbatim
    // and appends the real mark after it.
    const QString odd = QDir(tmp->path()).filePath(QStringLiteral("odd[*]name"));
    // The file holds the editor's current level text so it opens without a refusal.
    write_file(odd, editor->_get_level_text().toUtf8());
    editor->open_file(odd);
    QCOMPARE(displayed_title(), QStringLiteral("odd[*]name \u2013 Plumwick Level Editor"));
    press(QPoint(25, 25));
    QCOMPARE(displayed_title(), QStringLiteral("odd[*]name* \u2013 Plumwick Level Editor"));
}

void TestFeedback::unpaired_portal_is_outlined_until_the_next_edit()
{
    make(20);
    // Cells are given as column, row and type. The orange portal has no partner, while the two
    // blue portals pair up.
    put_cells(*editor, {{3, 3, CANDY_RED}, {12, 4, PORTAL_ORANGE}, {20, 2, PORTAL_BLUE}, {21, 2, PORTAL_BLUE}});
    const QString path = QDir(tmp->path()).filePath(QStringLiteral("level.txt"));
    // With a current file set, Save writes directly without asking for a name, so the only dialog
    // expected is the refusal.
    editor->_set_current_file(path);
    editor->_action_save();

    // The warning box is exactly as before, and nothing is written.
    QCOMPARE(dialogs->messages(),
             QStringList{QStringLiteral("Invalid Level|Must have 0 or 2 portals of each color.")});
    QVERIFY(!QFile::exists(path));
    QCOMPARE(editor->_status_problem->text(), QStringLiteral("Unpaired portal: orange at 12, 4"));

    // A red ring inside the portal's cell (240, 80)..(259, 99), white within it;
    // the paired blue portals are not marked.
    QImage img = canvas()->grab().toImage();
    for (const QPoint p : {QPoint(240, 90), QPoint(241, 90), QPoint(259, 90), QPoint(250, 80),
                           QPoint(250, 99)})
        QCOMPARE(QColor(img.pixel(p)), OUTLINE_RED);
    QCOMPARE(QColor(img.pixel(242, 90)), QColor(Qt::white));
    // Pixel 401, 50 lies inside the blue portal at 20, 2, which must not be outlined.
    QVERIFY(QColor(img.pixel(20 * 20 + 1, 2 * 20 + 10)) != OUTLINE_RED);
    QVERIFY(QColor(img.pixel(250, 90)) != OUTLINE_RED);

    // A tool change is no edit: the ring stays.
    QTest::keyClick(canvas(), Qt::Key_B);
    QCOMPARE(QColor(canvas()->grab().toImage().pixel(240, 90)), OUTLINE_RED);

    // The next edit, anywhere, takes ring and message away.
    press(QPoint(505, 305));
    QCOMPARE(editor->_status_problem->text(), QString());
    img = canvas()->grab().toImage();
    for (const QPoint p : {QPoint(240, 90), QPoint(259, 90), QPoint(250, 80), QPoint(250, 99)})
        QVERIFY(QColor(img.pixel(p)) != OUTLINE_RED);
    QCOMPARE(editor->grid[12][4], PORTAL_ORANGE);
}

void TestFeedback::long_platform_is_outlined_and_candy_names_no_cell()
{
    make(40);
    // No candy: the message names it, and no cell is marked.
    editor->_action_save_as();
    QCOMPARE(dialogs->messages(),
             QStringList{QStringLiteral("Invalid Level|Level must have at least one candy.")});
    QCOMPARE(editor->_status_problem->text(),
             QStringLiteral("No candy: place a red, blue or yellow candy"));
    QVERIFY(editor->_level_widget->marked_cells().empty());

    // Seven moving bricks up in row 5 from column 3, one more right after them.
    QString text;
    // Row 5 has three spaces, seven ^, a >, and a G, padded to 29 characters and followed by X.
    for (int row = 0; row < GRID_HEIGHT; ++row)
        text += (row == 5 ? QStringLiteral("   ^^^^^^^>G").leftJustified(29, QLatin1Char(' '))
                          : QString(29, QLatin1Char(' ')))
                + QStringLiteral("X\n");
    editor->open_cloud_level(text);
    QCOMPARE(editor->grid[3][5], MOVING_BRICK_UP);
    QCOMPARE(editor->grid[10][5], MOVING_BRICK_RIGHT);
    QCOMPARE(editor->_status_problem->text(), QString()); // a load is a change too
    // Forgets the earlier refusal, so messages() below holds only the second one.
    dialogs->asked.clear();
    editor->_action_save_as();
    QCOMPARE(dialogs->messages(),
             QStringList{QStringLiteral("Invalid Level|Moving platforms can be no more than 6 blocks.")});
    QCOMPARE(editor->_status_problem->text(), QStringLiteral("Moving platform over 6 blocks at 3, 5"));
    const QImage img = canvas()->grab().toImage();
    // The outline covers columns 3 through 10, the seven up bricks and the right brick after them.
    // x = col * 40 + 1 is each cell's second pixel, at mid height y 220.
    for (int col = 3; col <= 10; ++col)
        QCOMPARE(QColor(img.pixel(col * 40 + 1, 5 * 40 + 20)), OUTLINE_RED);
    QVERIFY(QColor(img.pixel(2 * 40 + 1, 5 * 40 + 20)) != OUTLINE_RED);
    QVERIFY(QColor(img.pixel(12 * 40 + 1, 5 * 40 + 20)) != OUTLINE_RED);
}

void TestFeedback::reference_lists_every_key_of_the_tables()
{
    make(20);
    // A step to undo: the Undo entry's text now names it.
    press(cell_rect(20, 5, 20).center());
    QCOMPARE(editor->_undo_action->text(), QStringLiteral("Undo Paint"));
    // Undo's keys as X11 binds them: F14 stands for a Sun keyboard's Undo key.
    editor->_undo_action->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::Key_F14)});
    // The entry is the Help menu's last.
    QMenu *help = nullptr;
    for (QAction *action : editor->menuBar()->actions())
        if (action->text() == QStringLiteral("Help"))
            help = action->menu();
    QVERIFY(help);
    QCOMPARE(help->actions().constLast()->text(), QStringLiteral("Keyboard Shortcuts"));

    QStringList keys;
    QMap<QString, QStringList> tools_of_key;
    QStringList menu_lines;
    QStringList mouse_lines;
    // The seam runs this script when the editor shows a dialog. Any dialog other than the
    // reference is rejected untouched. The three trees are read while the dialog exists, since the
    // dialog is gone once the script returns.
    dialogs->dialog_scripts << [&](QDialog &dialog) {
        auto *reference = qobject_cast<KeyboardReferenceDialog *>(&dialog);
        if (!reference)
            return int(QDialog::Rejected);
        QTreeWidget *tree = reference->tool_keys();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = tree->topLevelItem(i);
            keys << item->text(0);
            QStringList names;
            // A single-tool key holds its tool in its own row. A cycle key lists each tool as a
            // child row, and a child without an icon adds "(no picture)", which makes the
            // comparisons below fail.
            if (item->childCount() == 0)
                names << item->text(1);
            for (int c = 0; c < item->childCount(); ++c) {
                names << item->child(c)->text(1);
                if (item->child(c)->icon(1).isNull())
                    names << QStringLiteral("(no picture)");
            }
            tools_of_key[item->text(0)] = names;
        }
        QTreeWidget *menus = reference->menu_keys();
        for (int i = 0; i < menus->topLevelItemCount(); ++i)
            menu_lines << menus->topLevelItem(i)->text(0) + QLatin1Char('|')
                              + menus->topLevelItem(i)->text(1);
        QTreeWidget *mouse = reference->status_bar_mouse();
        for (int i = 0; i < mouse->topLevelItemCount(); ++i)
            mouse_lines << mouse->topLevelItem(i)->text(0) + QLatin1Char('|')
                               + mouse->topLevelItem(i)->text(1);
        return int(QDialog::Rejected);
    };
    help->actions().constLast()->trigger();
    // Exactly one dialog may open, the reference itself.
    QCOMPARE(dialogs->asked.size(), 1);
    QCOMPARE(dialogs->asked[0].title, QStringLiteral("Keyboard Shortcuts"));

    QCOMPARE(keys, (QStringList{"Space / Tab", "D", "A", "I", "F", "R", "T", "E", "M", "S", "K",
                                "G", "P", "B", "C", "U", "O", "N", "Z", "H", "X", "L"}));
    // Each key lists what the handler reaches with it, in the order it steps.
    for (const SingleKey &single : singles)
        QCOMPARE(tools_of_key.value(QString(QLatin1Char(single.key)).toUpper()),
                 QStringList{tool_name(single.tool)});
    for (const CycleKey &cycle : cycles) {
        QStringList expected;
        // The expected list is built by stepping next_tool_for_key from the first tool of the
        // cycle, once per tool. That checks the order the key handler actually reaches, not only
        // the order the table stores.
        CellType tool = cycle.tools.front();
        for (std::size_t step = 0; step < cycle.tools.size(); ++step) {
            expected << tool_name(tool);
            tool = next_tool_for_key(tool, 0, QString(QLatin1Char(cycle.key)));
        }
        QCOMPARE(tools_of_key.value(QString(QLatin1Char(cycle.key)).toUpper()), expected);
    }
    QCOMPARE(tools_of_key.value(QStringLiteral("G")),
             (QStringList{"Flipper gate right", "Flipper gate left", "Gate", "Gate 2", "Gate left",
                          "Gate right"}));
    QCOMPARE(tools_of_key.value(QStringLiteral("E")), QStringList{"Eraser"});

    // Joined only to print every menu line if a check fails.
    const QString all_lines = menu_lines.join(QLatin1Char('\n'));
    for (const QString &line : {QStringLiteral("Ctrl+O|File \u203a Open\u2026"),
                                QStringLiteral("Ctrl+S|File \u203a Save"),
                                QStringLiteral("Ctrl+Shift+S|File \u203a Save As\u2026"),
                                QStringLiteral("Ctrl+Q|File \u203a Quit"),
                                QStringLiteral("Ctrl+N|File \u203a New"),
                                QStringLiteral("Ctrl+Z|Edit \u203a Undo"),
                                QStringLiteral("Ctrl+Shift+Z|Edit \u203a Redo"),
                                QStringLiteral("Ctrl+Y|Edit \u203a Redo"),
                                QStringLiteral("Ctrl+T|Edit \u203a Play from Here"),
                                QStringLiteral("Ctrl+Shift+T|Edit \u203a Play from the Start")})
        QVERIFY2(menu_lines.contains(line), qPrintable(all_lines));
    // Neither the step's name nor the platform's aliases for keys no ordinary
    // keyboard has (X11 binds F14 to Undo, after a Sun keyboard's Undo key).
    QVERIFY2(!all_lines.contains(QStringLiteral("Paint")), qPrintable(all_lines));
    // Matches F13 to F35 as whole words, so F1 to F12 stay allowed while the added F14 must not
    // appear.
    static const QRegularExpression beyond_f12(QStringLiteral("\\bF(1[3-9]|2[0-9]|3[0-5])\\b"));
    QVERIFY2(!all_lines.contains(beyond_f12), qPrintable(all_lines));

    QCOMPARE(mouse_lines,
             (QStringList{QStringLiteral("Double-click Width \u00b7 Timer \u00b7 Bonus|"
                                         "Edit \u203a Edit Level Width/Bonus Timer"),
                          QStringLiteral("Double-click the tool|Help \u203a Keyboard Shortcuts"),
                          QStringLiteral("Click the problem count|Edit \u203a Show Problems"),
                          QStringLiteral("Double-click what the device has|"
                                         "Help \u203a Testing Help"),
                          QStringLiteral("Hover over an item|"
                                         "What it is, and its whole text when cut short")}));
}

// The README's keyboard table, between its two marker comments, says what the
// key tables say: every key, and each key's tools in the order they step.
void TestFeedback::readme_keyboard_table_matches_the_tables()
{
    // QFINDTESTDATA returns an empty string when the file cannot be found, which fails the check
    // on the next line.
    const QString path = QFINDTESTDATA("../README.md");
    QVERIFY(!path.isEmpty());
    const QString text = QString::fromUtf8(read_file(path));
    const qsizetype begin = text.indexOf(QStringLiteral("<!-- tool keys: begin -->"));
    const qsizetype end = text.indexOf(QStringLiteral("<!-- tool keys: end -->"));
    // Both markers must be present, with the end marker after the begin marker.
    QVERIFY(begin >= 0 && end > begin);
    QStringList rows;
    // Only table rows whose first cell starts with a backtick are kept, which skips the header and
    // separator lines.
    for (const QString &line : text.mid(begin, end - begin).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("| `")))
            rows << line.trimmed();

    QStringList expected;
    expected << QStringLiteral("| `Space` / `Tab` | the next tool in palette order |");
    for (const SingleKey &single : singles)
        expected << QStringLiteral("| `%1` | %2 |")
                        .arg(QString(QLatin1Char(single.key)).toUpper(), tool_name(single.tool));
    // Cycle rows list cycle.tools in their stored order, joined by an arrow.
    for (const CycleKey &cycle : cycles) {
        QStringList names;
        for (CellType tool : cycle.tools)
            names << tool_name(tool);
        expected << QStringLiteral("| `%1` | %2 |")
                        .arg(QString(QLatin1Char(cycle.key)).toUpper(),
                             names.join(QStringLiteral(" → ")));
    }
    QCOMPARE(rows, expected);
}

void TestFeedback::sample_levels_load_and_pass_the_checks()
{
    const QString folder = QFINDTESTDATA("../levels");
    QVERIFY(!folder.isEmpty());
    // Regular files only, sorted by name, so failures always report in the same order.
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    // Requires at least two levels, and lists the names found if there are fewer.
    QVERIFY2(names.size() >= 2, qPrintable(names.join(QLatin1Char(' '))));
    for (const QString &name : names) {
        const QString path = QDir(folder).filePath(name);
        editor->open_file(path);
        QVERIFY2(dialogs->messages().isEmpty(), qPrintable(name));
        QCOMPARE(editor->_current_file, path);
        // Both the standalone check and the editor's own verification must accept each level.
        QCOMPARE(check_level(editor->grid), LevelCheck::Ok);
        QVERIFY(editor->_verify_level());
        int bears = 0, doors = 0, candies = 0;
        for (const GridColumn &col : editor->grid)
            for (CellType c : col) {
                bears += c == BEAR;
                doors += c == DOOR;
                candies += c == CANDY_RED || c == CANDY_BLUE || c == CANDY_YELLOW;
            }
        QCOMPARE(bears, 1);
        QCOMPARE(doors, 1);
        QVERIFY(candies > 0);
        QVERIFY(editor->level_width >= MIN_WIDTH && editor->level_width <= GRID_WIDTH);
        // Written back, the level reads the same: the file is in the editor's own form.
        QCOMPARE(editor->_get_level_text(),
                 QString::fromUtf8(read_file(path)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

PWK_TEST_MAIN(TestFeedback)
#include "test_feedback.moc"
