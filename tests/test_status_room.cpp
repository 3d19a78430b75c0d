// Nothing hides what the status bar says: on a 1366 × 768 screen at the Small
// size, each of the longest texts the editor gives shows whole, made through
// the window as a hand makes it (clicks, drags and keys as the window system
// sends them); every item tells what it is when hovered, and a window too
// narrow for the items cuts them short with the whole text in the tooltip.
#include "editor_fixture.h"
#include "level_status.h"
#include "level_text.h"
#include "level_widget.h"
#include "play_test_status.h"
#include "prefs.h"
#include "problems_panel.h"
#include "raw_client.h"
#include "status_lines.h"
#include "window_input.h"

#include <QClipboard>
#include <QStatusBar>
#include <QToolTip>

namespace {

constexpr int CS = 20;

QPoint centre(int col, int row)
{
    return {col * CS + CS / 2, row * CS + CS / 2};
}

// A level of width 29 with `count` cells of `kind` from the top left, 20 to a
// row, row 10 left to the door and bear where a fresh level has them.
QString crowded_level(CellType kind, int count)
{
    Grid grid = LevelModel::empty_grid(MIN_WIDTH);
    for (int i = 0; i < count; ++i) {
        const int row = i / 20;
        grid[i % 20][row < 10 ? row : row + 1] = kind;
    }
    grid[10][10] = DOOR;
    grid[14][10] = BEAR;
    return write_level_text(grid, 3, 0, 100);
}

// The texts of the second line, each whole or cut short.
} // namespace

class TestStatusRoom : public QObject, private EditorFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void the_longest_texts_show_whole_data();
    void the_longest_texts_show_whole();
    void counts_keep_their_room_beside_the_list_of_problems();
    void every_item_says_what_it_is();
    void the_receipt_is_short_and_tells_the_rest_when_hovered();
    void double_clicks_on_items_data();
    void double_clicks_on_items();
    void a_window_too_narrow_cuts_short_and_tells_whole();

private:
    void make_window();

private:
    static QList<StatusText *> items_of(PWKEditor &editor);
};

QList<StatusText *> TestStatusRoom::items_of(PWKEditor &editor)
{
    QList<StatusText *> items{editor._status_cell, editor._status_tool, editor._status_level,
                              editor._status_play_test};
    return items;
}

void TestStatusRoom::init()
{
    start();
    make_window();
}

void TestStatusRoom::make_window()
{
    editor->_update_window_size();
    show_with_canvas_focus(*editor);
    QGuiApplication::clipboard()->clear();
}

void TestStatusRoom::cleanup()
{
    if (editor)
        editor->_set_saved(true);
    stop();
}

void TestStatusRoom::the_longest_texts_show_whole_data()
{
    QTest::addColumn<QString>("doing");
    QTest::addColumn<QString>("said");

    QTest::newRow("a refused save") << "save" << "No candy: place a red, blue or yellow candy";
    QTest::newRow("a limit reached")
        << "bunnies" << "Bunny limit 50 reached: 2 of 6 cells placed";
    QTest::newRow("a stamp held") << "stamp" << "Stamp 7 \u00d7 3: click to place, Esc to drop";
    QTest::newRow("a paste refused")
        << "paste"
        << "Cannot paste: line 1 is more than 58 cells long, and a level has 58 columns";
    QTest::newRow("the Eraser on the bear")
        << "erase bear"
        << "The bear is moved by placing it, not erased: choose Bear (R) and click where it "
           "should be";
    QTest::newRow("the Eraser on the door")
        << "erase door"
        << "The door is moved by placing it, not erased: choose Door (D) and click where it "
           "should be";
    QTest::newRow("play from a cell beyond the width")
        << "play beyond" << "Cannot play from 40, 5: beyond the width";
}

void TestStatusRoom::the_longest_texts_show_whole()
{
    QFETCH(QString, doing);
    QFETCH(QString, said);
    QCOMPARE(editor->width(), 1162);
    LevelWidget *canvas = editor->_level_widget;
    StatusText *where = editor->_status_gesture;
    if (doing == u"save") {
        input->tap(Qt::Key_S, Qt::ControlModifier);
        where = editor->_status_problem;
    } else if (doing == u"bunnies") {
        editor->_load_level_data(crowded_level(BUNNY, 48));
        editor->current_cell_type = BUNNY;
        // A rectangle of 3 × 2 cells drawn with Ctrl held: room for 2 more.
        input->move(canvas, centre(3, 12));
        input->press(canvas, centre(3, 12), Qt::LeftButton, Qt::ControlModifier);
        input->move(canvas, centre(5, 13), Qt::LeftButton, Qt::ControlModifier);
        input->release(canvas, centre(5, 13), Qt::LeftButton, Qt::ControlModifier);
    } else if (doing == u"stamp") {
        input->move(canvas, centre(2, 3));
        input->press(canvas, centre(2, 3), Qt::RightButton);
        input->move(canvas, centre(8, 5), Qt::RightButton);
        input->release(canvas, centre(8, 5), Qt::RightButton);
    } else if (doing == u"paste") {
        QGuiApplication::clipboard()->setText(QString(60, u'B') + u'\n');
        input->tap(Qt::Key_V, Qt::ControlModifier);
    } else if (doing == u"erase bear" || doing == u"erase door") {
        editor->current_cell_type = ERASER;
        input->click(canvas, doing == u"erase bear" ? centre(14, 10) : centre(10, 10));
    } else if (doing == u"play beyond") {
        editor->_load_level_data(crowded_level(BUNNY, 0));
        input->move(canvas, centre(40, 5));
        input->chord(Qt::Key_T, Qt::ControlModifier);
        where = editor->_status_play_start;
    }
    QTRY_COMPARE(where->text(), said);
    QVERIFY(where->isVisible());
    // Once the bar has laid itself out anew.
    QTRY_VERIFY2(!where->cut_short(),
             qPrintable(QStringLiteral("%1 pixels for %2")
                            .arg(where->contentsRect().width())
                            .arg(where->fontMetrics().horizontalAdvance(said))));
    // Nothing on the line of items was squeezed for it.
    for (StatusText *item : items_of(*editor))
        QVERIFY2(!item->cut_short(), qPrintable(item->text()));
}

// "Moving 420/100" from a file, with the list of problems open: the counts
// keep the room of the widest they can be.
void TestStatusRoom::counts_keep_their_room_beside_the_list_of_problems()
{
    editor->_load_level_data(crowded_level(MOVING_BRICK_UP, 260));
    input->click(editor->_status_checks, editor->_status_checks->rect().center());
    QVERIFY(editor->_problems_panel && editor->_problems_panel->isVisible());
    QCOMPARE(editor->width(), 1162);
    const PlacementCounters *counts = editor->_status_counts;
    QCOMPARE(counts->text(),
             QStringLiteral("Bunnies 0/50 \u00b7 Crates 0/50 \u00b7 Moving 260/100"));
    QTRY_VERIFY(counts->isVisible());
    for (auto which : {PlacementCounters::Bunnies, PlacementCounters::Crates,
                       PlacementCounters::Moving}) {
        const QLabel *counter = counts->counter(which);
        QTRY_VERIFY2(counter->width() >= counter->fontMetrics().horizontalAdvance(counter->text()),
                     qPrintable(counter->text()));
    }
    for (StatusText *item : items_of(*editor))
        QVERIFY2(!item->cut_short(), qPrintable(item->text()));
}

void TestStatusRoom::every_item_says_what_it_is()
{
    QList<QWidget *> items{editor->_status_cell,   editor->_status_tool,
                           editor->_status_counts, editor->_status_level,
                           editor->_status_checks, editor->_status_play_test,
                           editor->_status_problem, editor->_status_gesture,
                           editor->_status_size};
    for (QWidget *item : items) {
        QVERIFY2(editor->statusBar()->isAncestorOf(item), item->metaObject()->className());
        QVERIFY2(item->toolTip().size() > 20, qPrintable(item->toolTip()));
    }
    // An item added beside another lands just before it, the line keeping its order.
    auto *note = new StatusText(editor->_status_lines);
    editor->_status_lines->add_right_item(note, editor->_status_play_test);
    QTRY_VERIFY(note->isVisible());
    QCOMPARE(note->parentWidget(), editor->_status_play_test->parentWidget());
    QVERIFY(note->x() > editor->_status_checks->x());
    QVERIFY(note->x() < editor->_status_play_test->x());
    delete note;

    // Those that a click or double-click opens something from say so.
    QVERIFY(editor->_status_level->toolTip().contains(QStringLiteral("Double-click")));
    QVERIFY(editor->_status_tool->toolTip().contains(QStringLiteral("Double-click")));
    QVERIFY(editor->_status_play_test->toolTip().contains(QStringLiteral("Double-click")));
    QVERIFY(editor->_status_checks->toolTip().contains(QStringLiteral("Click")));

    // Hovered as a hand does it, the limits tell what they are.
    QTRY_VERIFY(!QToolTip::isVisible());
    input->move(editor->_status_level, editor->_status_level->rect().center(), {}, {}, 200);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("The level's width, bonus timer and survival bonus. "
                                              "Double-click to change them."));
    QToolTip::hideText();
}

void TestStatusRoom::the_receipt_is_short_and_tells_the_rest_when_hovered()
{
    PlayTestStatus *receipt = editor->_status_play_test;
    receipt->set_address_probe([] { return QStringLiteral("192.168.1.23"); });
    QString error;
    const quint16 port = serve_on_loopback(*editor, &error);
    QVERIFY2(port != 0, qPrintable(error));
    QCOMPARE(receipt->text(), QStringLiteral("\u25cb Device: not fetched yet"));

    QVERIFY(parse_answer(exchange(port, "GET /pklevel.txt HTTP/1.0\r\n\r\n")).ok);
    QTRY_COMPARE(receipt->text(), QStringLiteral("\u2713 Device: up to date"));
    editor->document().toggle_cell(3, 3, GRASS);
    editor->document().toggle_cell(4, 3, GRASS);
    editor->document().toggle_cell(5, 3, GRASS);
    QCOMPARE(receipt->text(), QStringLiteral("\u21bb Device: 3 changes behind"));
    QVERIFY(!receipt->cut_short());

    QTRY_VERIFY(!QToolTip::isVisible());
    input->move(receipt, receipt->rect().center(), {}, {}, 200);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().startsWith(
                 QStringLiteral("127.0.0.1 has an older version: 3 changes since (fetched ")),
             qPrintable(QToolTip::text()));
    QToolTip::hideText();
}

void TestStatusRoom::double_clicks_on_items_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("asked");
    QTest::newRow("the limits") << "limits" << "exec|Plumwick Level Limits";
    QTest::newRow("the tool") << "tool" << "exec|Keyboard Shortcuts";
    QTest::newRow("the receipt") << "receipt" << "message|Testing Help";
}

void TestStatusRoom::double_clicks_on_items()
{
    QFETCH(QString, item);
    QFETCH(QString, asked);
    QWidget *target = item == u"limits" ? static_cast<QWidget *>(editor->_status_level)
                      : item == u"tool" ? static_cast<QWidget *>(editor->_status_tool)
                                        : static_cast<QWidget *>(editor->_status_play_test);
    input->double_click(target, target->rect().center());
    QTRY_COMPARE(dialogs->asked.size(), 1);
    QCOMPARE(dialogs->asked[0].kind + u'|' + dialogs->asked[0].title, asked);
}

// Below Small the window is narrower than the items' rooms: they give way,
// each cut short with "…", and hovering one tells its whole text.
void TestStatusRoom::a_window_too_narrow_cuts_short_and_tells_whole()
{
    editor.reset();
    prefs::set_cell_size(12);
    editor = std::make_unique<PWKEditor>();
    editor->set_dialog_seam(std::make_unique<ScriptedDialogs>());
    make_window();
    QCOMPARE(editor->width(), 58 * 12 + 2);

    QList<StatusText *> cut;
    for (StatusText *item : items_of(*editor))
        if (item->cut_short())
            cut << item;
    QVERIFY(!cut.isEmpty());
    for (StatusText *item : cut)
        QVERIFY2(item->tip().startsWith(item->text() + u'\n'), qPrintable(item->tip()));

    StatusText *item = cut.front();
    QTRY_VERIFY(!QToolTip::isVisible());
    input->move(item, item->rect().center(), {}, {}, 200);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), item->text() + u'\n' + item->toolTip());
    QToolTip::hideText();
}

PWK_TEST_MAIN_ON_SCREEN(TestStatusRoom, 1366, 768)
#include "test_status_room.moc"
