// The live checks as the window shows them: the count in the status bar after
// each change, the list that Edit › Show Problems and a click on the count
// open in a dock under the level, its rows outlining their cells and handing
// the keyboard back, and Save refusing as before.
#include "canvas_geometry.h"
#include "editor_fixture.h"
#include "level_text.h"
#include "level_widget.h"
#include "live_checks.h"
#include "placed_cells.h"
#include "prefs.h"
#include "problems_panel.h"
#include "status_colours.h"
#include "window_input.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

// Width 29, the timer and bonus of a fresh level.
QString level_with(const QList<Placed> &cells)
{
    return write_level_text(grid_with(cells), 3, 0, 100);
}

const Placed CANDY{0, 0, CANDY_RED};
const Placed DOOR_AT{10, 10, DOOR};
const Placed BEAR_AT{14, 10, BEAR};

// A lone orange portal at (12, 4) and seven moving bricks from (3, 5): two problems.
QList<Placed> two_problems()
{
    QList<Placed> cells{DOOR_AT, BEAR_AT, CANDY, {12, 4, PORTAL_ORANGE}};
    for (int col = 3; col < 10; ++col)
        cells << Placed{col, 5, MOVING_BRICK_UP};
    return cells;
}

} // namespace

Q_DECLARE_METATYPE(QList<Placed>)

class TestLiveChecks : public QObject, private EditorFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void status_item_follows_the_level_data();
    void status_item_follows_the_level();
    void changes_in_one_turn_make_one_review();
    void undo_is_reviewed_too();
    void click_and_menu_open_one_list_that_does_not_block();
    void rows_outline_their_cells();
    void the_grid_stays_whole_beside_the_list();
    void the_list_is_remembered();
    void list_follows_edits_while_open();
    void save_still_refuses_with_the_first_check_only();

private:
    QToolButton *status_item() const { return editor->_status_checks; }
    ProblemsPanel *open_list();
    QStringList rows(int column = 0) const;
    void settle() { QCoreApplication::processEvents(); }
};

void TestLiveChecks::init()
{
    start();
    settle();
}

void TestLiveChecks::cleanup()
{
    if (editor)
        editor->_set_saved(true);
    stop();
}

ProblemsPanel *TestLiveChecks::open_list()
{
    editor->_action_show_problems();
    return editor->_problems_panel;
}

QStringList TestLiveChecks::rows(int column) const
{
    QStringList texts;
    QTreeWidget *list = editor->_problems_panel->list();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

void TestLiveChecks::status_item_follows_the_level_data()
{
    QTest::addColumn<QList<Placed>>("cells");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("red");
    QTest::newRow("sound") << QList<Placed>{DOOR_AT, BEAR_AT, CANDY} << "No problems" << false;
    QTest::newRow("no candy") << QList<Placed>{DOOR_AT, BEAR_AT} << "1 problem" << true;
    QTest::newRow("two problems") << two_problems() << "2 problems" << true;
    QTest::newRow("no bear, no door") << QList<Placed>{CANDY} << "No problems, 2 warnings"
                                      << false;
    QTest::newRow("all of it")
        << QList<Placed>{{3, 3, PORTAL_GREEN}, {4, 4, BEAR}, {5, 5, BEAR}}
        << "2 problems, 2 warnings" << true;
}

void TestLiveChecks::status_item_follows_the_level()
{
    QFETCH(QList<Placed>, cells);
    QFETCH(QString, text);
    QFETCH(bool, red);
    editor->_load_level_data(level_with(cells));
    settle();
    QCOMPARE(status_item()->text(), text);
    const QColor colour = status_item()->palette().color(QPalette::ButtonText);
    QCOMPARE(colour == negative_colour(editor->statusBar()->palette()), red);
}

void TestLiveChecks::changes_in_one_turn_make_one_review()
{
    // The fresh level wants a candy.
    QCOMPARE(status_item()->text(), QStringLiteral("1 problem"));
    const int runs = editor->_live_checks->runs();

    // A burst of edits in one turn of the event loop, as a fast drag or a
    // script would make them: nothing is reviewed while it lasts.
    for (int row = 0; row < 18; ++row)
        editor->document().toggle_cell(20, row, PORTAL_BLUE);
    editor->document().toggle_cell(0, 0, CANDY_BLUE);
    QCOMPARE(editor->_live_checks->runs(), runs);
    QCOMPARE(status_item()->text(), QStringLiteral("1 problem"));

    settle();
    QCOMPARE(editor->_live_checks->runs(), runs + 1);
    // 18 blue portals, a candy: the portals alone are wrong now.
    QCOMPARE(status_item()->text(), QStringLiteral("1 problem"));
    QCOMPARE(finding_text(editor->_live_checks->review().findings.front()).left(24),
             QStringLiteral("18 blue portals, not 2: "));

    settle();
    QCOMPARE(editor->_live_checks->runs(), runs + 1);
}

void TestLiveChecks::undo_is_reviewed_too()
{
    editor->document().toggle_cell(0, 0, CANDY_YELLOW);
    settle();
    QCOMPARE(status_item()->text(), QStringLiteral("No problems"));
    editor->document().undo_stack().undo();
    settle();
    QCOMPARE(status_item()->text(), QStringLiteral("1 problem"));
    editor->document().undo_stack().redo();
    settle();
    QCOMPARE(status_item()->text(), QStringLiteral("No problems"));
}

void TestLiveChecks::click_and_menu_open_one_list_that_does_not_block()
{
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    QVERIFY(!editor->_problems_panel);

    QTest::mouseClick(status_item(), Qt::LeftButton);
    ProblemsPanel *panel = editor->_problems_panel;
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    QVERIFY(!panel->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(panel->windowTitle(), QStringLiteral("Problems"));
    // In the window, under the level: no window of its own.
    QVERIFY(!panel->isWindow());
    QVERIFY(!panel->isFloating());
    QCOMPARE(editor->dockWidgetArea(panel), Qt::BottomDockWidgetArea);
    QCOMPARE(panel->summary()->text(), QStringLiteral("1 problem"));
    QCOMPARE(rows(), QStringList{QStringLiteral("No candy: place a red, blue or yellow candy")});
    QCOMPARE(rows(1), QStringList{QStringLiteral("Add a candy")});
    // The canvas keeps the keyboard, so tool keys still reach it.
    QVERIFY(!status_item()->hasFocus());

    panel->close();
    QMenu *edit = nullptr;
    for (QAction *a : editor->menuBar()->actions())
        if (a->text() == QStringLiteral("Edit"))
            edit = a->menu();
    QVERIFY(edit);
    QAction *show = nullptr;
    for (QAction *a : edit->actions())
        if (a->text() == QStringLiteral("Show Problems"))
            show = a;
    QVERIFY(show);
    show->trigger();
    QCOMPARE(editor->_problems_panel, panel);
    QVERIFY(panel->isVisible());

    // Editing goes on while the list is open.
    QTest::mouseClick(editor->_level_widget, Qt::LeftButton, {}, QPoint(5 * 20 + 10, 3 * 20 + 10));
    QCOMPARE(editor->grid[5][3], BAR);
}

void TestLiveChecks::rows_outline_their_cells()
{
    show_with_canvas_focus(*editor);
    editor->_load_level_data(level_with(two_problems() << Placed{20, 2, BEAR}));
    ProblemsPanel *panel = open_list();
    QCOMPARE(rows(), (QStringList{QStringLiteral("Unpaired portal: orange at 12, 4"),
                                  QStringLiteral("Moving platform over 6 blocks at 3, 5"),
                                  QStringLiteral("2 bears, not 1: at 14, 10 \u00b7 20, 2")}));
    QCOMPARE(rows(1), (QStringList{QStringLiteral("Add its pair, or take it away"),
                                   QStringLiteral("Break it up: at most 6 bricks of one direction in a row"),
                                   QStringLiteral("Place the bear where it should start: the others go")}));
    QCOMPARE(panel->summary()->text(), QStringLiteral("2 problems, 1 warning"));
    LevelWidget *canvas = editor->_level_widget;
    QVERIFY(canvas->marked_cells().empty());

    // A click on a row, as a person makes it: the cells are outlined and the
    // keyboard is the canvas's again, so a tool key acts at once.
    QTreeWidget *list = panel->list();
    const QRect second = list->visualItemRect(list->topLevelItem(1));
    input->click(list->viewport(), second.center());
    QVERIFY((canvas->marked_cells()
             == std::vector<CellPos>{{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}}));
    QTRY_VERIFY(canvas->hasFocus());
    QCOMPARE(editor->current_cell_type, BAR);
    input->tap(Qt::Key_B);
    QCOMPARE(editor->current_cell_type, CRUMBLE_BRICK);
    // And the next click on the grid paints, as it always did.
    input->click(canvas, QPoint(5 * 20 + 10, 1 * 20 + 10));
    QCOMPARE(editor->grid[5][1], CRUMBLE_BRICK);
    QVERIFY(canvas->marked_cells().empty());

    // The keys in the list: moving outlines and keeps the keyboard in the list,
    // Enter gives it back.
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(1));
    input->tap(Qt::Key_Up);
    QVERIFY((canvas->marked_cells() == std::vector<CellPos>{{12, 4}}));
    input->tap(Qt::Key_End);
    QVERIFY((canvas->marked_cells() == std::vector<CellPos>{{14, 10}, {20, 2}}));
    QVERIFY(list->hasFocus());
    // Activating the row it is on outlines again what something else cleared.
    canvas->set_marked_cells({});
    input->tap(Qt::Key_Return);
    QVERIFY((canvas->marked_cells() == std::vector<CellPos>{{14, 10}, {20, 2}}));
    QTRY_VERIFY(canvas->hasFocus());
    input->tap(Qt::Key_B);
    QCOMPARE(editor->current_cell_type, CRUMBLE_METAL);

    // As with a refused save, the next change of the level clears the outlines.
    editor->document().toggle_cell(1, 1, GRASS);
    QVERIFY(canvas->marked_cells().empty());
}

// Shown, the list takes room of its own: the window grows by it and the canvas
// keeps its size, every cell in sight; closed, the window shrinks back.
void TestLiveChecks::the_grid_stays_whole_beside_the_list()
{
    show_with_canvas_focus(*editor);
    const QSize before = editor->size();
    LevelWidget *canvas = editor->_level_widget;
    ProblemsPanel *panel = open_list();
    QTRY_VERIFY(editor->height() > before.height());
    QCOMPARE(editor->width(), before.width());
    QCOMPARE(canvas->size(), editor_canvas_size(20));
    const QRect grid(canvas->mapTo(editor.get(), QPoint(0, 0)), canvas->size());
    const QRect list(panel->mapTo(editor.get(), QPoint(0, 0)), panel->size());
    QVERIFY(!grid.intersects(list));
    QVERIFY(editor->rect().contains(grid));
    QVERIFY(editor->rect().contains(list));
    // The only window on the screen is the editor's.
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowType() != Qt::ToolTip)
            windows << widget;
    QCOMPARE(windows, QList<QWidget *>{editor.get()});

    panel->close();
    QTRY_COMPARE(editor->size(), before);
}

// Left open, the list is there at the next start; closed, it is not.
void TestLiveChecks::the_list_is_remembered()
{
    QVERIFY(!prefs::get_problems_shown());
    open_list();
    QVERIFY(prefs::get_problems_shown());
    editor = std::make_unique<PWKEditor>();
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    QVERIFY(editor->_problems_panel);
    QVERIFY(editor->_problems_panel->isVisible());

    editor->_problems_panel->close();
    QVERIFY(!prefs::get_problems_shown());
    // Closing the window is no close of the list.
    editor->_problems_panel->show();
    QVERIFY(prefs::get_problems_shown() == false);
    open_list();
    editor->close();
    QVERIFY(prefs::get_problems_shown());
    editor = std::make_unique<PWKEditor>();
    QVERIFY(editor->_problems_panel);
}

void TestLiveChecks::list_follows_edits_while_open()
{
    editor->_load_level_data(level_with(two_problems()));
    ProblemsPanel *panel = open_list();
    QCOMPARE(rows().size(), 2);
    panel->list()->setCurrentItem(panel->list()->topLevelItem(1));

    // Pairing the portal mends the first problem; the row chosen stays chosen.
    editor->document().toggle_cell(20, 4, PORTAL_ORANGE);
    settle();
    QCOMPARE(rows(), QStringList{QStringLiteral("Moving platform over 6 blocks at 3, 5")});
    QCOMPARE(panel->summary()->text(), QStringLiteral("1 problem"));
    QCOMPARE(panel->list()->currentItem(), panel->list()->topLevelItem(0));
    QVERIFY(editor->_level_widget->marked_cells().empty());

    // Breaking the platform mends the other.
    editor->document().toggle_cell(6, 5, BRICK);
    settle();
    QCOMPARE(rows(), QStringList());
    QCOMPARE(panel->summary()->text(), QStringLiteral("No problems"));

    // Closed, it catches up when opened again.
    panel->close();
    editor->document().toggle_cell(14, 10, ERASER);
    settle();
    QCOMPARE(open_list(), panel);
    QCOMPARE(rows(), QStringList{QStringLiteral("No bear: the game needs one")});
    QCOMPARE(panel->summary()->text(), QStringLiteral("No problems, 1 warning"));
}

void TestLiveChecks::save_still_refuses_with_the_first_check_only()
{
    editor->_load_level_data(level_with(two_problems()));
    open_list();
    editor->_action_save_as();
    QCOMPARE(dialogs->messages(),
             QStringList{QStringLiteral("Invalid Level|Must have 0 or 2 portals of each color.")});
    // No file dialog was asked for.
    QCOMPARE(dialogs->asked.size(), 1);
    QCOMPARE(rows().size(), 2);
}

PWK_TEST_MAIN(TestLiveChecks)
#include "test_live_checks.moc"
