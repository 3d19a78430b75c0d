// The live checks as the window shows them: the count in the status bar after
// each change, the list that Edit › Show Problems and a click on the count
// open, its rows outlining their cells, and Save refusing as before.
#include "editor_fixture.h"
#include "level_text.h"
#include "level_widget.h"
#include "live_checks.h"
#include "placed_cells.h"
#include "problems_panel.h"
#include "status_colours.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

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
    void list_follows_edits_while_open();
    void save_still_refuses_with_the_first_check_only();

private:
    QToolButton *status_item() const { return editor->_status_checks; }
    ProblemsPanel *open_list();
    QStringList rows() const;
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

QStringList TestLiveChecks::rows() const
{
    QStringList texts;
    QListWidget *list = editor->_problems_panel->list();
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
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
    QCOMPARE(panel->summary()->text(), QStringLiteral("1 problem"));
    QCOMPARE(rows(), QStringList{QStringLiteral("No candy: place a red, blue or yellow candy")});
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
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    editor->_load_level_data(level_with(two_problems() << Placed{20, 2, BEAR}));
    ProblemsPanel *panel = open_list();
    QCOMPARE(rows(), (QStringList{QStringLiteral("Unpaired portal: orange at 12, 4"),
                                  QStringLiteral("Moving platform over 6 blocks at 3, 5"),
                                  QStringLiteral("2 bears, not 1: at 14, 10 \u00b7 20, 2")}));
    QCOMPARE(panel->summary()->text(), QStringLiteral("2 problems, 1 warning"));
    LevelWidget *canvas = editor->_level_widget;
    QVERIFY(canvas->marked_cells().empty());

    // A click on a row, as a person makes it.
    QListWidget *list = panel->list();
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QVERIFY((canvas->marked_cells()
             == std::vector<CellPos>{{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}}));

    // The keys: up to the portal, Enter on it.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    QVERIFY((canvas->marked_cells() == std::vector<CellPos>{{12, 4}}));
    QTest::keyClick(list, Qt::Key_End);
    QVERIFY((canvas->marked_cells() == std::vector<CellPos>{{14, 10}, {20, 2}}));
    // Activating the row it is on outlines again what something else cleared.
    canvas->set_marked_cells({});
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY((canvas->marked_cells() == std::vector<CellPos>{{14, 10}, {20, 2}}));

    // As with a refused save, the next change of the level clears the outlines.
    editor->document().toggle_cell(1, 1, GRASS);
    QVERIFY(canvas->marked_cells().empty());
}

void TestLiveChecks::list_follows_edits_while_open()
{
    editor->_load_level_data(level_with(two_problems()));
    ProblemsPanel *panel = open_list();
    QCOMPARE(rows().size(), 2);
    panel->list()->setCurrentRow(1);

    // Pairing the portal mends the first problem; the row chosen stays chosen.
    editor->document().toggle_cell(20, 4, PORTAL_ORANGE);
    settle();
    QCOMPARE(rows(), QStringList{QStringLiteral("Moving platform over 6 blocks at 3, 5")});
    QCOMPARE(panel->summary()->text(), QStringLiteral("1 problem"));
    QCOMPARE(panel->list()->currentRow(), 0);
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
