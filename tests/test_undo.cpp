// Undo and redo through the Edit menu and its keys: strokes, clears, limits and
// loads each make one step; undoing brings back the level, its file and its
// saved flag, and the level server serves whatever is current.
#include "canvas_geometry.h"
#include "dialogs.h"
#include "editor_fixture.h"
#include "grid_counts.h"
#include "level_server.h"
#include "level_text.h"
#include "level_widget.h"
#include "paint_spy.h"
#include "prefs.h"
#include "pwkeditor.h"
#include "raw_client.h"
#include "scripted_dialogs.h"
#include "test_support.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPushButton>
#include <QRandomGenerator>

#include <memory>

namespace {

// A valid level: bear, door and a candy, a floor of bricks.
Grid sample_grid(int width, CellType floor)
{
    // Columns at or past `width` are filled with BLANK and the rest with EMPTY. Row 17 gets the
    // floor only inside the width, so `sample_grid(29, BRICK)` has bricks in columns 0 to 28 and
    // BLANK from column 29 on.
    Grid g;
    for (int col = 0; col < GRID_WIDTH; ++col)
        g[col].fill(col < width ? EMPTY : BLANK);
    for (int col = 0; col < width; ++col)
        g[col][17] = floor;
    // The bear at column 3 and the door at column 25 fall inside every width this file passes (29,
    // 33, 40 and GRID_WIDTH). Each sample therefore keeps its bear, its door and its candy.
    g[3][16] = BEAR;
    g[25][16] = DOOR;
    g[5][5] = CANDY_RED;
    return g;
}

// A crowded level: one short of each placement limit.
QString crowded_level_text()
{
    // Rows 0 to 14 are walked column by column, top to bottom, starting from a full-width brick
    // sample.
    Grid g = sample_grid(GRID_WIDTH, BRICK);
    int n = 0;
    for (int col = 0; col < GRID_WIDTH && n < 49 + 49 + 99; ++col) {
        // `n` is bumped in the loop header, so it counts every visited cell, occupied ones
        // included. Both loops stop once `n` reaches 197 = 49 + 49 + 99.
        for (int row = 0; row < 15 && n < 49 + 49 + 99; ++row, ++n) {
            // Occupied cells are left alone: the candy at column 5, row 5 is still visited and
            // still uses up one value of `n`.
            if (g[col][row] != EMPTY)
                continue;
            // The first 49 counted positions become bunnies, the next 49 become crates, and the
            // rest become left-moving bricks.
            g[col][row] = n < 49 ? BUNNY : n < 98 ? CRATE : MOVING_BRICK_LEFT;
        }
    }
    return write_level_text(g, 4, 10, 200);
}

// Everything a step may change, and what the level server hands out.
struct State {
    Grid grid;
    QList<int> numbers; // width, minutes, seconds, bonus, bunnies, crates, moving
    // Body of the answer to `GET /pklevel.txt`, as returned by `served()`.
    QByteArray served;
    bool operator==(const State &o) const
    {
        return grid == o.grid && numbers == o.numbers && served == o.served;
    }
};

} // namespace

// QtTest runs each private slot as a test. `init` runs before each slot and `cleanup` after it,
// and every `_data` slot supplies the rows of the slot of the same name.
class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void undo_all_then_redo_all_data();
    void undo_all_then_redo_all();
    void saved_flag_follows_the_saved_level();
    void random_history_agrees_with_a_model();
    void chord_releases_pick_no_tool_data();
    void chord_releases_pick_no_tool();
    void undo_and_redo_keys_work_on_the_canvas();
    void undo_of_a_small_stroke_repaints_only_its_cells();
    void history_keeps_the_last_1000_steps();

private:
    QWidget *canvas() const { return editor_->_level_widget; }
    int cs() const { return editor_->cell_size(); }
    // Pixel centre of a cell on the canvas. For example, with a cell size of 20, cell (3, 2) maps
    // to (70, 50).
    QPoint centre(int col, int row) const
    {
        return {col * cs() + cs() / 2, row * cs() + cs() / 2};
    }
    void press(int col, int row) { QTest::mousePress(canvas(), Qt::LeftButton, {}, centre(col, row)); }
    void move(int col, int row) { QTest::mouseMove(canvas(), centre(col, row)); }
    void release(int col, int row)
    {
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, centre(col, row));
    }
    // Sets the tool first, presses on the first cell, moves through the rest in order and releases
    // on the last. A one-cell list presses and releases on the same cell.
    void stroke(CellType tool, const QList<QPoint> &cells)
    {
        editor_->current_cell_type = tool;
        press(cells.first().x(), cells.first().y());
        for (qsizetype i = 1; i < cells.size(); ++i)
            move(cells[i].x(), cells[i].y());
        release(cells.last().x(), cells.last().y());
    }
    // Looks in every top-level menu for an action whose text matches exactly, and returns nullptr
    // when none does.
    QAction *entry(const QString &label) const;
    void change_limits(const QStringList &fields);
    void run(const QString &op);
    QByteArray served();
    State state();
    QUndoStack &stack() { return editor_->document().undo_stack(); }

    // Fresh for each test: created in `init` and reset in `cleanup`.
    std::unique_ptr<TempSettingsStore> store_;
    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<PWKEditor> editor_;
    // Not owned: the editor owns the scripted dialogs after `set_dialog_seam`, so this pointer is
    // only valid while `editor_` lives.
    ScriptedDialogs *dialogs_ = nullptr;
    // Path of a.txt in the scratch folder, written anew by every `init`.
    QString a_path_;
};

void TestUndo::initTestCase()
{
    init_pixmaps();
}

void TestUndo::init()
{
    // The settings store and scratch folder exist before the editor is built. a.txt holds a
    // 33-wide level with a solid-brick floor, ready for the "open" op.
    store_ = std::make_unique<TempSettingsStore>();
    tmp_ = std::make_unique<QTemporaryDir>();
    a_path_ = tmp_->filePath(QStringLiteral("a.txt"));
    write_file(a_path_, write_level_text(sample_grid(33, SOLID_BRICK), 2, 30, 300).toUtf8());

    editor_ = std::make_unique<PWKEditor>();
    auto seam = std::make_unique<ScriptedDialogs>();
    // The raw pointer is taken before the `unique_ptr` is moved into the editor, and it keeps
    // working after the move.
    dialogs_ = seam.get();
    editor_->set_dialog_seam(std::move(seam));
    QString error;
    // A zero return fails `init` with the reported error, so the test body never runs without a
    // level server.
    QVERIFY2(serve_on_loopback(*editor_, &error) != 0, qPrintable(error));
    show_with_canvas_focus(*editor_);
}

void TestUndo::cleanup()
{
    // Releases the button in case a test ended with it held mid-stroke, so the next test does not
    // start inside one.
    QTest::mouseRelease(canvas(), Qt::LeftButton);
    // Torn down in the reverse of creation order: the editor goes first, then the folder holding
    // a.txt, then the settings store.
    editor_.reset();
    tmp_.reset();
    store_.reset();
}

// Only one level of submenu is searched: each menu-bar entry's own menu.
QAction *TestUndo::entry(const QString &label) const
{
    for (QAction *menu : editor_->menuBar()->actions())
        for (QAction *a : menu->menu()->actions())
            if (a->text() == label)
                return a;
    return nullptr;
}

// Width, minutes, seconds, bonus as typed; "" leaves a field as it is.
void TestUndo::change_limits(const QStringList &fields)
{
    // The dialog is built and driven directly, never shown. Only the first four inputs are
    // touched, so `fields` must hold at least four strings.
    EditWidthDialog dialog(editor_.get(), editor_.get());
    // An empty string leaves that input's text as the dialog filled it in. For example, `{"29",
    // "", "", ""}` changes the width only.
    for (int i = 0; i < 4; ++i)
        if (!fields[i].isEmpty())
            dialog._inputs[i].second->setText(fields[i]);
    dialog._done_button->click();
}

// Maps each op name used in the data rows to one user action. An unknown name fails the test with
// that name as the message.
void TestUndo::run(const QString &op)
{
    if (op == u"paint") {
        stroke(BRICK, {{2, 2}, {3, 2}, {4, 2}, {4, 3}});
    } else if (op == u"paint far") {
        stroke(CRATE, {{35, 4}, {36, 4}, {36, 5}});
    } else if (op == u"bear") {
        stroke(BEAR, {{20, 4}, {21, 4}, {22, 5}});
    } else if (op == u"bear far") {
        // Column 40 only exists after "wide" widens the level to 45, and "narrow" back to 29
        // removes it.
        stroke(BEAR, {{40, 3}}); // where narrowing takes it away
    } else if (op == u"bear back") {
        stroke(BEAR, {{15, 10}, {14, 10}});
    } else if (op == u"door on the press only") {
        // A single press and release at (1, 1) with the door tool.
        stroke(DOOR, {{1, 1}});
    } else if (op == u"nothing") {
        stroke(BRICK, {{10, 10}}); // the door: no edit
    } else if (op == u"clear") {
        entry(QStringLiteral("Clear All"))->trigger();
    } else if (op == u"ladders") {
        entry(QStringLiteral("Clear with ladders"))->trigger();
    } else if (op == u"wide") {
        change_limits({QStringLiteral("45"), QStringLiteral("7"), QStringLiteral("15"), QStringLiteral("900")});
    } else if (op == u"narrow") {
        change_limits({QStringLiteral("29"), QString(), QString(), QString()});
    } else if (op == u"open") {
        // The file answer is queued before Open is triggered, so the scripted file dialog returns
        // a.txt.
        dialogs_->file_answers << a_path_;
        entry(QStringLiteral("Open\u2026"))->trigger();
    } else if (op == u"cloud") {
        // Loads a 40-wide grass level from text, with no file behind it.
        editor_->open_cloud_level(write_level_text(sample_grid(40, GRASS), 6, 0, 1200));
    } else if (op == u"save") {
        entry(QStringLiteral("Save"))->trigger();
    } else {
        QFAIL(qPrintable(op));
    }
}

QByteArray TestUndo::served()
{
    // Sends a raw HTTP/1.0 request to the editor's own server port and keeps only the body of the
    // parsed answer.
    const QByteArray answer =
        exchange(editor_->_http_server->port(), "GET /pklevel.txt HTTP/1.0\r\n\r\n");
    return parse_answer(answer).body;
}

// Reads the level fields, the three placement counters and the served text at the same moment, in
// the order of `State::numbers`.
State TestUndo::state()
{
    const PWKEditor &e = *editor_;
    return {e.grid,
            {e.level_width, e.bonus_timer_minutes, e.bonus_timer_seconds, e.survival_bonus,
             e._bunny_count, e._crate_count, e._moving_count},
            served()};
}

// ---------------------------------------------------------------------------------

void TestUndo::undo_all_then_redo_all_data()
{
    // `steps` is the expected stack count after all ops, and it can be lower than the number of
    // ops. `undo_text` is the Undo entry's label at the end.
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("undo_text");
    QTest::addColumn<bool>("ends_in_a"); // the current file at the end is a.txt
    QTest::addColumn<bool>("ends_saved");

    QTest::newRow("stroke") << QStringList{"paint"} << 1 << "Undo Paint" << false << false;
    QTest::newRow("stroke moving the bear") << QStringList{"bear"} << 1 << "Undo Paint" << false << false;
    // A stroke that ends where the level started pushes no step. The entry stays a bare "Undo" and
    // the level stays saved.
    QTest::newRow("stroke that puts the bear back")
        << QStringList{"bear back"} << 0 << "Undo" << false << true;
    QTest::newRow("press that changes nothing")
        << QStringList{"nothing"} << 0 << "Undo" << false << true;
    // No file: the cleared level is the one the editor started with, nothing to lose.
    QTest::newRow("clear all") << QStringList{"paint", "clear"} << 2 << "Undo Clear All" << false
                               << true;
    QTest::newRow("clear with") << QStringList{"ladders"} << 1 << "Undo Clear with ladders"
                                << false << false;
    QTest::newRow("limits change") << QStringList{"wide"} << 1 << "Undo Change Level Limits"
                                   << false << false;
    // "wide" makes the level 45 wide, "paint far" and "bear far" use columns 35 to 40, and
    // "narrow" to 29 removes them again. Each of the four ops is one step.
    QTest::newRow("narrowing wipes columns")
        << QStringList{"wide", "paint far", "bear far", "narrow"} << 4
        << "Undo Change Level Limits" << false << false;
    QTest::newRow("open") << QStringList{"paint", "open"} << 2 << "Undo Open a.txt" << true
                          << true;
    QTest::newRow("cloud open") << QStringList{"open", "cloud"} << 2 << "Undo Open Cloud Level"
                                << false << true;
    // Save is not a step, so four ops make three. The press after the save leaves the level
    // unsaved while the file is still a.txt.
    QTest::newRow("open, save in between")
        << QStringList{"open", "paint", "save", "door on the press only"} << 3 << "Undo Paint"
        << true << false;
    QTest::newRow("mixed")
        << QStringList{"paint", "wide", "open", "bear", "ladders", "cloud", "clear", "paint far",
                       "paint"}
        << 8 << "Undo Paint" << false << false;
}

void TestUndo::undo_all_then_redo_all()
{
    QFETCH(QStringList, ops);
    QFETCH(int, steps);
    QFETCH(QString, undo_text);
    QFETCH(bool, ends_in_a);
    QFETCH(bool, ends_saved);

    // The fresh editor has no file, counts as saved and has nothing to undo. This is the baseline
    // that undoing everything must reach again.
    const State start = state();
    QCOMPARE(editor_->_current_file, QString());
    QVERIFY(editor_->_saved);
    QVERIFY(!editor_->_undo_action->isEnabled());

    for (const QString &op : ops)
        run(op);
    const State end = state();
    // Only for this row: "bear far" put the bear in a column that narrowing removes, so no bear
    // may be left.
    if (QByteArray(QTest::currentDataTag()) == "narrowing wipes columns")
        QCOMPARE(count(editor_->grid).bears, 0);
    QCOMPARE(stack().count(), steps);
    QCOMPARE(editor_->_undo_action->text(), undo_text);
    QCOMPARE(editor_->_current_file, ends_in_a ? a_path_ : QString());
    QCOMPARE(editor_->_saved, ends_saved);

    // Undoes until the action disables itself, which is when the stack reaches its bottom.
    while (editor_->_undo_action->isEnabled())
        editor_->_undo_action->trigger();
    // Undoing everything must also bring back the served text and the empty file name, not just
    // the grid.
    QVERIFY(state() == start);
    QCOMPARE(editor_->_current_file, QString());
    QVERIFY(editor_->_saved);

    // Redo runs the same steps forward and must land exactly on the state after the ops, including
    // the file and the saved flag.
    while (editor_->_redo_action->isEnabled())
        editor_->_redo_action->trigger();
    QVERIFY(state() == end);
    QCOMPARE(editor_->_current_file, ends_in_a ? a_path_ : QString());
    QCOMPARE(editor_->_saved, ends_saved);
}

// Saved exactly at the level last saved or opened, and at the level that a load replaced
// while it was saved; unsaved everywhere else.
void TestUndo::saved_flag_follows_the_saved_level()
{
    // Each lambda triggers the action and then records the saved flag, so `flags` gets one entry
    // per undo or redo, in order.
    QList<bool> flags;
    auto undo = [&] { editor_->_undo_action->trigger(); flags << editor_->_saved; };
    auto redo = [&] { editor_->_redo_action->trigger(); flags << editor_->_saved; };
    run(QStringLiteral("open"));   // 1: a.txt, saved
    run(QStringLiteral("paint"));  // 2
    run(QStringLiteral("save"));   // 2 saved
    run(QStringLiteral("wide"));   // 3
    run(QStringLiteral("cloud"));  // 4, saved: nothing to lose
    undo(); // 3
    undo(); // 2: as saved
    undo(); // 1: a.txt as opened, since overwritten
    undo(); // 0: the fresh level the open replaced
    redo(); // 1
    redo(); // 2
    // The flags read, in order: 3 unsaved, 2 saved, 1 unsaved, 0 saved, 1 unsaved, 2 saved.
    QCOMPARE(flags, (QList<bool>{false, true, false, true, false, true}));
    // Redoing back through the open makes a.txt the current file again.
    QCOMPARE(editor_->_current_file, a_path_);

    // A new change at the saved level, then its undo: saved again; the redo steps are gone.
    run(QStringLiteral("bear"));
    QVERIFY(!editor_->_saved);
    // Painting after undoing drops every redo step, as a push onto an undo stack does.
    QVERIFY(!editor_->_redo_action->isEnabled());
    undo();
    QVERIFY(editor_->_saved);

    // Quit asks about a limits change.
    run(QStringLiteral("narrow"));
    // Answers the quit prompt with No, so `close()` must return false and the window stays open.
    dialogs_->button_answers << QMessageBox::No;
    QVERIFY(!editor_->close());
    // The scripted dialogs record each message as title and text joined by "|".
    QCOMPARE(dialogs_->messages().last(),
             QStringLiteral("Unsaved changes|You have unsaved changes. Quit anyway?"));
}

void TestUndo::random_history_agrees_with_a_model()
{
    // A fixed seed makes every run perform the same 300 ops.
    QRandomGenerator rng(20261214);
    // The load itself is a step. Model entry 0 is the loaded level, and the stack index is always
    // `at + 1` because of that step.
    editor_->open_cloud_level(crowded_level_text());
    QList<State> model{state()};
    // Position of the current level in `model`. The entries after it are the states that redo can
    // reach.
    qsizetype at = 0;
    QCOMPARE(stack().index(), 1);

    const CellType tools[] = {BRICK, LADDER, BUNNY, SMART_BUNNY, CRATE, MOVING_BRICK_UP,
                              MULTIPLIER4X_DOWN, BEAR, DOOR, ERASER, CANDY_RED};
    for (int i = 0; i < 300; ++i) {
        const int roll = rng.bounded(100);
        QString what;
        // When `at` is 0, a roll under 25 falls through to the redo branch. When neither undo nor
        // redo applies, any roll becomes an edit.
        if (roll < 25 && at > 0) {
            what = QStringLiteral("undo");
            editor_->_undo_action->trigger();
            --at;
        } else if (roll < 40 && at + 1 < model.size()) {
            what = QStringLiteral("redo");
            editor_->_redo_action->trigger();
            ++at;
        } else {
            // Rolls below 80 (including low rolls that fell through) stroke, 80 to 84 clear all,
            // 85 to 89 clear with bars, and 90 to 99 change the limits.
            if (roll < 80) {
                const CellType tool = tools[rng.bounded(int(std::size(tools)))];
                // A random start cell, then up to 24 moves of -1, 0 or 1 in each direction. Each
                // move is clamped to the grid, so a stroke can revisit cells or stay put.
                QList<QPoint> cells{{rng.bounded(GRID_WIDTH), rng.bounded(GRID_HEIGHT)}};
                for (int n = rng.bounded(25); n > 0; --n) {
                    const QPoint last = cells.last();
                    cells << QPoint(std::clamp(last.x() + rng.bounded(-1, 2), 0, GRID_WIDTH - 1),
                                    std::clamp(last.y() + rng.bounded(-1, 2), 0, GRID_HEIGHT - 1));
                }
                what = QStringLiteral("stroke of %1 with %2").arg(cells.size()).arg(int(tool));
                stroke(tool, cells);
            } else if (roll < 85) {
                what = QStringLiteral("clear all");
                entry(QStringLiteral("Clear All"))->trigger();
            } else if (roll < 90) {
                what = QStringLiteral("clear with bars");
                entry(QStringLiteral("Clear with bars"))->trigger();
            } else {
                // The width runs from 25 to 61 and the minutes from 0 to 3. Half the time the
                // seconds field is "x" rather than a number, and the bonus runs from 100 to 299.
                const QStringList fields{QString::number(rng.bounded(25, 62)),
                                         QString::number(rng.bounded(0, 4)),
                                         rng.bounded(2) ? QStringLiteral("x") : QStringLiteral("30"),
                                         QString::number(rng.bounded(100, 300))};
                what = QStringLiteral("limits ") + fields.join(u' ');
                change_limits(fields);
            }
            const State now = state();
            // An edit that leaves every part of the state as it was must push nothing: index and
            // count stay as before.
            if (now == model[at]) {
                QVERIFY2(stack().index() == at + 1 && stack().count() == model.size(),
                         qPrintable(what + QStringLiteral(": a step that changed nothing")));
            } else {
                // A real change drops the redo tail before appending, the same way the undo stack
                // discards redo steps on a push.
                model.resize(at + 1);
                model << now;
                ++at;
            }
        }
        const QString where = QStringLiteral("op %1, %2").arg(i).arg(what);
        // Checked after every op, including undo and redo: the stack position and size must match
        // the model.
        QVERIFY2(stack().index() == at + 1, qPrintable(where));
        QVERIFY2(stack().count() == model.size(), qPrintable(where));
        const State now = state();
        QVERIFY2(now == model[at], qPrintable(where));
        // The served text is the level in the grid, at once.
        QVERIFY2(now.served == editor_->_get_level_text().toUtf8(), qPrintable(where));
        // The editor's running counters must equal a fresh count of the grid, and each must stay
        // within its placement limit.
        const Counts c = count(editor_->grid);
        QVERIFY2(editor_->_bunny_count == c.bunnies && editor_->_crate_count == c.crates
                     && editor_->_moving_count == c.moving,
                 qPrintable(where));
        QVERIFY2(c.bunnies <= MAX_BUNNIES && c.crates <= MAX_CRATES
                     && c.moving <= MAX_MOVING_BRICKS,
                 qPrintable(where));
        // Only narrowing may take the bear or the door away; nothing makes a second one.
        QVERIFY2(c.bears <= 1 && c.doors <= 1, qPrintable(where));
        // Both clear commands must leave exactly one bear and one door.
        if (what.startsWith(u"clear"))
            QVERIFY2(c.bears == 1 && c.doors == 1, qPrintable(where));
    }
    // Back to the loaded level, all the way.
    while (at > 0) {
        editor_->_undo_action->trigger();
        --at;
    }
    QVERIFY(state() == model.first());
}

void TestUndo::chord_releases_pick_no_tool_data()
{
    // `tool` is the tool expected after the keys, and `undone` says whether the stroke at (2, 2)
    // was taken back.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("press_mods");
    QTest::addColumn<bool>("modifier_let_go_first");
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("undone");
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("ctrl z") << int(Qt::Key_Z) << ctrl << false << int(BAR) << true;
    QTest::newRow("ctrl z, ctrl let go first") << int(Qt::Key_Z) << ctrl << true << int(BAR) << true;
    QTest::newRow("ctrl c") << int(Qt::Key_C) << ctrl << false << int(BAR) << false;
    QTest::newRow("ctrl c, ctrl let go first") << int(Qt::Key_C) << ctrl << true << int(BAR) << false;
    QTest::newRow("alt z") << int(Qt::Key_Z) << int(Qt::AltModifier) << false << int(BAR) << false;
    // Without a modifier, Z picks LASER_UP instead of undoing. Shift does not turn it into a chord
    // either.
    QTest::newRow("plain z") << int(Qt::Key_Z) << 0 << false << int(LASER_UP) << false;
    QTest::newRow("shift z") << int(Qt::Key_Z) << int(Qt::ShiftModifier) << false << int(LASER_UP)
                             << false;
}

// Through the window system's path, where the menus' shortcuts are matched.
void TestUndo::chord_releases_pick_no_tool()
{
    QFETCH(int, key);
    QFETCH(int, press_mods);
    QFETCH(bool, modifier_let_go_first);
    QFETCH(int, tool);
    QFETCH(bool, undone);
    // A one-cell brick stroke gives something to undo. The tool is then set to BAR, so any tool
    // picked by the keys shows up in the check.
    stroke(BRICK, {{2, 2}});
    editor_->current_cell_type = BAR;
    QWindow *window = editor_->windowHandle();
    // The modifier key to press is chosen from the modifiers, Control first. No modifier yields
    // `Key_unknown`, and then only the letter is pressed.
    const auto mods = Qt::KeyboardModifiers(press_mods);
    const Qt::Key modifier_key = mods.testFlag(Qt::ControlModifier) ? Qt::Key_Control
                                 : mods.testFlag(Qt::AltModifier)   ? Qt::Key_Alt
                                 : mods.testFlag(Qt::ShiftModifier) ? Qt::Key_Shift
                                                                    : Qt::Key_unknown;
    if (modifier_key != Qt::Key_unknown)
        QTest::keyPress(window, modifier_key, mods);
    QTest::keyPress(window, Qt::Key(key), mods);
    // Releases the modifier first, then the letter with no modifiers held. This order must not
    // pick the letter's tool either.
    if (modifier_let_go_first) {
        QTest::keyRelease(window, modifier_key, {});
        QTest::keyRelease(window, Qt::Key(key), {});
    } else {
        QTest::keyRelease(window, Qt::Key(key), mods);
        if (modifier_key != Qt::Key_unknown)
            QTest::keyRelease(window, modifier_key, {});
    }
    QCOMPARE(int(editor_->current_cell_type), tool);
    // The undo returns (2, 2) to EMPTY. Otherwise the brick stays.
    QCOMPARE(editor_->grid[2][2], undone ? EMPTY : BRICK);
    QVERIFY(canvas()->hasFocus());
    // The next plain key picks its tool again.
    QTest::keyClick(window, Qt::Key_E);
    QCOMPARE(editor_->current_cell_type, ERASER);
}

void TestUndo::undo_and_redo_keys_work_on_the_canvas()
{
    QWindow *window = editor_->windowHandle();
    // Two strokes make two steps: bricks at (2, 2) and (3, 2), then a ladder at (6, 6).
    stroke(BRICK, {{2, 2}, {3, 2}});
    stroke(LADDER, {{6, 6}});
    // Ctrl+Z undoes the newest step first, the ladder.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor_->grid[6][6], EMPTY);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor_->grid[2][2], EMPTY);
    QCOMPARE(editor_->grid[3][2], EMPTY);
    // Ctrl+Shift+Z and Ctrl+Y both redo, one step each, oldest undone step first.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor_->grid[3][2], BRICK);
    QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor_->grid[6][6], LADDER);
    QCOMPARE(editor_->_undo_action->text(), QStringLiteral("Undo Paint"));
    QVERIFY(!editor_->_redo_action->isEnabled());
    // The keys change no tool: the last stroke's tool is still current.
    QCOMPARE(editor_->current_cell_type, LADDER);
}

void TestUndo::undo_of_a_small_stroke_repaints_only_its_cells()
{
    PaintSpy spy(canvas());
    // Waits 40 ms before clearing the spy, so the stroke's own repaints are not counted.
    stroke(BRICK, {{2, 2}, {3, 2}, {4, 3}});
    QTest::qWait(40);
    spy.clear();
    editor_->_undo_action->trigger();
    // Waits for the first paint after the undo, then 40 ms more to collect any later paints. The
    // union must equal exactly the three cells of the stroke.
    QTRY_VERIFY(!spy.paints().isEmpty());
    QTest::qWait(40);
    const QRegion cells = QRegion(cell_rect(2, 2, cs())) + cell_rect(3, 2, cs()) + cell_rect(4, 3, cs());
    QCOMPARE(spy.painted(), cells);
}

void TestUndo::history_keeps_the_last_1000_steps()
{
    // Two loads that differ only in the floor: bricks in `a`, ladders in `b`.
    const QString a = write_level_text(sample_grid(29, BRICK), 3, 0, 100);
    const QString b = write_level_text(sample_grid(29, LADDER), 3, 0, 100);
    // Even `i` loads `b` and odd `i` loads `a`, so load 0 is the ladder level.
    for (int i = 0; i < 1005; ++i)
        editor_->open_cloud_level(i % 2 ? a : b);
    // 1005 loads against a cap of 1000 drop loads 0 to 4. Undoing load 5, the oldest step left,
    // gives back the level of load 4: `b`, ladders on row 17.
    QCOMPARE(stack().count(), 1000);
    while (editor_->_undo_action->isEnabled())
        editor_->_undo_action->trigger();
    // Five loads fell off the bottom: the oldest level left is the fifth load's.
    QCOMPARE(editor_->grid[0][17], LADDER);
}

PWK_TEST_MAIN(TestUndo)
#include "test_undo.moc"
