// Edit › Play from Here in the real window: the pointer over a cell and Ctrl+T
// as the window system delivers them, and what the level server then hands
// the device over a real socket, while the level being edited stays as it is.
#include "editor_fixture.h"
#include "level_files.h"
#include "level_widget.h"
#include "play_start_choice.h"
#include "play_test_status.h"
#include "raw_client.h"
#include "recovery_file.h"
#include "status_colours.h"
#include "window_input.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QUndoStack>

Q_DECLARE_METATYPE(CellPos)
Q_DECLARE_METATYPE(CellType)
Q_DECLARE_METATYPE(QList<Placed>)
Q_DECLARE_METATYPE(std::optional<CellPos>)
Q_DECLARE_METATYPE(WindowInput::LetGo)

namespace {

constexpr int CS = 20; // the cell size of a new settings store

QPoint centre(CellPos cell)
{
    return {cell.col * CS + CS / 2, cell.row * CS + CS / 2};
}

const Coded DOOR_10_10{10, 10, 'D'};
const Coded BEAR_14_10{14, 10, 'P'};
const QColor SKY(83, 157, 208);
const QColor AMBER(255, 176, 0);

} // namespace

class TestPlayFromHere : public QObject, public EditorFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { stop(); }

    void pointer_and_ctrl_t_serve_the_bear_there();
    void edits_and_undo_in_force_are_served_at_once();
    void the_document_is_left_alone();
    void refusals_data();
    void refusals();
    void ctrl_chords_pick_no_tool_data();
    void ctrl_chords_pick_no_tool();
    void the_start_follows_the_level();
    void another_level_ends_it();
    void in_sight();

private:
    QWidget *canvas() { return editor->_level_widget; }
    // The pointer comes to the cell from next door: Qt drops a move to where
    // it already is.
    void point_at(CellPos cell);
    void play_here(CellPos cell);
    void click(CellPos cell, CellType tool);
    QByteArray served() const;
    QString play_start_item() const;

    QTemporaryDir _tiles;
    quint16 _port = 0;
};

void TestPlayFromHere::initTestCase()
{
    write_test_tiles(_tiles.path());
    init_pixmaps(_tiles.path());
}

void TestPlayFromHere::init()
{
    start();
    show_with_canvas_focus(*editor);
    QString error;
    _port = serve_on_loopback(*editor, &error);
    QVERIFY2(_port, qPrintable(error));
}

void TestPlayFromHere::point_at(CellPos cell)
{
    input->move(canvas(), centre(cell) - QPoint(1, 1));
    input->move(canvas(), centre(cell));
}

void TestPlayFromHere::play_here(CellPos cell)
{
    point_at(cell);
    input->chord(Qt::Key_T, Qt::ControlModifier);
}

void TestPlayFromHere::click(CellPos cell, CellType tool)
{
    editor->current_cell_type = tool;
    point_at(cell);
    input->press(canvas(), centre(cell));
    input->release(canvas(), centre(cell));
}

QByteArray TestPlayFromHere::served() const
{
    return parse_answer(exchange(_port, "GET /pklevel.txt HTTP/1.0\r\n\r\n")).body;
}

QString TestPlayFromHere::play_start_item() const
{
    return editor->_status_play_start->isVisible() ? editor->_status_play_start->text() : QString();
}

void TestPlayFromHere::pointer_and_ctrl_t_serve_the_bear_there()
{
    QCOMPARE(served(), level_file(29, {DOOR_10_10, BEAR_14_10}));
    QCOMPARE(play_start_item(), QString());

    play_here({20, 3});
    QCOMPARE(served(), level_file(29, {DOOR_10_10, {20, 3, 'P'}}));
    QCOMPARE(play_start_item(), QStringLiteral("Device plays from 20, 3"));

    // Off the grid, on the palette: the last cell the pointer was over counts.
    point_at({7, 16});
    input->move(canvas(), {150, 400});
    QCOMPARE(editor->_status_cell->text(), QString());
    input->chord(Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(served(), level_file(29, {DOOR_10_10, {7, 16, 'P'}}));
    QCOMPARE(play_start_item(), QStringLiteral("Device plays from 7, 16"));

    input->chord(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(served(), level_file(29, {DOOR_10_10, BEAR_14_10}));
    QCOMPARE(play_start_item(), QString());
    QVERIFY(!editor->_play_from_start_action->isEnabled());
    QCOMPARE(editor->current_cell_type, BAR);
}

void TestPlayFromHere::edits_and_undo_in_force_are_served_at_once()
{
    play_here({20, 3});
    click({5, 5}, BRICK);
    QCOMPARE(served(), level_file(29, {DOOR_10_10, {5, 5, '*'}, {20, 3, 'P'}}));
    // The bear moved in the level: the device still finds it in the chosen cell.
    click({2, 15}, BEAR);
    QCOMPARE(editor->grid[2][15], BEAR);
    QCOMPARE(served(), level_file(29, {DOOR_10_10, {5, 5, '*'}, {20, 3, 'P'}}));
    // Something painted in the chosen cell gives way to the bear.
    click({20, 3}, BRICK);
    QCOMPARE(served(), level_file(29, {DOOR_10_10, {5, 5, '*'}, {20, 3, 'P'}}));
    click({21, 3}, BRICK);
    QCOMPARE(served(), level_file(29, {DOOR_10_10, {5, 5, '*'}, {20, 3, 'P'}, {21, 3, '*'}}));

    input->chord(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(served(), level_file(29, {DOOR_10_10, {5, 5, '*'}, {20, 3, 'P'}}));
    input->chord(Qt::Key_Z, Qt::ControlModifier);
    input->chord(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->grid[14][10], BEAR);
    QCOMPARE(served(), level_file(29, {DOOR_10_10, {5, 5, '*'}, {20, 3, 'P'}}));
    input->chord(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(served(), level_file(29, {DOOR_10_10, {20, 3, 'P'}}));

    // Back to the bear: the document's level, edits and undos as they stand.
    input->chord(Qt::Key_Y, Qt::ControlModifier);
    input->chord(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(served(), level_file(29, {DOOR_10_10, BEAR_14_10, {5, 5, '*'}}));
}

void TestPlayFromHere::the_document_is_left_alone()
{
    const QString folder = tmp->filePath(QStringLiteral("recovery"));
    editor->start_crash_recovery(folder);
    put_cells(*editor, {{3, 3, CANDY_RED}});
    click({5, 5}, BRICK);
    const QByteArray level = level_file(29, {DOOR_10_10, BEAR_14_10, {3, 3, 'G'}, {5, 5, '*'}});
    QUndoStack &history = editor->document().undo_stack();
    QCOMPARE(history.count(), 1);
    QVERIFY(!editor->_saved);

    play_here({20, 3});
    QCOMPARE(served(), level_file(29, {DOOR_10_10, {3, 3, 'G'}, {5, 5, '*'}, {20, 3, 'P'}}));
    QCOMPARE(editor->_get_level_text().toUtf8(), level);
    QCOMPARE(history.count(), 1);
    QCOMPARE(history.index(), 1);
    QVERIFY(!editor->_saved);
    QCOMPARE(editor->_current_file, QString());

    // The recovery copy, written while the start is in force, is the level as edited.
    QTRY_COMPARE_WITH_TIMEOUT(QDir(folder).entryList({QStringLiteral("*.pwkrecovery")}).size(), 1,
                              10000);
    const QString copy =
        QDir(folder).filePath(QDir(folder).entryList({QStringLiteral("*.pwkrecovery")})[0]);
    const RecoveryRead read = decode_recovery(read_file(copy));
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(read.snapshot.level_text.toUtf8(), level);

    // Save writes the level as edited; the device's recent level is that file.
    const QString path = tmp->filePath(QStringLiteral("cave.txt"));
    dialogs->file_answers.enqueue(path);
    editor->_action_save();
    QCOMPARE(read_file(path), level);
    QVERIFY(editor->_saved);
    QCOMPARE(parse_answer(exchange(_port, "GET /recentlevel?key=cave.txt HTTP/1.0\r\n\r\n")).body,
             level);
    QCOMPARE(served(), level_file(29, {DOOR_10_10, {3, 3, 'G'}, {5, 5, '*'}, {20, 3, 'P'}}));

    // Ending it is no change of the level either.
    input->chord(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(editor->_saved);
    QCOMPARE(history.count(), 1);
    QCOMPARE(served(), level);
}

void TestPlayFromHere::refusals_data()
{
    QTest::addColumn<QList<Placed>>("cells");  // put in the fresh level first
    QTest::addColumn<std::optional<CellPos>>("earlier"); // a start chosen before
    QTest::addColumn<std::optional<CellPos>>("pointer"); // none: never over the grid
    QTest::addColumn<QString>("note");

    const std::optional<CellPos> none;
    QTest::newRow("beyond the width") << QList<Placed>{} << none << std::optional(CellPos{30, 4})
                                      << "Cannot play from 30, 4: beyond the width";
    QTest::newRow("the door's cell") << QList<Placed>{} << none << std::optional(CellPos{10, 10})
                                     << "Cannot play from 10, 10: the door is there";
    QTest::newRow("a level with no door")
        << QList<Placed>{{10, 10, EMPTY}} << none << std::optional(CellPos{5, 5})
        << "Cannot play from 5, 5: no door";
    QTest::newRow("the pointer never over the grid")
        << QList<Placed>{} << none << none << "Play from Here: point at a cell first";
    QTest::newRow("a start in force stays")
        << QList<Placed>{} << std::optional(CellPos{20, 3}) << std::optional(CellPos{40, 0})
        << "Cannot play from 40, 0: beyond the width";
}

void TestPlayFromHere::refusals()
{
    QFETCH(QList<Placed>, cells);
    QFETCH(std::optional<CellPos>, earlier);
    QFETCH(std::optional<CellPos>, pointer);
    QFETCH(QString, note);
    if (!cells.isEmpty())
        put_cells(*editor, cells);
    if (earlier)
        play_here(*earlier);
    const QByteArray before = served();
    const QString level_before = editor->_get_level_text();

    if (pointer)
        point_at(*pointer);
    else
        input->move(canvas(), {150, 400}); // on the palette only
    input->chord(Qt::Key_T, Qt::ControlModifier);

    QCOMPARE(play_start_item(), note);
    QCOMPARE(editor->_status_play_start->palette().color(QPalette::WindowText),
             negative_colour(editor->statusBar()->palette()));
    QCOMPARE(editor->_play_start->cell(), earlier);
    QCOMPARE(served(), before);
    QCOMPARE(editor->_get_level_text(), level_before);
    QCOMPARE(editor->document().undo_stack().count(), 0);
    QVERIFY(editor->_saved);
    // The word goes after a while; a start in force is shown again.
    if (earlier)
        QTRY_COMPARE_WITH_TIMEOUT(play_start_item(), QStringLiteral("Device plays from 20, 3"),
                                  10000);
}

void TestPlayFromHere::ctrl_chords_pick_no_tool_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<WindowInput::LetGo>("let_go");
    QTest::addColumn<std::optional<CellPos>>("earlier");
    QTest::addColumn<CellType>("tool");
    QTest::addColumn<std::optional<CellPos>>("start");

    const std::optional<CellPos> none;
    const std::optional<CellPos> here = CellPos{20, 3};
    // The same keys reach the canvas: T alone is the crate's.
    QTest::newRow("T alone") << int(Qt::NoModifier) << WindowInput::LetGo::KeyFirst << none
                             << CRATE << none;
    QTest::newRow("Ctrl+T, T let go first")
        << int(Qt::ControlModifier) << WindowInput::LetGo::KeyFirst << none << BAR << here;
    QTest::newRow("Ctrl+T, Ctrl let go first")
        << int(Qt::ControlModifier) << WindowInput::LetGo::ModifiersFirst << none << BAR << here;
    QTest::newRow("Ctrl+Shift+T") << int(Qt::ControlModifier | Qt::ShiftModifier)
                                  << WindowInput::LetGo::KeyFirst << std::optional(CellPos{7, 7})
                                  << BAR << none;
    QTest::newRow("Ctrl+Shift+T with none in force")
        << int(Qt::ControlModifier | Qt::ShiftModifier) << WindowInput::LetGo::ModifiersFirst
        << none << BAR << none;
}

void TestPlayFromHere::ctrl_chords_pick_no_tool()
{
    QFETCH(int, modifiers);
    QFETCH(WindowInput::LetGo, let_go);
    QFETCH(std::optional<CellPos>, earlier);
    QFETCH(CellType, tool);
    QFETCH(std::optional<CellPos>, start);
    if (earlier)
        play_here(*earlier);
    point_at({20, 3});
    input->chord(Qt::Key_T, Qt::KeyboardModifiers(modifiers), let_go);
    QCOMPARE(editor->current_cell_type, tool);
    QCOMPARE(editor->_play_start->cell(), start);
}

void TestPlayFromHere::the_start_follows_the_level()
{
    play_here({20, 3});
    // The door put in the chosen cell: the device gets the level as it is,
    // and the status bar says why.
    click({20, 3}, DOOR);
    QCOMPARE(served(), level_file(29, {{20, 3, 'D'}, BEAR_14_10}));
    QCOMPARE(play_start_item(), QStringLiteral("Device plays from the bear: the door is at 20, 3"));
    QCOMPARE(editor->_status_play_start->palette().color(QPalette::WindowText),
             negative_colour(editor->statusBar()->palette()));
    input->chord(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(served(), level_file(29, {DOOR_10_10, {20, 3, 'P'}}));
    QCOMPARE(play_start_item(), QStringLiteral("Device plays from 20, 3"));

    // A start beyond a narrower width waits for the width to come back.
    editor->document().set_properties({{QStringLiteral("width"), 40}});
    play_here({35, 4});
    QCOMPARE(served(), level_file(40, {DOOR_10_10, {35, 4, 'P'}}));
    editor->document().set_properties({{QStringLiteral("width"), 36}});
    QCOMPARE(served(), level_file(36, {DOOR_10_10, {35, 4, 'P'}}));
    editor->document().set_properties({{QStringLiteral("width"), 35}});
    QCOMPARE(served(), level_file(35, {DOOR_10_10, BEAR_14_10}));
    QCOMPARE(play_start_item(),
             QStringLiteral("Device plays from the bear: 35, 4 is beyond the width"));
    input->chord(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(served(), level_file(36, {DOOR_10_10, {35, 4, 'P'}}));
    QCOMPARE(play_start_item(), QStringLiteral("Device plays from 35, 4"));
}

void TestPlayFromHere::another_level_ends_it()
{
    const QString path = tmp->filePath(QStringLiteral("other.txt"));
    const QByteArray other = level_file(29, {{2, 2, 'D'}, {3, 3, 'P'}, {4, 4, 'G'}});
    write_file(path, other);

    play_here({20, 3});
    editor->open_file(path);
    QVERIFY(!editor->_play_start->cell());
    QCOMPARE(served(), other);
    QCOMPARE(play_start_item(),
             QStringLiteral("Device plays from the start again: another level is open"));
    QCOMPARE(editor->_level_widget->play_start(), std::nullopt);

    // A reload of the same file is the same level: the start stays.
    play_here({20, 3});
    editor->document().reload_text(QString::fromUtf8(other));
    QCOMPARE(editor->_play_start->cell(), std::optional(CellPos{20, 3}));

    editor->_action_clear();
    QVERIFY(!editor->_play_start->cell());
    QCOMPARE(served(), level_file(29, {DOOR_10_10, BEAR_14_10}));
}

void TestPlayFromHere::in_sight()
{
    const QPoint corner(20 * CS + 1, 3 * CS + 1);
    const QPoint inside(20 * CS + 5, 3 * CS + 15); // the tile's lower left, clear of the marker
    QCOMPARE(canvas()->grab().toImage().pixelColor(corner), SKY);

    play_here({20, 3});
    QCOMPARE(editor->_level_widget->play_start(), std::optional(CellPos{20, 3}));
    QImage shown = canvas()->grab().toImage();
    QCOMPARE(shown.pixelColor(corner), AMBER);
    // The bear see-through: neither the sky nor the bear's own colour.
    QVERIFY(shown.pixelColor(inside) != SKY);
    QVERIFY(shown.pixelColor(inside) != test_tile_colour(BEAR));
    QCOMPARE(play_start_item(), QStringLiteral("Device plays from 20, 3"));

    // The receipt names the start the device got, short and in its details.
    served();
    auto receipt = [this] { return editor->_status_play_test->details(); };
    QTRY_VERIFY2(receipt().startsWith(QStringLiteral("127.0.0.1 has this level (fetched "))
                     && receipt().endsWith(QStringLiteral(" ago) \u00b7 plays from 20, 3")),
                 qPrintable(receipt()));
    QCOMPARE(editor->_status_play_test->text(),
             QStringLiteral("\u2713 Device: up to date \u00b7 plays from 20, 3"));

    // With the door on it the marker stays, the bear does not.
    click({20, 3}, DOOR);
    shown = canvas()->grab().toImage();
    QCOMPARE(shown.pixelColor(corner), AMBER);
    QCOMPARE(shown.pixelColor(inside), test_tile_colour(DOOR));
    input->chord(Qt::Key_Z, Qt::ControlModifier);

    input->chord(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(canvas()->grab().toImage().pixelColor(corner), SKY);
    QCOMPARE(canvas()->grab().toImage().pixelColor(inside), SKY);
    QCOMPARE(play_start_item(), QString());
    // The device still has the level with the bear moved, until it fetches again.
    QVERIFY2(receipt().endsWith(QStringLiteral(" ago) \u00b7 plays from 20, 3")),
             qPrintable(receipt()));
    served();
    QTRY_VERIFY2(receipt().startsWith(QStringLiteral("127.0.0.1 has this level (fetched "))
                     && receipt().endsWith(QStringLiteral(" ago)")),
                 qPrintable(receipt()));

    // Testing Help tells how, and what is in force.
    play_here({7, 16});
    editor->_action_testing_help();
    QVERIFY2(dialogs->messages().constLast().endsWith(
                 QStringLiteral("\n\nTo start the level somewhere else, point at a cell and press "
                                "Ctrl+T (Edit \u203a Play from Here); Ctrl+Shift+T goes back to "
                                "the bear.\nDevice plays from 7, 16.")),
             qPrintable(dialogs->messages().constLast()));
}

PWK_TEST_MAIN(TestPlayFromHere)
#include "test_play_from_here.moc"
