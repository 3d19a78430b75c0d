// What a screen reader is told while the level is edited with keys alone. Qt
// hands such events to an update handler only while a platform's accessibility
// is active: the test runs on a private X server with an accessibility bus
// (tests/with_accessibility_bus.sh), and is skipped where there is none.
#include "cell_cursor.h"
#include "editor_fixture.h"
#include "level_widget.h"
#include "pwkeditor.h"
#include "test_support.h"
#include "window_input.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWindow>

#include <memory>

namespace {

// Each DescriptionChanged as its text; each Focus on a cell as "focus ", the
// cell's row and column and its name.
QStringList told;

void record(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    if (!iface)
        return;
    if (event->type() == QAccessible::DescriptionChanged)
        told << iface->text(QAccessible::Description);
    else if (event->type() == QAccessible::Focus && iface->tableCellInterface())
        told << QStringLiteral("focus %1,%2 %3")
                    .arg(iface->tableCellInterface()->rowIndex())
                    .arg(iface->tableCellInterface()->columnIndex())
                    .arg(iface->text(QAccessible::Name));
}

} // namespace

class TestScreenReader : public QObject, private EditorFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void moves_edits_tools_and_refusals_are_told();

private:
};

void TestScreenReader::initTestCase()
{
    // The first question makes the platform's bridge, which then connects to
    // the accessibility bus on the event loop's next turns.
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000))
        QSKIP("no platform accessibility is active here (needs X, a session bus and "
              "the accessibility bus)");
}

void TestScreenReader::init()
{
    start();
    show_with_canvas_focus(*editor);
    told.clear();
    QAccessible::installUpdateHandler(record);
}

void TestScreenReader::cleanup()
{
    QAccessible::installUpdateHandler(nullptr);
    stop();
}

void TestScreenReader::moves_edits_tools_and_refusals_are_told()
{
    QList<Placed> cells{{12, 4, BRICK}};
    for (int i = 0; i < 50; ++i)
        cells << Placed{i % 25, 14 + i / 25, BUNNY};
    put_cells(*editor, cells);
    told.clear();
    input->taps(Qt::Key_Down, 4);
    input->taps(Qt::Key_Right, 12);
    QCOMPARE(told.mid(told.size() - 2),
             (QStringList{"focus 4,12 Brick", "Row 4, column 12: Brick"}));
    told.clear();
    input->tap(Qt::Key_Right);
    input->type(QStringLiteral("u"));
    input->tap(Qt::Key_Space);
    input->type(QStringLiteral("bbb"));
    input->tap(Qt::Key_Space);
    QCOMPARE(told, (QStringList{"focus 4,13 Empty", "Row 4, column 13: Empty",
                                "Tool: Chocolate bunny", "Bunny limit 50 reached",
                                "Tool: Crumble brick", "Tool: Crumble metal", "Tool: Brick",
                                "Row 4, column 13: Brick"}));
    told.clear();
    input->tap(Qt::Key_Right, Qt::ShiftModifier);
    input->tap(Qt::Key_Space);
    input->tap(Qt::Key_Escape); // no rectangle now, no stamp: nothing to tell
    QCOMPARE(told, (QStringList{"focus 4,14 Empty",
                                "Row 4, column 14: Empty, rectangle 2 \u00d7 1",
                                "Rectangle 2 \u00d7 1 of Brick"}));
}

PWK_TEST_MAIN(TestScreenReader)
#include "test_screen_reader.moc"
